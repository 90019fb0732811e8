/*
 * Paints a report list row by row in the skin's colours and keeps tick marks, column widths and a
 * floating text tip in step with it. The row height comes from MeasureItem; DrawItem then finds
 * the row's kind, fills the background and hands the cells to virtual hooks that subclasses
 * replace. The list's insert and delete notifications are reflected back here so that ticks follow
 * their rows, and the header's notifications reach OnNotify, which adjusts the last column. Create
 * resets the display switches, so they are set after it, and SetColumns inserts real columns only
 * once the window exists.
 */
#include "widgets/plixReportCtrl.h"

#include "platform/mfc/OleDataSource.h"
#include "widgets/DragBlock.h"
#include "widgets/ReportColumns.h"
#include "widgets/SkinTheme.h"
#include "platform/Handles.h"

#include <algorithm>

using namespace widgets;

// The reflected handlers use the _EX form, so the return value decides who else hears the
// notification: the insert and delete handlers return FALSE and the parent still gets it, while
// OnBeginDrag returns TRUE and keeps it.
BEGIN_MESSAGE_MAP(plixReportCtrl, CListCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT_EX(LVN_BEGINDRAG, &plixReportCtrl::OnBeginDrag)
    ON_NOTIFY_REFLECT_EX(LVN_INSERTITEM, &plixReportCtrl::OnItemInserted)
    ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, &plixReportCtrl::OnItemDeleted)
    ON_NOTIFY_REFLECT_EX(LVN_DELETEALLITEMS, &plixReportCtrl::OnAllItemsDeleted)
END_MESSAGE_MAP()

namespace {

HBRUSH PatternOr(HBITMAP bitmap, COLORREF fallback) {
    return bitmap ? ::CreatePatternBrush(bitmap) : ::CreateSolidBrush(fallback);
}

}  // namespace

// The three text colours are indexed by RowKind and start out equal. Colours, font and brushes are
// taken from the skin once, so a later change of SkinTheme does not reach them.
plixReportCtrl::plixReportCtrl() {
    const SkinThemeData& skin = SkinTheme;
    for (COLORREF& c : m_textColor)
        c = skin.clrText;
    m_faceColor = skin.clrFace;
    m_focusedRowColor = skin.clrPressedBk;
    m_selectedRowColor = skin.clrHoverBk;
    m_font.CreateFontIndirect(&skin.lfNormal);
    m_rowBrush.Attach(PatternOr(skin.hbmDlgBg, RGB(43, 47, 56)));
    m_headerBrush.Attach(PatternOr(skin.hbmWndBg, RGB(30, 33, 40)));
    m_percent.assign(1, 100);
}

plixReportCtrl::~plixReportCtrl() {
    // The tip is a child of the main window, so destroying the list does not take it along.
    if (m_tip.m_hWnd)
        m_tip.DestroyWindow();
}

BOOL plixReportCtrl::PreCreateWindow(CREATESTRUCTW& cs) {
    // LVS_REPORT is 1 and LVS_SMALLICON is 2 in the same two-bit type field: together they make 3,
    // which is LVS_LIST, so the small-icon bit has to be cleared.
    cs.style = (cs.style & ~LVS_SMALLICON) | LVS_REPORT | LVS_OWNERDRAWFIXED;
    cs.dwExStyle |= WS_EX_TRANSPARENT;
    return CListCtrl::PreCreateWindow(cs);
}

// Also runs when the object is attached to an existing control, where PreCreateWindow has no say,
// hence the same styles again. During creation the header may not exist yet, so Create calls
// AttachHeader a second time; a header already subclassed is left alone.
void plixReportCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    ModifyStyle(LVS_SMALLICON, LVS_REPORT | LVS_OWNERDRAWFIXED);
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    SetFont(&m_font, FALSE);
    AttachHeader();
}

void plixReportCtrl::AttachHeader() {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0));
    if (header && !m_header.m_hWnd) {
        m_header.SubclassWindow(header);
        m_header.m_owner = this;
    }
}

BOOL plixReportCtrl::Create(const RECT& rect, CWnd* parent) {
    if (!CListCtrl::Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDRAWFIXED, rect,
                           parent, kReportListId))
        return FALSE;
    // The class starts with m_proportional at 1, but Create puts it back to 0. An owner that wants
    // proportional columns sets it between this call and SetColumns, which reads it.
    m_showGridLines = 0;
    m_showCheckBoxes = 0;
    m_proportional = 0;
    AttachHeader();
    // The tip floats above everything: a child of the main window, not of the list.
    CWnd* main = AfxGetMainWnd();
    if (!main)
        main = GetTopLevelParent();
    if (main && m_tip.Create(L"", WS_CHILD, CRect(0, 0, 50, 10), main, kReportTipId)) {
        LOGFONTW lf = SkinTheme.lfNormal;
        m_tip.SetTipFont(lf);
    }
    return TRUE;
}

int plixReportCtrl::SetColumns(const wchar_t** names, const int* widths, int count) {
    if (count < 1 || count > kMaxReportColumns)
        return 0;             // the column tables hold 256 entries
    m_columnCount = count;
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    std::vector<int> px;
    // In proportional mode m_percent keeps the shares, which OnSize turns into pixels again for a
    // new client width; in fixed mode it only holds a copy of the pixel widths.
    if (m_proportional) {
        m_percent = ColumnPercents(widths, count);
        px = ProportionalWidths(client.Width(), m_percent);
    } else {
        px = FixedWidths(client.Width(), widths, count);
        m_percent = px;
    }
    if (!m_hWnd)
        return 1;
    while (DeleteColumn(0)) {
    }
    for (int i = 0; i < count; ++i)
        InsertColumn(i, names ? names[i] : L"", LVCFMT_LEFT, px[i]);
    if (!names) {
        ModifyStyle(0, LVS_NOCOLUMNHEADER);
    } else {
        ModifyStyle(LVS_NOCOLUMNHEADER, 0);
        for (int i = 0; i < count && m_header.m_hWnd; ++i) {
            HDITEMW hdi{};
            // The format is read before it is written back, so adding HDF_OWNERDRAW keeps the
            // column's justification.
            hdi.mask = HDI_FORMAT;
            m_header.GetItem(i, &hdi);
            hdi.fmt |= HDF_OWNERDRAW;
            m_header.SetItem(i, &hdi);
        }
    }
    return 1;
}

void plixReportCtrl::SetBkBitmaps(HBITMAP rowBitmap, HBITMAP headerBitmap) {
    if (rowBitmap) {
        // The old brush is deleted before a new handle is attached, otherwise its GDI object would
        // leak. A null bitmap leaves the matching brush as it was.
        m_rowBrush.DeleteObject();
        m_rowBrush.Attach(::CreatePatternBrush(rowBitmap));
    }
    if (headerBitmap) {
        m_headerBrush.DeleteObject();
        m_headerBrush.Attach(::CreatePatternBrush(headerBitmap));
    }
    if (m_hWnd)
        Invalidate();
}

void plixReportCtrl::SetLineHeight(int pixels) {
    m_lineHeight = pixels;
    ForceRemeasure();
}

void plixReportCtrl::SetDoubleLineRows() {
    m_lineHeight = 20;
    m_linesPerRow = 2;
    m_linePadding = 2;
    ForceRemeasure();
}

// The list asks its row height again only when its size changes: tell it it did.
void plixReportCtrl::ForceRemeasure() {
    if (!m_hWnd)
        return;
    CRect r;
    GetWindowRect(&r);
    WINDOWPOS pos{};
    pos.hwnd = m_hWnd;
    pos.cx = r.Width();
    pos.cy = r.Height();
    // SWP_NOSIZE is absent, so the list takes the message for a change of size although the
    // rectangle is the current one.
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // SendMessage returns only after the list has handled the message, so the flag covers the
    // MeasureItem call made inside it. A posted message would arrive with the flag already down.
    m_remeasuring = 1;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    m_remeasuring = 0;
}

void plixReportCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // Outside a forced pass a line height of 0 means not measured yet. A text height of 16 then
    // gives lines of 18, and without a DC 24 is taken. A height set by the owner is used as it is.
    if (!m_remeasuring && !(m_measured && m_lineHeight != 0)) {
        if (m_lineHeight == 0) {
            platform::WindowDC windowDC;
            if (m_hWnd) windowDC = platform::WindowDC(m_hWnd);
            if (HDC dc = windowDC.Get()) {
                // The font goes back out before the DC is released (the guard is the inner owner).
                CDCSelectGuard font(dc, m_font);
                SIZE s{};
                ::GetTextExtentPoint32W(dc, L"国", 1, &s);
                m_lineHeight = s.cy + 2;
            } else {
                m_lineHeight = 24;
            }
        }
        m_measured = 1;
    }
    mis->itemHeight = ReportRowHeight(m_lineHeight, m_linePadding, m_linesPerRow, m_showGridLines != 0);
}

// Unticking a row also drops the header's check-all mark, since not all rows are ticked any more;
// ticking the last open row does not set it. The row is not repainted here, the caller does that.
int plixReportCtrl::SetItemChecked(int row, bool checked) {
    int r = m_ticks.SetChecked(row, checked);
    if (!checked && r == 1 && m_header.m_checkAll) {
        m_header.m_checkAll = 0;
        if (m_header.m_hWnd)
            m_header.Invalidate();
    }
    return r;
}

void plixReportCtrl::ToggleCheckAll() {
    m_header.m_checkAll = !m_header.m_checkAll;
    m_header.Invalidate();
    bool on = m_header.m_checkAll != 0;
    int count = GetItemCount();
    // An empty list skips the redraw below, whose last index would be -1.
    for (int i = 0; i < count; ++i)
        m_ticks.SetChecked(i, on);
    if (count > 0)
        RedrawItems(0, count - 1);
}

// Focus and drop highlight win over selection: a row both focused and selected gives 2, one only
// selected gives 1.
int plixReportCtrl::RowKind(int row) const {
    UINT state = GetItemState(row, LVIS_FOCUSED | LVIS_DROPHILITED | LVIS_SELECTED);
    if (state & (LVIS_FOCUSED | LVIS_DROPHILITED))
        return 2;
    return (state & LVIS_SELECTED) ? 1 : 0;
}

void plixReportCtrl::DrawCheckBox(HDC dc, const RECT& box, bool ticked, COLORREF color) const {
    platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, color));
    {
        // The inner block puts the old pen and brush back before the new pen is destroyed, as a
        // pen must not be deleted while selected into a DC.
        CDCSelectGuard usePen(dc, pen.Get());
        CDCSelectGuard noFill(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
        // For a box from 0 to 14 both ways the stroke runs through (2,7), (7,12) and (12,2).
        if (ticked) {
            int midY = (box.top + box.bottom) / 2;
            int midX = (box.left + box.right) / 2;
            POINT tick[] = {{box.left + 2, midY}, {midX, box.bottom - 2}, {box.right - 2, box.top + 2}};
            ::Polyline(dc, tick, 3);
        }
    }
}

bool plixReportCtrl::OnSortColumn(bool) { return true; }

bool plixReportCtrl::DrawRowBackground(CDC*, RECT*, int) { return false; }

int plixReportCtrl::DrawCellExtra(CDC*, int, int, RECT*, int) { return 0; }

void plixReportCtrl::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) {
    CString text = GetItemText(row, column);
    dc->SetTextColor(m_textColor[std::clamp(kind, 0, 2)]);
    dc->DrawText(text, rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
}

namespace {

UINT AlignOf(const LVCOLUMNW& col) {
    switch (col.fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

}  // namespace

void plixReportCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    int row = static_cast<int>(dis->itemID);
    CDC* dc = CDC::FromHandle(dis->hDC);
    int kind = RowKind(row);
    CRect bounds, label;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    if (m_showGridLines) {
        // With grid lines the lowest pixel row is held back from the fill: for an item from 0 to
        // 24 the bottom becomes 23, the background covers 0 to 22, and the line is drawn at 23
        // after the cells.
        bounds.bottom -= 1;
        label.bottom -= 1;
    }
    if (!DrawRowBackground(dc, &bounds, kind)) {
        if (kind == 1)
            dc->FillSolidRect(&bounds, m_selectedRowColor);
        else if (kind == 2)
            dc->FillSolidRect(&bounds, m_focusedRowColor);
        else
            ::FillRect(dis->hDC, &bounds, m_rowBrush);
    }
    CDCSelectGuard font(dis->hDC, m_font);
    if (m_showCheckBoxes) {
        RECT box = RowCheckBoxRect(bounds);
        COLORREF color = kind ? SkinTheme.clrHoverText : SkinTheme.clrText;
        DrawCheckBox(dis->hDC, box, m_ticks.IsChecked(row), color);
        label.left += kReportCheckBoxPx;
    }
    dc->SetBkMode(TRANSPARENT);
    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH;
    CRect cell = label;
    if (GetColumn(0, &col)) {
        int extra = DrawCellExtra(dc, row, 0, &cell, kind);
        // Extra drawing pushes the text right by its width plus a quarter of the cell height: 16
        // pixels in a cell 20 high move it by 21.
        if (extra)
            cell.left += extra + cell.Height() / 4;
        DrawCellText(dc, row, 0, &cell, kind, AlignOf(col));
    }
    int right = label.right;
    for (int c = 1;; ++c) {
        LVCOLUMNW next{};
        next.mask = LVCF_FMT | LVCF_WIDTH;
        if (!GetColumn(c, &next))
            break;
        CRect sub(right, label.top, right + next.cx, label.bottom);
        right = sub.right;
        int extra = DrawCellExtra(dc, row, c, &sub, 0);
        if (extra)
            sub.left += extra + sub.Height() / 4;
        DrawCellText(dc, row, c, &sub, kind, AlignOf(next));
    }
    if (m_showGridLines) {
        CRect client;
        GetClientRect(&client);
        platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, m_gridLineColor));
        CDCSelectGuard usePen(dis->hDC, pen.Get());
        ::MoveToEx(dis->hDC, bounds.left, bounds.bottom, nullptr);
        ::LineTo(dis->hDC, client.right, bounds.bottom);
    }
}

RECT plixReportCtrl::GetCellRect(int row, int column) {
    CRect r;
    if (!m_hWnd || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return r;
    GetItemRect(row, &r, LVIR_BOUNDS);
    int x = r.left;
    int count = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    // The user may have reordered the columns, so widths are added in display order until the
    // wanted index turns up. With the order 2, 0, 1, column 0 starts one width of column 2 from
    // the row's left edge.
    for (int order = 0; order < count; ++order) {
        int index = m_header.OrderToIndex(order);
        if (index == column)
            break;
        x += GetColumnWidth(index);
    }
    r.left = x;
    r.right = x + GetColumnWidth(column);
    CRect client;
    GetClientRect(&client);
    r.right = std::min(r.right, client.right);
    return r;
}

bool plixReportCtrl::CellFromPoint(POINT pt, int* row, int* column) {
    if (!m_hWnd || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return false;
    *row = HitTest(pt);
    CRect bounds;
    int x = pt.x;
    // The row's left edge is negative when the list is scrolled sideways: with bounds.left at -30
    // a point at 50 becomes 80.
    if (*row >= 0 && GetItemRect(*row, &bounds, LVIR_BOUNDS))
        x -= bounds.left;
    std::vector<int> widths;
    int count = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    for (int order = 0; order < count; ++order)
        widths.push_back(GetColumnWidthByOrder(order));
    *column = ColumnAtX(x, widths);
    return *row >= 0 && *column >= 0;
}

int plixReportCtrl::GetColumnWidthByOrder(int order) {
    if (!m_header.m_hWnd || order < 0 || order >= m_header.GetItemCount())
        return 0;
    return GetColumnWidth(m_header.OrderToIndex(order));
}

void plixReportCtrl::RedrawFocusAndSelection() {
    int focused = GetNextItem(-1, LVNI_FOCUSED);
    CRect r;
    if (focused >= 0 && GetItemRect(focused, &r, LVIR_BOUNDS))
        InvalidateRect(&r, FALSE);
    if (!(GetStyle() & LVS_SHOWSELALWAYS)) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
            CRect label;
            if (GetItemRect(i, &r, LVIR_BOUNDS) && GetItemRect(i, &label, LVIR_LABEL)) {
                r.left = label.left;
                InvalidateRect(&r, FALSE);
            }
        }
    }
    UpdateWindow();
}

BOOL plixReportCtrl::OnEraseBkgnd(CDC* dc) {
    if (m_eraseEnabled) {
        CRect client;
        GetClientRect(&client);
        ::FillRect(dc->m_hDC, &client, m_rowBrush);
    }
    return TRUE;
}

void plixReportCtrl::OnSetFocus(CWnd*) {
    Default();
    if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        RedrawFocusAndSelection();
}

void plixReportCtrl::OnKillFocus(CWnd* next) {
    Default();
    // Focus that moves to a child of the list has not really left it, so the rows are not
    // repainted.
    if (next && ::IsChild(m_hWnd, next->m_hWnd))
        return;
    if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        RedrawFocusAndSelection();
}

bool plixReportCtrl::GetCellTip(int x, int y, CString* text, RECT* tipRect) {
    if (!m_tipsEnabled)
        return false;
    int row = HitTest(CPoint(x, y));
    CRect label;
    if (row < 0 || !GetItemRect(row, &label, LVIR_LABEL))
        return false;
    label.right -= 4;
    if (y >= label.top + label.Height() / 2)
        return false;
    CString first = GetItemText(row, 0);
    SIZE size{};
    {
        platform::WindowDC dc(m_hWnd);
        CDCSelectGuard font(dc.Get(), m_font);
        ::GetTextExtentPoint32W(dc.Get(), first, first.GetLength(), &size);
    }
    // The text must be 25 pixels narrower than the label, which has already lost 4: a label 204
    // wide counts as 200, so text wider than 175 raises the tip.
    if (size.cx <= label.Width() - 25)
        return false;
    CWnd* main = m_tip.m_hWnd ? m_tip.GetParent() : nullptr;
    if (!main)
        return false;
    CRect mainClient, mine;
    main->GetClientRect(&mainClient);
    GetWindowRect(&mine);
    int w = mainClient.Width();
    CRect r(w - size.cx - 30, mine.top + y + 15, w - 20, mine.top + y + 15 + size.cy + 4);
    main->ScreenToClient(&r);
    *text = first;
    *tipRect = r;
    return true;
}

void plixReportCtrl::RepaintTip() {
    if (m_tip.m_hWnd && m_tip.IsWindowVisible())
        m_tip.Invalidate();
}

void plixReportCtrl::ShowCellTip(const CString& text, const RECT& rect) {
    if (!m_tipsEnabled || !m_tip.m_hWnd)
        return;
    if (!text.IsEmpty()) {
        m_tip.SetTipText(text);
        m_tip.SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           SWP_SHOWWINDOW | SWP_NOZORDER);
        m_tip.RedrawWindow();
        // Background erasing stays off while the tip is up and comes back in the other branch, so
        // the tip has to be hidden through this method and not by ShowWindow alone.
        m_eraseEnabled = 0;
    } else {
        m_tip.SetTipText(CString());
        m_tip.ShowWindow(SW_HIDE);
        m_eraseEnabled = 1;
    }
}

void plixReportCtrl::OnMouseMove(UINT flags, CPoint pt) {
    // Windows drops the request once the mouse has left, so OnMouseLeave clears the flag and the
    // next move asks again. A failed call is retried the same way.
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_HOVER, m_hWnd, 1};
        m_tracking = ::TrackMouseEvent(&tme);
    }
    CString text;
    RECT tip{};
    if (GetCellTip(pt.x, pt.y, &text, &tip))
        ShowCellTip(text, tip);
    else if (m_tip.m_hWnd && m_tip.IsWindowVisible())
        ShowCellTip(CString(), tip);
    CListCtrl::OnMouseMove(flags, pt);
}

void plixReportCtrl::OnMouseLeave() {
    m_tracking = 0;
    ShowCellTip(CString(), RECT{});
    Default();
}

BOOL plixReportCtrl::PreTranslateMessage(MSG* msg) {
    // The wheel moves the rows under a resting mouse, so the tip would describe a row that is no
    // longer there.
    if (msg->message == WM_MOUSEWHEEL && m_tip.m_hWnd && m_tip.IsWindowVisible())
        ShowCellTip(CString(), RECT{});
    return CListCtrl::PreTranslateMessage(msg);
}

void plixReportCtrl::OnSize(UINT type, int cx, int cy) {
    Default();
    // Fitting the columns to a width of 0 would lose the widths they had.
    if (cx == 0)
        return;
    CRect client;
    GetClientRect(&client);
    int width = client.Width();
    int count = m_header.m_hWnd ? m_header.GetItemCount() : 0;
    if (count == 1) {
        SetColumnWidth(0, width);
    } else if (count > 1 && m_proportional) {
        std::vector<int> px = ProportionalWidths(width, m_percent);
        for (int i = static_cast<int>(px.size()) - 1; i >= 0 && i < count; --i)
            SetColumnWidth(i, px[i]);
    } else if (count > 1 && m_firstSize) {
        std::vector<int> current;
        for (int i = 0; i < count; ++i)
            current.push_back(GetColumnWidth(i));
        std::vector<int> px = FirstSizeWidths(width, current);
        m_firstSize = 0;
        for (int i = 0; i < count; ++i)
            SetColumnWidth(i, px[i]);
    } else if (count > 1) {
        CRect last;
        // The last column takes up free space but is not shrunk here: if it ends at 380 in a
        // client area 400 wide, a width of 100 becomes 120.
        if (m_header.GetItemRect(count - 1, &last) && last.right < client.right)
            SetColumnWidth(count - 1, GetColumnWidth(count - 1) + client.right - last.right);
    }
}

void plixReportCtrl::OnLButtonDown(UINT flags, CPoint pt) {
    int row = -1, column = -1;
    if (m_showCheckBoxes && CellFromPoint(pt, &row, &column)) {
        CRect bounds;
        GetItemRect(row, &bounds, LVIR_BOUNDS);
        RECT box = RowCheckBoxRect(bounds);
        // The row is known already, so only x is tested against the box. The click still goes on
        // to the list, which handles it as an ordinary click on the row.
        if (pt.x >= box.left && pt.x < box.right) {
            SetItemChecked(row, !m_ticks.IsChecked(row));
            RedrawItems(row, row);
        }
    }
    CListCtrl::OnLButtonDown(flags, pt);
}

BOOL plixReportCtrl::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHEADERW*>(lp);
    if (m_header.m_hWnd && nm->hdr.hwndFrom == m_header.m_hWnd) {
        switch (nm->hdr.code) {
        case HDN_BEGINTRACKW:
        case HDN_BEGINTRACKA:
            // Dragging the dividers of the last two columns would push the last one out.
            if (!ColumnResizeAllowed(nm->iItem, m_header.GetItemCount())) {
                *result = TRUE;
                return TRUE;
            }
            m_trackedColumn = nm->iItem;
            m_trackedWidth = GetColumnWidth(nm->iItem);
            break;
        case HDN_ITEMCHANGEDW:
        case HDN_ITEMCHANGEDA:
            if (nm->iItem == m_trackedColumn && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
                int grow = LastColumnGrowth(m_trackedWidth, nm->pitem->cxy);
                // The width is remembered at each change, so the last column grows by that step
                // alone and not again by the whole distance since the drag began.
                m_trackedWidth = nm->pitem->cxy;
                int last = m_header.GetItemCount() - 1;
                *result = Default();          // the list takes the new width first
                // Widening the last column raises this notification again, but for an item other
                // than the tracked one, so the growth does not feed itself.
                if (grow > 0)
                    SetColumnWidth(last, GetColumnWidth(last) + grow);
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return CListCtrl::OnNotify(wp, lp, result);
}

BOOL plixReportCtrl::OnBeginDrag(NMHDR*, LRESULT* result) {
    *result = 0;
    int row = GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0)
        return TRUE;
    CString first = GetItemText(row, 0);
    std::vector<BYTE> block = MakeDragBlock(kDragKindList, ListDragText(first, row));
    HGLOBAL data = COleDataSource::GlobalFromBytes(block.data(), block.size());
    if (!data)
        return TRUE;
    DROPEFFECT effect;
    {
        // The source is destroyed at the end of this block, before the parent is told of the
        // delivery.
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, data);
        effect = source.DoDragDrop(DROPEFFECT_COPY);
    }
    if (effect & DROPEFFECT_COPY) {
        NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(NM_REPORT_DRAG_DELIVERED)};
        ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
    return TRUE;
}

BOOL plixReportCtrl::OnItemInserted(NMHDR* nm, LRESULT*) {
    // Ticks are kept by row number, so a row inserted or deleted above them shifts the numbers
    // they belong to.
    m_ticks.RowInserted(reinterpret_cast<NMLISTVIEW*>(nm)->iItem);
    return FALSE;
}

BOOL plixReportCtrl::OnItemDeleted(NMHDR* nm, LRESULT*) {
    m_ticks.RowDeleted(reinterpret_cast<NMLISTVIEW*>(nm)->iItem);
    return FALSE;
}

BOOL plixReportCtrl::OnAllItemsDeleted(NMHDR*, LRESULT*) {
    m_ticks.Clear();
    // With no row left the check-all mark would stand for nothing, so it goes together with the
    // ticks.
    if (m_header.m_checkAll) {
        m_header.m_checkAll = 0;
        if (m_header.m_hWnd)
            m_header.Invalidate();
    }
    return FALSE;
}
