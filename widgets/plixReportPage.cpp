/*
 * Builds a report page: title, list, status label, divider and pager bars under one window, with
 * the rows held by a page model. The list stores no rows; it asks for text by notification and for
 * painting through hooks, and item numbers are turned into absolute rows by the model on the way.
 * A pager click goes from InnerBottom through OnPagerCommand to the model, and the methods at the
 * end of the code let the model change labels, item count and drawing in return. RecalcLayout
 * places the parts whenever the size or the set of windows changes.
 */
#include "widgets/plixReportPage.h"

#include "widgets/GdiPlusBitmap.h"
#include "widgets/SkinTheme.h"

#include <algorithm>

using namespace widgets;

// ---- InnerView

BEGIN_MESSAGE_MAP(InnerView, plixReportCtrl)
    ON_MESSAGE(kMsgScrollBatch, &InnerView::OnScrollBatch)
END_MESSAGE_MAP()

BOOL InnerView::PreCreateWindow(CREATESTRUCTW& cs) {
    // With LVS_OWNERDATA the list knows only how many items it has. The count comes through
    // SetListItemCount and the text through LVN_GETDISPINFO in the page's OnNotify.
    cs.style |= LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;
    return plixReportCtrl::PreCreateWindow(cs);
}

// A thumb drag scrolls line by line: draw once at the end instead of at every line.
LRESULT InnerView::OnScrollBatch(WPARAM after, LPARAM) {
    // A zero WPARAM opens the batch and a nonzero one closes it; the two must come in pairs or the
    // list stays frozen.
    SetRedraw(after ? TRUE : FALSE);
    if (after)
        Invalidate(FALSE);
    return 0;
}

bool InnerView::OnSortColumn(bool ascending) { return m_page.OnSortColumn(ascending); }

bool InnerView::DrawRowBackground(CDC* dc, RECT* rect, int kind) { return m_page.DrawRowBackground(dc, rect, kind); }

int InnerView::DrawCellExtra(CDC* dc, int row, int column, RECT* rect, int kind) {
    // The list counts items from 0 on the page shown, the model over all pages: with pages of 50,
    // item 3 of the second page is row 53. An item without a row behind it draws nothing, so the
    // page's hooks get valid rows only.
    int absolute = m_page.Model().AbsoluteRow(row);
    if (absolute < 0 || absolute >= m_page.Model().Total())
        return 0;
    return m_page.DrawCellExtra(dc, absolute, column, rect, kind);
}

void InnerView::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) {
    int absolute = m_page.Model().AbsoluteRow(row);
    if (absolute < 0 || absolute >= m_page.Model().Total())
        return;
    m_page.DrawCellText(dc, absolute, column, rect, kind, align);
}

// ---- InnerBottom

int InnerBottom::NotifyCommand(int id, int value) {
    int command = PagerCommandForItem(id);
    if (command < 0)
        return 0;
    // The jump command carries no number of its own: whatever value came in is replaced by the one
    // typed in the edit box.
    if (command == kPagerCmdJump) {
        CString typed;
        GetItemText(kPagerJumpEdit, typed);
        value = ParseJumpNumber(typed);
    }
    m_page.OnPagerCommand(command, value);
    return 1;
}

// ---- StatusLabel

BEGIN_MESSAGE_MAP(StatusLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void StatusLabel::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    paint.FillSolidRect(&client, SkinTheme.clrFace);
    CDCSelectGuard font(paint.m_hDC, m_font);
    paint.SetBkMode(TRANSPARENT);
    paint.SetTextColor(RGB(0, 0, 0));
    WCHAR text[64] = {};
    GetWindowText(text, static_cast<int>(std::size(text)));
    paint.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- plixDiv

BEGIN_MESSAGE_MAP(plixDiv, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void plixDiv::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect client;
    parent->GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, m_horizontal ? client.Width() : m_thickness,
                 m_horizontal ? m_thickness : client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int plixDiv::PlaceAt(POINT pt, bool fromNear) {
    CWnd* parent = GetParent();
    if (!parent)
        return m_thickness;
    CRect client;
    parent->GetClientRect(&client);
    if (m_horizontal) {
        // When not measured from the near edge, the point counts back from the far one: 40 in a
        // client area 600 high gives y 560. The thickness is returned so that the caller can step
        // past the divider.
        int y = fromNear ? pt.y : client.bottom - pt.y;
        MoveWindow(client.left, y, client.Width(), m_thickness);
    } else {
        int x = fromNear ? pt.x : client.right - pt.x;
        MoveWindow(x, client.top, m_thickness, client.Height());
    }
    return m_thickness;
}

void plixDiv::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    paint.FillSolidRect(&client, m_color);
}

// ---- plixReportPage

BEGIN_MESSAGE_MAP(plixReportPage, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

plixReportPage::plixReportPage() {
    for (COLORREF& c : m_textColor)
        c = SkinTheme.clrText;
    m_selectedRowColor = SkinTheme.clrHoverBk;
    m_focusedRowColor = SkinTheme.clrPressedBk;
    m_pageFont.CreateFontIndirect(&SkinTheme.lfTitle);
    m_pageBrush.Attach(SkinTheme.hbmDlgBg ? ::CreatePatternBrush(SkinTheme.hbmDlgBg)
                                          : ::CreateSolidBrush(RGB(43, 47, 56)));
}

plixReportPage::~plixReportPage() {
    // The window goes while the members are still alive: its child windows are destroyed with it,
    // and their objects must exist until then.
    if (m_hWnd)
        DestroyWindow();
}

BOOL plixReportPage::Create(DWORD flags, const RECT& rect, CWnd* parent, UINT id, LPCWSTR title,
                            LPCWSTR imagePath) {
    // Set before the window is created, because OnCreate runs inside that call and reads the flags
    // to decide on the bars.
    m_flags = flags;
    m_titleText = title ? title : L"";
    AfxRegisterNamedClass(L"plixReportPage", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    DWORD style = (flags & 0xFFFF) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE;
    if (!CWnd::Create(L"plixReportPage", nullptr, style, rect, parent, id))
        return FALSE;
    if (flags & kPageTitle) {
        if (imagePath && *imagePath)
            m_titleImage.reset(LoadGdiPlusImage(imagePath));
        if (m_titleImage)
            m_title.SetImages(m_titleImage.get(), nullptr,
                              SIZE{static_cast<LONG>(m_titleImage->m_width), static_cast<LONG>(m_titleImage->m_height)});
        m_title.Create(m_titleText, this, kPageTitleId, nullptr, 0, m_titleHeight);
        m_title.SetBottomRule(RGB(0, 0, 0));
    }
    // A page with a pager turns pages of 50; one without stays one long page.
    if (flags & (kPageTopBar | kPageBottomBar))
        m_model.Created();
    else
        m_model.SetUnpaged();
    // The windows were created with placeholder sizes, and the title came only after the page's
    // creation had finished, so this pass is the first that can place them all.
    RecalcLayout();
    return TRUE;
}

int plixReportPage::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_list.Create(CRect(0, 0, 10, 10), this))
        return -1;
    m_status.Create(L"数据获取中......", WS_CHILD, CRect(0, 0, 120, 20), this, 0xFFFF);
    m_status.SetLabelFont(m_pageFont);
    if (m_flags & (kPageTopBar | kPageBottomBar))
        m_div.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 1), this, 0xFFFF);
    if (m_flags & kPageTopBar) {
        m_topBar.Create(WS_VISIBLE, CRect(0, 0, 10, m_barHeight), this, kPageTopBarId);
        BuildPagerBar(2, &m_topBar);
    }
    if (m_flags & kPageBottomBar) {
        m_bottomBar.Create(WS_VISIBLE, CRect(0, 0, 10, m_barHeight), this, kPageBottomBarId);
        BuildPagerBar(4, &m_bottomBar);
    }
    return 0;
}

void plixReportPage::BuildPagerBar(int which, InnerBottom* bar) {
    auto label = [bar](UINT id, LPCWSTR text, BYTE widen) {
        ToolItemDesc d;
        d.id = id;
        d.text = text;
        d.widen = widen;
        bar->AddLabel(d);
    };
    if (which == 2) {
        // Pieces are added from the end of the phrase to its start, in both bars: last page before
        // first page here, and the closing bracket before the edit box and its opening text below.
        label(kPagerLast, L" 末页>| ", 0);
        label(kPagerNext, L" 下页> ", 0);
        label(kPagerPrev, L" <上页 ", 0);
        label(kPagerFirst, L" |<首页 ", 0);
        label(kPagerPageLabel, L"第  页", 1);
    } else if (which == 4) {
        label(kPagerPageCount, L"共    页", 1);
        label(kPagerJumpEnd, L"] 页", 0);
        ToolEditDesc edit;
        edit.id = kPagerJumpEdit;
        edit.numeric = TRUE;
        // The width is 40 pixels on a screen 1280 wide and grows with it: 1920 gives 60.
        edit.width = 40 * ::GetSystemMetrics(SM_CXFULLSCREEN) / 1280;
        edit.height = m_titleHeight - 4;
        bar->AddEdit(edit);
        label(kPagerJumpStart, L"跳转 [", 0);
        label(kPagerRowsUnit, L"条 ", 0);
        label(kPagerTotal, L"   0   ", 1);
        label(kPagerSelected, L"       ", 1);
    }
}

void plixReportPage::OnPagerCommand(int command, LPARAM value) { m_model.Command(command, static_cast<int>(value)); }

bool plixReportPage::OnSortColumn(bool) { return true; }

// True tells the list's DrawItem that the background is done, so the row colours of the page count
// here and those of the list are not used.
bool plixReportPage::DrawRowBackground(CDC* dc, RECT* rect, int kind) {
    if (kind == 1)
        dc->FillSolidRect(rect, m_selectedRowColor);
    else if (kind == 2)
        dc->FillSolidRect(rect, m_focusedRowColor);
    else
        ::FillRect(dc->m_hDC, rect, m_pageBrush);
    return true;
}

void plixReportPage::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) {
    const ReportCell* cell = m_model.Cell(row, column);
    if (!cell)
        return;
    dc->SetTextColor(m_textColor[std::clamp(kind, 0, 2)]);
    dc->DrawText(cell->Text(), rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
}

void plixReportPage::SetColumns(const wchar_t** names, const int* widths, int count) {
    m_model.SetColumnCount(count);
    m_list.SetColumns(names, widths, count);
    // The scroll container is attached once, on the first call that finds the list window. From
    // then on RecalcLayout places the container instead of the list.
    if (m_useScrollContainer && !m_scroll.m_hWnd && m_list.m_hWnd) {
        m_scroll.Attach(&m_list, 1);
        m_scroll.SetBarColor(128, 128, 128);
        RecalcLayout();
    }
}

int plixReportPage::DeleteRow(int row) {
    if (row < 0 && m_list.m_hWnd)
        m_list.DeleteAllItems();
    return m_model.DeleteRow(row);
}

void plixReportPage::SetTitle(LPCWSTR text) {
    m_titleText = text ? text : L"";
    if (m_title.m_hWnd) {
        m_title.SetWindowText(m_titleText);
        m_title.AdjustSize();
        RecalcLayout();
    }
}

CString plixReportPage::GetItemText(int row, int column) const {
    const ReportCell* cell = m_model.Cell(row, column);
    return cell ? CString(cell->Text()) : CString();
}

void plixReportPage::SetFirstColumnText(int row, int, LPCWSTR text) { m_model.SetFirstColumnText(row, text); }

int plixReportPage::GetNextSelectedRow(int start) {
    // The search starts after an item number of the page shown, but the result is an absolute row.
    // On a later page the two differ, so a caller that loops must not mix them.
    int item = m_list.GetNextItem(start, LVNI_SELECTED);
    return item < 0 ? -1 : m_model.AbsoluteRow(item);
}

void plixReportPage::RedrawRow(int row) {
    // With pages of 50, row 120 is item 20. Nothing checks that its page is the one shown; if it
    // is not, the item in the same place is repainted for nothing.
    int item = m_model.IsPaged() ? row % m_model.PageSize() : row;
    if (item >= 0)
        m_list.RedrawItems(item, item);
}

void plixReportPage::ClearSelection() {
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void plixReportPage::SelectRow(int row) {
    // The model answers with the item to mark, or a negative number for none. Only the focused
    // item loses its marks first; other selected items keep theirs.
    int item = m_model.SelectRow(row);
    int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0)
        m_list.SetItemState(focused, 0, LVIS_FOCUSED | LVIS_SELECTED);
    if (item >= 0)
        m_list.SetItemState(item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

void plixReportPage::RecalcLayout() {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    bool top = m_topBar.m_hWnd != nullptr;
    bool bottom = m_bottomBar.m_hWnd != nullptr;
    int y = client.top;
    int titleH = (m_flags & kPageTitle) && m_title.m_hWnd ? m_titleHeight : 0;
    // The 2 extra pixels hold the divider, on the second of them. With a height of 600, a title of
    // 30 and one bar of 28 the list gets 540: it ends at 570, the divider is at 571 and the bar
    // starts at 572.
    int bars = (top ? m_barHeight : 0) + (bottom ? m_barHeight : 0) + ((top || bottom) ? 2 : 0);
    int listH = std::max(0, static_cast<int>(client.Height()) - titleH - bars);
    HDWP dwp = ::BeginDeferWindowPos(6);
    auto place = [&](HWND h, int x, int yy, int w, int hgt) {
        // A failed DeferWindowPos returns null and the whole batch is lost, so later calls are
        // skipped and EndDeferWindowPos is not called.
        if (h && dwp)
            dwp = ::DeferWindowPos(dwp, h, nullptr, x, yy, w, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (titleH) {
        place(m_title.m_hWnd, 0, y, client.Width(), titleH);
        y += titleH;
    }
    // Windows moved in one batch must share a parent, so once the container has taken the list
    // over, the container is placed.
    place(m_scroll.m_hWnd ? m_scroll.m_hWnd : m_list.m_hWnd, 0, y, client.Width(), listH);
    y += listH;
    if (m_div.m_hWnd)
        place(m_div.m_hWnd, 0, y + 1, client.Width(), 1);
    y += (top || bottom) ? 2 : 0;
    if (top) {
        place(m_topBar.m_hWnd, 0, y, client.Width(), m_barHeight);
        y += m_barHeight;
    }
    if (bottom)
        place(m_bottomBar.m_hWnd, 0, y, client.Width(), m_barHeight);
    if (dwp)
        ::EndDeferWindowPos(dwp);
}

void plixReportPage::OnSize(UINT, int, int) {
    Default();
    RecalcLayout();
}

// The list asks the page, its first parent, for its row height even after the scroll
// container took it over, so the page no longer finds it among its children: answer for it.
void plixReportPage::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType == ODT_LISTVIEW && mis->CtlID == kReportListId && m_list.m_hWnd) {
        m_list.MeasureItem(mis);
        return;
    }
    CWnd::OnMeasureItem(id, mis);
}

void plixReportPage::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    ::FillRect(paint.m_hDC, &client, m_pageBrush);
    m_list.RepaintTip();
}

BOOL plixReportPage::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (nm->idFrom != kReportListId || nm->hwndFrom != m_list.m_hWnd)
        return CWnd::OnNotify(wp, lp, result);
    switch (nm->code) {
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RETURN:
    case static_cast<UINT>(-198):
    case static_cast<UINT>(NM_REPORT_DRAG_DELIVERED): {
        // The page's parent sees the page as the sender, under the page's own id, with the code
        // unchanged. Only a bare NMHDR goes up, so a receiver must not read the item fields that a
        // list's click notification would have.
        NMHDR up{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), nm->code};
        *result = ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, up.idFrom, reinterpret_cast<LPARAM>(&up));
        return TRUE;
    }
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
        if (info->item.mask & LVIF_TEXT) {
            // Copied into the asker's buffer, within its size: a size raised to the cell's length
            // made the list copy a long text past the end of its own buffer (a heap overrun
            // that crashed later in the font code). A text cut at the buffer's end is asked
            // again with a larger buffer by the one who wants it whole.
            const ReportCell* cell = m_model.DisplayCell(info->item.iItem, info->item.iSubItem);
            // The copy includes the closing zero, so a buffer of 260 takes 259 characters. A
            // missing cell gives an empty text.
            if (info->item.pszText && info->item.cchTextMax > 0)
                ::lstrcpynW(info->item.pszText, cell ? cell->Text() : L"", info->item.cchTextMax);
        }
        *result = 0;
        return TRUE;
    }
    case LVN_ITEMCHANGED:
        // The selection is refreshed first and the notification then takes its normal way.
        UpdateSelection();
        return CWnd::OnNotify(wp, lp, result);
    case NM_RCLICK:
        OnRowRightClick();
        *result = 0;
        return TRUE;
    default:
        return CWnd::OnNotify(wp, lp, result);
    }
}

// ---- what the model asks of the window

void plixReportPage::EnablePagerItem(int id, bool on) {
    // The first, previous, next and last items are built into the top bar only.
    if (m_topBar.m_hWnd)
        m_topBar.EnableItem(id, on);
}

void plixReportPage::SetPagerText(int id, const WCHAR* text) {
    // The top bar is tried first and the bottom bar only when that fails, so an id used in both
    // would change just the top one.
    if (m_topBar.m_hWnd && m_topBar.SetItemText(id, text))
        return;
    if (m_bottomBar.m_hWnd)
        m_bottomBar.SetItemText(id, text);
}

void plixReportPage::WidenNumberLabels(int px) {
    // Scaled like the jump box: 8 pixels become 12 on a screen 1920 wide, while 1 pixel on a
    // screen 1024 wide rounds down to 0 and changes nothing.
    int scaled = px * ::GetSystemMetrics(SM_CXFULLSCREEN) / 1280;
    if (scaled <= 0)
        return;
    if (m_topBar.m_hWnd)
        m_topBar.WidenItems(scaled);
    if (m_bottomBar.m_hWnd)
        m_bottomBar.WidenItems(scaled);
}

void plixReportPage::RedrawList() {
    if (m_list.m_hWnd)
        m_list.Invalidate(FALSE);
}

void plixReportPage::UpdateSelection() {
    if (!m_list.m_hWnd)
        return;
    int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    // The first selected item's data goes to the model, or null when nothing is selected.
    void* data = first >= 0 ? m_model.GetItemData(m_model.AbsoluteRow(first)) : nullptr;
    OnPagerCommand(kPagerCmdSelection, reinterpret_cast<LPARAM>(data));
    // Three selected rows give "3/"; 32 characters are ample for an int and the slash.
    WCHAR text[32];
    ::wsprintfW(text, L"%d/", static_cast<int>(m_list.GetSelectedCount()));
    if (m_bottomBar.m_hWnd)
        m_bottomBar.SetItemText(kPagerSelected, text);
}

int plixReportPage::ListItemCount() { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }

void plixReportPage::SetListItemCount(int count) {
    // LVSICF_NOSCROLL keeps the scroll position when the count changes; the flag works only on a
    // list with LVS_OWNERDATA.
    if (m_list.m_hWnd)
        m_list.SetItemCountEx(count, LVSICF_NOSCROLL);
}
