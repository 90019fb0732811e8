#pragma once
// Column widths, row heights and cell geometry of the report list. No windows here.
#include <windows.h>
#include <vector>

namespace widgets {

constexpr int kMaxReportColumns = 256;
constexpr int kReportCheckBoxPx = 12;

// Percentages of the client width per column for proportional mode: column i >= 1 gets its
// share of the given widths (or an equal share without widths), column 0 the remainder.
// Empty when count is not 1..256.
std::vector<int> ColumnPercents(const int* widths, int count);

// Pixel widths for a client width: columns 1..n-1 by percent, column 0 takes the rest.
std::vector<int> ProportionalWidths(int clientWidth, const std::vector<int>& percent);

// Pixel widths when columns are first set outside proportional mode: the given widths (an
// equal share without them) and column 0 made up to the client width.
std::vector<int> FixedWidths(int clientWidth, const int* widths, int count);

// The first size of a fixed-width list: current widths become fractions of their sum;
// every column but the last gets its fraction of the client width, the last the rest.
std::vector<int> FirstSizeWidths(int clientWidth, const std::vector<int>& current);

// Whether the user may drag the divider of a column (never for the last two).
bool ColumnResizeAllowed(int column, int columnCount);

// How much the last column grows when a column shrinks from oldWidth to newWidth.
int LastColumnGrowth(int oldWidth, int newWidth);

// Height of a row: (line + padding) x lines, plus one pixel for a grid line.
int ReportRowHeight(int lineHeight, int linePadding, int linesPerRow, bool gridLines);

// The 12-pixel check box of a row, centred vertically at the row's left.
RECT RowCheckBoxRect(const RECT& row);

// Column under x given the widths in display order; -1 past the last.
int ColumnAtX(int x, const std::vector<int>& widthsInOrder);

}  // namespace widgets
