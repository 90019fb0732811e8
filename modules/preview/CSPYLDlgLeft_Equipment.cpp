/*
 * Runs the equipment page of the live view: a device tree with a search box above it and a small
 * patrol bar below. Double clicks, drops and menu commands take the selected node, copy its record
 * and send a command to the panel view; the reflector brings the state back as text beside the
 * device. The patrol plays the tree's devices through the panel's windows in timed passes. Because
 * sending a command or showing a dialog can let other messages in, records are copied first and a
 * stop during a pass waits until that pass has ended.
 */
#include "modules/preview/CSPYLDlgLeft_Equipment.h"

#include <algorithm>

#include "api/Receiver.h"
#include "api/httpRequest_Device.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimerPeriod.h"
#include "modules/preview/CCruiseStrategyDlg.h"
#include "modules/preview/CameraCommands.h"
#include "modules/preview/PlayerBinding.h"
#include "modules/preview/SpylSelectDlgs.h"
#include "modules/preview/SpylIds.h"
#include "modules/preview/TreeEdits.h"
#include "shell/AppMessages.h"
#include "shell/LeftTabPanel.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "shell/SessionState.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"

namespace {

constexpr wchar_t kTreeFailed[] = L"获取设备树失败,双击重新获取";
constexpr const wchar_t* kPatrolStart = L"启动轮测  ";
constexpr const wchar_t* kPatrolStop = L"停止轮测  ";
constexpr int kSearchHeightPx = 24;
constexpr int kToolHeightPx = 26;
constexpr int kDragUrlTimeoutSec = 7;   // the drop waits for it, pumping messages

// The patrol's minute, shortened by tests.
UINT PatrolMinuteMs() { return TimerPeriodMs(L"PatrolMinuteMs", 60000); }

// Districts with their devices and phone users, online ones first, under the tenant's counts;
// a failed load is tried again by a double click on its text.
PageTreeSetup PreviewTreeSetup() {
    PageTreeSetup setup;
    setup.options.accounts = AccountNodes::InDistrict;
    setup.options.onlineFirst = true;
    setup.rootText = PageTreeSetup::TenantRoot();
    setup.failureText = kTreeFailed;
    return setup;
}

// A page whose window cannot be made is dropped and null is returned, so the caller never gets a
// page without a window.
std::unique_ptr<CWnd> MakeEquipmentPage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto page = std::make_unique<CSPYLDlgLeft_Equipment>(view);
    if (!page->CreatePage(parent))
        return nullptr;
    return page;
}

}  // namespace

void RegisterSpylEquipmentPage() { RegisterLeftPage(LeftPageId::SPYL_Equipment, MakeEquipmentPage); }

// The payload is read as a DeviceInfo during the call and not kept. A result without a payload
// names no device and is ignored.
void SPYL_Equipment_CommandReflect::OnCommandResult(int state, void* data, int window) {
    if (m_page && data)
        m_page->ShowState(state, *static_cast<DeviceInfo*>(data), window);
}

BEGIN_MESSAGE_MAP(CSPYLDlgLeft_Equipment, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CSPYLDlgLeft_Equipment::OnReceiverResult)
END_MESSAGE_MAP()

CSPYLDlgLeft_Equipment::CSPYLDlgLeft_Equipment(CPanelView* view)
    : m_view(view),
      m_reflect(std::make_unique<SPYL_Equipment_CommandReflect>(this)),
      m_pageTree(m_tree, PreviewTreeSetup()) {}

// The receiver is cut off first, so that a hand-over arriving now finds no window to notify. The
// window is destroyed here, while the object is still of this class, so that WM_DESTROY reaches
// OnDestroy and the patrol timer is stopped.
CSPYLDlgLeft_Equipment::~CSPYLDlgLeft_Equipment() {
    m_activeNode.SetOwner(nullptr);
    DetachFromAppReceivers(&m_activeNode);
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSPYLDlgLeft_Equipment::CreatePage(CWnd* parent) { return Create(IDD_SPYL_EQUIPMENT, parent); }

BOOL CSPYLDlgLeft_Equipment::OnInitDialog() {
    CDialog::OnInitDialog();
    // No sideways scrolling: the tree paints every row fitted to its width (long names end in
    // ".."), so the control's horizontal scroll only shifted old pixels beside fresh rows.
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_NOHSCROLL,
                       CRect(0, kSearchHeightPx, 200, 400), this, IDC_SPYL_TREE))
        return FALSE;
    m_tree.InitImageList();
    // The patrol bar is optional: if it cannot be made the page still opens, and the size and
    // destroy handlers check its window.
    if (m_tool.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, kToolHeightPx), this, IDC_SPYL_MINITOOL)) {
        ToolButtonDesc button;
        button.id = IDC_SPYL_PATROL_BUTTON;
        button.text = kPatrolStart;
        button.width = 76;
        m_tool.AddImageButton(button);
        ToolEditDesc edit;
        edit.id = IDC_SPYL_PATROL_EDIT;
        edit.text = L"1";
        edit.numeric = TRUE;
        edit.width = 30;
        m_tool.AddEdit(edit);
        ToolItemDesc label;
        label.id = IDC_SPYL_PATROL_LABEL;
        label.text = L"分";
        m_tool.AddLabel(label);
        // The callback captures this page, so the bar must not outlive it; OnDestroy takes the
        // bar's window down.
        m_tool.SetCommandCallback([this](int id, int) {
            if (id == IDC_SPYL_PATROL_BUTTON)
                TogglePatrol();
            return 0;
        });
    }
    if (CWnd* search = GetDlgItem(IDC_SPYL_SEARCH))
        search->SendMessage(EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"请输入关键字"));
    // The owner window is set before the receiver starts to listen, so that the first notice
    // already has a window to go to.
    m_activeNode.SetOwner(m_hWnd);
    if (SessionCaches* caches = CurrentCaches())
        if (caches->m_activeDeviceNode)
            caches->m_activeDeviceNode->AddListener(&m_activeNode);
    // Hooked up before Start, so that the first fill is logged as well.
    m_pageTree.onFilled = [](const std::vector<DistrictInfo>&) {
        CString stamp = spyl::NowText();
        WriteRunLog(L"#### 设备树 plixTreeCtrlItemsInit start %s", static_cast<LPCWSTR>(stamp));
        WriteRunLog(L"#### 设备树 plixTreeCtrlItemsInit end %s", static_cast<LPCWSTR>(stamp));
    };
    m_pageTree.Start(m_hWnd);
    return TRUE;
}

// Sizes can arrive before the controls exist, hence the checks. In a page 200 by 400 the tree
// starts at 24 and is 350 high, and the bar sits at 374. In a very low page the tree's height
// stops at 0 instead of going negative.
void CSPYLDlgLeft_Equipment::OnSize(UINT, int cx, int cy) {
    if (CWnd* search = GetDlgItem(IDC_SPYL_SEARCH))
        search->MoveWindow(2, 2, cx - 4, kSearchHeightPx - 4);
    if (m_tree.m_hWnd)
        m_tree.MoveWindow(0, kSearchHeightPx, cx, std::max(cy - kSearchHeightPx - kToolHeightPx, 0));
    if (m_tool.m_hWnd)
        m_tool.MoveWindow(0, std::max(cy - kToolHeightPx, 0), cx, kToolHeightPx);
}

void CSPYLDlgLeft_Equipment::OnDestroy() {
    KillTimer(TIMER_SPYL_PATROL);
    m_patrol.Stop();
    if (m_tool.m_hWnd)
        m_tool.DestroyWindow();
    CDialog::OnDestroy();
}

// One message serves several receivers, told apart by the address in wParam. The tree's loader
// looks first and returns true for its own; what is left is compared with the active-node
// receiver.
LRESULT CSPYLDlgLeft_Equipment::OnReceiverResult(WPARAM wp, LPARAM) {
    if (m_pageTree.Handle(reinterpret_cast<Receiver*>(wp)))
        return 0;
    if (reinterpret_cast<Receiver*>(wp) == &m_activeNode)
        OnActiveNode();
    return 0;
}

// Action and node are read out of the receiver, so the record is copied before Reset and played
// after it. Actions other than the hand-over to preview are just cleared, which leaves the
// receiver ready for the next one.
void CSPYLDlgLeft_Equipment::OnActiveNode() {
    const int* action = m_activeNode.GetExtra();
    const DeviceInfo* node = m_activeNode.Entity<DeviceInfo>();
    std::unique_ptr<DeviceInfo> device;
    if (action && *action == kNodeToPreview && node)
        device = std::make_unique<DeviceInfo>(*node);
    m_activeNode.Reset();
    if (device)
        Play(*device);
}

void CSPYLDlgLeft_Equipment::Play(const DeviceInfo& device) {
    if (!m_view)
        return;
    WriteRunLog("CSPYLDlgLeft_Equipment call CMD_WATCH_PLAY start\n");
    // The panel copies the record it is handed.
    m_view->SendCommand(CMD_WATCH_PLAY, reinterpret_cast<UINT_PTR>(&device), spyl::kParamFromTree, m_reflect.get());
}

// The pointer is the tree node's own record, so callers copy it before doing anything that may
// change the tree. Districts, phone users and an empty selection give null.
const DeviceInfo* CSPYLDlgLeft_Equipment::SelectedDevice() const {
    EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
    return node && node->kind == EquipNodeKind::Device ? node->As<DeviceInfo>() : nullptr;
}

// The state code is turned into a text and a flag that says whether the device drops out of the
// patrol. The flag counts only for records marked with extraValue3 equal to 1, as RunPatrolPass
// sets it, so a device the operator played by hand does not alter the plan.
void CSPYLDlgLeft_Equipment::ShowState(int state, const DeviceInfo& device, int) {
    spyl::TreeReflect reflect = spyl::TreeReflectOf(state);
    CString text = reflect.text;
    m_tree.SetStateText(device.value, text.Trim());
    if (reflect.leavesPatrol && device.extraValue3 == 1)
        m_patrol.Leave(device.value);
}

// A double click on the failure text must reload the tree, so that is tried before the node is
// looked at. A device's record is copied; a phone user's account is turned into a device record,
// so that both go through Play. Other nodes do nothing.
void CSPYLDlgLeft_Equipment::PlaySelected() {
    WriteRunLog("CSPYLDlgLeft_Equipment OnTreeDBClick #1\n");
    HTREEITEM item = m_tree.GetSelectedItem();
    if (m_pageTree.RetryIfFailed(item))
        return;
    EquipNodeData* node = m_tree.NodeData(item);
    WriteRunLog("CSPYLDlgLeft_Equipment OnTreeDBClick #2\n");
    std::unique_ptr<DeviceInfo> copy;
    if (node && node->kind == EquipNodeKind::Device && node->As<DeviceInfo>()) {
        WriteRunLog("CSPYLDlgLeft_Equipment OnTreeDBClick #3\n");
        copy = std::make_unique<DeviceInfo>(*node->As<DeviceInfo>());
        WriteRunLog("CSPYLDlgLeft_Equipment OnTreeDBClick #4\n");
    } else if (node && node->kind == EquipNodeKind::PhoneUser && node->As<AccountInfo>()) {
        copy = std::make_unique<DeviceInfo>();
        copy->FromAccount(*node->As<AccountInfo>());
    }
    if (copy)
        Play(*copy);
}

void CSPYLDlgLeft_Equipment::PlayDragged() {
    const DeviceInfo* selected = SelectedDevice();
    if (!selected || !m_view)
        return;
    // The wait below pumps messages, and a tree update handled meanwhile could replace the node's
    // record, so the selected pointer is not used after this copy.
    DeviceInfo copy = *selected;
    SyncReceiver receiver;
    int rc = ApiGetDevUrl(0, copy.value, 0, 0, &receiver, kDragUrlTimeoutSec);
    // A refused call, a failed answer and a missing or empty address are all told as the same
    // error.
    if (rc < 0 || !receiver.IsSuccess() || !receiver.GetText() || !*receiver.GetText()) {
        receiver.ReleaseAll();
        ShowErrorDlg(L"服务器访问错误", CString(L"无法获取播放地址：") + AnsiToCString(copy.name));
        return;
    }
    // The address is put into the record before ReleaseAll lets go of the receiver's text. If the
    // panel then answers with a negative value, state 15 is given to the reflector, so a failed
    // drop shows beside the device by the same path as other results.
    SetCarriedAddress(copy, receiver.GetText());
    receiver.ReleaseAll();
    // The panel copies the record it is handed.
    if (m_view->SendCommand(CMD_WATCH_PLAY, reinterpret_cast<UINT_PTR>(&copy), 0, m_reflect.get()) < 0)
        m_reflect->OnCommandResult(15, &copy, 0);
}

void CSPYLDlgLeft_Equipment::AddToBusinessGroup(const DeviceInfo& device) {
    SessionCaches* caches = CurrentCaches();
    std::vector<std::pair<int, CString>> groups;
    // The cache cannot tell an empty list from one still loading: both wait for the next try.
    if (!caches || caches->GetBusinessGroups(groups) <= 0) {
        ShowMessageDlg(L"提示", L"业务分组获取中，请稍候再试！", false);
        return;
    }
    SpylLeftGroupDlg dialog(nullptr, this);
    int groupId = 0;
    // The cached group list is reloaded only when the dialog reports a change.
    if (dialog.Run(device.deviceId, device.value, device.name, groupId))
        caches->RefreshGroupList(nullptr);
}

void CSPYLDlgLeft_Equipment::AddToUserView(const DeviceInfo& device) {
    CString question;
    question.Format(L"是否加入到用户视图[%s]", static_cast<LPCWSTR>(m_tree.GetItemText(m_tree.GetSelectedItem())));
    if (AskConfirmDlg(L"提示", question) != IDYES)
        return;
    if (!AddToUserViews(device.deviceId, AnsiToCString(device.name), AnsiToCString(device.value),
                        AnsiToCString(device.districtValue)))
        WriteRunLog("[SPYL] user view not written: %d", device.deviceId);
}

void CSPYLDlgLeft_Equipment::FindNext() {
    CString keyword;
    GetDlgItemText(IDC_SPYL_SEARCH, keyword);
    if (keyword.IsEmpty())
        return;
    HTREEITEM found = m_tree.FindAndSelect(keyword);
    WriteRunLog(L"[SPYL] 查找 %s：%s", static_cast<LPCWSTR>(keyword), found ? L"找到" : L"没有");
}

// Enter has to be caught before the dialog's own key handling, which would turn it into the
// default button's command. In the tree it plays the selected node, in the search box it looks for
// the text; elsewhere it takes its usual way.
BOOL CSPYLDlgLeft_Equipment::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (msg->hwnd == m_tree.m_hWnd) {
            PlaySelected();
            return TRUE;
        }
        if (CWnd* search = GetDlgItem(IDC_SPYL_SEARCH))
            if (msg->hwnd == search->m_hWnd) {
                FindNext();
                return TRUE;
            }
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CSPYLDlgLeft_Equipment::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom == m_tree.m_hWnd) {
        switch (hdr->code) {
        case NM_DBLCLK:
        case NM_RETURN:
            PlaySelected();
            *result = 1;
            return TRUE;
        case NM_RCLICK:
            ShowTreeMenu(CPoint(::GetMessagePos() & 0xFFFF, (::GetMessagePos() >> 16) & 0xFFFF));
            *result = 1;
            return TRUE;
        default:
            // The tree's own notices have negative codes while NMHDR holds the code unsigned, so
            // it is cast back before the comparison.
            if (static_cast<int>(hdr->code) == NM_TREE_DRAG_DONE) {
                PlayDragged();
                *result = 0;
                return TRUE;
            }
            if (static_cast<int>(hdr->code) == kTreeLeftDragNotice) {
                WriteRunLog("OnTreeLDrag");   // the drag itself plays on its drop (-28)
                *result = 0;
                return TRUE;
            }
            break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CSPYLDlgLeft_Equipment::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (id == IDC_SPYL_SEARCH)
        return TRUE;   // the search runs on Enter
    if (id >= IDC_SPYL_PATROL_LABEL && id <= IDC_SPYL_PATROL_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        TogglePatrol();
        return TRUE;
    }
    HTREEITEM item = m_tree.GetSelectedItem();
    if (const DeviceInfo* device = SelectedDevice()) {
        // Several of the commands below open modal dialogs, during which the tree can be
        // refreshed. They work on this copy and not on the node's record.
        DeviceInfo copy = *device;
        if (id == IDM_TREE_PLAY) {
            PlaySelected();
            return TRUE;
        }
        if (id == IDM_TREE_RENAME_DEVICE || id == IDM_TREE_MOVE_DEVICE) {
            EditDevice(id, copy);
            return TRUE;
        }
        if (id >= IDM_TREE_RECORD_ON && id <= IDM_TREE_CLOUD_RECORD_STOP) {
            DeviceCommand(id, copy);
            return TRUE;
        }
    }
    // District commands take the tree item, as there is no device record for them. An id that does
    // not fit the selected node falls through to the base class.
    if (id >= IDM_TREE_ADD_POINT && id <= IDM_TREE_MOVE_POINT && item) {
        DistrictCommand(id, item);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CSPYLDlgLeft_Equipment::ShowTreeMenu(CPoint screenPt) {
    CPoint client = screenPt;
    m_tree.ScreenToClient(&client);
    UINT flags = 0;
    // The menu's commands act on the selected node, so the node under the pointer is selected
    // first. A click beside all nodes keeps the selection and opens the menu for that one.
    if (HTREEITEM hit = m_tree.HitTest(client, &flags))
        m_tree.SelectItem(hit);
    EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
    if (!node)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SPYL_TREE_MENU))
        return;
    // Submenu 1 belongs to districts and 0 to devices. The root and phone users would also get 0
    // here, so the next check turns them away.
    CMenu* sub = menu.GetSubMenu(node->kind == EquipNodeKind::District ? 1 : 0);
    if (!sub || (node->kind != EquipNodeKind::District && node->kind != EquipNodeKind::Device))
        return;
    // The page is the menu's owner, so the chosen command comes back through OnCommand.
    plixMenu skinned;
    skinned.TrackMenu(sub, this);
}

void CSPYLDlgLeft_Equipment::DeviceCommand(UINT id, const DeviceInfo& device) {
    switch (id) {
    case IDM_TREE_STOP:
        // Stopping needs no record: the device is named by its id alone.
        m_view->SendCommand(CMD_SPYL_STOP_DEVICE, 0, device.deviceId, nullptr);
        return;
    case IDM_TREE_RECORD_ON:
    case IDM_TREE_RECORD_OFF:
        // The device's key names the window to record: the selected one may show another.
        m_view->SendCommand(id == IDM_TREE_RECORD_ON ? CMD_SPYL_RECORD : CMD_SPYL_RECORD_OFF,
                            reinterpret_cast<UINT_PTR>(&device), device.deviceId, nullptr);
        return;
    case IDM_TREE_PLAYBACK:
        m_view->SendCommand(CMD_SPYL_PLAYBACK, reinterpret_cast<UINT_PTR>(&device), 0, nullptr);
        return;
    case IDM_TREE_BUSINESS_GROUP:
        AddToBusinessGroup(device);
        return;
    case IDM_TREE_USER_VIEW:
        AddToUserView(device);
        return;
    case IDM_TREE_CRUISE:
        // Only the value 1 counts as PTZ support; for any other the operator is told so and the
        // strategy dialog does not open.
        if (device.isSupportPtz != 1) {
            ShowErrorDlg(L"提示", L"此设备不支持云台控制!");
            return;
        }
        {
            CCruiseStrategyDlg dlg(AnsiToCString(device.name), AnsiToCString(device.value));
            dlg.DoModal();
        }
        return;
    case IDM_TREE_LOCK:
        LockCamera(device);
        return;
    case IDM_TREE_UNLOCK:
        UnlockCamera(device);
        return;
    case IDM_TREE_CLOUD_RECORD:
    case IDM_TREE_CLOUD_RECORD_STOP:
        CloudRecord(device, id == IDM_TREE_CLOUD_RECORD);
        return;
    default:
        return;
    }
}

void CSPYLDlgLeft_Equipment::EditDevice(UINT id, const DeviceInfo& device) {
    std::vector<DistrictInfo> tree;
    SessionCaches* caches = CurrentCaches();
    // Edits wait for a complete tree: while it is loading or after it failed, the command does
    // nothing. Renaming needs no more than this check, while moving also uses the districts in it.
    if (!caches || caches->LockDeviceTree(tree) != DeviceTreeState::Ready)
        return;
    bool done = id == IDM_TREE_RENAME_DEVICE ? spyl::RenameDevice(device.value, device.name)
                                             : spyl::MoveDevice(device.value, device.districtValue, tree);
    if (done)
        caches->RefreshDeviceTree(nullptr);   // the page's tree follows the reload in place
}

void CSPYLDlgLeft_Equipment::DistrictCommand(UINT id, HTREEITEM item) {
    EquipNodeData* node = m_tree.NodeData(item);
    if (!node || node->kind != EquipNodeKind::District)
        return;
    std::vector<DistrictInfo> tree;
    SessionCaches* caches = CurrentCaches();
    if (!caches || caches->LockDeviceTree(tree) != DeviceTreeState::Ready)
        return;
    std::string point = node->DistrictKey();
    EquipNodeData* parent = m_tree.NodeData(m_tree.GetParentItem(item));
    // A district directly under the root, or without any parent node, counts as top level; the
    // move is told so.
    bool topLevel = !parent || parent->kind == EquipNodeKind::Root;
    bool done = false;
    switch (id) {
    case IDM_TREE_ADD_POINT:
        done = spyl::AddPoint(point, tree);
        break;
    case IDM_TREE_RENAME_POINT:
        done = spyl::RenamePoint(point, tree);
        break;
    case IDM_TREE_DELETE_POINT:
        // The delete is given the caption shown and whether the node has children, both taken from
        // the tree item and not from the cached districts.
        done = spyl::DeletePoint(point, WideToAnsi(m_tree.GetItemText(item)), m_tree.ItemHasChildren(item) != FALSE);
        break;
    case IDM_TREE_MOVE_POINT:
        done = spyl::MovePoint(point, topLevel, tree);
        break;
    default:
        return;
    }
    if (done)
        caches->RefreshDeviceTree(nullptr);   // the page's tree follows the reload in place
}

void CSPYLDlgLeft_Equipment::TogglePatrol() {
    // A stop asked for during a pass has not taken effect yet. Further clicks get a short notice
    // until the pass ends, so they neither start a patrol nor ask again.
    if (m_stopRequested) {
        ShowTimedNoticeDlg(L"轮测停止中，请稍候！", 2);
        return;
    }
    if (m_patrol.Running()) {
        StopPatrol();
        return;
    }
    CString text;
    m_tool.GetItemText(IDC_SPYL_PATROL_EDIT, text);
    // The minutes are stored in the member that StartPatrol uses for its timer, so they must be
    // accepted before it is called.
    if (!spyl::ParsePatrolMinutes(text, &m_patrolMinutes)) {
        ShowErrorDlg(L"提示", L"轮测时间必须在1到240之间");
        return;
    }
    StartPatrol();
}

void CSPYLDlgLeft_Equipment::StartPatrol() {
    if (!m_view)
        return;
    // A nonzero answer means that windows are in use. The operator is asked before they are
    // stopped, and a no leaves the panel as it was, since nothing has been locked yet.
    if (m_view->SendCommand(CMD_SPYL_WINDOW_MASK, 0, 1, nullptr) != 0) {
        if (AskConfirmDlg(L"提示", L"轮测功能要使用所有的播放窗口，目前有窗口被使用，是否继续") != IDYES)
            return;
        m_view->SendCommand(CMD_SPYL_STOP_ALL, 0, 0, nullptr);
    }
    // StopPatrol sends the same two lock commands with 0 in place of 1; the pairs have to stay
    // matched.
    m_view->SendCommand(CMD_SPYL_LOCK, 1, 0, nullptr);
    m_view->SendCommand(CMD_SPYL_LOCK, 1, -1, nullptr);
    int windows = m_view->SendCommand(CMD_SPYL_WINDOW_COUNT2, 0, 0, nullptr);
    std::vector<DeviceInfo*> devices;
    if (HTREEITEM root = m_tree.GetRootItem())
        m_tree.CollectDevices(root, devices, -1);
    std::vector<std::string> numbers;
    // The plan gets numbers and not node pointers, so it survives changes in the tree. Each pass
    // looks its devices up again.
    for (DeviceInfo* d : devices)
        numbers.push_back(d->value);
    // The plan is given at least one window, even when the panel answers 0 or a negative count.
    m_patrol.Start(numbers, std::max(windows, 1));
    WriteRunLog("[SPYL] patrol started: %d devices, %d windows, every %d min\n", static_cast<int>(numbers.size()),
                windows, m_patrolMinutes);
    m_tool.SetItemText(IDC_SPYL_PATROL_BUTTON, kPatrolStop);
    // The first pass runs at once, so the operator does not wait a whole period for a picture; the
    // timer brings the later ones.
    RunPatrolPass();
    // With the usual 60000 ms minute, an entry of 5 gives 300000 ms, and the largest, 240, gives
    // 14400000, well within a UINT.
    SetTimer(TIMER_SPYL_PATROL, static_cast<UINT>(m_patrolMinutes) * PatrolMinuteMs(), nullptr);
}

void CSPYLDlgLeft_Equipment::RunPatrolPass() {
    // The plays below can let messages in, so a timer tick may arrive in the middle of a pass. It
    // returns here instead of starting a second pass inside the first.
    if (m_passRunning || !m_patrol.Running() || !m_view)
        return;
    m_passRunning = true;
    std::vector<spyl::PatrolPlan::Play> plays = m_patrol.NextPass();
    WriteRunLog("[SPYL] patrol pass: %d plays\n", static_cast<int>(plays.size()));
    for (const spyl::PatrolPlan::Play& play : plays) {
        // Looked up afresh for each play, because the tree may have changed since the patrol
        // started. A device no longer in it is skipped.
        HTREEITEM item = FindDeviceItem(play.device);
        EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
        const DeviceInfo* d = node ? node->As<DeviceInfo>() : nullptr;
        if (!d)
            continue;
        DeviceInfo copy = *d;
        // ShowState checks this mark on the way back to decide whether a result may take the
        // device out of the patrol. It is set on the copy, so the tree's record stays unmarked.
        copy.extraValue3 = 1;   // played by the patrol
        // Window number and flags travel in one value.
        LPARAM param = play.window | spyl::kParamSkipLockAsk | spyl::kParamLockAfter | spyl::kParamOpenFlag;
        // When the panel answers nonzero, state 11 is shown for the device from here, and the pass
        // goes on with the next play.
        if (m_view->SendCommand(CMD_SPYL_PLAY_SYNC, reinterpret_cast<UINT_PTR>(&copy), param, m_reflect.get()) != 0)
            ShowState(11, copy, play.window);
    }
    m_passRunning = false;
    // Carries out a stop that came during the pass. Both flags must be clear by now: with
    // m_passRunning still set StopPatrol would only postpone itself again, and with
    // m_stopRequested left set the button would keep answering that the patrol is stopping.
    if (m_stopRequested) {
        m_stopRequested = false;
        StopPatrol();
    }
}

void CSPYLDlgLeft_Equipment::StopPatrol() {
    // The timer goes first, even when the rest has to wait, so that no further pass is started.
    KillTimer(TIMER_SPYL_PATROL);
    // Stopping the windows in the middle of a pass would let its remaining plays fill them again.
    // The wish is noted and RunPatrolPass calls back here at its end.
    if (m_passRunning) {
        m_stopRequested = true;
        return;
    }
    if (m_view) {
        m_view->SendCommand(CMD_SPYL_LOCK, 0, 0, nullptr);
        m_view->SendCommand(CMD_SPYL_LOCK, 0, -1, nullptr);
        m_view->SendCommand(CMD_SPYL_STOP_ALL, 0, spyl::kParamUnlockAfter, nullptr);
    }
    // Once the plan is stopped Running turns false, so the next click on the button starts a new
    // patrol from the devices then in the tree.
    m_patrol.Stop();
    m_tool.SetItemText(IDC_SPYL_PATROL_BUTTON, kPatrolStart);
    WriteRunLog("[SPYL] patrol stopped\n");
}

void CSPYLDlgLeft_Equipment::OnTimer(UINT_PTR id) {
    if (id == TIMER_SPYL_PATROL)
        RunPatrolPass();
    else
        CDialog::OnTimer(id);
}
