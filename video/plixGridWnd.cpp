/*
 * Runs a window of video panes: it builds the cells of a layout, owns the panes and paints what
 * lies around them. The cells are made anew for each layout, while the panes live in m_views and
 * are carried over by window number; a cell merely points to its pane. Mouse messages of a pane
 * come in through PaneMouse and join the grid's own handlers, which move the focus, drag splitters
 * or start a cell drag, and NotifyOwner tells the owner. Changes of layout, size or maximised cell
 * end in PlaceViews, which moves the panes to match.
 */
#include "video/plixGridWnd.h"

#include "common/RunLog.h"
#include "platform/mfc/OleDataSource.h"
#include "video/GridIds.h"
#include "video/plixGridDropTarget.h"
#include "video/plixVideoView.h"
#include "widgets/SkinTheme.h"

#include <cstdlib>

using namespace video;

namespace {
const wchar_t kGridClass[] = L"plixGridWnd";
constexpr UINT kFirstPaneId = 100;
// Counted in ticks of the 1000 ms timer that Create starts. The timer runs on regardless of
// clicks, so the bar goes between four and five seconds after the count was last reset.
constexpr int kMiniToolTicks = 5;
}  // namespace

// A new cell is its own origin; BuildCells then overwrites origin and spans from the layout. The
// title made here, such as "0,1", is what CellLabel shows while the cell has no first text.
CGridCell::CGridCell(int r, int c) : row(r), column(c), originRow(r), originColumn(c) {
    title.Format(L"%d,%d", r, c);
}

BEGIN_MESSAGE_MAP(plixGridWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(MSG_VIEW_SELECT, &plixGridWnd::OnViewSelect)
END_MESSAGE_MAP()

plixGridWnd::plixGridWnd(int headerPx) : m_headerPx(std::max(headerPx, 0)) {
    const SkinThemeData& skin = SkinTheme;
    if (skin.hbmWndBg)
        m_gridBrush.CreatePatternBrush(skin.hbmWndBg);
    else
        m_gridBrush.CreateSolidBrush(RGB(32, 36, 44));
    if (skin.hbmToolBg)
        m_headerBrush.CreatePatternBrush(skin.hbmToolBg);
    else
        m_headerBrush.CreateSolidBrush(RGB(48, 54, 64));
    m_splitterBrush.CreateSolidBrush(skin.clrBorderDark);
    m_focusColour = skin.clrHoverText;
    m_selectColour = skin.clrPressedBk;
    m_dropColour = skin.clrHoverBk;
    m_font.CreateFontIndirect(&skin.lfNormal);
    // The cells exist before the window does, so lookups work on a grid not yet created; the panes
    // come with the first SetLayout.
    BuildCells(0);
}

plixGridWnd::~plixGridWnd() {
    // The window must go while the members still stand: OnDestroy uses the cells, the panes and
    // the drop target.
    if (m_hWnd)
        DestroyWindow();
}

BOOL plixGridWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD, BOOL dragDrop) {
    if (!AfxRegisterNamedClass(kGridClass, CS_DBLCLKS)) {
        WriteRunLog("video grid: registering the window class failed (%lu)", ::GetLastError());
        return FALSE;
    }
    if (!CWnd::Create(kGridClass, L"", 0x52000000, rect, parent, id)) {   // child, visible, clip children
        WriteRunLog("video grid: CreateWindow failed (%lu)", ::GetLastError());
        return FALSE;
    }
    m_dragDrop = dragDrop != FALSE;
    if (m_dragDrop) {
        // The new target starts with a count of 1, and that is the reference the grid keeps. If
        // registering fails, Release drops it and the target deletes itself; the grid then takes
        // no drops, but its cells can still be dragged out, as m_dragDrop stays set.
        m_dropTarget = new plixGridDropTarget(this);
        if (!m_dropTarget->Register()) {
            m_dropTarget->Release();
            m_dropTarget = nullptr;
        }
    }
    m_layout = -1;                 // the first layout builds every pane
    SetLayout(0);
    SetFocusCell(0, 0);
    SetTimer(TIMER_GRID_MINITOOL, 1000, nullptr);
    return TRUE;
}

// Replaces the cells outright, and with them their state and pane pointers. SetLayout must
// therefore collect the panes before calling this, or they would stay in m_views with no cell
// showing them.
void plixGridWnd::BuildCells(int layout) {
    m_cells = GridCells(layout);
    m_rows.clear();
    for (int r = 0; r < m_cells.Rows(); ++r) {
        m_rows.emplace_back();
        for (int c = 0; c < m_cells.Columns(); ++c) {
            std::unique_ptr<CGridCell> cell(CreateCell(r, c));
            GridCellPlace place = m_cells.At(r, c);
            cell->originRow = place.originRow;
            cell->originColumn = place.originColumn;
            cell->rowSpan = place.rowSpan;
            cell->columnSpan = place.columnSpan;
            // Each row copies from the row above, so the value of the top cell runs down its whole
            // column.
            if (r > 0)
                cell->value = m_rows[size_t(r - 1)][size_t(c)]->value;
            m_rows.back().push_back(std::move(cell));
        }
    }
}

CGridCell* plixGridWnd::CreateCell(int row, int column) {
    return new CGridCell(row, column);
}

// Only the cell's pointer is cleared; the pane itself stays in m_views and keeps its window.
void plixGridWnd::ClearCellState(CGridCell* cell, int, int) {
    cell->state = 0;
    cell->view = nullptr;
}

// Returns null for a cell outside the layout. Callers rely on this for -1,-1, which stands for no
// focus, no maximised cell or no drop cell.
CGridCell* plixGridWnd::Cell(int row, int column) const {
    if (!m_cells.Contains(row, column) || size_t(row) >= m_rows.size())
        return nullptr;
    return m_rows[size_t(row)][size_t(column)].get();
}

plixVideoView* plixGridWnd::MakeView(int row, int column) {
    auto view = std::make_unique<plixVideoView>();
    CString title;
    title.Format(L"GRID %d,%d", row, column);
    // The child id is counted row by row from 100: cell 0,0 gets 100 and cell 0,1 gets 101. If the
    // window cannot be made, the pane object is freed on return and the cell is left with a null
    // view, which is why other methods test for it.
    if (!view->Create(title, this, kFirstPaneId + UINT(row * kGridMaxColumns + column)))
        return nullptr;
    m_views.push_back(std::move(view));
    return m_views.back().get();
}

void plixGridWnd::DestroyView(plixVideoView* view) {
    for (auto it = m_views.begin(); it != m_views.end(); ++it)
        if (it->get() == view) {
            if (view->m_hWnd)
                view->DestroyWindow();   // its bound record hears of it first
            m_views.erase(it);
            return;
        }
}

// Returns -1 for an unknown code, 0 when a pop-out was asked for or the layout is already in
// place, and 1 after a rebuild. Panes keep their window number across the change: going from four
// windows to one, window 0 keeps its pane and windows 1 to 3 lose theirs.
int plixGridWnd::SetLayout(int layout) {
    if (!IsKnownLayout(layout)) {
        WriteRunLog("video grid: layout %d refused", layout);
        return -1;
    }
    if (layout == kGridLayoutPopOutWindow) {
        PopOutWindow();
        return 0;
    }
    if (layout == kGridLayoutPopOutFull) {
        PopOutFullScreen();
        return 0;
    }
    if (layout == m_layout) {
        SetFocusCell(m_focusRow, m_focusColumn);
        return 0;
    }
    // Indexed by window number in the old layout. It is filled before BuildCells throws the old
    // cells away, and the panes are hidden so that they do not show at their old places meanwhile.
    plixVideoView* table[kGridMaxWindows] = {};
    for (int r = 0; r < m_cells.Rows(); ++r)
        for (int c = 0; c < m_cells.Columns(); ++c) {
            int window = m_cells.WindowAt(r, c);
            CGridCell* cell = Cell(r, c);
            if (window >= 0 && cell && cell->view) {
                table[window] = cell->view;
                cell->view->ShowWindow(SW_HIDE);
            }
        }
    m_layout = layout;
    // Maximising does not survive a layout change. The dragged sizes go too, since they hold one
    // entry per column or row of the old layout.
    m_maxRow = m_maxColumn = -1;
    m_fixedWidths.clear();
    m_fixedHeights.clear();
    BuildCells(layout);
    for (int r = 0; r < m_cells.Rows(); ++r)
        for (int c = 0; c < m_cells.Columns(); ++c) {
            int window = m_cells.WindowAt(r, c);
            if (window < 0)
                continue;
            plixVideoView* view = table[window] ? table[window] : MakeView(r, c);
            // An entry is cleared once its pane has a cell again, so what remains in the table
            // afterwards is just the panes without a place in the new layout.
            table[window] = nullptr;
            Cell(r, c)->view = view;
        }
    for (plixVideoView* orphan : table)
        if (orphan)
            DestroyView(orphan);
    PlaceViews();
    for (auto& view : m_views)
        view->RefreshTitle();
    // The focus survives only if the same row and column still start a block. The owner is not
    // notified when it is dropped here. When it is kept, the bit has to be set again, because the
    // cells are new.
    if (!m_cells.IsOrigin(m_focusRow, m_focusColumn))
        m_focusRow = m_focusColumn = -1;
    if (CGridCell* focus = Cell(m_focusRow, m_focusColumn))
        focus->state |= CGridCell::kFocus;
    if (IsWindowVisible())
        Invalidate();
    HideMiniTool();
    return 1;
}

// For the maximised cell this is the whole area below the header. For a cell covered by a larger
// block it is the rectangle of that block, taken from its origin and spans.
CRect plixGridWnd::CellRect(int row, int column) const {
    CRect client;
    GetClientRect(&client);
    GridGeometry g = LayoutGeometry(client, m_headerPx, m_cells.Rows(), m_cells.Columns(), m_fixedWidths,
                                    m_fixedHeights);
    if (m_maxRow == row && m_maxColumn == column)
        return g.area;
    GridCellPlace place = m_cells.At(row, column);
    return BlockRect(g, place.originRow, place.originColumn, place.rowSpan, place.columnSpan);
}

void plixGridWnd::PlaceViews() {
    if (!m_hWnd)
        return;
    bool maximised = m_maxRow >= 0;
    for (int r = 0; r < m_cells.Rows(); ++r)
        for (int c = 0; c < m_cells.Columns(); ++c) {
            CGridCell* cell = Cell(r, c);
            if (!m_cells.IsOrigin(r, c) || !cell->view)
                continue;
            // While a cell is maximised, the other panes are hidden, not destroyed, so they come
            // back by being shown again.
            if (maximised && (r != m_maxRow || c != m_maxColumn)) {
                cell->view->ShowWindow(SW_HIDE);
                continue;
            }
            cell->view->MoveWindow(PaneRectInCell(CellRect(r, c), m_lowered));
            cell->view->ShowWindow(SW_SHOW);
        }
}

void plixGridWnd::OnSize(UINT, int, int) {
    PlaceViews();
    Invalidate();
}

void plixGridWnd::SetCaption(LPCWSTR text) {
    m_caption = text;
    // The width of 100000 simply reaches beyond the right edge; Windows clips the rectangle to the
    // client area.
    if (m_hWnd && m_headerPx > 0)
        InvalidateRect(CRect(0, 0, 100000, m_headerPx));
}

CGridCell* plixGridWnd::FindCellByView(plixVideoView* view) const {
    // Without this test a null view would match the first origin cell that has no pane.
    if (!view)
        return nullptr;
    for (const auto& row : m_rows)
        for (const auto& cell : row)
            if (cell->view == view && cell->originRow == cell->row && cell->originColumn == cell->column)
                return cell.get();
    return nullptr;
}

int plixGridWnd::GetViewIndex(plixVideoView* view) const {
    CGridCell* cell = FindCellByView(view);
    return cell ? m_cells.WindowAt(cell->row, cell->column) : -1;
}

plixVideoView* plixGridWnd::GetViewByIndex(int window) const {
    int r, c;
    if (!m_cells.CellOfWindow(window, &r, &c))
        return nullptr;
    return Cell(r, c)->view;
}

int plixGridWnd::CellToIndex(int row, int column) const {
    return m_cells.WindowAt(row, column);
}

// Bit n stands for window n. With four windows of which 0 and 2 are bound, inUse gives binary
// 0101, or 5, and its opposite gives 1010, or 10. A window whose pane could not be made counts as
// free.
unsigned plixGridWnd::GetWindowMask(bool inUse) const {
    unsigned mask = 0;
    for (int n = 0; n < m_cells.Windows(); ++n) {
        plixVideoView* view = GetViewByIndex(n);
        bool bound = view && (view->GetAVPlayer() || view->GetSecondBinding());
        if (bound == inUse)
            mask |= 1u << n;
    }
    return mask;
}

void plixGridWnd::SelectNextCell() {
    int r, c;
    if (NextOriginCell(m_cells, m_focusRow, m_focusColumn, &r, &c))
        SetFocusCell(r, c);
}

// The leave notice goes out while m_focusRow and m_focusColumn still name the old cell, the enter
// notice once they name the new one. Both are sent synchronously, so the owner sees matching
// values if it asks back. Passing -1,-1 takes the focus away and sends just the leave notice.
void plixGridWnd::SetFocusCell(int row, int column) {
    if (row == m_focusRow && column == m_focusColumn)
        return;
    if (CGridCell* old = Cell(m_focusRow, m_focusColumn)) {
        old->state &= ~CGridCell::kFocus;
        RedrawCell(m_focusRow, m_focusColumn);
        NotifyOwner(GRID_NM_FOCUS_LEAVE, m_focusRow, m_focusColumn, 0, nullptr, 0);
    }
    m_focusRow = row;
    m_focusColumn = column;
    if (CGridCell* cell = Cell(row, column)) {
        cell->state |= CGridCell::kFocus;
        RedrawCell(row, column);
        NotifyOwner(GRID_NM_FOCUS_ENTER, row, column, 0, nullptr, 0);
    }
}

void plixGridWnd::RedrawCell(int row, int column) {
    if (m_hWnd && m_cells.Contains(row, column))
        InvalidateRect(CellRect(row, column), FALSE);
}

void plixGridWnd::OnViewTextChanged(plixVideoView* view) {
    // Without this the playback grids' cells kept reading "窗口N" whatever their state.
    CGridCell* cell = FindCellByView(view);
    // A pane can report a text while no cell points to it, as when OnDestroy has already cleared
    // the pointers.
    if (!cell) return;
    cell->firstText = view->FirstName();
    cell->secondText = view->SecondName();
    // Under a maximised cell the new text is stored but not painted; the full repaint on restoring
    // shows it.
    if (!IsOtherCellMaximised(cell)) RedrawCell(cell->row, cell->column);
}

bool plixGridWnd::HasMaximisedWindow() const {
    for (int i = 0; i < ViewCount(); ++i)
        if (CGridCell* cell = FindCellByView(GetViewByIndex(i)); cell && (cell->state & CGridCell::kMaximised))
            return true;
    return false;
}

bool plixGridWnd::IsOtherCellMaximised(const CGridCell* cell) const {
    // A null cell counts as another cell while one is maximised, and nothing counts as such while
    // none is.
    return m_maxRow >= 0 && (!cell || cell->row != m_maxRow || cell->column != m_maxColumn);
}

// While a cell is maximised it takes the whole area, so the hidden cells beneath cannot be hit.
// Either output pointer may be null, and both stay untouched when the result is false.
bool plixGridWnd::CellAtPoint(CPoint clientPt, int* row, int* column) const {
    int r, c;
    if (m_maxRow >= 0) {
        if (!CellRect(m_maxRow, m_maxColumn).PtInRect(clientPt))
            return false;
        r = m_maxRow, c = m_maxColumn;
    } else {
        CRect client;
        GetClientRect(&client);
        GridGeometry g = LayoutGeometry(client, m_headerPx, m_cells.Rows(), m_cells.Columns(), m_fixedWidths,
                                        m_fixedHeights);
        if (!CellAt(g, m_cells, clientPt, &r, &c))
            return false;
    }
    if (row)
        *row = r;
    if (column)
        *column = c;
    return true;
}

void plixGridWnd::ToggleMaximiseWindow(int window) {
    int r, c;
    if (!m_cells.CellOfWindow(window, &r, &c))
        return;
    // The old mark goes before the comparison, which covers both cases: the same window again
    // restores the grid, while another window takes over the maximised place directly.
    if (CGridCell* old = Cell(m_maxRow, m_maxColumn))
        old->state &= ~CGridCell::kMaximised;
    if (m_maxRow == r && m_maxColumn == c) {
        m_maxRow = m_maxColumn = -1;
    } else {
        m_maxRow = r;
        m_maxColumn = c;
        Cell(r, c)->state |= CGridCell::kMaximised;
    }
    PlaceViews();
    Invalidate();
    ShowMiniToolOver(Cell(r, c));
}

// The tool bar shows over a clicked pane that plays, where the owner placed it; a click on any
// other pane takes it away (it stood over the pane clicked before).
void plixGridWnd::ShowMiniToolOver(CGridCell* cell) {
    CWnd* tool = GetMiniTool();
    if (!tool || !tool->m_hWnd)
        return;
    if (cell && cell->view && cell->view->GetAVPlayer() && MiniToolPane() == cell->view) {
        tool->ShowWindow(SW_SHOW);
        // A click on the playing pane also restarts the count, so the bar stays up for its full
        // time again.
        m_miniToolTicks = 0;
    } else {
        HideMiniTool();
    }
}

CWnd* plixGridWnd::Owner() const {
    return m_owner ? m_owner : GetParent();
}

void plixGridWnd::NotifyOwner(int code, int row, int column, UINT key, plixVideoView* view, unsigned value) {
    CWnd* owner = Owner();
    if (!m_hWnd || !owner || !owner->m_hWnd)
        return;
    NMGRIDCELL nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = UINT(code);
    nm.row = row;
    nm.column = column;
    nm.key = key;
    nm.view = view;
    nm.value = value;
    // Sent, not posted: nm lives on this stack, so the owner must copy what it wants to keep. The
    // call returns after the owner has handled it, and the owner may have changed the grid by
    // then.
    owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void plixGridWnd::HideMiniTool() {
    CWnd* tool = GetMiniTool();
    if (tool && tool->m_hWnd)
        tool->ShowWindow(SW_HIDE);
    m_miniToolTicks = 0;
}

void plixGridWnd::OnTimer(UINT_PTR id) {
    if (id != TIMER_GRID_MINITOOL)
        return;
    // Its own style, not its visibility: with its module hidden the bar still counts, and does
    // not come back with the module over a pane the pointer has long left.
    CWnd* tool = GetMiniTool();
    if (!tool || !tool->m_hWnd || !(tool->GetStyle() & WS_VISIBLE))
        return;
    if (++m_miniToolTicks >= kMiniToolTicks)
        HideMiniTool();
}

// The order matters. The drop target is revoked while the handle is valid, then the cells let go
// of their panes, so that a pane calling back during its destruction finds no cell. DestroyView
// takes the pane out of m_views, which is what ends the loop.
void plixGridWnd::OnDestroy() {
    KillTimer(TIMER_GRID_MINITOOL);
    m_splitterLine.reset();
    if (m_dropTarget) {
        m_dropTarget->Revoke();
        m_dropTarget->Release();
        m_dropTarget = nullptr;
    }
    for (auto& row : m_rows)
        for (auto& cell : row)
            cell->view = nullptr;
    while (!m_views.empty())
        DestroyView(m_views.back().get());
    CWnd::OnDestroy();
}

LRESULT plixGridWnd::OnViewSelect(WPARAM wp, LPARAM) {
    // The pointer from the message is compared with the cells' panes and not followed, so one that
    // belongs to no cell is ignored.
    CGridCell* cell = FindCellByView(reinterpret_cast<plixVideoView*>(wp));
    if (cell && !(cell->state & CGridCell::kMaximised))
        SetFocusCell(cell->row, cell->column);
    return 0;
}

UINT plixGridWnd::OnGetDlgCode() {
    // Inside a dialog the arrows and Tab would otherwise move between controls and not reach
    // OnKeyDown.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
}

void plixGridWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (!m_cells.IsOrigin(m_focusRow, m_focusColumn)) {
        Default();
        return;
    }
    if (key == VK_SPACE) {
        NotifyOwner(GRID_NM_SPACE, m_focusRow, m_focusColumn, key, nullptr, 0);
        return;
    }
    int r = m_focusRow, c = m_focusColumn;
    bool moved = false;
    if (key == VK_TAB)
        moved = NextOriginCell(m_cells, m_focusRow, m_focusColumn, &r, &c);
    else if (key >= VK_LEFT && key <= VK_DOWN)
        moved = ArrowMove(m_cells, m_focusRow, m_focusColumn, key, &r, &c);
    else {
        Default();
        return;
    }
    if (!moved)
        return;
    SetFocusCell(r, c);
    // GetKeyState is negative while the key is down. Shift with an arrow thus moves the focus but
    // leaves m_ownerRow and m_ownerColumn on the earlier cell, against which the button-up
    // handlers compare; Tab moves both.
    if (key == VK_TAB || ::GetKeyState(VK_SHIFT) >= 0) {
        m_ownerRow = r;
        m_ownerColumn = c;
    }
}

// The focus moves first, so the owner hears the leave and enter notices before GRID_NM_PRESS. A
// right press comes through here too but sends no press notice.
void plixGridWnd::ClickCell(int row, int column, UINT message) {
    SetFocus();
    SetFocusCell(row, column);
    m_ownerRow = row;
    m_ownerColumn = column;
    CGridCell* cell = Cell(row, column);
    if (message == WM_LBUTTONDOWN && cell && cell->view)
        NotifyOwner(GRID_NM_PRESS, row, column, 0, cell->view, 0);
    ShowMiniToolOver(cell);
}

void plixGridWnd::PaneMouse(plixVideoView* view, UINT message, UINT flags, CPoint panePt) {
    // The point arrives in the pane's coordinates and goes by way of the screen into the grid's,
    // since the handlers below compare it with cells and splitters.
    CPoint pt = panePt;
    view->ClientToScreen(&pt);
    ScreenToClient(&pt);
    CGridCell* cell = FindCellByView(view);
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, pt);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, pt);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, pt);
        break;
    case WM_LBUTTONDBLCLK:
        if (cell)
            ToggleMaximiseWindow(m_cells.WindowAt(cell->row, cell->column));
        break;
    case WM_RBUTTONDOWN:
        if (cell)
            ClickCell(cell->row, cell->column, message);
        break;
    case WM_RBUTTONUP:
        // The right button counts only when released on the pane of the cell last clicked or
        // reached by key; ClickCell set that cell on the press.
        if (cell && cell->row == m_ownerRow && cell->column == m_ownerColumn)
            NotifyOwner(GRID_NM_RIGHT_UP, cell->row, cell->column, 0, view, 0);
        break;
    default:
        break;
    }
}

void plixGridWnd::OnLButtonDown(UINT, CPoint pt) {
    CRect client;
    GetClientRect(&client);
    GridGeometry g = LayoutGeometry(client, m_headerPx, m_cells.Rows(), m_cells.Columns(), m_fixedWidths,
                                    m_fixedHeights);
    // Splitters are tested before cells, and where a column and a row splitter cross, the column
    // wins. While a cell is maximised there are none to grab.
    int splitter = m_maxRow < 0 ? ColumnSplitterAt(g, pt.x) : -1;
    int rowSplitter = m_maxRow < 0 ? RowSplitterAt(g, pt.y) : -1;
    if (splitter >= 0 || rowSplitter >= 0) {
        m_track = splitter >= 0 ? Track::ColumnSplitter : Track::RowSplitter;
        m_trackIndex = splitter >= 0 ? splitter : rowSplitter;
        m_pressPoint = pt;
        SetCapture();
        ShowSplitterLine(pt);
        return;
    }
    int r, c;
    if (!CellAtPoint(pt, &r, &c))
        return;
    ClickCell(r, c, WM_LBUTTONDOWN);
    m_pressRow = r;
    m_pressColumn = c;
    m_pressPoint = pt;
    // With the capture held, the release reaches the grid even when the pointer has left the pane
    // or the window, and the press is not left pending.
    SetCapture();
}

void plixGridWnd::OnMouseMove(UINT flags, CPoint pt) {
    if (m_track == Track::ColumnSplitter || m_track == Track::RowSplitter) {
        m_pressPoint = pt;
        ShowSplitterLine(pt);
        return;
    }
    if (!(flags & MK_LBUTTON) || m_pressRow < 0 || !m_dragDrop || m_track != Track::Idle)
        return;
    // The drag begins once either distance reaches the system's threshold. With a threshold of 4,
    // a move of 3 across and 3 down is still a click, while 4 across alone starts it.
    if (std::abs(pt.x - m_pressPoint.x) < ::GetSystemMetrics(SM_CXDRAG) &&
        std::abs(pt.y - m_pressPoint.y) < ::GetSystemMetrics(SM_CYDRAG))
        return;
    BeginCellDrag(m_pressRow, m_pressColumn);
}

void plixGridWnd::OnLButtonUp(UINT, CPoint pt) {
    if (m_track == Track::ColumnSplitter || m_track == Track::RowSplitter) {
        EndSplitter(pt);              // before the capture goes, which would cancel the drag
        if (GetCapture() == this)
            ::ReleaseCapture();
        return;
    }
    if (GetCapture() == this)
        ::ReleaseCapture();
    // The press is noted and cleared before the point is tested, so a release elsewhere also ends
    // it. A cell drag has cleared it already, and then no click is posted.
    bool pressed = m_pressRow >= 0;
    m_pressRow = m_pressColumn = -1;
    int r, c;
    if (pressed && CellAtPoint(pt, &r, &c) && r == m_ownerRow && c == m_ownerColumn) {
        CWnd* owner = Owner();
        // Posted, so the owner acts after this handler has returned and may then rebuild the
        // layout.
        if (owner)
            owner->PostMessage(WM_COMMAND, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void plixGridWnd::EndSplitter(CPoint pt) {
    CRect client;
    GetClientRect(&client);
    GridGeometry g = LayoutGeometry(client, m_headerPx, m_cells.Rows(), m_cells.Columns(), m_fixedWidths,
                                    m_fixedHeights);
    bool columns = m_track == Track::ColumnSplitter;
    std::vector<int>& sizes = columns ? g.columnWidths : g.rowHeights;
    std::vector<int>& fixed = columns ? m_fixedWidths : m_fixedHeights;
    int start = columns ? g.area.left : g.area.top;
    // Finds where the dragged track starts by adding up the tracks and splitters before it. With
    // the area starting at 0 and widths of 200, 200 and 200, dropping the first splitter at 260
    // gives 260, 200 and 0.
    for (int i = 0; i < m_trackIndex; ++i)
        start += sizes[size_t(i)] + kGridSplitterPx;
    fixed = sizes;
    // Never less than one pixel: with the track starting at 100, a release at 40 would give -60
    // and is raised to 1.
    fixed[size_t(m_trackIndex)] = std::max((columns ? pt.x : pt.y) - start, 1);
    fixed.back() = 0;              // the last track takes what is left
    if (m_splitterLine)
        m_splitterLine->Hide();
    // Idle again before OnLButtonUp releases the capture, so OnCaptureChanged finds no splitter
    // drag to cancel.
    m_track = Track::Idle;
    m_trackIndex = -1;
    PlaceViews();
    Invalidate();
}

// The line follows the pointer above the panes; the sizes change only on release.
void plixGridWnd::ShowSplitterLine(CPoint pt) {
    CRect client;
    GetClientRect(&client);
    GridGeometry g = LayoutGeometry(client, m_headerPx, m_cells.Rows(), m_cells.Columns(), m_fixedWidths,
                                    m_fixedHeights);
    CRect line = SplitterLineRect(g, m_track == Track::ColumnSplitter, pt);
    // The line is placed in screen coordinates. Its object is made on the first drag and reused
    // until the grid is destroyed.
    ClientToScreen(&line);
    if (!m_splitterLine)
        m_splitterLine = std::make_unique<video::SplitterLine>(m_focusColour);
    m_splitterLine->Show(m_hWnd, line);
}

// Another window took the pointer (a box, Alt+Tab): the drag ends where it began.
void plixGridWnd::OnCaptureChanged(CWnd*) {
    // Losing the capture after a press on a cell needs nothing here; BeginCellDrag and OnLButtonUp
    // give it up themselves.
    if (m_track != Track::ColumnSplitter && m_track != Track::RowSplitter)
        return;
    if (m_splitterLine)
        m_splitterLine->Hide();
    m_track = Track::Idle;
    m_trackIndex = -1;
}

void plixGridWnd::BeginCellDrag(int row, int column) {
    // Set before anything else, so that mouse moves handled meanwhile do not start a second drag
    // from OnMouseMove.
    m_track = Track::CellDrag;
    if (GetCapture() == this)
        ::ReleaseCapture();
    NotifyOwner(GRID_NM_DRAG_BEGIN, row, column, 0, Cell(row, column)->view, 0);
    std::vector<unsigned char> block = MakeGridDragBlock(row, column);
    COleDataSource source;
    HGLOBAL data = COleDataSource::GlobalFromBytes(block.data(), block.size());
    if (data) {
        source.CacheGlobalData(CF_TEXT, data);
        // Runs OLE's own mouse loop and returns after the drop or cancel. The result is not used,
        // because a swap is carried out by DropBlock at the receiving end. The button-up goes to
        // that loop, which is why the press is cleared below.
        source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    } else {
        WriteRunLog("video grid: no memory for the drag of cell %d,%d", row, column);
    }
    m_track = Track::Idle;
    m_pressRow = m_pressColumn = -1;
}

void plixGridWnd::HighlightDropCell(int row, int column) {
    // DragOver comes again and again over one cell; returning early spares a repaint each time.
    if (row == m_dropRow && column == m_dropColumn)
        return;
    if (CGridCell* old = Cell(m_dropRow, m_dropColumn)) {
        old->state &= ~CGridCell::kDropHighlight;
        RedrawCell(m_dropRow, m_dropColumn);
    }
    m_dropRow = row;
    m_dropColumn = column;
    if (CGridCell* cell = Cell(row, column)) {
        cell->state |= CGridCell::kDropHighlight;
        RedrawCell(row, column);
    }
}

// A block from a dragged cell swaps the two cells, other text goes to the pane under the pointer.
// The drop target merely checks the result against DROPEFFECT_NONE and picks the reported effect
// itself.
DWORD plixGridWnd::DropBlock(const unsigned char* bytes, size_t size, CPoint clientPt) {
    int r, c;
    if (!CellAtPoint(clientPt, &r, &c))
        return DROPEFFECT_NONE;
    GridDrop drop = ParseGridDrop(bytes, size, m_cells);
    if (drop.kind == GridDropKind::Refused) {
        WriteRunLog("video grid: a drop of %u bytes on cell %d,%d refused", unsigned(size), r, c);
        return DROPEFFECT_NONE;
    }
    if (drop.kind == GridDropKind::Swap) {
        SwapCells(drop.row, drop.column, r, c);
        SetFocusCell(r, c);
        return DROPEFFECT_MOVE;
    }
    CGridCell* cell = Cell(r, c);
    if (!cell || !cell->view)
        return DROPEFFECT_NONE;
    // The length of -1 makes the count include the terminating zero. If the conversion fails the
    // count is 0, and the buffer still holds one zero, giving an empty string.
    int chars = ::MultiByteToWideChar(CP_ACP, 0, drop.text.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> wide(size_t(std::max(chars, 1)), 0);
    ::MultiByteToWideChar(CP_ACP, 0, drop.text.c_str(), -1, wide.data(), chars);
    cell->view->SetDropText(CString(wide.data()));
    SetFocusCell(r, c);
    return DROPEFFECT_COPY;
}

void plixGridWnd::SwapCells(int row1, int column1, int row2, int column2) {
    CGridCell* a = Cell(row1, column1);
    CGridCell* b = Cell(row2, column2);
    if (!a || !b)
        return;
    if (a != b) {
        // Read before the swap. With a player on either side the texts travel with the panes;
        // otherwise they stay with their cells.
        bool bound = (a->view && a->view->GetAVPlayer()) || (b->view && b->view->GetAVPlayer());
        std::swap(a->state, b->state);
        std::swap(a->colours, b->colours);
        std::swap(a->attributes, b->attributes);
        std::swap(a->view, b->view);
        // The focus and the maximised block stay where they are.
        const UINT keep = CGridCell::kFocus | CGridCell::kMaximised;
        // The states are already swapped, so a's old bits are now in b. If a had the focus and b
        // was selected, a ends up with both bits and b with neither.
        UINT aKeep = b->state & keep, bKeep = a->state & keep;
        a->state = (a->state & ~keep) | aKeep;
        b->state = (b->state & ~keep) | bKeep;
        if (bound) {
            std::swap(a->title, b->title);
            std::swap(a->firstText, b->firstText);
            std::swap(a->secondText, b->secondText);
        }
        PlaceViews();
        for (CGridCell* cell : {a, b})
            if (cell->view && !cell->view->GetAVPlayer())
                cell->view->RefreshTitle();
    }
    // Reached for a cell dropped on itself as well, where repainting is all that happens.
    RedrawCell(row1, column1);
    RedrawCell(row2, column2);
}

BOOL plixGridWnd::OnEraseBkgnd(CDC*) {
    // OnPaint covers the whole client area itself; erasing first would make it flicker.
    return TRUE;
}

void plixGridWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, m_font.m_hObject ? (HGDIOBJ)m_font.m_hObject
                                                                 : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    if (m_headerPx > 0)
        DrawHeader(&dc);
    // The body is filled in the splitter colour first, and the cells are drawn over it, so the
    // gaps left between them appear as the splitters.
    CRect body(client.left, client.top + m_headerPx, client.right, client.bottom);
    ::FillRect(dc.m_hDC, &body, (HBRUSH)m_splitterBrush.m_hObject);
    for (int r = 0; r < m_cells.Rows(); ++r)
        for (int c = 0; c < m_cells.Columns(); ++c)
            if (m_cells.IsOrigin(r, c) && !IsOtherCellMaximised(Cell(r, c)))
                DrawCell(&dc, r, c, CellRect(r, c), 0);
    ::SelectObject(dc.m_hDC, oldFont);
}

void plixGridWnd::DrawHeader(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    CRect header(client.left, client.top, client.right, client.top + m_headerPx);
    ::FillRect(dc->m_hDC, &header, (HBRUSH)m_headerBrush.m_hObject);
    header.left += 6;
    ::SetTextColor(dc->m_hDC, SkinTheme.clrText);
    ::DrawTextW(dc->m_hDC, m_caption, -1, &header, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

namespace {
void Frame(HDC dc, const CRect& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    CRect inner = r;
    // Two one-pixel frames, the second drawn one pixel further in, make a border two pixels thick.
    for (int i = 0; i < 2; ++i) {
        ::FrameRect(dc, &inner, brush);
        inner.DeflateRect(1, 1);
    }
    ::DeleteObject(brush);
}
}  // namespace

CString plixGridWnd::CellLabel(const CGridCell& cell) const {
    // With first text "A" and second text "B" the label reads "A  B"; without a first text the
    // title takes its place.
    CString line = cell.firstText.IsEmpty() ? cell.title : cell.firstText;
    if (!cell.secondText.IsEmpty())
        line += L"  " + cell.secondText;
    return line;
}

void plixGridWnd::DrawCell(CDC* dc, int row, int column, const CRect& rect, int) {
    CGridCell* cell = Cell(row, column);
    ::FillRect(dc->m_hDC, &rect, (HBRUSH)m_gridBrush.m_hObject);
    // The label goes into the strip between the pane's bottom and the cell's. The fill above does
    // not touch the pane, as the window was created to clip its children.
    CRect pane = PaneRectInCell(rect, m_lowered);
    CRect text(rect.left + 4, pane.bottom + 2, rect.right - 4, rect.bottom - 1);
    CString line = CellLabel(*cell);
    ::SetTextColor(dc->m_hDC, SkinTheme.clrText);
    ::DrawTextW(dc->m_hDC, line, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    // One frame at a time: the drop mark hides the focus, and the focus hides the selection.
    if (cell->state & CGridCell::kDropHighlight)
        Frame(dc->m_hDC, rect, m_dropColour);
    else if (cell->state & CGridCell::kFocus)
        Frame(dc->m_hDC, rect, m_focusColour);
    else if (cell->state & CGridCell::kSelected)
        Frame(dc->m_hDC, rect, m_selectColour);
}
