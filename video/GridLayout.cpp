/*
 * Keeps a constant table of grid shapes and derives the rest from it by plain calculation, with no
 * window and no changing state. A layout code becomes a GridCells map, which the key moves, hit
 * tests and drop checks consult. Separately, LayoutGeometry turns a client rectangle into track
 * sizes, from which BlockRect and the splitter and cell lookups work. CellAt combines the two, so
 * the geometry must be built with the same row and column counts as the GridCells passed along
 * with it.
 */
#include "video/GridLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace video {

namespace {

struct LayoutRow {
    int rows, columns;
    std::vector<GridMerge> merges;
};

// Codes outside 0-8, the pop-out codes included, fall back to the 1 x 1 entry, so the table is
// never indexed out of range. The order of the entries is the layout numbering.
const LayoutRow& Shape(int layout) {
    static const LayoutRow kShapes[kGridLayoutCount] = {
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {{0, 0, 2, 2}}},
        {4, 4, {{0, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 2, 2}}},
        {4, 4, {{0, 0, 3, 3}}},
        {3, 3, {}},
        {4, 4, {{0, 0, 2, 2}, {2, 0, 2, 2}}},
        {4, 4, {{1, 1, 2, 2}}},
        {4, 4, {}},
    };
    return kShapes[IsGridLayout(layout) ? layout : 0];
}

}  // namespace

bool IsGridLayout(int layout) {
    return layout >= 0 && layout < kGridLayoutCount;
}

bool IsKnownLayout(int layout) {
    return IsGridLayout(layout) || layout == kGridLayoutPopOutWindow || layout == kGridLayoutPopOutFull;
}

GridShape LayoutShape(int layout) {
    const LayoutRow& row = Shape(layout);
    GridShape shape;
    shape.rows = row.rows;
    shape.columns = row.columns;
    shape.merges = row.merges;
    // Each merge hides all its cells but one. Layout 3 has three 2 x 2 merges in a 4 x 4 grid: 16
    // - 3 * 3 = 7 windows.
    int covered = 0;
    for (const GridMerge& m : row.merges)
        covered += m.rows * m.columns - 1;
    shape.windows = row.rows * row.columns - covered;
    return shape;
}

// Window numbers run row-major over the origin cells, which gives every table of the design.
GridCells::GridCells(int layout) : m_layout(IsGridLayout(layout) ? layout : 0), m_shape(LayoutShape(layout)) {
    // Three passes whose order matters: every cell starts as its own 1 x 1 block, merges then
    // overwrite the cells they cover, and only then can IsOrigin tell which cells get a number.
    for (int r = 0; r < kGridMaxRows; ++r)
        for (int c = 0; c < kGridMaxColumns; ++c)
            m_cells[r][c] = GridCellPlace{r, c, 1, 1, -1};
    for (const GridMerge& m : m_shape.merges)
        for (int r = m.row; r < m.row + m.rows; ++r)
            for (int c = m.column; c < m.column + m.columns; ++c)
                m_cells[r][c] = GridCellPlace{m.row, m.column, m.rows, m.columns, -1};
    // Covered cells keep -1. In layout 3 the origins (0,0), (0,2), (2,0), (2,1), (2,2), (3,0),
    // (3,1) become windows 0 to 6.
    int next = 0;
    for (int r = 0; r < m_shape.rows; ++r)
        for (int c = 0; c < m_shape.columns; ++c)
            if (IsOrigin(r, c))
                m_cells[r][c].window = next++;
}

bool GridCells::Contains(int row, int column) const {
    return row >= 0 && row < m_shape.rows && column >= 0 && column < m_shape.columns;
}

// The bounds check uses the layout's own size, so the unused part of the 4 x 4 array is never
// handed out.
GridCellPlace GridCells::At(int row, int column) const {
    return Contains(row, column) ? m_cells[row][column] : GridCellPlace{};
}

bool GridCells::IsOrigin(int row, int column) const {
    if (!Contains(row, column))
        return false;
    return m_cells[row][column].originRow == row && m_cells[row][column].originColumn == column;
}

// On false, row and column are left untouched.
bool GridCells::CellOfWindow(int window, int* row, int* column) const {
    for (int r = 0; r < m_shape.rows; ++r)
        for (int c = 0; c < m_shape.columns; ++c)
            if (IsOrigin(r, c) && m_cells[r][c].window == window) {
                *row = r;
                *column = c;
                return true;
            }
    return false;
}

// Panes survive by window number, not by position. From layout 2 (6 windows) to layout 1 (4
// windows), 0-3 are kept and 4-5 destroyed; a pop-out code counts as one window.
GridViewPlan PlanLayoutChange(int oldLayout, int newLayout) {
    GridViewPlan plan;
    int before = LayoutShape(oldLayout).windows;
    int after = LayoutShape(newLayout).windows;
    for (int n = 0; n < std::max(before, after); ++n) {
        if (n < before && n < after)
            plan.kept.push_back(n);
        else if (n < after)
            plan.created.push_back(n);
        else
            plan.destroyed.push_back(n);
    }
    return plan;
}

bool ArrowMove(const GridCells& cells, int row, int column, UINT key, int* toRow, int* toColumn) {
    if (cells.Layout() == 0 || !cells.IsOrigin(row, column))
        return false;
    GridCellPlace here = cells.At(row, column);
    int r = row, c = column;
    switch (key) {
    // Right and down step over the whole span, while left and up need one step because the start
    // is the block's top left cell.
    case VK_LEFT: c = column - 1; break;
    case VK_UP: r = row - 1; break;
    case VK_RIGHT: c = column + here.columnSpan; break;
    case VK_DOWN: r = row + here.rowSpan; break;
    default: return false;
    }
    if (!cells.Contains(r, c))
        return false;
    // The cell reached may be covered, so the move ends on its block's origin. In layout 4, left
    // from (2,3) reaches (2,2), which belongs to the 3 x 3 block at (0,0).
    GridCellPlace there = cells.At(r, c);
    *toRow = there.originRow;
    *toColumn = there.originColumn;
    return true;
}

bool NextOriginCell(const GridCells& cells, int row, int column, int* toRow, int* toColumn) {
    // A start outside the grid becomes column -1 of row 0, so the first increment lands on (0,0).
    int r = cells.Contains(row, column) ? row : 0;
    int c = cells.Contains(row, column) ? column : -1;
    // Sixteen steps visit every cell of the largest grid once and end on the start itself, so a
    // grid with a single cell returns that same cell.
    for (int step = 0; step < kGridMaxWindows; ++step) {
        if (++c >= cells.Columns()) {
            c = 0;
            r = (r + 1) % cells.Rows();
        }
        if (cells.IsOrigin(r, c)) {
            *toRow = r;
            *toColumn = c;
            return true;
        }
    }
    return false;
}

// With total 100 and count 3, two splitters leave 92 pixels, giving 30, 30, 32. With fixed {80}
// the result is 80, 11, 1: the second track is cut to leave the last its pixel. If the total is
// too small, the one-pixel minimum wins and the tracks run past it.
std::vector<int> TrackSizes(int total, int count, const std::vector<int>& fixed) {
    std::vector<int> sizes;
    if (count <= 0)
        return sizes;
    int free = std::max(total - (count - 1) * kGridSplitterPx, count);   // one pixel each at least
    int each = std::max(free / count, 1);
    sizes.assign(size_t(count), each);
    // A size set by a splitter stays while the tracks after it keep a pixel each.
    int used = 0;
    for (int i = 0; i < count - 1; ++i) {
        // The tracks still to come are reserved a pixel each. In the example above a first size of
        // 95 exceeds 92 - 2, so it is ignored and the equal share is used. A fixed size for the
        // last track is never read.
        if (i < int(fixed.size()) && fixed[i] > 0 && used + fixed[i] <= free - (count - 1 - i))
            sizes[size_t(i)] = fixed[i];
        else
            sizes[size_t(i)] = std::min(each, std::max(free - used - (count - 1 - i), 1));
        used += sizes[size_t(i)];
    }
    sizes.back() = std::max(free - used, 1);
    return sizes;
}

CRect GridCellArea(const CRect& client, int headerPx) {
    CRect area(client.left + kGridMarginPx, client.top + std::max(headerPx, 0) + kGridMarginPx,
               client.right - kGridMarginPx, client.bottom - kGridMarginPx);
    area.right = std::max(area.right, area.left + 1);
    area.bottom = std::max(area.bottom, area.top + 1);
    return area;
}

// Counts below one are raised to one, so both size lists hold at least one track.
GridGeometry LayoutGeometry(const CRect& client, int headerPx, int rows, int columns,
                            const std::vector<int>& fixedWidths, const std::vector<int>& fixedHeights) {
    GridGeometry g;
    g.area = GridCellArea(client, headerPx);
    g.columnWidths = TrackSizes(g.area.Width(), std::max(columns, 1), fixedWidths);
    g.rowHeights = TrackSizes(g.area.Height(), std::max(rows, 1), fixedHeights);
    return g;
}

namespace {
// Start of track i and the extent of `span` tracks from it, splitters included.
void TrackExtent(const std::vector<int>& sizes, int first, int i, int span, int* start, int* extent) {
    int pos = first;
    for (int k = 0; k < i && k < int(sizes.size()); ++k)
        pos += sizes[size_t(k)] + kGridSplitterPx;
    int len = 0;
    // Splitters count only between the spanned tracks. Sizes 30, 30, 32 with a span of 2 from
    // track 0 give 30 + 4 + 30 = 64.
    for (int k = i; k < i + span && k < int(sizes.size()); ++k)
        len += sizes[size_t(k)] + (k > i ? kGridSplitterPx : 0);
    *start = pos;
    *extent = std::max(len, 1);
}
}  // namespace

CRect BlockRect(const GridGeometry& g, int row, int column, int rowSpan, int columnSpan) {
    int x, w, y, h;
    TrackExtent(g.columnWidths, g.area.left, column, columnSpan, &x, &w);
    TrackExtent(g.rowHeights, g.area.top, row, rowSpan, &y, &h);
    return CRect(x, y, x + w, y + h);
}

// Lowering moves the top down and shrinks the height by the same 24 pixels, so the bottom edge
// stays put. A cell 100 pixels high gives a pane of 73, or 49 when lowered, both ending at offset
// 74 unless the one-pixel minimum applies.
CRect PaneRectInCell(const CRect& cell, bool lowered) {
    int drop = lowered ? kGridCellTextPx : 0;
    int width = std::max(cell.Width() - 3, 1);
    int height = std::max(cell.Height() - drop - kGridCellTextPx - 3, 1);
    return CRect(cell.left + 1, cell.top + 1 + drop, cell.left + 1 + width, cell.top + 1 + drop + height);
}

namespace {
// The last track has no splitter after it. With sizes 30, 30, 32 starting at 3, splitter 0 covers
// 33-36 and splitter 1 covers 67-70.
int SplitterAt(const std::vector<int>& sizes, int first, int v) {
    int pos = first;
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        pos += sizes[i];
        if (v >= pos && v < pos + kGridSplitterPx)
            return int(i);
        pos += kGridSplitterPx;
    }
    return -1;
}
int TrackAt(const std::vector<int>& sizes, int first, int v) {
    int pos = first;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (v >= pos && v < pos + sizes[i])
            return int(i);
        pos += sizes[i] + kGridSplitterPx;
    }
    return -1;
}
}  // namespace

int ColumnSplitterAt(const GridGeometry& g, int x) {
    return SplitterAt(g.columnWidths, g.area.left, x);
}

int RowSplitterAt(const GridGeometry& g, int y) {
    return SplitterAt(g.rowHeights, g.area.top, y);
}

CRect SplitterLineRect(const GridGeometry& g, bool columns, CPoint pt) {
    const CRect& a = g.area;
    if (columns) {
        // The casts give std::min and std::max one common type, since the point and rectangle hold
        // LONG values.
        int x = std::min(std::max(int(pt.x), int(a.left) + 1), int(a.right) - 1);
        return CRect(x - 1, a.top, x + 1, a.bottom);
    }
    int y = std::min(std::max(int(pt.y), int(a.top) + 1), int(a.bottom) - 1);
    return CRect(a.left, y - 1, a.right, y + 1);
}

bool CellAt(const GridGeometry& g, const GridCells& cells, CPoint pt, int* row, int* column) {
    int r = TrackAt(g.rowHeights, g.area.top, pt.y);
    int c = TrackAt(g.columnWidths, g.area.left, pt.x);
    // TrackAt gives -1 on a splitter or outside the tracks, and Contains turns that into false.
    if (!cells.Contains(r, c))
        return false;
    GridCellPlace place = cells.At(r, c);
    *row = place.originRow;
    *column = place.originColumn;
    return true;
}

namespace {
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}
// "GRID:<row>,<column>": one digit each (the grid has at most 4 x 4 cells), nothing else.
bool ParseGridText(const std::string& text, int* row, int* column) {
    const size_t n = strlen("GRID:");
    // The length is tested before the comma is indexed, so a short text is never read past its
    // end. Digits 4-9 pass here and are refused by the caller's IsOrigin.
    if (!StartsWith(text, "GRID:") || text.size() != n + 3 || text[n + 1] != ',')
        return false;
    char r = text[n], c = text[n + 2];
    if (r < '0' || r > '9' || c < '0' || c > '9')
        return false;
    *row = r - '0';
    *column = c - '0';
    return true;
}
}  // namespace

GridDrop ParseGridDrop(const unsigned char* bytes, size_t size, const GridCells& cells) {
    GridDrop drop;
    size = std::min(size, kGridDropBlockBytes);
    // The smallest usable block is the 4-byte kind and one byte of text. Every early return hands
    // back the default, Refused.
    if (!bytes || size < sizeof(int32_t) + 1)
        return drop;
    int32_t kind;
    // Copied out because the bytes may not be aligned for an int32_t.
    memcpy(&kind, bytes, sizeof(kind));
    const char* text = reinterpret_cast<const char*>(bytes + sizeof(kind));
    const void* end = memchr(text, 0, size - sizeof(kind));
    if (!end)
        return drop;                                  // no NUL inside what we may read
    std::string body(text, static_cast<const char*>(end));
    if (kind == 0) {
        int r, c;
        // IsOrigin also refuses covered cells: in layout 4, "GRID:1,1" lies inside the large block
        // and is no swap source.
        if (ParseGridText(body, &r, &c) && cells.IsOrigin(r, c)) {
            drop.kind = GridDropKind::Swap;
            drop.row = r;
            drop.column = c;
        }
    } else if ((kind == 1 && StartsWith(body, "TREE:")) || (kind == 2 && StartsWith(body, "LIST:"))) {
        drop.kind = GridDropKind::Text;
        drop.text = body;
    }
    return drop;
}

std::vector<unsigned char> MakeGridDragBlock(int row, int column) {
    // The zero fill supplies both kind 0 in the first four bytes and the NUL after the text, which
    // the memcpy leaves out. ParseGridDrop depends on both.
    std::vector<unsigned char> block(kGridDragBlockBytes, 0);
    char text[32];
    snprintf(text, sizeof(text), "GRID:%d,%d", row, column);
    memcpy(block.data() + sizeof(int32_t), text, strlen(text));
    return block;
}

}  // namespace video
