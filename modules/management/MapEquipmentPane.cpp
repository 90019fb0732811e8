#include "modules/management/MapEquipmentPane.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "common/RunLog.h"
#include "modules/management/MapPanel.h"
#include "modules/management/MapText.h"
#include "shell/AppMessages.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixTabPanel.h"

namespace {

constexpr int kMapTreeKind = 5;

CString Wide(const std::string& text) { return maptext::Wide(text, CP_ACP); }

std::unique_ptr<CWnd> MakeEquipmentPage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto pane = std::make_unique<CMapDlgLeft_Equipment>(view);
    if (!pane->CreatePane(parent, 0)) return nullptr;
    return pane;
}

}  // namespace

void RegisterMapPages() {
    if (!FindLeftPage(LeftPageId::Map_Equipment)) RegisterLeftPage(LeftPageId::Map_Equipment, &MakeEquipmentPage);
}

BEGIN_MESSAGE_MAP(CMapDlgLeft_Equipment, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TAB_SELECTED, &CMapDlgLeft_Equipment::OnTabSelected)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CMapDlgLeft_Equipment::OnReceiverResult)
END_MESSAGE_MAP()

CMapDlgLeft_Equipment::CMapDlgLeft_Equipment(CPanelView* view) : m_view(view), m_tree(kMapTreeKind) {}

CMapDlgLeft_Equipment::~CMapDlgLeft_Equipment() {
    m_treeReceiver.SetOwner(nullptr);
    DetachFromAppReceivers(&m_treeReceiver);
}

BOOL CMapDlgLeft_Equipment::CreatePane(CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), parent, id);
}

int CMapDlgLeft_Equipment::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_treeReceiver.SetOwner(m_hWnd);
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       CRect(0, 0, 10, 10), this, kTreeId))
        return -1;
    m_tree.InitImageList();
    m_tree.InsertItem(L"正在准备数据");
    Refresh();
    return 0;
}

void CMapDlgLeft_Equipment::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_tree.m_hWnd) m_tree.MoveWindow(2, 2, std::max(cx - 2, 1), std::max(cy - 8, 1));
}

LRESULT CMapDlgLeft_Equipment::OnTabSelected(WPARAM, LPARAM) {
    Refresh();
    return 0;
}

LRESULT CMapDlgLeft_Equipment::OnReceiverResult(WPARAM wParam, LPARAM) {
    if (reinterpret_cast<PanelReceiver*>(wParam) == &m_treeReceiver) Refresh();
    return 0;
}

// A copy of the cached tree when there is one; otherwise the pane listens for the load.
void CMapDlgLeft_Equipment::Refresh() {
    SessionCaches* caches = CurrentCaches();
    if (!caches) return;
    std::vector<DistrictInfo> tree;
    int copied = caches->LockDeviceTree(tree);
    if (copied > 0) {
        Build(tree);
        return;
    }
    m_treeReceiver.Reset();
    if (copied == 0) caches->GetDeviceTree(&m_treeReceiver, true);
    if (copied < 0) {
        m_tree.DeleteAllItems();
        m_tree.ReleaseNodeData();
        m_tree.InsertItem(L"获取设备树失败");
    }
}

void CMapDlgLeft_Equipment::Build(const std::vector<DistrictInfo>& tree) {
    std::set<std::string> expanded;
    HTREEITEM oldRoot = m_tree.GetRootItem();
    if (oldRoot) m_tree.SaveExpandedState(oldRoot, expanded, 1);
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteAllItems();
    m_tree.ReleaseNodeData();
    int total = tree.empty() ? 0 : tree.front().deviceCount;
    int online = tree.empty() ? 0 : tree.front().treeOnlineNum;
    CString rootText;
    rootText.Format(L"%s(总数:%d/在线数:%d/离线数:%d)", L"设备列表", total, online, total - online);
    EquipNodeData* rootNode = m_tree.AllocNodeData();
    rootNode->kind = EquipNodeKind::Root;
    HTREEITEM root = m_tree.InsertNode(rootText, rootNode);
    for (const DistrictInfo& district : tree) AddDistrict(district, root);
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.RestoreExpandedState(root, expanded);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();

    int refused = 0;
    m_markers = mapmarkers::BuildMarkers(tree, &refused);
    if (refused) WriteRunLog("map: %d device ids too long for the map were left out", refused);
    int command = m_firstBuild ? mapcmd::kMarkersReady : mapcmd::kMarkersChanged;
    m_firstBuild = false;
    if (m_view) m_view->SendCommand(command, (UINT_PTR)&m_markers, 0, nullptr);
}

void CMapDlgLeft_Equipment::AddDistrict(const DistrictInfo& district, HTREEITEM parent) {
    EquipNodeData* node = m_tree.AllocNodeData();
    node->kind = EquipNodeKind::District;
    node->Own(new std::string(district.value));
    HTREEITEM item = m_tree.InsertNode(Wide(district.name), node, parent);
    const auto& users = district.uniqueAccounts.empty() ? district.accountList : district.uniqueAccounts;
    if (!users.empty()) {
        EquipNodeData* folderNode = m_tree.AllocNodeData();
        folderNode->kind = EquipNodeKind::PhoneGroup;
        HTREEITEM folder = m_tree.InsertNode(L"移动用户", folderNode, item);
        for (int pass = 0; pass < 2; ++pass)   // online users first
            for (const AccountInfo& user : users) {
                if ((user.online != 0) != (pass == 0)) continue;
                EquipNodeData* userNode = m_tree.AllocNodeData();
                userNode->kind = EquipNodeKind::PhoneUser;
                userNode->Own(new AccountInfo(user));
                m_tree.InsertNode(Wide(user.realName.empty() ? user.accountName : user.realName), userNode, folder);
            }
    }
    for (int pass = 0; pass < 2; ++pass)   // online devices first
        for (const DeviceInfo& device : district.devices)
            if ((device.online != 0) == (pass == 0)) AddDevice(device, item);
    for (const DistrictInfo& child : district.children) AddDistrict(child, item);
}

HTREEITEM CMapDlgLeft_Equipment::AddDevice(const DeviceInfo& device, HTREEITEM parent) {
    EquipNodeData* node = m_tree.AllocNodeData();
    bool recorder = !device.deviceCatalogs.empty();
    node->kind = recorder ? EquipNodeKind::Recorder
                          : device.deviceType == mapmarkers::kPhoneUserType ? EquipNodeKind::PhoneUser
                                                                            : EquipNodeKind::Device;
    node->Own(new DeviceInfo(device));
    HTREEITEM item = m_tree.InsertNode(Wide(device.name), node, parent);
    for (const DeviceCatalogInfo& channel : device.deviceCatalogs) {
        EquipNodeData* channelNode = m_tree.AllocNodeData();
        channelNode->kind = EquipNodeKind::Channel;
        channelNode->Own(new DeviceCatalogInfo(channel));
        m_tree.InsertNode(Wide(channel.name), channelNode, item);
    }
    return item;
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
    if (node->kind == EquipNodeKind::Device || node->kind == EquipNodeKind::Recorder)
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

BOOL CMapDlgLeft_Equipment::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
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
    return CWnd::OnNotify(wParam, lParam, result);
}
