/*
 * Runs the device tree page beside the playback panel: the selected device or phone user becomes a
 * recording search over a span of time. SpanSearch is asynchronous: it takes a gate, hands the
 * query to the session caches and returns, and the gate comes back with the waiter's result
 * message. QuickSearch stays in the call while messages are pumped, keeps one binding per device
 * number and ends by telling the panel to play it. The panel's family decides between playback and
 * media management, which differ in layout, button and texts. CreatePage has to succeed first,
 * since it makes the windows the rest works on.
 */
#include "modules/playback/PlaybackTreePage.h"

#include <ctime>

#include "api/AccountInfo.h"
#include "api/PageInfo.h"
#include "api/Receiver.h"
#include "api/httpRequest_Record.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "modules/playback/LxhfSetDlg.h"
#include "modules/playback/MediaFileList.h"
#include "modules/playback/PlaybackDownloadPage.h"
#include "modules/playback/PaneText.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRecordList.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "modules/playback/TimePicker.h"
#include "resources/playback_res.h"
#include "shell/AppMessages.h"
#include "shell/LeftTabPanel.h"
#include "shell/LxhfBatchDlg.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"

using panetext::TodayMidnight;

namespace {

constexpr UINT kTreeId = 1055;
constexpr UINT kStartEdit = 1177;
constexpr UINT kEndEdit = 1178;
constexpr UINT kIgnoreTime = 1189;
constexpr UINT kSearchButton = 1054;
constexpr UINT MSG_SPAN_SEARCH_DONE = WM_APP + 0x322;   // the span search's failure is told
constexpr int kSpanPageSize = 50;
constexpr int kSearchRepeatSec = 10;

// Device changes applied to the tree write each district they pass to the run log.
PageTreeSetup TreeSetup() {
    PageTreeSetup setup = PageTreeSetup::RecordingsForm();
    setup.options.logChangeWalk = true;
    return setup;
}

}  // namespace

BEGIN_MESSAGE_MAP(PlaybackTreePage, CDialog)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(MSG_SPAN_SEARCH_DONE, &PlaybackTreePage::OnSearchDone)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &PlaybackTreePage::OnActiveDevice)
    ON_MESSAGE(MSG_TAB_SELECTED, &PlaybackTreePage::OnTabSelected)
END_MESSAGE_MAP()

PlaybackTreePage::~PlaybackTreePage() {
    // The active-device receiver exists only if CreatePage attached it. The span waiter is a
    // member, so it is detached in any case: its address must not stay registered once the page is
    // gone.
    if (m_activeDevice) DetachFromAppReceivers(m_activeDevice.get());
    m_spanWaiter.SetOwner(nullptr);
    DetachFromAppReceivers(&m_spanWaiter);
}

PlaybackTreePage::PlaybackTreePage(PlaybackPanel& panel, CPanelView* view)
    : PaneDialog(IDD_PLAYBACK_TREE),
      m_panel(panel),
      m_view(view),
      m_pageTree(m_tree, TreeSetup()) {}

// Builds the page step by step and returns FALSE at the first step that fails, leaving the later
// ones undone. The tree is made by hand, while the time fields, check box, button and search box
// come from the dialog template and are subclassed.
BOOL PlaybackTreePage::CreatePage(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_TREE, parent)) return FALSE;
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       CRect(0, 0, 100, 100), this, kTreeId))
        return FALSE;
    // A tree with a selection takes the keyboard at once, whatever it shows.
    m_pageTree.onState = [this](DeviceTreeState) {
        // A selection already made is kept; the root is chosen only when nothing is selected and a
        // root exists.
        if (!m_tree.GetSelectedItem() && m_pageTree.Root()) m_tree.SelectItem(m_pageTree.Root());
    };
    // The state callback is set before Start, so a state reported during the start is heard too.
    m_pageTree.Start(m_hWnd);
    time_t now = time(nullptr);
    // Both searches start at today 00:00.
    if (!m_start.SubclassDlgItem(kStartEdit, this) || !m_end.SubclassDlgItem(kEndEdit, this) ||
        !m_ignore.SubclassDlgItem(kIgnoreTime, this) || !m_searchButton.SubclassDlgItem(kSearchButton, this))
        return FALSE;
    SetPickerTime(m_start.m_hWnd, TodayMidnight());
    // The end is the moment of creation and does not move on by itself: a page created at 14:30
    // offers 00:00 to 14:30 of that day.
    SetPickerTime(m_end.m_hWnd, now);
    // This is the text until a selection changes it; OnNotify then picks it by the kind of node.
    if (!m_panel.Family().lxhf) m_searchButton.SetWindowText(L"查看上传");
    if (!m_find.SubclassDlgItem(IDC_PLAYBACK_TREE_FIND, this)) return FALSE;
    // Playback chooses cloud or local recordings; media management has no such choice.
    ::CheckRadioButton(m_hWnd, IDC_PLAYBACK_TREE_CLOUD, IDC_PLAYBACK_TREE_LOCAL, IDC_PLAYBACK_TREE_CLOUD);
    ::CheckRadioButton(m_hWnd, IDC_PLAYBACK_TREE_PLATFORM, IDC_PLAYBACK_TREE_IPC, IDC_PLAYBACK_TREE_PLATFORM);
    // The loop counts through the ids, so the radio buttons from CLOUD to IPC must keep
    // consecutive numbers in the resources.
    if (!m_panel.Family().lxhf)
        for (UINT id = IDC_PLAYBACK_TREE_CLOUD; id <= IDC_PLAYBACK_TREE_IPC; ++id)
            if (CWnd* radio = GetDlgItem(id)) radio->ShowWindow(SW_HIDE);
    // Video browsing hands a device over to playback through the session's active device.
    SessionCaches* caches = CurrentCaches();
    if (m_panel.Family().lxhf && caches && caches->m_activeDeviceNode) {
        // The receiver needs the page's window handle, so it can be made only after Create. In
        // media management it stays null.
        m_activeDevice = std::make_unique<PanelReceiver>(m_hWnd);
        caches->m_activeDeviceNode->AddListener(m_activeDevice.get());
    }
    // A size message that came during creation found controls still missing, so the full layout is
    // done here once all of them are there.
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width(), client.Height());
    return TRUE;
}

// Takes the receiver results sent to this window and sorts them by receiver: the device tree's
// come first, then the span waiter's, and last the active device's. Results of other receivers are
// ignored. A new receiver owned by this window needs its own branch here.
LRESULT PlaybackTreePage::OnActiveDevice(WPARAM wParam, LPARAM) {
    auto* receiver = reinterpret_cast<Receiver*>(wParam);
    if (m_pageTree.Handle(receiver)) return 0;
    if (receiver == &m_spanWaiter) {
        m_spanWaiter.Reset();                      // the records are the holder's
        SpanSearchEnded();
        return 0;
    }
    if (!receiver || receiver != m_activeDevice.get()) return 0;
    // Only a hand-over to playback: the same holder carries every pane choice and preview.
    const int* action = receiver->GetExtra();
    const DeviceInfo* device = receiver->Entity<DeviceInfo>();
    // The number is copied before Reset, so the search does not depend on what the receiver still
    // holds. With no device, no action or another action it stays empty, and nothing is searched.
    std::string number = device && action && *action == kNodeToPlayback ? device->value : std::string();
    receiver->Reset();
    if (!number.empty()) SelectDeviceAndSearch(number);
    return 0;
}

LRESULT PlaybackTreePage::OnTabSelected(WPARAM, LPARAM) {
    m_pageTree.Refresh();
    return 0;
}

// A hand-over can arrive before the tree was built, so an unbuilt tree is refreshed before the
// device is looked up. When no item is found, the selection stays as it was.
bool PlaybackTreePage::SelectDevice(const std::string& deviceNum) {
    if (!m_pageTree.Built()) m_pageTree.Refresh();
    HTREEITEM item = m_tree.FindDeviceItem(deviceNum);
    if (!item) return false;
    m_tree.SelectItem(item);
    m_tree.EnsureVisible(item);
    return true;
}

// Returns -1 when the tree has no such device, otherwise the result of QuickSearch. The device
// stays selected even when that search is refused.
int PlaybackTreePage::SelectDeviceAndSearch(const std::string& deviceNum) {
    if (!SelectDevice(deviceNum)) return -1;
    return QuickSearch(deviceNum);
}

// The page passes the focus to its tree, not to the first time field (which would then show
// only the end of its text).
void PlaybackTreePage::OnSetFocus(CWnd*) {
    if (m_tree.m_hWnd) m_tree.SetFocus();
}

void PlaybackTreePage::OnSize(UINT, int cx, int cy) { LayOut(cx, cy); }

// The search box on top, the tree under it; at the bottom playback's radio rows (the local
// kinds only in local mode), the two time rows, "忽略时间" and the button.
void PlaybackTreePage::LayOut(int cx, int cy) {
    const int top = 28, label = 56, row = 24;
    // Until the search box and the start field are subclassed only the tree is placed, above a
    // strip of 74: a height of 300 gives it 226.
    if (!m_find.m_hWnd || !m_start.m_hWnd) {
        if (m_tree.m_hWnd) m_tree.MoveWindow(0, 0, cx, cy > 74 ? cy - 74 : 0);
        return;
    }
    // Media management has no radio row, cloud mode has one and local mode two, so the bottom
    // block is 74, 98 or 122 high.
    int radioRows = !m_panel.Family().lxhf ? 0 : m_localMode ? 2 : 1;
    int bottom = 74 + radioRows * row;
    m_find.MoveWindow(2, 2, cx > 4 ? cx - 4 : 0, 24);
    // In local mode with a height of 600 the tree gets 600 - 122 - 28 = 450. It starts at 28 and
    // ends at 478, exactly where the bottom block begins. Too small a pane gives height 0, not a
    // negative one.
    m_tree.MoveWindow(0, top, cx, cy > bottom + top ? cy - bottom - top : 0);
    int y = cy - bottom;
    auto place = [this](UINT id, int x, int yy, int w) {
        if (CWnd* control = GetDlgItem(id)) control->MoveWindow(x, yy, w, 22);
    };
    if (radioRows > 0) {
        place(IDC_PLAYBACK_TREE_CLOUD, 2, y + 1, 80);
        place(IDC_PLAYBACK_TREE_LOCAL, 86, y + 1, 80);
        y += row;
    }
    if (radioRows > 1) {
        // Three equal columns between margins of 2: a width of 244 gives 80 each, at 2, 82 and
        // 162.
        int third = (cx - 4) / 3;
        place(IDC_PLAYBACK_TREE_PLATFORM, 2, y + 1, third);
        place(IDC_PLAYBACK_TREE_NVR, 2 + third, y + 1, third);
        place(IDC_PLAYBACK_TREE_IPC, 2 + 2 * third, y + 1, third);
        y += row;
    }
    // From here y is the top of the fixed 74: the two time rows and the button row start at y + 2,
    // y + 26 and y + 50, each 22 high, so the last ends at y + 72.
    if (CWnd* text = GetDlgItem(IDC_PLAYBACK_TREE_START_LABEL)) text->MoveWindow(2, y + 5, label - 4, 18);
    if (CWnd* text = GetDlgItem(IDC_PLAYBACK_TREE_END_LABEL)) text->MoveWindow(2, y + 29, label - 4, 18);
    m_start.MoveWindow(label, y + 2, cx - label - 2, 22);
    m_end.MoveWindow(label, y + 26, cx - label - 2, 22);
    m_ignore.MoveWindow(2, y + 50, 90, 22);
    // The button keeps a margin of 2 on the right: at a width of 200 it spans 112 to 198. On a
    // pane of 90 or less it sits at the left edge.
    m_searchButton.MoveWindow(cx > 90 ? cx - 88 : 0, y + 50, 86, 22);
}

// An empty text stands for no time limit. EndText reads the same check box, so the two are either
// both limited or both empty.
std::string PlaybackTreePage::StartText() {
    return m_ignore.GetCheck() == BST_CHECKED ? std::string() : PickerText(m_start.m_hWnd);
}

std::string PlaybackTreePage::EndText() {
    return m_ignore.GetCheck() == BST_CHECKED ? std::string() : PickerText(m_end.m_hWnd);
}

// Switches between cloud and local recordings; media management ignores the call. The radio pair
// is set here as well, so a call from code leaves it in step with m_localMode. The number of radio
// rows changes without a size message, hence the layout by hand.
void PlaybackTreePage::SetLocalMode(bool local) {
    if (!m_panel.Family().lxhf) return;
    m_localMode = local;
    ::CheckRadioButton(m_hWnd, IDC_PLAYBACK_TREE_CLOUD, IDC_PLAYBACK_TREE_LOCAL, local ? IDC_PLAYBACK_TREE_LOCAL : IDC_PLAYBACK_TREE_CLOUD);
    for (UINT id = IDC_PLAYBACK_TREE_PLATFORM; id <= IDC_PLAYBACK_TREE_IPC; ++id)
        if (CWnd* radio = GetDlgItem(id)) radio->ShowWindow(local ? SW_SHOW : SW_HIDE);
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width(), client.Height());
    Invalidate();
}

bool PlaybackTreePage::FindInTree() {
    return m_tree.FindAndSelect(m_find.Text()) != nullptr;
}

// Null when nothing is selected, when the node is not a device, or when a device node carries no
// data; callers that tell these cases apart look at the node themselves.
const DeviceInfo* PlaybackTreePage::SelectedDevice() {
    EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
    return node && node->kind == EquipNodeKind::Device ? node->As<DeviceInfo>() : nullptr;
}

// Gives the search target as a DeviceInfo: a copy of the selected device or, in playback only, one
// made from the selected phone user. Media management reaches phone users through UploadButton
// instead. On false, out is left untouched.
bool PlaybackTreePage::SelectedSearchable(DeviceInfo& out) {
    if (const DeviceInfo* device = SelectedDevice()) {
        out = *device;
        return true;
    }
    EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
    const AccountInfo* user =
        node && node->kind == EquipNodeKind::PhoneUser ? node->As<AccountInfo>() : nullptr;
    if (!user || !m_panel.Family().lxhf) return false;
    out = DeviceInfo();
    out.FromAccount(*user);
    return true;
}

void PlaybackTreePage::OpenBatchDownload(const DeviceInfo& device) {
    RunRecentDownloads(device, this);
}

// Null when the selection cannot be searched or the menu does not load. The submenu returned
// belongs to menu, which therefore has to live until tracking is over.
CMenu* PlaybackTreePage::BuildTreeMenu(CMenu& menu) {
    DeviceInfo device;
    if (!SelectedSearchable(device) || !menu.LoadMenu(IDR_PLAYBACK_TREE_MENU)) return nullptr;
    return menu.GetSubMenu(0);
}

BOOL PlaybackTreePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    DeviceInfo selected;
    switch (LOWORD(wParam)) {
    case ID_PLAYBACK_TREE_SPAN:
        // True makes QuickSearch ask for the span and skip the replay of kept pieces.
        if (SelectedSearchable(selected)) QuickSearch(selected.value, true);
        return TRUE;
    case ID_PLAYBACK_TREE_CLOSE:
        // The panel gets the address of a local variable, valid only until this handler returns.
        if (SelectedSearchable(selected))
            m_panel.Command(kCmdStopDevice, reinterpret_cast<UINT_PTR>(&selected), 0);
        return TRUE;
    case ID_PLAYBACK_TREE_BATCH:
        if (SelectedSearchable(selected)) OpenBatchDownload(selected);
        return TRUE;
    case kIgnoreTime:
        // Without time limits the two pickers have nothing to say.
        if (HIWORD(wParam) == BN_CLICKED) {
            BOOL use = m_ignore.GetCheck() != BST_CHECKED;
            m_start.EnableWindow(use);
            m_end.EnableWindow(use);
        }
        return TRUE;
    case IDC_PLAYBACK_TREE_CLOUD:
    case IDC_PLAYBACK_TREE_LOCAL:
        if (HIWORD(wParam) == BN_CLICKED) SetLocalMode(LOWORD(wParam) == IDC_PLAYBACK_TREE_LOCAL);
        return TRUE;
    default:
        break;
    }
    if (LOWORD(wParam) != kSearchButton) return CDialog::OnCommand(wParam, lParam);
    if (!m_panel.Family().lxhf) {
        UploadButton();
        return TRUE;
    }
    if (m_localMode) {
        // Local recordings are the finished downloads: their page opens on that list.
        auto* tabs = dynamic_cast<LeftTabPanel*>(FindParentTabPanel(this));
        // The page is found by its id and checked by type. Without the tab panel or that page the
        // press has no effect.
        auto* downloads = tabs ? dynamic_cast<PlaybackDownloadPage*>(tabs->Page(LeftPageId::LXHF_DownList)) : nullptr;
        if (downloads) {
            tabs->SetActivePage(tabs->GetPageIndex(downloads));
            downloads->ShowFinished(true);
        }
        return TRUE;
    }
    EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
    if (!node) {
        ShowMessageDlg(L"错误！", L"请选择设备节点！", true);
        return TRUE;
    }
    DeviceInfo device;
    // Nodes without data are told apart before SelectedSearchable, which answers false for them as
    // well: the operator would otherwise be asked to choose a device although one is selected.
    if (node->kind == EquipNodeKind::Device && !node->As<DeviceInfo>()) {
        ShowMessageDlg(L"错误！", L"获取设备数据出错，请刷新设备树后重新尝试", true);
        return TRUE;
    }
    if (node->kind == EquipNodeKind::PhoneUser && !node->As<AccountInfo>()) {
        ShowMessageDlg(L"错误！", L"获取用户数据出错，请刷新设备树后重新尝试", true);
        return TRUE;
    }
    if (!SelectedSearchable(device)) {
        ShowMessageDlg(L"错误！", L"请选择设备或者用户节点！", true);
        return TRUE;
    }
    SpanSearch(device.value, StartText(), EndText());
    return TRUE;
}

// The button in media management: a device gets a quick search of its recordings, a phone user a
// listing of uploaded files, and any other node a request to choose a user.
void PlaybackTreePage::UploadButton() {
    EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
    if (node && node->kind == EquipNodeKind::Device) {
        // "录像查询" on a device: its recordings of the last day, as a double click.
        if (const DeviceInfo* device = node->As<DeviceInfo>()) QuickSearch(device->value);
        else ShowMessageDlg(L"错误！", L"获取设备数据出错，请刷新设备树后重新尝试", true);
        return;
    }
    if (!node || node->kind != EquipNodeKind::PhoneUser) {
        ShowMessageDlg(L"错误！", L"请选择用户节点！", true);
        return;
    }
    const AccountInfo* account = node->As<AccountInfo>();
    if (!account) {
        ShowMessageDlg(L"错误！", L"获取用户数据出错，请刷新设备树后重新尝试", true);
        return;
    }
    DeviceInfo phone;
    phone.FromAccount(*account);
    UploadSearch(phone);
}

// Returns -1 when there is no file list, the span is not in order or the target is not a phone
// account; otherwise it returns what the file list's search returns.
int PlaybackTreePage::UploadSearch(const DeviceInfo& phone) {
    MediaFileList* files = m_panel.FileList();
    if (!files) return -1;
    bool ignore = m_ignore.GetCheck() == BST_CHECKED;
    std::string start = StartText(), end = EndText();
    // Equal times are refused too: 10:00 to 10:00 is no span. With the time ignored both texts are
    // empty and there is nothing to compare.
    if (!ignore && ParseDateTime(start.c_str()) >= ParseDateTime(end.c_str())) {
        ShowMessageDlg(L"提示", L"开始时间必须小于结束时间", false);
        return -1;
    }
    if (phone.deviceType != DeviceInfo::kPhoneType) {
        // Only phone accounts upload files: nothing would answer any other query.
        ShowMessageDlg(L"错误！", L"请选择用户节点！", true);
        return -1;
    }
    return files->Search(phone, start, end);
}

// Starts a cloud search and returns 0 without waiting for its records; -1 means it was not
// started. All checks of the input come before the gate is taken, so their early returns have
// nothing to give back.
int PlaybackTreePage::SpanSearch(const std::string& deviceNum, const std::string& start, const std::string& end) {
    SessionCaches* caches = CurrentCaches();
    DeviceInfo device;
    if (!caches || !caches->FindDeviceOrUser(deviceNum, device)) return -1;
    // An empty start means no time limit, and the end is then not looked at either.
    if (!start.empty() && ParseDateTime(start.c_str()) >= ParseDateTime(end.c_str())) {
        ShowMessageDlg(L"提示", L"开始时间必须小于结束时间", false);
        return -1;
    }
    // The cloud space is checked for channels only; phone users and other device types go on to
    // the query.
    if (device.deviceType == DeviceInfo::kChannelType && device.cloudStorageType != 1) {
        ShowMessageDlg(L"提示", L"此设备未开通云空间！", true);
        return -1;
    }
    // The record list hears the result (and every later one) through the session's recording
    // holder; this page waits only to give the gate back and to tell a failure.
    RecordQuery query;
    query.device = device;
    query.startTime = start;
    query.endTime = end;
    query.pageSize = kSpanPageSize;
    query.key = RecordQueryKey(device.value, start, end, device.deviceId);
    // From here the gate is held until SpanSearchEnded, so a second press meanwhile is refused.
    // Any new way out after this line has to give it back.
    if (!m_gate.TryTake()) {
        ShowMessageDlg(L"提示", L"禁止频繁操作", false);
        return -1;
    }
    // The waiter gets its window before the query goes out, so the result has somewhere to arrive.
    m_spanWaiter.SetOwner(m_hWnd);
    // Any answer but 1 means the query was not taken up. No result will then come to release the
    // gate, so it is released here.
    if (caches->QueryCloudRecords(query, &m_spanWaiter) != 1) {
        m_gate.GiveBack();                         // the holder still loads a page of the list
        ShowMessageDlg(L"提示", L"禁止频繁操作", false);
        return -1;
    }
    return 0;
}

// The gate goes back before the outcome is looked at, so a failed search does not block the next
// one. Only a failure is told by this page.
void PlaybackTreePage::SpanSearchEnded() {
    m_gate.GiveBack();
    if (m_spanWaiter.IsSuccess()) return;
    // Told on the thread that delivers the result: the box waits for the page's own turn.
    m_spanFailure = panetext::RecordQueryFailure(m_spanWaiter.Result().GetSubMsg());
    ::PostMessageW(m_hWnd, MSG_SPAN_SEARCH_DONE, 0, 0);
}

LRESULT PlaybackTreePage::OnSearchDone(WPARAM, LPARAM) {
    // The text is taken and cleared before the box opens, because a modal box pumps messages and
    // another failure may store its own text meanwhile. A message that finds the text empty shows
    // nothing.
    CString text = m_spanFailure;
    m_spanFailure.Empty();
    if (!text.IsEmpty()) ShowMessageDlg(L"提示", text, false);
    return 0;
}

BOOL PlaybackTreePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (plixLookUpCtrl::IsSearch(header, IDC_PLAYBACK_TREE_FIND)) {
        FindInTree();
        *result = 1;
        return TRUE;
    }
    // The cast to NMTVKEYDOWN is valid for this notification only, so the code is tested before
    // the key is read.
    bool enter = header->code == static_cast<UINT>(TVN_KEYDOWN) &&
                 reinterpret_cast<NMTVKEYDOWN*>(lParam)->wVKey == VK_RETURN;
    if (header->idFrom == kTreeId && header->code == static_cast<UINT>(NM_RCLICK)) {
        CPoint at;
        ::GetCursorPos(&at);
        CPoint client = at;
        m_tree.ScreenToClient(&client);
        // A right click does not move a tree control's selection, and both the menu and its
        // commands work on the selected node, so the node under the cursor is selected first. A
        // click beside the nodes keeps the earlier selection.
        if (HTREEITEM hit = m_tree.HitTest(client)) m_tree.SelectItem(hit);
        CMenu menu;
        if (CMenu* sub = BuildTreeMenu(menu)) {
            plixMenu skinned;
            skinned.TrackMenu(sub, this);
        }
        return TRUE;
    }
    // In media management the button is named after what it would do for the selected node; nodes
    // of other kinds leave the text as it is. The notification still goes on to the base class.
    if (header->idFrom == kTreeId && header->code == static_cast<UINT>(TVN_SELCHANGEDW) && !m_panel.Family().lxhf) {
        EquipNodeData* node = m_tree.NodeData(m_tree.GetSelectedItem());
        if (node && node->kind == EquipNodeKind::Device) m_searchButton.SetWindowText(L"录像查询");
        if (node && node->kind == EquipNodeKind::PhoneUser) m_searchButton.SetWindowText(L"查看上传");
        return CDialog::OnNotify(wParam, lParam, result);
    }
    if (header->idFrom == kTreeId && (header->code == static_cast<UINT>(NM_DBLCLK) || enter)) {
        DeviceInfo device;
        // On a node whose loading failed, a double click or Enter retries the loading; a search
        // starts only when there was nothing to retry.
        if (!m_pageTree.RetryIfFailed(m_tree.GetSelectedItem()) && SelectedSearchable(device))
            QuickSearch(device.value);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Finds a device's recordings and plays them in one call. Returns -1 when it is refused, cancelled
// or finds nothing, otherwise the panel's answer to the play command. The kept pieces are replaced
// only once new ones are there, so a search that fails leaves the earlier list usable.
int PlaybackTreePage::QuickSearch(const std::string& deviceNum, bool askSpan) {
    SessionCaches* caches = CurrentCaches();
    DeviceInfo device;
    if (!caches || !caches->FindDeviceOrUser(deviceNum, device)) return -1;
    // A phone user's recordings are what the phone uploaded: it has no cloud space to check.
    if (device.deviceType != DeviceInfo::kPhoneType && device.cloudStorageType != 1) {
        ShowMessageDlg(L"提示", L"此设备未开通云空间！", true);
        return -1;
    }
    // The first search of a number creates an empty entry here, which is why the binding is tested
    // for null below.
    Searched& searched = m_searched[deviceNum];
    int64_t now = time(nullptr);
    if (searched.binding && searched.binding->busy) {
        ShowMessageDlg(L"提示", L"系统忙，数据正在获取中！", false);
        return -1;
    }
    // A new search reuses the kept binding and replaces its context, so it is refused while a
    // window plays that binding.
    if (searched.binding && m_panel.Command(kCmdIsPlaying, reinterpret_cast<UINT_PTR>(searched.binding.get()), 0) == 1) {
        ShowMessageDlg(L"提示", L"只允许一个窗口播放", false);
        return -1;
    }
    // The limit is inclusive: with searchedAt at 100, a call at 110 replays the kept pieces and
    // one at 111 searches again.
    if (!askSpan && searched.binding && searched.binding->context && now - searched.searchedAt <= kSearchRepeatSec) {
        // A repeat within the short span replays the kept list from its start.
        RecordRulerContext& context = *searched.binding->context;
        context.m_viewStart = context.m_rangeStart;
        // Taking the front is valid because a context is stored below only after its pieces were
        // found not to be empty.
        searched.binding->current = context.Pieces().front().record;
        return m_panel.Command(kCmdPlayRecord, reinterpret_cast<UINT_PTR>(searched.binding.get()), 0, this);
    }
    std::string end, start;
    // The count waits for its answer itself (pumping messages), as the search below does, both
    // with the recording query's time-out for their span.
    if (caches->CountRecordsLastDay(device.value) <= 0) {
        // A count of zero and a negative answer end here alike, before the span dialog opens.
        ShowMessageDlg(L"提示", L"没有最近一天的录像数据", false);
        return -1;
    }
    // The span dialog picks the span; a kept span answers at once without showing it.
    CLXHFSetDlg spanDlg(this);
    if (spanDlg.Ask(askSpan, start, end) != IDOK) return -1;
    // Reusing the binding keeps its address the same from search to search, and the panel's
    // commands identify it by that address.
    auto binding = searched.binding ? searched.binding : std::make_shared<RecordBinding>();
    // The query pumps messages, so another request for this device can come in before it returns;
    // a kept binding is then found busy and the request is turned away above.
    binding->busy = true;
    SyncReceiver records;
    int result = caches->QueryRecordsInSpan(device.value, start, end, &records);
    binding->busy = false;
    // The records and the failure text are copied out first, since ReleaseAll lets go of what the
    // receiver holds.
    std::vector<VideoFileInfo> list;
    for (VideoFileInfo* item : records.ItemsOf<VideoFileInfo>()) list.push_back(*item);
    std::string sub = records.Result().GetSubMsg();
    records.ReleaseAll();
    if (result < 1) {
        // Playback says the query failed and why; media management says why, or that there is
        // nothing to show when the query got no answer at all.
        CString why = sub.empty() ? CString() : AnsiToCString(sub);
        if (m_panel.Family().lxhf)
            ShowMessageDlg(L"提示", why.IsEmpty() ? CString(L"查询录像数据失败") : L"查询录像数据失败：" + why, false);
        else
            ShowMessageDlg(L"提示", why.IsEmpty() ? CString(L"没有录像数据") : why, false);
        return -1;
    }
    // The query succeeded but the span holds no records, so the operator is advised to change the
    // span and is not told of a failure.
    if (list.empty()) {
        ShowMessageDlg(L"提示", L"未找到对应时间段的录像文件，请调整时间段", false);
        return -1;
    }
    binding->device = device;
    binding->hasDevice = true;
    binding->servedFile = true;
    // The binding will own this context, so the context's callbacks get a bare pointer; a shared
    // one would make the two keep each other alive.
    RecordBinding* raw = binding.get();
    auto context = PanelRulerContext(m_panel, raw, this);
    context->SetPieces(PiecesFromSearch(list, device));
    // Records may still yield no pieces. Leaving here keeps the earlier context and guards both
    // calls of front().
    if (context->Pieces().empty()) return -1;
    binding->current = context->Pieces().front().record;
    binding->hasCurrent = true;
    binding->context = std::move(context);
    searched.binding = binding;
    searched.searchedAt = now;
    return m_panel.Command(kCmdPlayRecord, reinterpret_cast<UINT_PTR>(raw), 0x30800000, this);
}

// Shows the state of a playback beside its device in the tree. The payload must be a
// RecordBinding, and one without a device is ignored.
void PlaybackTreePage::OnCommandResult(int, void* payload, int state) {
    auto* binding = static_cast<RecordBinding*>(payload);
    if (!binding || !binding->hasDevice) return;
    const wchar_t* text = nullptr;
    switch (state) {
    case 3: text = L"回放中"; break;
    case 4: text = L"回放暂停中"; break;
    // An empty text clears what is shown, whereas a state not listed returns early and leaves it
    // in place.
    case 6: case 8: text = L""; break;
    case 7: text = L"录像中"; break;
    case 11: text = L"回放失败"; break;
    default: return;
    }
    m_tree.SetStateText(binding->device.value, text);
}
