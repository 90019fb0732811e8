/*
 * Supplies the windows around the TV wall panel: the grid, the polling log, the help dialog and
 * the decoder and device pages. Choosing a tree item sends a command through the page's view with
 * a pointer to the item's data and the page's reflector, which is the way back for the item's
 * state text. Decoder and channel lists are fetched by jobs on the decoder page's queue. A job
 * touches no window; it posts an owned heap result to the page, whose handler takes it over, frees
 * it and updates the tree. The queue therefore has to be started before the first load and stopped
 * before the page goes.
 */
#include "modules/management/TVWallPages.h"

#include <algorithm>
#include <memory>

#include <commctrl.h>

#include "modules/management/CTVWallPanel.h"
#include "modules/management/TVWallCalls.h"
#include "modules/management/TVWallIds.h"
#include "resources/tvwall_res.h"
#include "shell/AppMessages.h"
#include "shell/DeviceTreeReaders.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "video/CDlgForGridWnd.h"
#include "video/GridLayout.h"
#include "video/plixVideoView.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"
#include "widgets/plixTabPanel.h"

namespace {

// Height of the polling row. The constructor passes it to the base, which shortens the tree by it,
// and LayoutBottom places the row by it, so both must use this one value.
constexpr int kPollBarPx = 30;

const wchar_t* const kHelloLines[] = {
    L" 电视墙模式下，此面板出现的播放窗口和实际的电视墙布局不匹配",
    L" 主要是方便使用者关联解码器和推送的IPC设备",
    L" 操作步骤如下：",
    L"   1.选择合适的播放窗口布局",
    L"   2.在解码器面板窗口中，点击或拖动解码器通道到播放窗口中",
    L"   3.在设备面板窗口中，点击或拖动设备到播放窗口中",
    L"   4.在设备面板窗口中，输入轮询时间，点击启动轮询按钮",
};

// The item's own name: its text before a state in brackets.
CString BaseName(const CString& text) {
    // Two spaces and a bracket are exactly what TVWallTreeReflect::SetItemText puts before a
    // state, so the two must change together. "A  [录像中]" gives "A"; a text without the mark comes
    // back whole.
    int at = text.Find(L"  [");
    return at < 0 ? text : text.Left(at);
}

// A state with no case here gives an empty text, which the reflector writes as no state at all, so
// an unlisted state clears what the item showed before.
CString StateText(int state) {
    switch (state) {
    case 1: return L"已设置";
    case 3: return L"预览中";
    case 4: return L"预览暂停中";
    case 7: return L"录像中";
    case 11: return L"预览失败";
    default: return L"";
    }
}

// Takes over the heap object a job posted in LPARAM. The cast is unchecked: Result must be the
// type posted with that message, and a handler may do this once per message, or the object would
// be freed twice.
template <typename Result>
std::unique_ptr<Result> TakeResult(LPARAM lp) {
    return std::unique_ptr<Result>(reinterpret_cast<Result*>(lp));
}

// The decoder's number travels with its channels because the tree can change while the fetch runs;
// OnChannels finds the item again by number instead of trusting an old item handle.
struct ChannelsResult {
    std::string decoderNum;
    ChannelListResult list;
};

// Factory in the shape RegisterLeftPage takes; the entry and the index are not needed here. If the
// window can't be created, the page object is destroyed on return and the caller gets null.
template <typename Page>
std::unique_ptr<CWnd> MakePage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto page = std::make_unique<Page>(view);
    if (!page->CreatePage(parent)) return nullptr;
    return page;
}

}  // namespace

// ---- grid ----

int TVWallWndMain::SetLayout(int layout) {
    // Popping the grid out keeps its windows and their bindings.
    if (layout == video::kGridLayoutPopOutWindow || layout == video::kGridLayoutPopOutFull)
        return plixGridWnd::SetLayout(layout);
    // The panel is asked before the grid changes and told after it has changed. On a refusal the
    // present layout is returned and OnLayoutChanged is not called, so the caller sees that
    // nothing moved.
    if (m_panel && !m_panel->ConfirmLayoutChange()) return Layout();
    int result = plixGridWnd::SetLayout(layout);
    if (m_panel) m_panel->OnLayoutChanged();
    return result;
}

// The pop-out opens over the grid's present place: the client rectangle is turned into screen
// coordinates before it is handed on.
void TVWallWndMain::PopOutWindow() {
    CRect rect;
    GetClientRect(&rect);
    ClientToScreen(&rect);
    CDlgForGridWnd::Toggle(this, m_popOut, L"视频浏览显示弹出窗口", rect, false, false);
}

// These metrics describe the primary monitor, so the full-screen pop-out covers that one,
// whichever monitor the panel is on.
void TVWallWndMain::PopOutFullScreen() {
    CDlgForGridWnd::Toggle(this, m_popOut, L"视频浏览显示弹出窗口",
                           CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), true, false);
}

// m_popOut can outlive its window, so PoppedOut tests the handle before it is destroyed. The
// member is cleared in either case, which makes a second call harmless.
void TVWallWndMain::ClosePopOut() {
    if (PoppedOut()) ::DestroyWindow(m_popOut);
    m_popOut = nullptr;
}

// ---- right pane ----

BEGIN_MESSAGE_MAP(TVWallDlgRight, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

TVWallDlgRight::TVWallDlgRight() : CDialog(IDD_TVWALL_RIGHT, nullptr) {}

BOOL TVWallDlgRight::CreatePane(CWnd* parent) { return Create(IDD_TVWALL_RIGHT, parent); }

// Column 0 is the time and column 1 the description; AddStep and RowText rely on this order. The
// widths hold until OnSize shares out the real width.
BOOL TVWallDlgRight::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_TVWALL_LOG);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 80;
    column.pszText = const_cast<LPWSTR>(L"时间段");
    ListView_InsertColumn(list, 0, &column);
    column.cx = 160;
    column.pszText = const_cast<LPWSTR>(L"运行描述");
    ListView_InsertColumn(list, 1, &column);
    return TRUE;
}

void TVWallDlgRight::OnSize(UINT, int cx, int cy) {
    HWND list = ::GetDlgItem(m_hWnd, IDC_TVWALL_LOG);
    // A size message can come before the template's controls exist.
    if (!list) return;
    ::MoveWindow(list, 0, 0, cx, cy, TRUE);
    ListView_SetColumnWidth(list, 0, cx / 3);
    // The second column takes the remainder rather than a rounded two thirds, so the two always
    // add up to cx: a width of 200 gives 66 and 134.
    ListView_SetColumnWidth(list, 1, cx - cx / 3);
}

// The window index counts from 0 and is shown from 1, so index 0 reads "窗口1". A failed step keeps
// its row and gets a suffix.
void TVWallDlgRight::AddStep(int window, const CString& deviceName, bool ok) {
    HWND list = ::GetDlgItem(m_hWnd, IDC_TVWALL_LOG);
    if (!list) return;
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    CString when;
    when.Format(L"%02d:%02d:%02d", local.wHour, local.wMinute, local.wSecond);
    CString what;
    what.Format(L"窗口%d：%s%s", window + 1, deviceName.GetString(), ok ? L"" : L"（失败）");
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Each step goes in at the top. The trimming below depends on that, since it takes rows off
    // the bottom: with 200 rows present, the new one makes 201 and the last is deleted.
    item.iItem = 0;
    item.pszText = const_cast<LPWSTR>(when.GetString());
    int row = ListView_InsertItem(list, &item);
    ListView_SetItemText(list, row, 1, const_cast<LPWSTR>(what.GetString()));
    // A bounded log: the oldest rows go.
    while (ListView_GetItemCount(list) > kMaxRows) ListView_DeleteItem(list, ListView_GetItemCount(list) - 1);
}

int TVWallDlgRight::RowCount() { return ListView_GetItemCount(::GetDlgItem(m_hWnd, IDC_TVWALL_LOG)); }

// Text longer than the buffer comes back cut; a row that doesn't exist gives an empty string, as
// the buffer starts zeroed.
CString TVWallDlgRight::RowText(int row, int column) {
    wchar_t text[256] = {};
    ListView_GetItemText(::GetDlgItem(m_hWnd, IDC_TVWALL_LOG), row, column, text, 255);
    return text;
}

// ---- help ----

CTVWallPanel_Hello::CTVWallPanel_Hello() : CDialog(IDD_TVWALL_HELLO, nullptr) {}

BOOL CTVWallPanel_Hello::OnInitDialog() {
    CDialog::OnInitDialog();
    CString text;
    for (const wchar_t* line : kHelloLines) text += CString(line) + L"\r\n";
    SetDlgItemText(IDC_TVWALL_HELLO_TEXT, text);
    return TRUE;
}

// ---- tree item texts ----

HTREEITEM TVWallTreeReflect::Find(HTREEITEM first, void* item) {
    // The device tree looks an item up by its device number and ignores the starting item; the
    // walk below serves the decoder tree.
    if (!decoderTree) return m_tree.FindDeviceItem(static_cast<DeviceInfo*>(item)->value);
    for (HTREEITEM i = first; i; i = m_tree.GetNextSiblingItem(i)) {
        EquipNodeData* node = m_tree.NodeData(i);
        auto* mine = node ? node->As<DecoderChannelInfo>() : nullptr;
        // Channels are compared by extraId, not by address, so a copy of the record finds its item
        // too. The root and the decoders hold other data and never match, but their children are
        // still searched, depth first.
        if (mine && mine->extraId == static_cast<DecoderChannelInfo*>(item)->extraId) return i;
        if (HTREEITEM found = Find(m_tree.GetChildItem(i), item)) return found;
    }
    return nullptr;
}

// Does nothing for a null item or once the tree's window is gone. The item pointer is untyped, so
// decoderTree decides which record it is read as.
void TVWallTreeReflect::SetItemText(int, void* item, LPCWSTR text) {
    if (!item || !m_tree.m_hWnd) return;
    if (!decoderTree) {
        // Beside the device's items, where a refresh or a reload of the tree leaves it.
        m_tree.SetStateText(static_cast<DeviceInfo*>(item)->value, text ? CString(text) : CString());
        return;
    }
    HTREEITEM found = Find(m_tree.GetRootItem(), item);
    if (!found) return;
    // The old state is stripped first, so states replace each other instead of piling up: "A
    // [已设置]" with the text "预览中" becomes "A  [预览中]". A null or empty text leaves the bare name.
    CString name = BaseName(m_tree.GetItemText(found));
    m_tree.SetItemText(found, text && text[0] ? name + L"  [" + text + L"]" : name);
}

// Removal deletes the item itself, so it is handled before the states that merely change its text.
void TVWallTreeReflect::OnCommandResult(int code, void* item, int state) {
    if (state == kReflectRemoved) {
        if (!item || !m_tree.m_hWnd) return;
        if (HTREEITEM found = Find(m_tree.GetRootItem(), item)) m_tree.DeleteItem(found);
        return;
    }
    SetItemText(code, item, StateText(state));
}

// ---- tree pages ----

BEGIN_MESSAGE_MAP(TVWallTreePage, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

TVWallTreePage::TVWallTreePage(UINT templateId, CPanelView* view, bool decoderTree, int bottomPx)
    : CDialog(templateId, nullptr),
      m_view(view),
      m_tree(decoderTree ? std::make_unique<CEquipmentTree_Decoder>()
                         : std::make_unique<CEquipmentTree>(kTvWallTreeKind)),
      m_reflect(*m_tree),
      m_templateId(templateId),
      m_bottomPx(bottomPx) {}

BOOL TVWallTreePage::CreatePage(CWnd* parent) { return Create(m_templateId, parent); }

// Derived pages call this first and stop their own setup when it returns FALSE, because without
// the tree's window they have nothing to fill.
BOOL TVWallTreePage::OnInitDialog() {
    CDialog::OnInitDialog();
    m_find.SubclassDlgItem(IDC_TVWALL_FIND, this);
    // The tree is created in code, not by the template, because its class differs from page to
    // page. The rectangle is provisional; OnSize sets the real one.
    if (!m_tree->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 24, 200, 300), this, IDC_TVWALL_TREE))
        return FALSE;
    m_tree->InitImageList();
    return TRUE;
}

void TVWallTreePage::OnSize(UINT, int cx, int cy) {
    if (CWnd* find = GetDlgItem(IDC_TVWALL_FIND)) find->MoveWindow(2, 2, cx - 4, 20);
    // The tree object exists from the constructor on, its window only from OnInitDialog, and a
    // size message may come in between. With cy at 400 and a 30-pixel strip the tree gets 400 - 24
    // - 30 = 346 pixels; the lower bound of 0 keeps a very low pane from giving a negative height.
    if (m_tree->m_hWnd) m_tree->MoveWindow(0, 24, cx, std::max(0, cy - 24 - m_bottomPx));
    LayoutBottom(cx, cy);
}

// The pages deal with their own tree's notifications first and pass the rest here, so the look-up
// field works alike on both.
BOOL TVWallTreePage::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (plixLookUpCtrl::IsSearch(nm, IDC_TVWALL_FIND)) {
        FindNext();
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

void TVWallTreePage::FindNext() {
    if (m_tree->m_hWnd) m_tree->FindAndSelect(m_find.Text());
}

// Null both without a selection and before the tree's window exists, so callers need a single
// check.
HTREEITEM TVWallTreePage::Selected() { return m_tree->m_hWnd ? m_tree->GetSelectedItem() : nullptr; }

EquipNodeData* TVWallTreePage::SelectedNode() {
    HTREEITEM item = Selected();
    return item ? m_tree->NodeData(item) : nullptr;
}

// ---- decoders ----

BEGIN_MESSAGE_MAP(CTVWallDlgLeft_Decorder, TVWallTreePage)
    ON_MESSAGE(MSG_TVWALL_DECODERS, &CTVWallDlgLeft_Decorder::OnDecoders)
    ON_MESSAGE(MSG_TVWALL_CHANNELS, &CTVWallDlgLeft_Decorder::OnChannels)
    ON_MESSAGE(MSG_TVWALL_MODE, &CTVWallDlgLeft_Decorder::OnMode)
    ON_MESSAGE(MSG_TAB_SELECTED, &CTVWallDlgLeft_Decorder::OnTabSelected)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTVWallDlgLeft_Decorder::CTVWallDlgLeft_Decorder(CPanelView* view)
    : TVWallTreePage(IDD_TVWALL_DECODER, view, true, 0) {
    // Has to be set before the panel first writes a state: the reflector casts its untyped item by
    // this flag and would otherwise read a channel record as a device.
    m_reflect.decoderTree = true;
}

// Covers a page destroyed without WM_DESTROY, such as one whose window was never created. Normally
// OnDestroy has already run, so Stop must bear a second call.
CTVWallDlgLeft_Decorder::~CTVWallDlgLeft_Decorder() { m_calls.Stop(); }

BOOL CTVWallDlgLeft_Decorder::OnInitDialog() {
    if (!TVWallTreePage::OnInitDialog()) return FALSE;
    // The tree's own id on this page is the decoder tree's.
    m_tree->SetDlgCtrlID(IDC_TVWALL_DECODER_TREE);
    m_calls.Start();
    // A placeholder until the first answer; both BuildDecoders and the failure branch of
    // OnDecoders clear it.
    m_tree->InsertItem(L"正在准备数据");
    LoadDecoders();
    return TRUE;
}

void CTVWallDlgLeft_Decorder::OnDestroy() {
    // Stopped while the window that the queued jobs post to still exists.
    m_calls.Stop();
    TVWallTreePage::OnDestroy();
}

// One load at a time: selecting the tab again while a load is pending adds nothing. OnDecoders
// lowers the flag when the answer comes.
void CTVWallDlgLeft_Decorder::LoadDecoders() {
    if (m_loading) return;
    m_loading = true;
    // The job gets the window handle and not the page, so it can't reach the tree or any other
    // member from the queue.
    HWND self = m_hWnd;
    m_calls.Push([self] {
        PostResult(self, MSG_TVWALL_DECODERS, std::make_unique<DecoderListResult>(FetchDecoders()));
    });
}

LRESULT CTVWallDlgLeft_Decorder::OnTabSelected(WPARAM, LPARAM) {
    LoadDecoders();
    return 0;
}

namespace {

// Online count, then total: three of five decoders online reads "用户设备(3/5)".
CString DecoderRootText(const std::vector<DeviceInfo>& decoders) {
    CString text;
    text.Format(L"用户设备(%d/%d)", CountOnline(decoders), static_cast<int>(decoders.size()));
    return text;
}

}  // namespace

LRESULT CTVWallDlgLeft_Decorder::OnDecoders(WPARAM, LPARAM lp) {
    std::unique_ptr<DecoderListResult> result = TakeResult<DecoderListResult>(lp);
    // Lowered before the result is examined, so a failed load doesn't block the next one.
    m_loading = false;
    if (!result->ok) {
        // A later load that fails leaves the decoders shown as they were.
        if (m_loaded) return 0;
        m_tree->DeleteAllItems();
        m_tree->InsertItem(L"获取解码器失败");
        return 0;
    }
    // FollowDecoders needs the root that BuildDecoders makes. After a failed first load m_loaded
    // is still false, so the next good answer builds the tree and removes the error row.
    if (m_loaded) FollowDecoders(result->decoders);
    else BuildDecoders(result->decoders);
    m_loaded = true;
    return 0;
}

void CTVWallDlgLeft_Decorder::BuildDecoders(const std::vector<DeviceInfo>& decoders) {
    // The rebuilt decoders have no channels, so a fetch noted for an old item must not stop a new
    // double click.
    m_fetching.clear();
    m_tree->DeleteAllItems();
    // Released after the items are deleted, so no item is left pointing at freed data.
    m_tree->ReleaseNodeData();
    EquipNodeData* rootNode = m_tree->AllocNodeData();
    rootNode->kind = EquipNodeKind::Root;
    HTREEITEM root = m_tree->InsertNode(DecoderRootText(decoders), rootNode);
    for (const DeviceInfo& decoder : decoders) {
        EquipNodeData* node = m_tree->AllocNodeData();
        node->kind = EquipNodeKind::RecorderDevice;
        // A copy of its own for the node, since the list is freed when OnDecoders returns.
        node->Own(new DeviceInfo(decoder));
        m_tree->InsertNode(AnsiToCString(decoder.name), node, root);
    }
    m_tree->Expand(root, TVE_EXPAND);
}

// Matches by device number in two passes: first the vanished decoders go, then the rest are
// updated or added. With A and B in the tree and B and C in the list, A is deleted, B is rewritten
// in place and C is inserted.
void CTVWallDlgLeft_Decorder::FollowDecoders(const std::vector<DeviceInfo>& decoders) {
    HTREEITEM root = m_tree->GetRootItem();
    m_tree->SetItemText(root, DecoderRootText(decoders));
    auto listed = [&decoders](const std::string& number) {
        return std::any_of(decoders.begin(), decoders.end(), [&](const DeviceInfo& d) { return d.value == number; });
    };
    // Decoders gone from the list go with their channels; the others keep theirs.
    for (HTREEITEM item = m_tree->GetChildItem(root); item;) {
        // Fetched before a possible deletion, after which the item can no longer be asked for its
        // sibling.
        HTREEITEM next = m_tree->GetNextSiblingItem(item);
        EquipNodeData* node = m_tree->NodeData(item);
        DeviceInfo* decoder = node ? node->As<DeviceInfo>() : nullptr;
        if (!decoder || !listed(decoder->value)) m_tree->DeleteItem(item);
        item = next;
    }
    for (const DeviceInfo& decoder : decoders) {
        // A known decoder's record is overwritten inside its existing node, so the item, its
        // channels and their state texts stay as they are.
        if (HTREEITEM item = FindDecoder(decoder.value)) {
            *m_tree->NodeData(item)->As<DeviceInfo>() = decoder;
            m_tree->SetItemText(item, AnsiToCString(decoder.name));
            continue;
        }
        EquipNodeData* node = m_tree->AllocNodeData();
        node->kind = EquipNodeKind::RecorderDevice;
        node->Own(new DeviceInfo(decoder));
        m_tree->InsertNode(AnsiToCString(decoder.name), node, root);
    }
}

// Looks at the root's direct children, which are the decoders, and not at channels. While a
// placeholder or error row stands as the root it has no children, so the result is null.
HTREEITEM CTVWallDlgLeft_Decorder::FindDecoder(const std::string& number) {
    HTREEITEM root = m_tree->GetRootItem();
    for (HTREEITEM i = root ? m_tree->GetChildItem(root) : nullptr; i; i = m_tree->GetNextSiblingItem(i)) {
        EquipNodeData* node = m_tree->NodeData(i);
        if (node && node->As<DeviceInfo>() && node->As<DeviceInfo>()->value == number) return i;
    }
    return nullptr;
}

LRESULT CTVWallDlgLeft_Decorder::OnChannels(WPARAM, LPARAM lp) {
    std::unique_ptr<ChannelsResult> result = TakeResult<ChannelsResult>(lp);
    // Dropped before the early return below, so the decoder can be asked again after a failure.
    m_fetching.erase(std::remove(m_fetching.begin(), m_fetching.end(), result->decoderNum), m_fetching.end());
    // Looked up afresh, because a list load may have removed the decoder meanwhile. A decoder that
    // already has channels is left alone, which keeps an answer from adding them twice.
    HTREEITEM decoder = FindDecoder(result->decoderNum);
    // A failure leaves the decoder without children: a later double click tries again.
    if (!decoder || !result->list.ok || m_tree->GetChildItem(decoder)) return 0;
    for (const DecoderChannelInfo& channel : result->list.channels) {
        EquipNodeData* node = m_tree->AllocNodeData();
        node->kind = EquipNodeKind::KeyedDevice;
        node->Own(new DecoderChannelInfo(channel));
        m_tree->InsertNode(ChannelTitle(channel.channelNum), node, decoder);
    }
    m_tree->Expand(decoder, TVE_EXPAND);
    return 0;
}

// A nonzero WPARAM enables the tree; while it is disabled the user can't pick or drag a channel.
LRESULT CTVWallDlgLeft_Decorder::OnMode(WPARAM wp, LPARAM) {
    m_tree->EnableWindow(wp != 0);
    return 0;
}

BOOL CTVWallDlgLeft_Decorder::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (nm->idFrom == IDC_TVWALL_DECODER_TREE &&
        (nm->code == NM_DBLCLK || static_cast<int>(nm->code) == NM_TREE_DRAG_DONE)) {
        // A finished drag counts as a double click: both act on the selected item, and the drop
        // point is not looked at.
        Choose();
        *result = 0;
        return TRUE;
    }
    // For NM_RCLICK a nonzero result tells the tree control to skip its default handling.
    if (nm->idFrom == IDC_TVWALL_DECODER_TREE && nm->code == NM_RCLICK) {   // no menu on decoders
        *result = 1;
        return TRUE;
    }
    return TVWallTreePage::OnNotify(wp, lp, result);
}

// A channel is sent to the panel to be bound. A decoder without children starts a fetch of its
// channels; one that has them, and the root, do nothing here.
void CTVWallDlgLeft_Decorder::Choose() {
    EquipNodeData* node = SelectedNode();
    if (!node) return;
    if (node->kind == EquipNodeKind::KeyedDevice) {
        m_view->SendCommand(kTvCmdBindInWallMode, reinterpret_cast<UINT_PTR>(node->As<DecoderChannelInfo>()),
                            kBindChannel, &m_reflect);
        return;
    }
    DeviceInfo* decoder = node->As<DeviceInfo>();
    if (node->kind != EquipNodeKind::RecorderDevice || !decoder || m_tree->GetChildItem(Selected())) return;
    // One fetch per decoder: the number stays in the list until OnChannels removes it, so
    // impatient double clicks queue nothing more.
    if (std::find(m_fetching.begin(), m_fetching.end(), decoder->value) != m_fetching.end()) return;
    m_fetching.push_back(decoder->value);
    // The job works on a copy, since FollowDecoders may rewrite or delete this node before the job
    // is done.
    DeviceInfo copy = *decoder;
    HWND self = m_hWnd;
    m_calls.Push([self, copy] {
        auto result = std::make_unique<ChannelsResult>();
        result->decoderNum = copy.value;
        result->list = FetchChannels(copy);
        PostResult(self, MSG_TVWALL_CHANNELS, std::move(result));
    });
}

// ---- devices ----

BEGIN_MESSAGE_MAP(CTVWallDlgLeft_Equipment, TVWallTreePage)
    ON_MESSAGE(MSG_TAB_SELECTED, &CTVWallDlgLeft_Equipment::OnTabSelected)
    ON_MESSAGE(MSG_TVWALL_POLLING, &CTVWallDlgLeft_Equipment::OnPolling)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CTVWallDlgLeft_Equipment::OnReceiverResult)
END_MESSAGE_MAP()

CTVWallDlgLeft_Equipment::CTVWallDlgLeft_Equipment(CPanelView* view)
    : TVWallTreePage(IDD_TVWALL_EQUIPMENT, view, false, kPollBarPx), m_pageTree(*m_tree, PageTreeSetup()) {}

BOOL CTVWallDlgLeft_Equipment::OnInitDialog() {
    if (!TVWallTreePage::OnInitDialog()) return FALSE;
    SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"3");
    // The districts are the top items, open as the fill leaves them.
    m_pageTree.onFilled = [this](const std::vector<DistrictInfo>&) {
        if (HTREEITEM first = m_tree->GetRootItem()) m_tree->Expand(first, TVE_EXPAND);
    };
    // Started after onFilled is set, so that the first fill already finds it.
    m_pageTree.Start(m_hWnd);
    return TRUE;
}

// Places the row in the strip the tree leaves free. With cy at 400 the tree ends at 370 and the
// row starts at 374. The button takes the remaining width, 66 pixels when cx is 200, and never
// less than 60.
void CTVWallDlgLeft_Equipment::LayoutBottom(int cx, int cy) {
    int top = cy - kPollBarPx + 4;
    if (CWnd* label = GetDlgItem(IDC_TVWALL_POLL_LABEL)) label->MoveWindow(2, top + 3, 80, 18);
    if (CWnd* edit = GetDlgItem(IDC_TVWALL_POLL_MINUTES)) edit->MoveWindow(84, top, 40, 22);
    if (CWnd* button = GetDlgItem(IDC_TVWALL_POLL_BUTTON)) button->MoveWindow(130, top, std::max(60, cx - 134), 22);
}

LRESULT CTVWallDlgLeft_Equipment::OnReceiverResult(WPARAM wp, LPARAM) {
    m_pageTree.Handle(reinterpret_cast<Receiver*>(wp));
    return 0;
}

LRESULT CTVWallDlgLeft_Equipment::OnTabSelected(WPARAM, LPARAM) {
    m_pageTree.Refresh();
    return 0;
}

BOOL CTVWallDlgLeft_Equipment::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    // A double click opens a district: only a device is pushed by it (or by a drag).
    if (nm->idFrom == IDC_TVWALL_TREE &&
        (nm->code == NM_DBLCLK || static_cast<int>(nm->code) == NM_TREE_DRAG_DONE)) {
        // A double click or drag on anything but a device is still reported as handled, but pushes
        // nothing; a whole district is pushed from the menu.
        if (EquipNodeData* node = SelectedNode(); node && node->kind == EquipNodeKind::Device) Push();
        *result = 0;
        return TRUE;
    }
    if (nm->idFrom == IDC_TVWALL_TREE && static_cast<int>(nm->code) == NM_TREE_CHECK_TOGGLED) {
        if (CWnd* button = GetDlgItem(IDC_TVWALL_POLL_BUTTON)) button->EnableWindow(m_tree->GetCount() > 3);
        *result = 0;
        return TRUE;
    }
    if (nm->idFrom == IDC_TVWALL_TREE && nm->code == NM_RCLICK) {
        CPoint at;
        ::GetCursorPos(&at);   // where the button came up
        ShowTreeMenu(at);
        *result = 1;
        return TRUE;
    }
    return TVWallTreePage::OnNotify(wp, lp, result);
}

void CTVWallDlgLeft_Equipment::ShowTreeMenu(CPoint screenPt) {
    CPoint client = screenPt;
    m_tree->ScreenToClient(&client);
    UINT flags = 0;
    // Push works on the selection, and a right click alone doesn't move it in a tree control, so
    // the item under the pointer is selected first. Over empty ground the earlier selection stays
    // and the menu applies to that.
    if (HTREEITEM hit = m_tree->HitTest(client, &flags)) m_tree->SelectItem(hit);
    EquipNodeData* node = SelectedNode();
    if (!node || node->kind == EquipNodeKind::Root) return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_TVWALL_MENU)) return;
    if (CMenu* sub = menu.GetSubMenu(1)) {
        plixMenu skinned;
        skinned.TrackMenu(sub, this);
    }
}

BOOL CTVWallDlgLeft_Equipment::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == IDC_TVWALL_POLL_BUTTON && HIWORD(wp) == BN_CLICKED) {
        TogglePolling();
        return TRUE;
    }
    // Menu commands carry 0 in the high word. BN_CLICKED is 0 as well, so it is the id that tells
    // the button from the menu.
    if (HIWORD(wp) == 0 && LOWORD(wp) == ID_TVWALL_PUSH) {
        Push();
        return TRUE;
    }
    if (HIWORD(wp) == 0 && LOWORD(wp) == ID_TVWALL_REMOVE) return TRUE;   // nothing to take back here
    return TVWallTreePage::OnCommand(wp, lp);
}

// A device goes to the current window; a district's devices all go to the random list.
void CTVWallDlgLeft_Equipment::Push() {
    EquipNodeData* node = SelectedNode();
    if (!node) return;
    if (node->kind == EquipNodeKind::Device && node->As<DeviceInfo>()) {
        // Passes the address of the tree's own record, not a copy, with the reflector that can
        // find the item again by its number.
        m_view->SendCommand(kTvCmdBind, reinterpret_cast<UINT_PTR>(node->As<DeviceInfo>()), kBindDevice, &m_reflect);
        return;
    }
    std::vector<DeviceInfo*> found;
    m_tree->CollectDevices(Selected(), found, -1);
    if (found.empty()) {
        ShowMessageDlg(L"提示", L"未发现设备", true);
        return;
    }
    // Copied into one vector, whose address goes out as the parameter. It lives until this method
    // returns, so the receiver has to take what it needs during the call.
    std::vector<DeviceInfo> devices;
    for (DeviceInfo* d : found) devices.push_back(*d);
    m_view->SendCommand(kTvCmdBind, reinterpret_cast<UINT_PTR>(&devices), kBindDeviceList, &m_reflect);
}

void CTVWallDlgLeft_Equipment::TogglePolling() {
    CString text;
    GetDlgItemText(IDC_TVWALL_POLL_MINUTES, text);
    PollInterval interval = ParsePollInterval(text);
    // Refused input ends here without a command, so polling that is already running goes on
    // unchanged.
    if (interval.action == IntervalAction::Refuse) {
        ShowMessageDlg(L"提示", L"轮询间隔：请输入1到1440之间的整数（0停止轮询）", true);
        return;
    }
    // Whatever is neither refused nor a start is sent as 0 minutes, the request to stop.
    int minutes = interval.action == IntervalAction::Start ? interval.minutes : 0;
    // The page keeps no running flag of its own. The panel's answer, not the request, sets the
    // caption, so a start that it turns down leaves the button offering a start.
    int running = m_view->SendCommand(kTvCmdPolling, 0, minutes, &m_reflect);
    ShowPolling(running == 1);
}

// The same caption update for changes that don't come from this button; the message's WPARAM is
// nonzero while polling runs.
LRESULT CTVWallDlgLeft_Equipment::OnPolling(WPARAM wp, LPARAM) {
    ShowPolling(wp != 0);
    return 0;
}

void CTVWallDlgLeft_Equipment::ShowPolling(bool running) {
    SetDlgItemText(IDC_TVWALL_POLL_BUTTON, running ? L"停止轮测  " : L"启动轮测  ");
}

// ---- drafts' devices ----

std::vector<DeviceInfo> DraftNodeDevices(const std::string& nodeId) {
    std::vector<DeviceInfo> out;
    SessionCaches* caches = CurrentCaches();
    std::vector<DistrictInfo> districts;
    // Without a session or with a tree that isn't ready the result is empty, so an empty result
    // doesn't prove that the node is gone.
    if (!caches || caches->LockDeviceTree(districts) != DeviceTreeState::Ready) return out;
    // The id is tried as a district first, which gives all the devices under it; only when no
    // district has that key is it taken as a device number.
    if (const DistrictInfo* district = FindDistrict(districts, nodeId)) return DevicesUnder(*district);
    // Each visited device with this number is added without a check for duplicates, so the result
    // can hold more than one entry.
    ForEachDevice(districts, [&](const DeviceInfo& d) {
        if (d.value == nodeId) out.push_back(d);
        return false;
    });
    return out;
}

// Registers factories, not windows: a page is built when its factory is called with a view and a
// parent.
void RegisterTvWallPages() {
    RegisterLeftPage(LeftPageId::TVWall_Decoder, &MakePage<CTVWallDlgLeft_Decorder>);
    RegisterLeftPage(LeftPageId::TVWall_Equipment, &MakePage<CTVWallDlgLeft_Equipment>);
    RegisterTvWallDraftPage();
}
