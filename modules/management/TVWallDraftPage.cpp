/*
 * Lets the user create, list, run and delete saved random polling plans. The page loads the
 * current user's drafts into a vector whose indexes match the list rows, so a row number from the
 * list picks the draft. The dialog checks its fields and inserts through the page's store, after
 * which the page reloads. Running a draft resolves its node to devices and sends them to the
 * panel; the running draft is remembered by name until the panel reports that polling stopped. The
 * list control only draws and hit-tests its buttons and passes clicks to the page through a
 * callback.
 */
#include "modules/management/TVWallDraftPage.h"

#include <algorithm>

#include <commctrl.h>

#include "modules/management/TVWallIds.h"
#include "modules/management/TVWallPages.h"
#include "resources/tvwall_res.h"
#include "shell/AppMessages.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr wchar_t kDatabaseFile[] = L"lumaris.db";
constexpr int kDraftCounts = 5;

// A page whose window cannot be created is destroyed here and the caller gets null.
std::unique_ptr<CWnd> MakeDraftPage(CPanelView* view, CWnd* parent, const LeftPageEntry&, int) {
    auto page = std::make_unique<CTVWallDlgLeft_Draft>(view);
    if (!page->CreatePage(parent)) return nullptr;
    return page;
}

PageTreeSetup DraftTreeSetup() {
    PageTreeSetup setup;
    setup.rootText = PageTreeSetup::TitleRoot(L"用户节点");
    setup.failureText = L"获取用户节点失败";
    setup.emptyIsFailure = true;
    return setup;
}

// The id a draft keeps of its node: a district's key or a device's number.
std::string NodeId(const EquipNodeData* node) {
    // Empty means no usable node: OnOK passes that on to CheckDraft, which then refuses the draft
    // as having an invalid node.
    if (!node) return std::string();
    if (node->kind == EquipNodeKind::District) return node->DistrictKey();
    if (const DeviceInfo* device = node->As<DeviceInfo>()) return device->value;
    return std::string();
}

}  // namespace

void RegisterTvWallDraftPage() { RegisterLeftPage(LeftPageId::TVWall_Draft, &MakeDraftPage); }

// ---- the draft dialog ----

BEGIN_MESSAGE_MAP(CTvWallDraftSetDlg, CDialog)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &CTvWallDraftSetDlg::OnReceiverResult)
END_MESSAGE_MAP()

CTvWallDraftSetDlg::CTvWallDraftSetDlg(TVWallDraftStore& store, const CString& user, CWnd* parent)
    : CDialog(IDD_TVWALL_DRAFT_SET, parent),
      m_store(store),
      m_user(user),
      m_tree(kTvWallTreeKind),
      m_pageTree(m_tree, DraftTreeSetup()) {}

BOOL CTvWallDraftSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox* counts = static_cast<CComboBox*>(GetDlgItem(IDC_TVWALL_DRAFT_COUNT));
    // The choices are 1 to kDraftCounts, and the first is preselected so the count is not blank
    // when the dialog opens.
    for (int i = 1; i <= kDraftCounts && counts; ++i) {
        CString text;
        text.Format(L"%d", i);
        counts->AddString(text);
    }
    if (counts) counts->SetCurSel(0);
    // These are dialog units; MapDialogRect turns them into pixels for the dialog's font, so the
    // tree keeps its place among the template's controls.
    CRect area(10, 70, 230, 220);
    ::MapDialogRect(m_hWnd, &area);
    // Without a tree the dialog still opens. OnOK tests the tree's window handle and then treats
    // the node as not selected.
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, area, this, IDC_TVWALL_TREE)) return TRUE;
    m_tree.InitImageList();
    // Started only once the tree window and its images exist, with this dialog's window passed
    // along; results arriving as MSG_RECEIVER_RESULT go back to m_pageTree.
    m_pageTree.Start(m_hWnd);
    return TRUE;
}

LRESULT CTvWallDraftSetDlg::OnReceiverResult(WPARAM wp, LPARAM) {
    m_pageTree.Handle(reinterpret_cast<Receiver*>(wp));
    return 0;
}

BOOL CTvWallDraftSetDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    // The tree's notifications are the dialog's own business.
    if (reinterpret_cast<NMHDR*>(lp)->idFrom == IDC_TVWALL_TREE) {
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

// Only records and shows the reason. The dialog stays open, so the user can correct the input and
// try again.
void CTvWallDraftSetDlg::Refuse(LPCWSTR text) {
    m_refusal = text;
    ShowMessageDlg(L"保存失败", text, true);
}

// The base OnOK is not called, because it would close the dialog whatever the outcome; only a
// completed insert ends it with IDOK.
void CTvWallDraftSetDlg::OnOK() {
    CString name, interval, count;
    GetDlgItemText(IDC_TVWALL_DRAFT_NAME, name);
    GetDlgItemText(IDC_TVWALL_DRAFT_INTERVAL, interval);
    GetDlgItemText(IDC_TVWALL_DRAFT_COUNT, count);
    HTREEITEM item = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    EquipNodeData* node = item ? m_tree.NodeData(item) : nullptr;
    std::string nodeId = NodeId(node);
    // A selected item and a usable id are passed separately, so that no selection and a node
    // without an id get different messages.
    DraftProblem problem = CheckDraft(name, interval, count, item != nullptr, !nodeId.empty());
    if (problem != DraftProblem::None) {
        Refuse(DraftProblemText(problem));
        return;
    }
    TvWallDraft draft;
    draft.name = name;
    // The return values can be ignored: CheckDraft has just accepted these same texts.
    ParseDraftNumber(interval, draft.interval);
    ParseDraftNumber(count, draft.count);
    draft.nodeId = AnsiToCString(nodeId);
    switch (m_store.Insert(m_user, draft)) {
    case DraftSave::Saved:
        m_refusal.Empty();
        EndDialog(IDOK);
        return;
    case DraftSave::NameTaken:
        Refuse(L"该方案名称已存在");
        return;
    case DraftSave::Failed:
        Refuse(L"随机方案保存失败");
        return;
    }
}

// ---- the draft rows ----

BEGIN_MESSAGE_MAP(Draft_List, plixReportCtrl)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

Draft_List::Draft_List() {
    m_images[kDraftChoiceButton].Set(LoadGdiPlusImage(L"skin\\checklist_choice.png"),
                                     LoadGdiPlusImage(L"skin\\checklist_choice_on.png"));
    m_images[kDraftRunButton].Set(LoadGdiPlusImage(L"skin\\rand.png"), LoadGdiPlusImage(L"skin\\rand_on.png"));
}

void Draft_List::PreSubclassWindow() {
    plixReportCtrl::PreSubclassWindow();
    const wchar_t* names[] = {L"方案名称"};
    const int widths[] = {100};
    SetColumns(names, widths, 1);
    // The button height plus 8 leaves 4 px above and below a button once DraftButtonRect centres
    // it in the row.
    SetLineHeight(kDraftButtonPx + 8);
}

// Clears the pressed state of both buttons in every row, so a caller that refills the list must
// set the running row again, as Reload does. A negative count gives no rows.
void Draft_List::ResetRows(int count) { m_pressed.assign(std::max(0, count), {false, false}); }

bool Draft_List::Pressed(int row, int button) const {
    // A row outside the list reads as not pressed. The button index is not checked and must be 0
    // or 1.
    return row >= 0 && row < static_cast<int>(m_pressed.size()) && m_pressed[row][button];
}

void Draft_List::SetPressed(int row, int button, bool pressed) {
    if (row < 0 || row >= static_cast<int>(m_pressed.size())) return;
    m_pressed[row][button] = pressed;
    if (m_hWnd) RedrawItems(row, row);
}

void Draft_List::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) {
    RECT text = *rect;
    if (column == 0) {
        // The text ends 4 px before the choice button, the left one of the two. With a cell ending
        // at x = 200 that button starts at 156, so the text stops at 152.
        text.right = DraftButtonRect(*rect, kDraftChoiceButton).left - 4;
        Gdiplus::Graphics g(dc->m_hDC);
        for (int button : {kDraftChoiceButton, kDraftRunButton}) {
            CGdiPlusBitmapResource* image = m_images[button].Pick(Pressed(row, button));
            if (!image || !image->m_pBitmap) continue;
            RECT r = DraftButtonRect(*rect, button);
            g.DrawImage(image->m_pBitmap, static_cast<int>(r.left), static_cast<int>(r.top), kDraftButtonPx,
                        kDraftButtonPx);
        }
    }
    plixReportCtrl::DrawCellText(dc, row, column, &text, kind, align);
}

int Draft_List::ClickAt(CPoint pt) {
    int row = -1, column = -1;
    // Refuses rows that have no pressed state yet, such as rows inserted before ResetRows was
    // called.
    if (!CellFromPoint(pt, &row, &column) || row >= static_cast<int>(m_pressed.size())) return -1;
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    CRect client;
    GetClientRect(&client);
    // A row can be wider than the visible list; its right edge is cut to the client area before
    // the button positions are worked out from it.
    bounds.right = std::min(bounds.right, client.right);
    const int button = DraftButtonAt(bounds, pt);
    if (button < 0) return -1;
    // Only the choice button toggles itself. The run button's state is set by the page, because a
    // click may fail to start polling.
    if (button == kDraftChoiceButton) SetPressed(row, button, !Pressed(row, button));
    if (onButton) onButton(row, button);
    return button;
}

void Draft_List::OnLButtonDown(UINT flags, CPoint pt) {
    // A click on a button does not reach the base control, so it selects nothing by itself;
    // OnRowButton selects the row for that reason.
    if (ClickAt(pt) >= 0) return;
    plixReportCtrl::OnLButtonDown(flags, pt);
}

// ---- the draft page ----

BEGIN_MESSAGE_MAP(CTVWallDlgLeft_Draft, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TVWALL_POLLING, &CTVWallDlgLeft_Draft::OnPolling)
END_MESSAGE_MAP()

CTVWallDlgLeft_Draft::CTVWallDlgLeft_Draft(CPanelView* view) : CDialog(IDD_TVWALL_DRAFT, nullptr), m_view(view) {}

CTVWallDlgLeft_Draft::~CTVWallDlgLeft_Draft() = default;

BOOL CTVWallDlgLeft_Draft::CreatePage(CWnd* parent) { return CDialog::Create(IDD_TVWALL_DRAFT, parent); }

// Read from the session at each use rather than stored, so loading, saving and deleting go by the
// session's current user name.
CString CTVWallDlgLeft_Draft::User() const { return CurrentSession().userName; }

BOOL CTVWallDlgLeft_Draft::OnInitDialog() {
    CDialog::OnInitDialog();
    // The store borrows m_db's connection, and m_db is declared first so that it is destroyed
    // after the store. If the database does not open, the store stays null: the list is empty,
    // creating shows a failure and deleting returns false.
    if (m_db.Open(kDatabaseFile)) m_store = std::make_unique<TVWallDraftStore>(m_db.Handle());
    m_list.SubclassDlgItem(IDC_TVWALL_DRAFT_LIST, this);
    ListView_SetExtendedListViewStyle(m_list.m_hWnd, LVS_EX_FULLROWSELECT);
    m_list.onButton = [this](int row, int button) { OnRowButton(row, button); };
    Reload();
    return TRUE;
}

void CTVWallDlgLeft_Draft::OnSize(UINT, int cx, int cy) {
    if (CWnd* list = GetDlgItem(IDC_TVWALL_DRAFT_LIST)) list->MoveWindow(2, 2, cx - 4, std::max(0, cy - 60));
    const int top = std::max(0, cy - 54);
    // The 12 px are the 2 px margins at both ends and two 4 px gaps. Example: cx = 312 gives
    // buttons 100 wide at 2, 106 and 210, the last ending at 310. Narrow pages keep 60 px buttons,
    // which may then run past the edge.
    const int width = std::max(60, (cx - 12) / 3);
    UINT buttons[] = {IDC_TVWALL_DRAFT_CREATE, IDC_TVWALL_DRAFT_RUN, IDC_TVWALL_DRAFT_DELETE};
    for (int i = 0; i < 3; ++i)
        if (CWnd* b = GetDlgItem(buttons[i])) b->MoveWindow(2 + i * (width + 4), top, width, 24);
    if (CWnd* note = GetDlgItem(IDC_TVWALL_DRAFT_NOTE)) note->MoveWindow(2, top + 28, cx - 4, 20);
}

// Rebuilds m_drafts and the list rows together so their indexes agree. Call it after any change to
// the table.
void CTVWallDlgLeft_Draft::Reload() {
    m_drafts = m_store ? m_store->Load(User()) : std::vector<TvWallDraft>();
    HWND list = ::GetDlgItem(m_hWnd, IDC_TVWALL_DRAFT_LIST);
    ListView_DeleteAllItems(list);
    for (size_t i = 0; i < m_drafts.size(); ++i) {
        CString text;
        text.Format(L"%s（%d分/%d窗口）", m_drafts[i].name.GetString(), m_drafts[i].interval, m_drafts[i].count);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        // LVITEMW wants a non-const pointer, but inserting only reads the text and the control
        // keeps its own copy.
        item.pszText = const_cast<LPWSTR>(text.GetString());
        ListView_InsertItem(list, &item);
    }
    // This wipes the button states, so the running draft is found again by name; its row number
    // may have changed.
    m_list.ResetRows(static_cast<int>(m_drafts.size()));
    for (size_t i = 0; i < m_drafts.size(); ++i)
        if (!m_runningName.IsEmpty() && m_drafts[i].name == m_runningName)
            m_list.SetPressed(static_cast<int>(i), kDraftRunButton, true);
}

// The run button runs the row's draft and brings up the decoder page, where its windows' channels are.
void CTVWallDlgLeft_Draft::OnRowButton(int row, int button) {
    // The choice button needs nothing more here, as the list has already toggled it.
    if (button != kDraftRunButton) return;
    SelectRow(row);
    if (RunSelected() == 1) ShowDecoderPage();
}

void CTVWallDlgLeft_Draft::ShowDecoderPage() {
    // Climbs the parent windows to the nearest tab panel and stops there, even if that panel has
    // no decoder page.
    for (CWnd* w = GetParent(); w; w = w->GetParent()) {
        auto* tabs = dynamic_cast<LeftTabPanel*>(w);
        if (!tabs) continue;
        if (CWnd* page = tabs->Page(LeftPageId::TVWall_Decoder)) {
            const int index = tabs->GetPageIndex(page);
            if (index >= 0) tabs->SetActivePage(index);
        }
        return;
    }
}

LRESULT CTVWallDlgLeft_Draft::OnPolling(WPARAM wp, LPARAM) {
    // A start needs no action: RunSelected updates the note and buttons itself once the panel
    // accepts the draft.
    if (wp) return 0;
    // Polling stopped: no draft runs any more.
    m_runningName.Empty();
    for (size_t i = 0; i < m_drafts.size(); ++i) m_list.SetPressed(static_cast<int>(i), kDraftRunButton, false);
    SetDlgItemText(IDC_TVWALL_DRAFT_NOTE, L"");
    return 0;
}

int CTVWallDlgLeft_Draft::SelectedRow() {
    // Searching from -1 starts at the top, so the first selected row is returned, or -1 when there
    // is none.
    return ListView_GetNextItem(::GetDlgItem(m_hWnd, IDC_TVWALL_DRAFT_LIST), -1, LVNI_SELECTED);
}

void CTVWallDlgLeft_Draft::SelectRow(int row) {
    ListView_SetItemState(::GetDlgItem(m_hWnd, IDC_TVWALL_DRAFT_LIST), row, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL CTVWallDlgLeft_Draft::OnCommand(WPARAM wp, LPARAM lp) {
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
        case IDC_TVWALL_DRAFT_CREATE:
            Create();
            return TRUE;
        case IDC_TVWALL_DRAFT_RUN:
            // Unlike the run button in a row, this one leaves the current page showing.
            RunSelected();
            return TRUE;
        case IDC_TVWALL_DRAFT_DELETE:
            DeleteSelected();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wp, lp);
}

void CTVWallDlgLeft_Draft::Create() {
    if (!m_store) {
        ShowMessageDlg(L"保存失败", L"随机方案保存失败", true);
        return;
    }
    CTvWallDraftSetDlg dialog(*m_store, User(), this);
    if (dialog.DoModal() == IDOK) Reload();
}

// Returns 1 when polling started, -1 when no valid row is selected or the node has no devices, and
// otherwise the panel's own answer. The note, the name and the buttons change only on 1.
int CTVWallDlgLeft_Draft::RunSelected() {
    int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(m_drafts.size())) return -1;
    const TvWallDraft& draft = m_drafts[row];
    DraftRun run;
    run.devices = DraftNodeDevices(ToAnsi(draft.nodeId));
    run.intervalMinutes = draft.interval;
    run.windowCount = draft.count;
    if (run.devices.empty()) {
        ShowMessageDlg(L"提示", L"未发现设备", true);
        return -1;
    }
    // The payload is a local passed by address, so it is valid only until this function returns.
    const int started = m_view->SendCommand(kTvCmdRunDraft, reinterpret_cast<UINT_PTR>(&run), 0, nullptr);
    if (started != 1) return started;
    CString note;
    note.Format(L"运行中：%s", draft.name.GetString());
    SetDlgItemText(IDC_TVWALL_DRAFT_NOTE, note);
    m_runningName = draft.name;
    // Sets every row, which also releases the button of a draft that ran before.
    for (size_t i = 0; i < m_drafts.size(); ++i)
        m_list.SetPressed(static_cast<int>(i), kDraftRunButton, static_cast<int>(i) == row);
    return started;
}

bool CTVWallDlgLeft_Draft::DeleteSelected() {
    int row = SelectedRow();
    if (!m_store || row < 0 || row >= static_cast<int>(m_drafts.size())) return false;
    bool deleted = m_store->Delete(User(), m_drafts[row].name);
    // Reloads even when nothing was deleted, so the list shows what the table holds. The name must
    // be used before this, since m_drafts is replaced.
    Reload();
    return deleted;
}
