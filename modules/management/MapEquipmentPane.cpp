/*
 * Fills the device trees of the map's left pages and turns clicks and status changes in them into
 * commands for the map panel. PageDeviceTree keeps the tree current and calls back through
 * onFilled and onChanged, which reach the derived pane's overrides. The device pane holds
 * m_markers beside the tree: OnFilled rebuilds it, OnChanged patches it, and LocateItem consults
 * it before asking the map to centre. The alarm pane holds no markers. The window must exist
 * before Start and ListenTo run, because receiver results come back to it as messages.
 */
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

template <typename Pane>
std::unique_ptr<CWnd> MakePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    // The caller owns the returned page. If its window cannot be created, the unique_ptr destroys
    // the pane on return.
    auto pane = std::make_unique<Pane>(view);
    if (!pane->CreatePane(parent, 0)) return nullptr;
    return pane;
}

// Both panes: phone users in their folder, recorders with their channels first, then the
// online devices and the offline ones.
PageTreeSetup MapTreeSetup() {
    PageTreeSetup setup;
    setup.options.accounts = AccountNodes::InFolder;
    setup.options.onlineFirst = true;
    setup.options.recorders = true;
    setup.options.recordersFirst = true;
    setup.options.channels = true;
    setup.options.phoneDevicesAsUsers = true;
    setup.rootText = PageTreeSetup::TenantRoot();
    return setup;
}

// Takes the device pane's options and changes only the district filter and the root text, whose
// count is read from the tree with the same function AlarmedCount uses.
PageTreeSetup MapAlarmTreeSetup() {
    PageTreeSetup setup = MapTreeSetup();
    setup.select = AlarmedDistricts;
    setup.rootText = [](DeviceTreeItems& tree, TreeItem root) {
        CString text;
        text.Format(L"%s(报警设备总数:%d)", CurrentSession().tenantName.GetString(),
                    CountAlarmedDevices(tree, root));
        return text;
    };
    return setup;
}

bool IsDeviceKind(EquipNodeKind kind) {
    return kind == EquipNodeKind::Device || kind == EquipNodeKind::Recorder ||
           kind == EquipNodeKind::RecorderDevice;
}

}  // namespace

// Each page is looked up first, so a repeated call registers nothing twice.
void RegisterMapPages() {
    if (!FindLeftPage(LeftPageId::Map_Equipment))
        RegisterLeftPage(LeftPageId::Map_Equipment, &MakePage<CMapDlgLeft_Equipment>);
    if (!FindLeftPage(LeftPageId::Map_AlarmEqpt))
        RegisterLeftPage(LeftPageId::Map_AlarmEqpt, &MakePage<CMapDlgLeft_AlarmEqpt>);
}

std::vector<DistrictInfo> AlarmedDistricts(const std::vector<DistrictInfo>& tree) {
    return KeepDevices(tree, InAlarm);
}

// ---- what both panes share ----

BEGIN_MESSAGE_MAP(CMapTreePane, SkinnedPage)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TAB_SELECTED, &CMapTreePane::OnTabSelected)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CMapTreePane::OnReceiverResult)
END_MESSAGE_MAP()

CMapTreePane::CMapTreePane(CPanelView* view, PageTreeSetup setup)
    : SkinnedPage(IDD_MAP_LEFT), m_view(view), m_tree(kMapTreeKind), m_pageTree(m_tree, std::move(setup)) {
    // Both lambdas call virtual methods, so they must not run before the derived constructor is
    // done; the tree is started later, in OnInitDialog.
    m_pageTree.onFilled = [this](const std::vector<DistrictInfo>& tree) { OnFilled(tree); };
    m_pageTree.onChanged = [this](const TreeChangeResult& result) { OnChanged(result); };
}

CMapTreePane::~CMapTreePane() {
    // The receiver is a member and is destroyed right after this body, so it has to be detached
    // here, while its address is still valid.
    m_activeReceiver.SetOwner(nullptr);
    DetachFromAppReceivers(&m_activeReceiver);
}

BOOL CMapTreePane::CreatePane(CWnd* parent, UINT id) {
    // Created hidden: the left tab panel shows the page whose tab is current.
    if (!CreatePage(parent)) return FALSE;
    if (id) SetDlgCtrlID(id);
    return TRUE;
}

BOOL CMapTreePane::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    m_activeReceiver.SetOwner(m_hWnd);
    static_assert(kSearchId == IDC_MAP_FIND, "the search box is the template's");
    if (!m_search.SubclassDlgItem(kSearchId, this)) return FALSE;
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       CRect(2, kTreeTop, 200, 200), this, kTreeId))
        return FALSE;
    m_tree.InitImageList();
    CRect client;
    GetClientRect(&client);
    // A size message that came during creation found no controls to move, so the layout is run
    // once by hand.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    m_pageTree.Start(m_hWnd);
    if (SessionCaches* caches = CurrentCaches(); caches && !caches->Ended())
        ListenTo(caches->m_activeDeviceNode, m_activeReceiver);
    return TRUE;
}

// Either control may still be missing when a size arrives. In a 200 by 500 client the search box
// is 188 by 28 and the tree 198 by 458; widths and the tree's height never fall below 1.
void CMapTreePane::OnSize(UINT type, int cx, int cy) {
    SkinnedPage::OnSize(type, cx, cy);
    if (m_search.m_hWnd) m_search.MoveWindow(2, kSearchTop, std::max(cx - 12, 1), kSearchHeight);
    if (m_tree.m_hWnd) m_tree.MoveWindow(2, kTreeTop, std::max(cx - 2, 1), std::max(cy - kTreeTop - 6, 1));
}

LRESULT CMapTreePane::OnTabSelected(WPARAM, LPARAM) {
    m_pageTree.Refresh();
    return 0;
}

LRESULT CMapTreePane::OnReceiverResult(WPARAM wParam, LPARAM) {
    auto* receiver = reinterpret_cast<PanelReceiver*>(wParam);
    // The page tree gets the first look, since its receivers report through the same message.
    // After that the pointer is compared with m_activeReceiver's address before it is read, and a
    // result without an extra value passes -1 as the action.
    if (m_pageTree.Handle(receiver)) return 0;
    if (receiver == &m_activeReceiver && receiver->IsSuccess()) {
        const int* action = receiver->GetExtra();
        if (const DeviceInfo* device = receiver->Entity<DeviceInfo>()) OnActiveDevice(*device, action ? *action : -1);
    }
    return 0;
}

bool CMapTreePane::SearchNext() {
    return m_tree.FindAndSelect(m_search.Text()) != nullptr;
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
    if (plixLookUpCtrl::IsSearch(header, kSearchId)) {
        SearchNext();
        *result = 1;
        return TRUE;
    }
    return SkinnedPage::OnNotify(wParam, lParam, result);
}

// ---- "所有设备" ----

CMapDlgLeft_Equipment::CMapDlgLeft_Equipment(CPanelView* view) : CMapTreePane(view, MapTreeSetup()) {}

void CMapDlgLeft_Equipment::OnFilled(const std::vector<DistrictInfo>& tree) {
    int refused = 0;
    m_markers = mapmarkers::BuildMarkers(tree, &refused);
    if (refused) WriteRunLog("map: %d device ids too long for the map were left out", refused);
    // Markers sent again redraw the whole map, which loses the operator's zoom and centre:
    // only a first build or changed markers are sent.
    std::string json = mapmarkers::MarkersJson(m_markers);
    // m_markers has already been replaced here, so lookups use the new list even when nothing is
    // sent. The first build goes out even for an empty tree.
    if (!m_firstBuild && json == m_markersSent) return;
    int command = m_firstBuild ? mapcmd::kMarkersReady : mapcmd::kMarkersChanged;
    m_firstBuild = false;
    m_markersSent = json;
    if (m_view) m_view->SendCommand(command, (UINT_PTR)&m_markers, 0, nullptr);
}

// Each change goes to the map as a single marker update, with 0 beside a DeviceInfo pointer and 1
// beside an AccountInfo pointer. The same status is written to m_markers and the stored JSON
// renewed, so a later reload that brings only these changes compares equal in OnFilled and does
// not redraw the map.
void CMapDlgLeft_Equipment::OnChanged(const TreeChangeResult& result) {
    for (const DeviceInfo& device : result.devices) {
        mapmarkers::SetMarkerStatus(m_markers, device.value, mapmarkers::MarkerStatus(device));
        if (m_view) m_view->SendCommand(mapcmd::kUpdateMarker, (UINT_PTR)&device, 0, nullptr);
    }
    for (const AccountInfo& user : result.accounts) {
        // 1 and 2 are the values BuildMarkers writes for phone users; others would make the next
        // comparison in OnFilled differ.
        mapmarkers::SetMarkerStatus(m_markers, user.accountNum, user.online ? 1 : 2);
        if (m_view) m_view->SendCommand(mapcmd::kUpdateMarker, (UINT_PTR)&user, 1, nullptr);
    }
    m_markersSent = mapmarkers::MarkersJson(m_markers);
}

void CMapDlgLeft_Equipment::OnActiveDevice(const DeviceInfo& device, int action) {
    if (action == kNodeToMap && m_view) m_view->SendCommand(mapcmd::kLocateDevice, (UINT_PTR)&device, 0, nullptr);
}

bool CMapDlgLeft_Equipment::LocateItem(HTREEITEM item) {
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    if (!node || !m_view) return false;
    // A channel has no marker of its own, so its parent item is located instead.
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
    // A device without coordinates, or with a refused id, is in the tree but not in m_markers. A
    // node without its record leaves id empty and gets the same notice.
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

CMapDlgLeft_AlarmEqpt::CMapDlgLeft_AlarmEqpt(CPanelView* view) : CMapTreePane(view, MapAlarmTreeSetup()) {}

int CMapDlgLeft_AlarmEqpt::AlarmedCount() { return CountAlarmedDevices(m_tree, m_pageTree.Root()); }

// With no marker list here, the command is sent without checking for a marker. Nodes of other
// kinds, recorders and channels among them, return false without a notice.
bool CMapDlgLeft_AlarmEqpt::LocateItem(HTREEITEM item) {
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    if (!node || !m_view || node->kind != EquipNodeKind::Device) return false;
    const DeviceInfo* device = node->As<DeviceInfo>();
    if (!device) return false;
    m_view->SendCommand(mapcmd::kLocateDevice, (UINT_PTR)device, 0, nullptr);
    return true;
}
