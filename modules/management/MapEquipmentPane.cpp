#include "modules/management/MapEquipmentPane.h"

#include <algorithm>
#include <set>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/map_res.h"
#include "modules/management/MapPanel.h"
#include "modules/management/MapText.h"
#include "shell/AppMessages.h"
#include "shell/AppReceiver.h"
#include "shell/DeviceNodeAction.h"
#include "shell/DeviceTreeRoot.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr int kMapTreeKind = 5;
constexpr int kSearchTop = 4;
constexpr int kSearchHeight = 28;
constexpr int kTreeTop = CMapTreePane::kTreeTop;
static_assert(kTreeTop >= kSearchTop + kSearchHeight + 4, "the tree starts below the search box");
const wchar_t kRootTitle[] = L"设备列表";

template <typename Pane>
std::unique_ptr<CWnd> MakePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto pane = std::make_unique<Pane>(view);
    if (!pane->CreatePane(parent, 0)) return nullptr;
    return pane;
}

// Both panes: phone users in their folder, online devices first, recorders with channels.
DeviceTreeOptions TreeOptions() {
    DeviceTreeOptions options;
    options.accounts = AccountNodes::InFolder;
    options.onlineFirst = true;
    options.recorders = true;
    options.channels = true;
    options.phoneDevicesAsUsers = true;
    return options;
}

bool IsDeviceKind(EquipNodeKind kind) {
    return kind == EquipNodeKind::Device || kind == EquipNodeKind::Recorder || kind == EquipNodeKind::RecorderDevice;
}

bool HasAlarmedDevice(const DistrictInfo& district) {
    for (const DeviceInfo& device : district.devices)
        if (device.alarmStatus != 0) return true;
    for (const DistrictInfo& child : district.children)
        if (HasAlarmedDevice(child)) return true;
    return false;
}

}  // namespace

void RegisterMapPages() {
    if (!FindLeftPage(LeftPageId::Map_Equipment))
        RegisterLeftPage(LeftPageId::Map_Equipment, &MakePage<CMapDlgLeft_Equipment>);
    if (!FindLeftPage(LeftPageId::Map_AlarmEqpt))
        RegisterLeftPage(LeftPageId::Map_AlarmEqpt, &MakePage<CMapDlgLeft_AlarmEqpt>);
}

std::vector<DistrictInfo> AlarmedDistricts(const std::vector<DistrictInfo>& tree) {
    std::vector<DistrictInfo> out;
    for (const DistrictInfo& district : tree) {
        if (!HasAlarmedDevice(district)) continue;
        DistrictInfo kept = district;
        kept.devices.clear();
        kept.accountList.clear();      // devices only: no phone users' folder here
        kept.uniqueAccounts.clear();
        for (const DeviceInfo& device : district.devices)
            if (device.alarmStatus != 0) kept.devices.push_back(device);
        kept.children = AlarmedDistricts(district.children);
        out.push_back(std::move(kept));
    }
    return out;
}

int CountAlarmedDevices(const std::vector<DistrictInfo>& tree) {
    int count = 0;
    for (const DistrictInfo& district : tree) {
        for (const DeviceInfo& device : district.devices)
            if (device.alarmStatus == 1) ++count;
        count += CountAlarmedDevices(district.children);
    }
    return count;
}

// ---- what both panes share ----

BEGIN_MESSAGE_MAP(CMapTreePane, SkinnedPage)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TAB_SELECTED, &CMapTreePane::OnTabSelected)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CMapTreePane::OnReceiverResult)
END_MESSAGE_MAP()

CMapTreePane::CMapTreePane(CPanelView* view) : SkinnedPage(IDD_MAP_LEFT), m_view(view), m_tree(kMapTreeKind) {}

CMapTreePane::~CMapTreePane() {
    for (PanelReceiver* r : {&m_treeReceiver, &m_changeReceiver, &m_activeReceiver}) {
        r->SetOwner(nullptr);
        DetachFromAppReceivers(r);
    }
}

BOOL CMapTreePane::CreatePane(CWnd* parent, UINT id) {
    // Created hidden: the left tab panel shows the page whose tab is current.
    if (!CreatePage(parent)) return FALSE;
    if (id) SetDlgCtrlID(id);
    return TRUE;
}

BOOL CMapTreePane::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    for (PanelReceiver* r : {&m_treeReceiver, &m_changeReceiver, &m_activeReceiver}) r->SetOwner(m_hWnd);
    static_assert(kSearchId == IDC_MAP_FIND, "the search box is the template's");
    if (!m_search.SubclassDlgItem(kSearchId, this)) return FALSE;
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       CRect(2, kTreeTop, 200, 200), this, kTreeId))
        return FALSE;
    m_tree.InitImageList();
    m_tree.InsertItem(L"正在准备数据");
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    Refresh();
    return TRUE;
}

void CMapTreePane::OnSize(UINT type, int cx, int cy) {
    SkinnedPage::OnSize(type, cx, cy);
    if (m_search.m_hWnd) m_search.MoveWindow(2, kSearchTop, std::max(cx - 12, 1), kSearchHeight);
    if (m_tree.m_hWnd) m_tree.MoveWindow(2, kTreeTop, std::max(cx - 2, 1), std::max(cy - kTreeTop - 6, 1));
}

LRESULT CMapTreePane::OnTabSelected(WPARAM, LPARAM) {
    Refresh();
    return 0;
}

// A copy of the cached tree when there is one; otherwise the pane listens for the load.
void CMapTreePane::Refresh() {
    SessionCaches* caches = CurrentCaches();
    if (!caches) return;
    std::vector<DistrictInfo> tree;
    int copied = caches->LockDeviceTree(tree);
    if (copied > 0) {
        Offer(tree);
    } else {
        m_treeReceiver.Reset();
        if (copied == 0) caches->GetDeviceTree(&m_treeReceiver, true);
        if (copied < 0) {
            m_tree.DeleteAllItems();
            m_tree.ReleaseNodeData();
            m_tree.InsertItem(L"获取设备树失败");
        }
    }
    ListenTo(caches->m_deviceChanges, m_changeReceiver);
    ListenTo(caches->m_activeDeviceNode, m_activeReceiver);
}

void CMapTreePane::Offer(const std::vector<DistrictInfo>& tree) {
    const uint64_t fingerprint = mapmarkers::TreeFingerprint(tree);
    if (m_offered && fingerprint == m_offeredFingerprint) return;
    m_offered = true;
    m_offeredFingerprint = fingerprint;
    Build(tree);
}

LRESULT CMapTreePane::OnReceiverResult(WPARAM wParam, LPARAM) {
    auto* receiver = reinterpret_cast<PanelReceiver*>(wParam);
    if (receiver == &m_treeReceiver) {
        Refresh();
    } else if (receiver == &m_changeReceiver && receiver->IsSuccess()) {
        ApplyChanges(DeviceChangesOf(*receiver));
    } else if (receiver == &m_activeReceiver && receiver->IsSuccess()) {
        const int* action = receiver->GetExtra();
        if (const DeviceInfo* device = receiver->Entity<DeviceInfo>()) OnActiveDevice(*device, action ? *action : -1);
    }
    return 0;
}

void CMapTreePane::ClearTree(std::set<std::string>& expanded) {
    HTREEITEM oldRoot = m_tree.GetRootItem();
    if (oldRoot) m_tree.SaveExpandedState(oldRoot, expanded, 1);
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteAllItems();
    m_tree.ReleaseNodeData();
}

HTREEITEM CMapTreePane::InsertRoot() {
    EquipNodeData* rootNode = m_tree.AllocNodeData();
    rootNode->kind = EquipNodeKind::Root;
    return m_tree.InsertNode(RootText(), rootNode);
}

void CMapTreePane::ApplyChanges(const DeviceChanges& changes) {
    HTREEITEM root = m_tree.GetRootItem();
    if (!root) return;
    TreeChangeResult result = ApplyDeviceChanges(m_tree, changes, TreeOptions());
    for (const DeviceInfo& device : result.devices) OnDeviceChanged(device);
    for (const AccountInfo& user : result.accounts) OnUserChanged(user);
    if (result.countsChanged) {
        DeviceCounts counts = CountDevices(m_tree, root);
        m_total = counts.total;
        m_online = counts.online;
        m_tree.SetItemText(root, RootText());
    }
}

void CMapTreePane::FinishBuild(HTREEITEM root, const std::set<std::string>& expanded) {
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.RestoreExpandedState(root, expanded);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
}

bool CMapTreePane::SearchNext() {
    CString text;
    m_search.Edit().GetWindowText(text);
    if (text.IsEmpty()) return false;
    HTREEITEM previous = m_tree.GetSelectedItem();
    HTREEITEM found = m_tree.FindNextItem(text, false, true, false, previous ? previous : m_tree.GetRootItem());
    if (!found) return false;
    if (previous && previous != found) m_tree.SetItemState(previous, 0, TVIS_SELECTED | TVIS_DROPHILITED);
    m_tree.SelectItem(found);
    m_tree.EnsureVisible(found);
    return true;
}

BOOL CMapTreePane::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == kTreeId) {
        if (header->code == NM_DBLCLK || header->code == (UINT)-28) {
            LocateItem(m_tree.GetSelectedItem());
            *result = 1;
            return TRUE;
        }
        if (header->code == NM_RCLICK) {   // consumed: the map's trees have no menu
            *result = 1;
            return TRUE;
        }
    }
    if (header && header->idFrom == kSearchId && (header->code == plixLookUpCtrl::kNotifyEnter || header->code == 0)) {
        SearchNext();
        *result = 1;
        return TRUE;
    }
    return SkinnedPage::OnNotify(wParam, lParam, result);
}

// ---- "所有设备" ----

CString CMapDlgLeft_Equipment::RootText() const {
    return DeviceTreeRoot{kRootTitle, m_total, m_online}.Text();
}

void CMapDlgLeft_Equipment::Build(const std::vector<DistrictInfo>& tree) {
    std::set<std::string> expanded;
    ClearTree(expanded);
    // Counted from the device records, as every tree counts: the reply's own counters covered
    // only its first district.
    DeviceCounts counts = CountDevices(tree);
    m_total = counts.total;
    m_online = counts.online;
    HTREEITEM root = InsertRoot();
    FillDeviceTree(m_tree, root, tree, TreeOptions());
    FinishBuild(root, expanded);

    int refused = 0;
    m_markers = mapmarkers::BuildMarkers(tree, &refused);
    if (refused) WriteRunLog("map: %d device ids too long for the map were left out", refused);
    int command = m_firstBuild ? mapcmd::kMarkersReady : mapcmd::kMarkersChanged;
    m_firstBuild = false;
    if (m_view) m_view->SendCommand(command, (UINT_PTR)&m_markers, 0, nullptr);
}

void CMapDlgLeft_Equipment::OnDeviceChanged(const DeviceInfo& device) {
    mapmarkers::SetMarkerStatus(m_markers, device.value, mapmarkers::MarkerStatus(device));
    if (m_view) m_view->SendCommand(mapcmd::kUpdateMarker, (UINT_PTR)&device, 0, nullptr);
}

void CMapDlgLeft_Equipment::OnUserChanged(const AccountInfo& user) {
    mapmarkers::SetMarkerStatus(m_markers, user.accountNum, user.online ? 1 : 2);
    if (m_view) m_view->SendCommand(mapcmd::kUpdateMarker, (UINT_PTR)&user, 1, nullptr);
}

void CMapDlgLeft_Equipment::OnActiveDevice(const DeviceInfo& device, int action) {
    if (action == kNodeToMap && m_view) m_view->SendCommand(mapcmd::kLocateDevice, (UINT_PTR)&device, 0, nullptr);
}

bool CMapDlgLeft_Equipment::LocateItem(HTREEITEM item) {
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    if (!node || !m_view) return false;
    if (node->kind == EquipNodeKind::Channel) {
        item = m_tree.GetParentItem(item);
        node = item ? m_tree.NodeData(item) : nullptr;
        if (!node) return false;
    }
    const DeviceInfo* device = nullptr;
    const AccountInfo* user = nullptr;
    if (IsDeviceKind(node->kind))
        device = node->As<DeviceInfo>();
    else if (node->kind == EquipNodeKind::PhoneUser)
        user = node->As<AccountInfo>();
    else
        return false;
    const std::string id = device ? device->value : user ? user->accountNum : std::string();
    if (id.empty() || !mapmarkers::HasMarker(m_markers, id)) {
        ShowMessageDlg(L"错误", L"定位设备失败，请刷新设备树后再尝试", true);
        return false;
    }
    if (device)
        m_view->SendCommand(mapcmd::kLocateDevice, (UINT_PTR)device, 0, nullptr);
    else
        m_view->SendCommand(mapcmd::kLocateUser, (UINT_PTR)user, 0, nullptr);
    return true;
}

// ---- "报警设备" ----

CString CMapDlgLeft_AlarmEqpt::RootText() const {
    CString text;
    text.Format(L"%s(报警设备总数:%d)", kRootTitle, m_total);
    return text;
}

void CMapDlgLeft_AlarmEqpt::Build(const std::vector<DistrictInfo>& tree) {
    std::set<std::string> expanded;
    ClearTree(expanded);
    m_total = CountAlarmedDevices(tree);
    HTREEITEM root = InsertRoot();
    FillDeviceTree(m_tree, root, AlarmedDistricts(tree), TreeOptions());
    FinishBuild(root, expanded);
}

void CMapDlgLeft_AlarmEqpt::ApplyChanges(const DeviceChanges& changes) {
    if (changes.kind != DeviceChangeKind::Device) {
        CMapTreePane::ApplyChanges(changes);
        return;
    }
    // A device entering or leaving the alarm state changes which devices this tree holds, and
    // the new one is not in it yet: the cache, which holds the merged change, is applied in place.
    SessionCaches* caches = CurrentCaches();
    std::vector<DistrictInfo> tree;
    HTREEITEM root = m_tree.GetRootItem();
    if (!root || !caches || caches->LockDeviceTree(tree) <= 0) return;
    SyncDeviceTree(m_tree, root, AlarmedDistricts(tree), TreeOptions());
    m_total = CountAlarmedDevices(tree);
    m_tree.SetItemText(root, RootText());
}

bool CMapDlgLeft_AlarmEqpt::LocateItem(HTREEITEM item) {
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    if (!node || !m_view || node->kind != EquipNodeKind::Device) return false;
    const DeviceInfo* device = node->As<DeviceInfo>();
    if (!device) return false;
    m_view->SendCommand(mapcmd::kLocateDevice, (UINT_PTR)device, 0, nullptr);
    return true;
}
