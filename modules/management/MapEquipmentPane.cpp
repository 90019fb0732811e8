#include "modules/management/MapEquipmentPane.h"

#include <algorithm>
#include <functional>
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

CString UserText(const AccountInfo& user) {
    return AnsiToCString(user.realName.empty() ? user.accountName : user.realName);
}

template <typename Pane>
std::unique_ptr<CWnd> MakePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto pane = std::make_unique<Pane>(view);
    if (!pane->CreatePane(parent, 0)) return nullptr;
    return pane;
}

bool IsDeviceKind(EquipNodeKind kind) {
    return kind == EquipNodeKind::Device || kind == EquipNodeKind::Recorder || kind == EquipNodeKind::RecorderDevice;
}

// The item and its children, children first; stops when visit answers true.
bool WalkChildrenFirst(CTreeCtrl& tree, HTREEITEM item, const std::function<bool(HTREEITEM)>& visit) {
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        if (WalkChildrenFirst(tree, child, visit)) return true;
    return visit(item);
}

// Copies item with its children under parent after insertAfter; the node data moves along.
HTREEITEM CopySubtree(CTreeCtrl& tree, HTREEITEM item, HTREEITEM parent, HTREEITEM insertAfter) {
    HTREEITEM copy = tree.InsertItem(tree.GetItemText(item), parent, insertAfter);
    if (!copy) return nullptr;
    tree.SetItemData(copy, tree.GetItemData(item));
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        CopySubtree(tree, child, copy, TVI_LAST);
    if (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) tree.Expand(copy, TVE_EXPAND);
    return copy;
}

// Accounts are keyed by their number, as the cache merges them; by id when they have none.
bool SameAccount(const AccountInfo& a, const AccountInfo& b) {
    return a.accountNum.empty() || b.accountNum.empty() ? a.accountId == b.accountId : a.accountNum == b.accountNum;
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

void CMapTreePane::Listen(const std::shared_ptr<AppReceiver>& holder, PanelReceiver& receiver) {
    if (!holder) return;
    receiver.Reset();
    holder->AddListener(&receiver);   // a receiver already listed is not added twice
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
    Listen(caches->m_deviceChanges, m_changeReceiver);
    Listen(caches->m_activeDeviceNode, m_activeReceiver);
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

HTREEITEM CMapTreePane::AddDistrictItem(const DistrictInfo& district, HTREEITEM parent) {
    EquipNodeData* node = m_tree.AllocNodeData();
    node->kind = EquipNodeKind::District;
    node->Own(new std::string(district.value));
    return m_tree.InsertNode(AnsiToCString(district.name), node, parent);
}

void CMapTreePane::AddUsers(const DistrictInfo& district, HTREEITEM districtItem) {
    const auto& users = district.uniqueAccounts.empty() ? district.accountList : district.uniqueAccounts;
    if (users.empty()) return;
    EquipNodeData* folderNode = m_tree.AllocNodeData();
    folderNode->kind = EquipNodeKind::PhoneGroup;
    HTREEITEM folder = m_tree.InsertNode(L"移动用户", folderNode, districtItem);
    for (int pass = 0; pass < 2; ++pass)   // online users first
        for (const AccountInfo& user : users) {
            if ((user.online != 0) != (pass == 0)) continue;
            EquipNodeData* userNode = m_tree.AllocNodeData();
            userNode->kind = EquipNodeKind::PhoneUser;
            userNode->Own(new AccountInfo(user));
            m_tree.InsertNode(UserText(user), userNode, folder);
        }
}

HTREEITEM CMapTreePane::AddDevice(const DeviceInfo& device, HTREEITEM parent) {
    EquipNodeData* node = m_tree.AllocNodeData();
    bool recorder = !device.deviceCatalogs.empty();
    node->kind = recorder ? EquipNodeKind::Recorder
                          : device.deviceType == mapmarkers::kPhoneUserType ? EquipNodeKind::PhoneUser
                                                                            : EquipNodeKind::Device;
    node->Own(new DeviceInfo(device));
    HTREEITEM item = m_tree.InsertNode(AnsiToCString(device.name), node, parent);
    for (const DeviceCatalogInfo& channel : device.deviceCatalogs) {
        EquipNodeData* channelNode = m_tree.AllocNodeData();
        channelNode->kind = EquipNodeKind::Channel;
        channelNode->Own(new DeviceCatalogInfo(channel));
        m_tree.InsertNode(AnsiToCString(channel.name), channelNode, item);
    }
    return item;
}

void CMapTreePane::FinishBuild(HTREEITEM root, const std::set<std::string>& expanded) {
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.RestoreExpandedState(root, expanded);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
}

void CMapTreePane::ApplyChanges(const DeviceChanges& changes) {
    if (!m_tree.GetRootItem()) return;
    HTREEITEM root = m_tree.GetRootItem();   // never moved nor rebuilt by a change below
    switch (changes.kind) {
    case DeviceChangeKind::Device:
        for (const DeviceInfo& change : changes.devices) {
            // Found first, changed after: a change may move the item the walk stands on.
            HTREEITEM found = nullptr;
            WalkChildrenFirst(m_tree, root, [&](HTREEITEM item) {
                EquipNodeData* node = m_tree.NodeData(item);
                const DeviceInfo* device = node && IsDeviceKind(node->kind) ? node->As<DeviceInfo>() : nullptr;
                if (device && device->value == change.value) found = item;
                return found != nullptr;
            });
            if (found) ApplyDeviceChange(found, change);
        }
        break;
    case DeviceChangeKind::District:
        for (const DistrictInfo& change : changes.districts) {
            HTREEITEM found = nullptr;
            WalkChildrenFirst(m_tree, root, [&](HTREEITEM item) {
                EquipNodeData* node = m_tree.NodeData(item);
                if (node && node->kind == EquipNodeKind::District && node->DistrictKey() == change.value) found = item;
                return found != nullptr;
            });
            if (found) ApplyDistrictChange(found, change);
        }
        break;
    case DeviceChangeKind::Account:
        for (const AccountInfo& change : changes.accounts) {
            std::vector<HTREEITEM> matches;   // every one, collected before any moves
            WalkChildrenFirst(m_tree, root, [&](HTREEITEM item) {
                EquipNodeData* node = m_tree.NodeData(item);
                const AccountInfo* user = node && node->kind == EquipNodeKind::PhoneUser ? node->As<AccountInfo>() : nullptr;
                if (user && SameAccount(*user, change)) matches.push_back(item);
                return false;
            });
            for (HTREEITEM item : matches) ApplyUserChange(item, change);
        }
        break;
    }
}

bool CMapTreePane::ApplyDeviceChange(HTREEITEM item, const DeviceInfo& change) {
    DeviceInfo* device = m_tree.NodeData(item)->As<DeviceInfo>();
    bool tell = false;
    if ((device->online != 0) != (change.online != 0)) {
        device->online = change.online;
        m_online += change.online ? 1 : -1;
        item = MoveByOnline(item, change.online != 0);
        if (HTREEITEM root = m_tree.GetRootItem()) m_tree.SetItemText(root, RootText());
        tell = true;
    }
    if (!change.name.empty() && device->name != change.name) {
        device->name = change.name;
        if (item) m_tree.SetItemText(item, AnsiToCString(device->name));
    }
    if (device->alarmStatus != change.alarmStatus) {
        device->alarmStatus = change.alarmStatus;
        m_tree.Invalidate();
        tell = true;
    }
    if (tell) OnDeviceChanged(*device);
    return tell;
}

void CMapTreePane::ApplyDistrictChange(HTREEITEM item, const DistrictInfo& change) {
    if (!change.name.empty()) m_tree.SetItemText(item, AnsiToCString(change.name));
}

void CMapTreePane::ApplyUserChange(HTREEITEM item, const AccountInfo& change) {
    AccountInfo* user = m_tree.NodeData(item)->As<AccountInfo>();
    if (user->realName != change.realName || user->accountName != change.accountName) {
        user->realName = change.realName;
        user->accountName = change.accountName;
        m_tree.SetItemText(item, UserText(*user));
    }
    if ((user->online != 0) != (change.online != 0)) {
        user->online = change.online;
        MoveByOnline(item, change.online != 0);
        OnUserChanged(*user);
    }
}

HTREEITEM CMapTreePane::MoveByOnline(HTREEITEM item, bool online) {
    HTREEITEM parent = m_tree.GetParentItem(item);
    if (!parent) return item;
    // The leading run: the users' folder and online devices and users; going offline, recorders too.
    HTREEITEM after = TVI_FIRST;
    for (HTREEITEM sibling = m_tree.GetChildItem(parent); sibling; sibling = m_tree.GetNextSiblingItem(sibling)) {
        if (sibling == item) continue;
        EquipNodeData* node = m_tree.NodeData(sibling);
        if (!node) break;
        bool leading = node->kind == EquipNodeKind::PhoneGroup;
        if (IsDeviceKind(node->kind) || node->kind == EquipNodeKind::PhoneUser) {
            // Phone users are accounts in the users' folder, devices of type 300 in a district.
            const DeviceInfo* device = node->As<DeviceInfo>();
            const AccountInfo* user = node->As<AccountInfo>();
            bool siblingOnline = device ? device->online != 0 : user && user->online != 0;
            bool recorder = node->kind == EquipNodeKind::Recorder || node->kind == EquipNodeKind::RecorderDevice;
            leading = siblingOnline || (!online && recorder);
        }
        if (!leading) break;
        after = sibling;
    }
    bool selected = m_tree.GetSelectedItem() == item;
    HTREEITEM moved = CopySubtree(m_tree, item, parent, after);
    if (!moved) return item;
    m_tree.DeleteItem(item);
    if (selected) m_tree.SelectItem(moved);
    return moved;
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
    m_total = tree.empty() ? 0 : tree.front().deviceCount;
    m_online = tree.empty() ? 0 : tree.front().treeOnlineNum;
    HTREEITEM root = InsertRoot();
    for (const DistrictInfo& district : tree) AddDistrict(district, root);
    FinishBuild(root, expanded);

    int refused = 0;
    m_markers = mapmarkers::BuildMarkers(tree, &refused);
    if (refused) WriteRunLog("map: %d device ids too long for the map were left out", refused);
    int command = m_firstBuild ? mapcmd::kMarkersReady : mapcmd::kMarkersChanged;
    m_firstBuild = false;
    if (m_view) m_view->SendCommand(command, (UINT_PTR)&m_markers, 0, nullptr);
}

void CMapDlgLeft_Equipment::AddDistrict(const DistrictInfo& district, HTREEITEM parent) {
    HTREEITEM item = AddDistrictItem(district, parent);
    AddUsers(district, item);
    for (int pass = 0; pass < 2; ++pass)   // online devices first
        for (const DeviceInfo& device : district.devices)
            if ((device.online != 0) == (pass == 0)) AddDevice(device, item);
    for (const DistrictInfo& child : district.children) AddDistrict(child, item);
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
    for (const DistrictInfo& district : tree) AddDistrict(district, root);
    FinishBuild(root, expanded);
}

// A district is shown when it or a district under it holds a device in alarm.
bool CMapDlgLeft_AlarmEqpt::AddDistrict(const DistrictInfo& district, HTREEITEM parent) {
    if (!HasAlarmedDevice(district)) return false;
    HTREEITEM item = AddDistrictItem(district, parent);
    for (int pass = 0; pass < 2; ++pass)   // online devices first
        for (const DeviceInfo& device : district.devices)
            if (device.alarmStatus != 0 && (device.online != 0) == (pass == 0)) AddDevice(device, item);
    for (const DistrictInfo& child : district.children) AddDistrict(child, item);
    return true;
}

void CMapDlgLeft_AlarmEqpt::ApplyChanges(const DeviceChanges& changes) {
    if (changes.kind != DeviceChangeKind::Device) {
        CMapTreePane::ApplyChanges(changes);
        return;
    }
    // A device entering or leaving the alarm state changes which devices this tree holds, and
    // the new one is not in it yet: build again from the cache, which holds the merged change.
    SessionCaches* caches = CurrentCaches();
    std::vector<DistrictInfo> tree;
    if (caches && caches->LockDeviceTree(tree) > 0) Build(tree);
}

bool CMapDlgLeft_AlarmEqpt::LocateItem(HTREEITEM item) {
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    if (!node || !m_view || node->kind != EquipNodeKind::Device) return false;
    const DeviceInfo* device = node->As<DeviceInfo>();
    if (!device) return false;
    m_view->SendCommand(mapcmd::kLocateDevice, (UINT_PTR)device, 0, nullptr);
    return true;
}
