/*
 * Builds the alarm management window: a query bar on top, the device tree at the left, the alarm
 * list in the middle and a foldable type list at the right. The views send commands through a
 * shared dispatcher to the panel's WindowProc; HandleCommand acts on the list or passes a state to
 * the registered reflector, which ends in the bar's TakeSearchObject. The bar holds the criteria
 * and starts queries on the list, whereas confirm-all uses the query the list itself holds. The
 * dispatcher must run before the bar is created, and the bar before the type list, because both
 * announce themselves by command.
 */
#include "modules/management/JbglPanel.h"

#include <algorithm>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/PumpWait.h"
#include "resources/alarm_res.h"
#include "modules/management/JbglDialogs.h"
#include "api/httpRequest_Alarm.h"
#include "modules/management/AlarmSubscribeRules.h"
#include "shell/AlarmPoll.h"
#include "shell/CAlarmNtcDlg.h"
#include "shell/AppMessages.h"
#include "shell/EquipNodeData.h"
#include "shell/LeftTabPanel.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixTabPanel.h"

namespace {

constexpr int kTypeListWidth = 200;       // of a 1280-pixel screen, when opened
// The device pane owns both left corners, the bar the top right one: opening the type list
// never narrows the bar.
constexpr int kLayout = 6;
const UINT kBarButtons[5] = {IDC_JBGL_QUERY, IDC_JBGL_QUERY_ALL, IDC_JBGL_CONFIRM_SELECTED, IDC_JBGL_CONFIRM_PAGE,
                             IDC_JBGL_CONFIRM_ALL};

// The alarm page's tree: districts, devices, and recorders with their channels, under "所有设备".
PageTreeSetup AlarmPageTreeSetup() {
    PageTreeSetup setup;
    setup.options.recorders = true;
    setup.options.channels = true;
    setup.rootText = PageTreeSetup::TitleRoot(L"所有设备");
    return setup;
}

// The kinds whose menu has something to do: the root, districts, recorders and devices.
bool HasMenu(EquipNodeKind kind) {
    return kind == EquipNodeKind::Root || kind == EquipNodeKind::District ||
           kind == EquipNodeKind::Recorder || kind == EquipNodeKind::Device;
}

// An empty string stands for a missing picker, a failed read or a picker without a date.
std::string PickerText(CWnd* picker) {
    SYSTEMTIME t = {};
    if (!picker || ::SendMessageW(picker->m_hWnd, DTM_GETSYSTEMTIME, 0, (LPARAM)&t) != GDT_VALID)
        return std::string();
    return FormatAlarmTime(t);
}

}  // namespace

bool EnsureSubscriptionsLoaded(DWORD waitMs) {
    SessionCaches* caches = CurrentCaches();
    if (!caches || caches->Ended())
        return false;
    auto& holder = *caches->m_subscriptions;
    // True only for a list that has arrived and succeeded. The data lock ends with each call, so
    // it is not held while messages are pumped or a message box is open.
    auto loaded = [&holder] {
        AppReceiver::DataLock lock(holder);
        return !holder.IsLoading() && holder.IsSuccess();
    };
    if (loaded())
        return true;
    // A load already on its way is told at once (it waited up to a minute under the wait
    // cursor first); a list that failed or was never asked for is asked for now, and its
    // answer waited for a short while.
    if (!holder.IsLoading()) {
        HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        caches->LoadSubscriptions();
        // Messages are handled during this wait, so other handlers can run before it returns. It
        // ends when the load does or after waitMs.
        platform::PumpUntil([&holder] { return !holder.IsLoading(); }, waitMs);
        ::SetCursor(previous);
        if (loaded())
            return true;
    }
    bool loading;
    {
        // Read again, since after the wait the load may still be running or may have failed, and
        // each case gets its own text.
        AppReceiver::DataLock lock(holder);
        loading = holder.IsLoading();
    }
    if (loading) {   // a slow platform: the operator tries again later
        ShowMessageDlg(L"提示", L"警报订阅详情获取中，请稍候再尝试", true);
        return false;
    }
    // Opening now would submit an empty set and clear the operator's subscriptions.
    CString text = L"警报订阅详情获取失败";
    std::string why = holder.Result().subMsg;
    if (!why.empty()) text += L"，错误消息：" + AnsiToCString(why);
    ShowMessageDlg(L"提示", text, true);
    return false;
}

BEGIN_MESSAGE_MAP(CJBGLDlgTop, CDialog)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_JBGL_IGNORE_TIME, &CJBGLDlgTop::OnIgnoreTime)
    ON_BN_CLICKED(IDC_JBGL_QUERY, &CJBGLDlgTop::OnQuery)
    ON_BN_CLICKED(IDC_JBGL_QUERY_ALL, &CJBGLDlgTop::OnQueryAll)
    ON_BN_CLICKED(IDC_JBGL_CONFIRM_SELECTED, &CJBGLDlgTop::OnConfirmSelected)
    ON_BN_CLICKED(IDC_JBGL_CONFIRM_PAGE, &CJBGLDlgTop::OnConfirmPage)
    ON_BN_CLICKED(IDC_JBGL_CONFIRM_ALL, &CJBGLDlgTop::OnConfirmAll)
END_MESSAGE_MAP()

void JBGL_Equipment_CommandReflect::OnCommandResult(int state, void* record, int) {
    m_bar.TakeSearchObject(state, record);
}

// The reflector refers back to this bar and is owned by it; the panel keeps just a raw pointer,
// which it clears in OnDestroy.
CJBGLDlgTop::CJBGLDlgTop(CJBGLPanel& panel, CPanelView& view)
    : m_panel(panel), m_view(view), m_reflector(std::make_unique<JBGL_Equipment_CommandReflect>(*this)) {}

CJBGLDlgTop::~CJBGLDlgTop() = default;

BOOL CJBGLDlgTop::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(38, 43, 52));
    for (int i = 0; i < 5; ++i) m_buttons[i].SubclassDlgItem(kBarButtons[i], this);
    GetDlgItem(IDC_JBGL_CONFIRM_ALL)->ShowWindow(SW_SHOW);    // offered: the operator may clear a backlog
    CComboBox* read = static_cast<CComboBox*>(GetDlgItem(IDC_JBGL_READ));
    // The position in this box is what ReadBar passes on as readChoice, so the order of the texts
    // matters.
    for (const wchar_t* text : {L"全部", L"已确认", L"未确认"}) read->AddString(text);
    read->SetCurSel(0);
    for (CWnd* picker : {GetDlgItem(IDC_JBGL_START), GetDlgItem(IDC_JBGL_END)})
        ::SendMessageW(picker->m_hWnd, DTM_SETFORMATW, 0, (LPARAM)L"yyyy-MM-dd HH:mm:ss");
    SYSTEMTIME today;
    ::GetLocalTime(&today);
    // Only the start picker is set, to today's midnight; the end picker keeps the time it was
    // created with.
    today.wHour = today.wMinute = today.wSecond = today.wMilliseconds = 0;
    ::SendMessageW(GetDlgItem(IDC_JBGL_START)->m_hWnd, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&today);
    for (UINT id : {IDC_JBGL_IGNORE_TIME, IDC_JBGL_ONLINE, IDC_JBGL_OFFLINE, IDC_JBGL_TRIPWIRE, IDC_JBGL_ONE_KEY})
        CheckDlgButton(id, BST_CHECKED);
    // CheckDlgButton sends no click notification, so the pickers are brought into line with the
    // box by hand.
    OnIgnoreTime();
    // Sent during the bar's own creation, so m_view needs its dispatcher by then. From here on the
    // panel can forward chosen nodes to the bar.
    m_view.SendCommand(jbgl::kCmdRegisterReflector, (UINT_PTR)m_reflector.get(), 0, nullptr);
    return TRUE;
}

HBRUSH CJBGLDlgTop::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_BTN) {
        dc->SetTextColor(SkinTheme.clrText);
        dc->SetBkMode(TRANSPARENT);
        // The brush is a member because the system still paints with it after this handler has
        // returned.
        return (HBRUSH)m_brush.GetSafeHandle();
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CJBGLDlgTop::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // From the right edge: 1185, 1190, 1187, each 10 pixels left of the next.
    int right = cx - 10;
    for (UINT id : {IDC_JBGL_CONFIRM_PAGE, IDC_JBGL_CONFIRM_SELECTED, IDC_JBGL_QUERY_ALL}) {
        CWnd* b = GetDlgItem(id);
        if (!b) continue;
        CRect r;
        b->GetWindowRect(&r);
        ScreenToClient(&r);
        b->MoveWindow(right - r.Width(), r.top, r.Width(), r.Height());
        right -= r.Width() + 10;
    }
    // "确认所有警报" at the right end of the first row: on the second it left the search
    // object's label no room in a narrow bar.
    CWnd* all = GetDlgItem(IDC_JBGL_CONFIRM_ALL);
    CWnd* query = GetDlgItem(IDC_JBGL_QUERY);
    if (all && query) {
        CRect a, q;
        all->GetWindowRect(&a);
        query->GetWindowRect(&q);
        ScreenToClient(&a);
        ScreenToClient(&q);
        // Right-aligned, but kept clear of the query button: with q.right 700 and a width of 100,
        // cx 1000 gives 890, while cx 750 gives 710 instead of 640.
        all->MoveWindow(std::max<int>(q.right + 10, cx - 10 - a.Width()), q.top, a.Width(), a.Height());
    }
    // The search object's label runs from the last type box to the buttons: its background
    // would hide them.
    CWnd* label = GetDlgItem(IDC_JBGL_TARGET);
    CWnd* lastBox = GetDlgItem(IDC_JBGL_TRIPWIRE);
    if (label && lastBox) {
        CRect r, box;
        label->GetWindowRect(&r);
        lastBox->GetWindowRect(&box);
        ScreenToClient(&r);
        ScreenToClient(&box);
        int left = box.right + 10;
        // When the buttons leave no room the width is 0 rather than negative.
        label->MoveWindow(left, r.top, right > left ? right - left : 0, r.Height());
    }
}

void CJBGLDlgTop::OnIgnoreTime() {
    bool on = IsDlgButtonChecked(IDC_JBGL_IGNORE_TIME) != BST_CHECKED;
    GetDlgItem(IDC_JBGL_START)->EnableWindow(on);
    GetDlgItem(IDC_JBGL_END)->EnableWindow(on);
}

AlarmBarInput CJBGLDlgTop::ReadBar() const {
    AlarmBarInput bar;
    bar.readChoice = (int)::SendDlgItemMessageW(m_hWnd, IDC_JBGL_READ, CB_GETCURSEL, 0, 0);
    bar.ignoreTime = IsDlgButtonChecked(IDC_JBGL_IGNORE_TIME) == BST_CHECKED;
    bar.startTime = PickerText(GetDlgItem(IDC_JBGL_START));
    bar.endTime = PickerText(GetDlgItem(IDC_JBGL_END));
    bar.online = IsDlgButtonChecked(IDC_JBGL_ONLINE) == BST_CHECKED;
    bar.offline = IsDlgButtonChecked(IDC_JBGL_OFFLINE) == BST_CHECKED;
    bar.tripwire = IsDlgButtonChecked(IDC_JBGL_TRIPWIRE) == BST_CHECKED;
    // A missing type list and one with nothing ticked both leave listedTypes empty; typeListKnown
    // tells them apart.
    if (m_typeList && m_typeList->m_hWnd) {
        bar.typeListKnown = true;
        bar.typeListRows = m_typeList->RowCount();
        for (const AlarmTypeEntry* e : m_typeList->CheckedTypes()) bar.listedTypes.push_back({e->alarmMethod, e->alarmType});
    }
    return bar;
}

// Works on a copy: the bar's values are read into next, and m_query takes it over only after the
// list has accepted the query. A refused bar or a busy holder thus changes neither the criteria
// nor the rows.
bool CJBGLDlgTop::RunQuery() {
    AlarmQuery next = m_query;
    if (const wchar_t* refused = ReadAlarmBar(ReadBar(), next)) {
        ShowMessageDlg(L"提示", refused, true);     // and nothing is started
        return false;
    }
    if (!m_panel.List().StartQuery(next)) {
        ShowWarningDlg(L"请求忙", L"警报数据正在获取中");
        return false;
    }
    m_query = next;
    m_view.SendCommand(jbgl::kCmdQuerying, 0, 0, nullptr);
    return true;
}

// Sets kind and target alone; the other criteria wait until RunQuery reads the bar. The object
// stays chosen even if that query is refused, so the next press of the query button uses it.
void CJBGLDlgTop::SetSearchObject(int kind, const std::string& target, const CString& label) {
    m_query.kind = kind;
    m_query.target = target;
    SetDlgItemTextW(IDC_JBGL_TARGET, label);
}

// The controls are reset before RunQuery because it reads them back, and m_query is replaced so
// that nothing from an earlier search carries over.
void CJBGLDlgTop::OnQueryAll() {
    ::SendDlgItemMessageW(m_hWnd, IDC_JBGL_READ, CB_SETCURSEL, 0, 0);
    for (UINT id : {IDC_JBGL_IGNORE_TIME, IDC_JBGL_ONLINE, IDC_JBGL_OFFLINE, IDC_JBGL_TRIPWIRE})
        CheckDlgButton(id, BST_CHECKED);
    OnIgnoreTime();
    if (m_typeList && m_typeList->m_hWnd) m_typeList->CheckAll(true);    // a fresh query asks for every type
    m_query = AlarmQuery();
    SetSearchObject(AlarmQuery::AllDevices, "", L"查找对象：所有设备");
    RunQuery();
}

// The states that choose an object go on to RunQuery at the end; the type list and refresh states
// return before it. A device's or node's texts are copied into m_query, so its record is not
// needed after the call, whereas the type list's pointer is kept.
void CJBGLDlgTop::TakeSearchObject(int state, const void* record) {
    switch (state) {
    case jbgl::kStateDevice: {
        auto* d = static_cast<const DeviceInfo*>(record);
        SetSearchObject(AlarmQuery::OneDevice, d->value, L"查找对象：（设备）" + AnsiToCString(d->name));
        break;
    }
    case jbgl::kStateNode: {
        auto* d = static_cast<const DistrictInfo*>(record);
        SetSearchObject(AlarmQuery::TreeNode, d->value, L"查找对象：（节点）" + AnsiToCString(d->name));
        break;
    }
    case jbgl::kStateAll:
        SetSearchObject(AlarmQuery::AllDevices, "", L"查找对象：所有设备");
        break;
    case jbgl::kStateRecorder: {
        auto* d = static_cast<const DeviceInfo*>(record);
        // Channel numbers "A" and "B" become "A,B"; a recorder without channels gives an empty
        // target.
        std::string channels;
        for (const DeviceCatalogInfo& c : d->deviceCatalogs) channels += (channels.empty() ? "" : ",") + c.deviceNum;
        SetSearchObject(AlarmQuery::RecorderChannels, channels, L"查找对象：（NVR）" + AnsiToCString(d->name));
        break;
    }
    case jbgl::kStateTypeList:
        // The list's ticks are read with the rest of the bar when a query runs.
        m_typeList = static_cast<CJBGLDlgRight*>(const_cast<void*>(record));
        return;
    // Picks up a changed device name for the label; the list is not queried again.
    case jbgl::kStateRefresh: {
        SessionCaches* caches = CurrentCaches();
        DeviceInfo device;
        if (m_query.kind == AlarmQuery::OneDevice && caches && !caches->Ended() &&
            caches->FindDevice(m_query.target, device))
            SetDlgItemTextW(IDC_JBGL_TARGET, L"查找对象：（设备）" + AnsiToCString(device.name));
        return;
    }
    default:
        return;
    }
    RunQuery();
}

void CJBGLDlgTop::OnConfirmSelected() { m_view.SendCommand(jbgl::kCmdConfirmSelected, 0, 0, nullptr); }

void CJBGLDlgTop::OnConfirmPage() { m_view.SendCommand(jbgl::kCmdConfirmPage, 0, 0, nullptr); }

void CJBGLDlgTop::OnConfirmAll() { m_panel.ConfirmAll(); }

BEGIN_MESSAGE_MAP(CJBGLDlgLeft_Equipent, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TAB_SELECTED, &CJBGLDlgLeft_Equipent::OnTabSelected)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CJBGLDlgLeft_Equipent::OnReceiverResult)
END_MESSAGE_MAP()

CJBGLDlgLeft_Equipent::CJBGLDlgLeft_Equipent(CPanelView& view)
    : m_view(view), m_pageTree(m_tree, AlarmPageTreeSetup()) {}

// Gives null when there is no view or the window cannot be created; in the latter case the
// unique_ptr destroys the page on return.
std::unique_ptr<CWnd> CJBGLDlgLeft_Equipent::Make(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    if (!view) return nullptr;
    auto page = std::make_unique<CJBGLDlgLeft_Equipent>(*view);
    if (!page->Create(IDD_JBGL_EQUIPMENT, parent)) {
        WriteRunLog("alarm management: the device page was not created");
        return nullptr;
    }
    return page;
}

LRESULT CJBGLDlgLeft_Equipent::OnTabSelected(WPARAM, LPARAM) {
    m_pageTree.Refresh();
    return 0;
}

BOOL CJBGLDlgLeft_Equipent::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_JBGL_TREE, this);
    m_lookUp.SubclassDlgItem(IDC_JBGL_LOOKUP, this);
    GetDlgItem(IDC_JBGL_TREE_NOTE)->ShowWindow(SW_HIDE);
    // m_pageTree works on m_tree, so the control is subclassed before the start. Results that
    // arrive at this window are handed back to it in OnReceiverResult.
    m_pageTree.Start(m_hWnd);
    return TRUE;
}

void CJBGLDlgLeft_Equipent::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can come before the controls are subclassed. Below, a 280 by 600 page gives
    // the search box 276 by 22 and the tree 572 pixels from y 26, leaving a margin of 2 at the
    // bottom.
    if (!m_lookUp.m_hWnd || !m_tree.m_hWnd) return;
    m_lookUp.MoveWindow(2, 2, cx - 4, 22);
    m_tree.MoveWindow(2, 26, cx - 4, cy - 28);
}

LRESULT CJBGLDlgLeft_Equipent::OnReceiverResult(WPARAM wParam, LPARAM) {
    m_pageTree.Handle(reinterpret_cast<Receiver*>(wParam));
    return 0;
}

bool CJBGLDlgLeft_Equipent::LookUpNext() {
    return m_tree.FindAndSelect(m_lookUp.Text()) != nullptr;
}

// Passes the address of the node's own record, not a copy. If As yields no record nothing is sent;
// the root has no record to pass, so it has a command of its own.
void CJBGLDlgLeft_Equipent::ChooseNode(HTREEITEM item) {
    auto* node = item ? reinterpret_cast<EquipNodeData*>(m_tree.GetItemData(item)) : nullptr;
    if (!node) return;
    switch (node->kind) {
    case EquipNodeKind::Device:
        if (auto* d = node->As<DeviceInfo>()) m_view.SendCommand(jbgl::kCmdDevice, (UINT_PTR)d, 0, nullptr);
        break;
    case EquipNodeKind::District:
        if (auto* d = node->As<DistrictInfo>()) m_view.SendCommand(jbgl::kCmdNode, (UINT_PTR)d, 0, nullptr);
        break;
    case EquipNodeKind::Recorder:
    case EquipNodeKind::RecorderDevice:
        if (auto* d = node->As<DeviceInfo>()) m_view.SendCommand(jbgl::kCmdRecorder, (UINT_PTR)d, 0, nullptr);
        break;
    case EquipNodeKind::Root:
        m_view.SendCommand(jbgl::kCmdAllDevices, 0, 0, nullptr);
        break;
    default:
        break;
    }
}

void CJBGLDlgLeft_Equipent::SubscribeNode(HTREEITEM item) {
    auto* node = item ? reinterpret_cast<EquipNodeData*>(m_tree.GetItemData(item)) : nullptr;
    // The dialog for a device sets its boxes from the cached subscriptions, so no dialog opens
    // until they have loaded.
    if (!node || !EnsureSubscriptionsLoaded()) return;
    if (node->kind == EquipNodeKind::Device) {
        if (auto* d = node->As<DeviceInfo>()) {
            CAlarmSubcirbeDlg dlg(*d, this);
            dlg.DoModal();
        }
    } else if (node->kind == EquipNodeKind::District) {
        if (auto* d = node->As<DistrictInfo>()) {
            // The id is decimal text, so "12" becomes 12; the root passes -1 below for every
            // device.
            CAlarmSubcirbeDlg dlg(std::strtoll(d->value.c_str(), nullptr, 10), this);
            dlg.DoModal();
        }
    } else if (node->kind == EquipNodeKind::Root) {
        CAlarmSubcirbeDlg dlg(-1LL, this);
        dlg.DoModal();
    }
}

BOOL CJBGLDlgLeft_Equipent::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    // The menu's command arrives as a message after OnNotify has shown the menu, hence the item
    // remembered in m_menuItem.
    case ID_JBGL_VIEW_ALARMS: ChooseNode(m_menuItem); return TRUE;
    case ID_JBGL_SUBSCRIBE: SubscribeNode(m_menuItem); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CJBGLDlgLeft_Equipent::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (plixLookUpCtrl::IsSearch(nm, IDC_JBGL_LOOKUP)) {
        LookUpNext();
        *result = 1;
        return TRUE;
    }
    if (nm && nm->idFrom == IDC_JBGL_TREE) {
        CPoint at;
        ::GetCursorPos(&at);
        // HitTest wants client coordinates, while TrackPopupMenu wants the screen position still
        // held in at.
        CPoint local = at;
        m_tree.ScreenToClient(&local);
        HTREEITEM item = m_tree.HitTest(local);
        // A double click, or the drag of a leaf ending (the tree's choose notification), on a
        // device chooses it; both act on the selected node.
        if (nm->code == NM_DBLCLK || static_cast<int>(nm->code) == NM_TREE_DRAG_DONE) {
            HTREEITEM selected = m_tree.GetSelectedItem();
            EquipNodeData* node = m_tree.NodeData(selected);
            // Other kinds do nothing on a double click; a district, a recorder or the root is
            // chosen from the menu.
            if (node && node->kind == EquipNodeKind::Device) ChooseNode(selected);
            return TRUE;
        }
        if (nm->code == NM_RCLICK && item) {
            EquipNodeData* node = m_tree.NodeData(item);
            if (!node || !HasMenu(node->kind)) return TRUE;
            m_menuItem = item;
            m_tree.SelectItem(item);
            CMenu menu;
            menu.CreatePopupMenu();
            menu.AppendMenuW(MF_STRING, ID_JBGL_VIEW_ALARMS, L"查看告警");
            menu.AppendMenuW(MF_STRING, ID_JBGL_SUBSCRIBE, L"订阅告警");
            menu.TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, this);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BEGIN_MESSAGE_MAP(CJBGLPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TAB_SELECTED, &CJBGLPanel::OnTabSelected)
END_MESSAGE_MAP()

CJBGLPanel::CJBGLPanel()
    : m_top(*this, m_topView), m_right([this](CJBGLDlgRight& list) {
          // Tells the type list whether its announcement was taken: HandleCommand returns 0 while
          // no reflector is registered.
          return m_rightView.SendCommand(jbgl::kCmdTypeList, (UINT_PTR)&list, 0, nullptr) == 1;
      }) {}

CJBGLPanel::~CJBGLPanel() = default;

BOOL CJBGLPanel::Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The two names passed in are ignored in favour of a class registered here and a fixed
    // caption. WS_CLIPCHILDREN keeps the frame from painting over its panes.
    return CWnd::Create(AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"告警管理",
                        style | WS_CLIPCHILDREN, rect, parent, id);
}

// Returning -1 makes the window's creation fail, as happens without a dispatcher, left view, bar
// or list; a missing type list is only logged and the panel goes on without it. The dispatcher is
// given to the views before any of them is created, since the bar's OnInitDialog already sends a
// command.
int CJBGLPanel::OnCreate(LPCREATESTRUCT cs) {
    if (plixMiniFrameWnd::OnCreate(cs) == -1) return -1;
    PanelMessagePool::Init();
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) {
        WriteRunLog("alarm management: ViewMsgConsumer failed");
        return -1;
    }
    for (CPanelView* view : {static_cast<CPanelView*>(&m_leftView), static_cast<CPanelView*>(&m_topView),
                             static_cast<CPanelView*>(&m_mainView), static_cast<CPanelView*>(&m_rightView)})
        view->SetDispatcher(&m_dispatcher);
    RegisterLeftPage(LeftPageId::JBGL_Equipment, &CJBGLDlgLeft_Equipent::Make);
    if (!m_leftView.Create(CRect(0, 0, 280, 600), this) || !m_top.Create(IDD_JBGL_TOP, this)) {
        WriteRunLog(L"告警管理：无法创建查询栏或设备树");
        return -1;
    }
    if (!m_list.Create(kPageTopBar | kPageBottomBar, CRect(0, 0, 400, 300), this, IDC_JBGL_LIST, L"", nullptr)) {
        WriteRunLog(L"告警管理：无法创建警报列表");
        return -1;
    }
    m_list.AttachAlarmReceiver();
    // Comes after the bar, whose reflector must be registered for kCmdTypeList to be accepted.
    if (!m_right.Create(this)) WriteRunLog(L"告警管理：无法创建警报类型列表");
    m_top.ShowWindow(SW_SHOW);
    // Docked as the bars of the module frame: the device pane and the type list can be widened
    // by their splitters and folded by their buttons; the bar keeps its height.
    const int full = ::GetSystemMetrics(SM_CXSCREEN);
    // Sizes scale with the screen: at 1920 pixels wide, 60 becomes 90 and 280 becomes 420.
    SetPane(&m_top, kDockTop, full * 60 / 1280, full * 60 / 1280, 0, TRUE, kLayout);
    if (CWnd* pane = m_leftView.GetWnd(); pane && pane->m_hWnd)
        SetPane(pane, kDockLeft, full * 280 / 1280, full * 8 / 1280, full * 500 / 1280, FALSE, kLayout);
    if (m_right.m_hWnd) {
        SetPane(&m_right, kDockRight, full * kTypeListWidth / 1280, 0, full * 500 / 1280, FALSE, kLayout);
        if (plixDockBar* bar = Bar(kDockRight)) {
            // The minimum is lowered to the strip's width first, so that folding can go down to
            // the strip that carries the button.
            bar->m_minSize = bar->m_stripWidth;
            bar->ToggleButton();            // folded at start; its button opens it at the width above
        }
    }
    SetPane(&m_list, 0, 0, 0, 0, FALSE, kLayout);
    return 0;
}

void CJBGLPanel::OnSize(UINT type, int cx, int cy) {
    plixMiniFrameWnd::OnSize(type, cx, cy);
    if (!m_list.m_hWnd || m_columnsMade) return;
    CRect list;
    m_list.GetClientRect(&list);
    if (list.Width() > 0) {
        m_columnsMade = true;               // widths follow the list's first real size
        // Leaves room for the vertical scroll bar, so that it does not cover the last column: a
        // list 977 wide with a 17-pixel bar gives the columns 960.
        m_list.CreateColumns(list.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
    }
}

// The first activation refreshes the tree; later ones have the bar refresh its label. Neither
// starts an alarm query.
LRESULT CJBGLPanel::OnTabSelected(WPARAM, LPARAM) {
    if (m_firstActivation) {
        m_firstActivation = false;
        m_list.SetStatus(L"");
        if (CJBGLDlgLeft_Equipent* page = Left()) page->Refresh();
    } else if (m_reflector) {
        m_reflector->OnCommandResult(jbgl::kStateRefresh, nullptr, 0);
    }
    return 0;
}

void CJBGLPanel::OnDestroy() {
    // Cleared first, so a command still arriving during shutdown finds no reflector and returns 0
    // instead of reaching into the bar.
    m_reflector = nullptr;
    m_dispatcher.Stop();
    plixMiniFrameWnd::OnDestroy();
}

CJBGLDlgLeft_Equipent* CJBGLPanel::Left() {
    return static_cast<CJBGLDlgLeft_Equipent*>(m_leftView.TabPanel().Page(LeftPageId::JBGL_Equipment));
}

LRESULT CJBGLPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A message in the panel's command range is unpacked into a jbgl code and a payload for
    // HandleCommand; whatever is not taken here goes to the frame.
    if (HandlePanelRecord(message, wParam, {MSG_JBGL_BASE, jbgl::kCommandSpan}, m_hWnd, result,
                          [this](int code, PanelRecord& record) { return HandleCommand(code, record->payload); }))
        return result;
    return plixMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// Returns 1 for handled and 0 for not, which the sender can test, as the type list's callback
// does.
LRESULT CJBGLPanel::HandleCommand(int code, UINT_PTR payload) {
    using namespace jbgl;
    switch (code) {
    case kCmdTypeList:
        if (!m_reflector) return 0;
        m_reflector->OnCommandResult(kStateTypeList, reinterpret_cast<void*>(payload), 0);
        return 1;
    case kCmdDevice:
    case kCmdNode:
    case kCmdRecorder:
        // A record is required here, because TakeSearchObject reads through the pointer without
        // testing it.
        if (!payload || !m_reflector) return 0;
        m_reflector->OnCommandResult(code == kCmdDevice ? kStateDevice : code == kCmdNode ? kStateNode : kStateRecorder,
                                     reinterpret_cast<void*>(payload), 0);
        return 1;
    case kCmdAllDevices:
        if (!m_reflector) return 0;
        m_reflector->OnCommandResult(kStateAll, nullptr, 0);
        return 1;
    case kCmdQuerying:
        m_list.SetStatus(L"数据获取中...");
        return 1;
    case kCmdRegisterReflector:
        m_reflector = reinterpret_cast<viewMsgCB*>(payload);
        return 1;
    case kCmdConfirmSelected:
        ConfirmSelected();
        return 1;
    case kCmdConfirmPage:
        ConfirmPage();
        return 1;
    case kCmdAllRead:
        m_list.MarkAllRead();
        return 1;
    default:
        return 0;
    }
}

// Passing false keeps the confirmed rows in place, as this list can show read alarms too. A
// selection with nothing unread comes back as an empty text and shows no message.
void CJBGLPanel::ConfirmSelected() {
    CString failure = m_list.ConfirmRows(m_list.SelectedRows(), false);
    if (!failure.IsEmpty()) ShowMessageDlg(L"设置警报已读发生错误", failure, true);
}

void CJBGLPanel::ConfirmPage() {
    CString failure = m_list.ConfirmRows(m_list.CurrentPageRows(), false);
    if (!failure.IsEmpty()) ShowMessageDlg(L"设置警报已读发生错误", failure, true);
}

// Sends the query's own criteria in one call instead of alarm ids as ConfirmRows does, so it is
// not limited to the rows already loaded. The list and the notice window are updated only after
// the platform has accepted it.
bool CJBGLPanel::ConfirmAll() {
    if (m_confirmingAll) {
        ShowWarningDlg(L"请求忙", L"正在设置中...请稍候再试");
        return false;
    }
    if (AskConfirmDlg(L"提示", L"确认将所有未读警报设置成已读状态吗？") != IDYES)
        return false;
    // What the list shows is what gets confirmed, not a search object chosen but not run.
    ConfirmAllCall call = ConfirmAllCallOf(m_list.Query());
    if (!call.known) {
        ShowMessageDlg(L"内部错误", L"获取目标设备失败！", true);
        return false;
    }
    // Guards the wait for the answer, during which the button could be pressed again.
    m_confirmingAll = true;
    SyncReceiver done;
    int sent = ApiSetQueryAlarmsRead(call.deviceNums, call.startTime, call.endTime, std::string(), call.districtId,
                                     call.alarmTypes, &done);
    m_confirmingAll = false;
    if (sent != 1 || !done.IsSuccess()) {
        WriteRunLog("alarm confirm-all failed: code %s", done.Result().code.c_str());
        ShowMessageDlg(L"设置警报为已读失败", L"错误消息：" + AnsiToCString(done.Result().subMsg), true);
        return false;
    }
    WriteRunLog("alarm confirm-all done: devices '%s' node '%s'", call.deviceNums.c_str(), call.districtId.c_str());
    // Marks the list's kept alarms read without asking the platform again.
    m_topView.SendCommand(jbgl::kCmdAllRead, 0, 0, nullptr);
    if (CAlarmNtcDlg* notice = CAlarmNtcDlg::Current()) {
        std::vector<DistrictInfo> tree;
        SessionCaches* caches = CurrentCaches();
        bool haveTree = caches && !caches->Ended() && caches->LockDeviceTree(tree) == DeviceTreeState::Ready;
        // The callback captures locals by reference, so it must not be kept beyond this call.
        notice->AlarmsConfirmed([&](const AlarmInfo& alarm) {
            return ConfirmAllCovers(call, alarm, [&](const std::string& node, const std::string& num) {
                // Without a tree no device can be placed under a node, so the test answers false.
                // With one, node "12" covers device "D7" if D7 is among the devices of district
                // 12's subtree.
                if (!haveTree) return false;
                for (const DeviceInfo& d : DistrictDevices(tree, std::strtoll(node.c_str(), nullptr, 10)))
                    if (d.value == num) return true;
                return false;
            });
        });
    }
    return true;
}
