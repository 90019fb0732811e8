#pragma once
// The video grid's arithmetic without windows: the nine layouts and their window numbers,
// which panes survive a layout change, cell and pane rectangles, key moves and the blocks
// dropped on a cell. plixGridWnd only applies what these answer.
#include "platform/mfc/Types.h"

#include <string>
#include <vector>

namespace video {

constexpr int kGridMaxRows = 4;
constexpr int kGridMaxColumns = 4;
constexpr int kGridMaxWindows = 16;
constexpr int kGridLayoutCount = 9;        // layouts 0-8 are grids
constexpr int kGridLayoutPopOutWindow = 9;
constexpr int kGridLayoutPopOutFull = 10;
constexpr int kGridSplitterPx = 4;
constexpr int kGridMarginPx = 3;
constexpr int kGridCellTextPx = 24;        // the cell's title strip under its pane

struct GridMerge {
    int row, column, rows, columns;
};

// The shape of one layout: its size, its merged blocks and its window count.
struct GridShape {
    int rows = 1;
    int columns = 1;
    std::vector<GridMerge> merges;
    int windows = 1;
};

bool IsGridLayout(int layout);                 // 0-8
// Any code SetLayout accepts: the grids and the two pop-outs (0-10).
bool IsKnownLayout(int layout);
GridShape LayoutShape(int layout);             // layout 0's shape for an unknown code

// One cell of a laid-out grid: the block it belongs to and the window number of that block.
struct GridCellPlace {
    int originRow = 0, originColumn = 0;
    int rowSpan = 1, columnSpan = 1;
    int window = -1;                           // -1 for a covered cell
};

class GridCells {
public:
    explicit GridCells(int layout);
    int Layout() const { return m_layout; }
    int Rows() const { return m_shape.rows; }
    int Columns() const { return m_shape.columns; }
    int Windows() const { return m_shape.windows; }
    bool Contains(int row, int column) const;
    // The place of (row, column); a default place (window -1) outside the grid.
    GridCellPlace At(int row, int column) const;
    bool IsOrigin(int row, int column) const;
    int WindowAt(int row, int column) const { return IsOrigin(row, column) ? At(row, column).window : -1; }
    // The origin cell of window n; false when the layout has no such window.
    bool CellOfWindow(int window, int* row, int* column) const;

private:
    int m_layout;
    GridShape m_shape;
    GridCellPlace m_cells[kGridMaxRows][kGridMaxColumns];
};

// What a layout change does with the panes, by window number.
struct GridViewPlan {
    std::vector<int> kept;        // shown again in the new layout
    std::vector<int> created;     // new panes
    std::vector<int> destroyed;   // panes of the old layout no cell shows any more
};
GridViewPlan PlanLayoutChange(int oldLayout, int newLayout);

// Where the focus goes for an arrow key (VK_LEFT/UP/RIGHT/DOWN) from an origin cell; false
// when it stays (layout 0, the grid's edge, another key).
bool ArrowMove(const GridCells& cells, int row, int column, UINT key, int* toRow, int* toColumn);
// The next origin cell after (row, column), row-major with wrap-around; false when none.
bool NextOriginCell(const GridCells& cells, int row, int column, int* toRow, int* toColumn);

// Sizes of n tracks sharing `total` pixels with 4-pixel splitters between them: equal, the
// last taking the remainder, each at least one pixel. `fixed` (may be empty) holds sizes the
// operator set with a splitter; they are kept while they leave room for the others.
std::vector<int> TrackSizes(int total, int count, const std::vector<int>& fixed);

struct GridGeometry {
    CRect area;                       // where the cells go
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
};
// The cell area of a client rectangle: 3 pixels off the left, right and bottom, the header
// and 3 pixels off the top; never narrower or lower than one pixel.
CRect GridCellArea(const CRect& client, int headerPx);
GridGeometry LayoutGeometry(const CRect& client, int headerPx, int rows, int columns,
                            const std::vector<int>& fixedWidths, const std::vector<int>& fixedHeights);
// A block's rectangle, splitters between its tracks included.
CRect BlockRect(const GridGeometry& g, int row, int column, int rowSpan, int columnSpan);
// The pane inside a cell: one pixel in, the title strip below it, 24 pixels lower with
// `lowered`; at least one pixel each way.
CRect PaneRectInCell(const CRect& cell, bool lowered);
// The splitter under a point: the index of the track before it (column for a vertical bar,
// row for a horizontal one) or -1.
int ColumnSplitterAt(const GridGeometry& g, int x);
int RowSplitterAt(const GridGeometry& g, int y);
// The 2-pixel line shown while a splitter moves: at the pointer, kept inside the cell area and
// across all of it (a vertical line for a column splitter).
CRect SplitterLineRect(const GridGeometry& g, bool columns, CPoint pt);
// The cell under a point, false outside every cell.
bool CellAt(const GridGeometry& g, const GridCells& cells, CPoint pt, int* row, int* column);

// A block dropped on a cell: its kind and what to do with it.
enum class GridDropKind { Refused, Swap, Text };
struct GridDrop {
    GridDropKind kind = GridDropKind::Refused;
    int row = -1, column = -1;        // the dragged cell of a swap
    std::string text;                 // "TREE:..." or "LIST:..." (ANSI) for the target pane
};
constexpr size_t kGridDropBlockBytes = 1028;   // the largest block any source of ours makes
constexpr size_t kGridDragBlockBytes = 256;    // the block a dragged cell offers
// Reads at most kGridDropBlockBytes of `bytes`; refuses unknown kinds, texts without their
// NUL or prefix, and "GRID:" cells that are not visible cells of `cells`.
GridDrop ParseGridDrop(const unsigned char* bytes, size_t size, const GridCells& cells);
// The 256-byte block of a dragged cell: kind 0 and "GRID:<row>,<column>".
std::vector<unsigned char> MakeGridDragBlock(int row, int column);

}  // namespace video
