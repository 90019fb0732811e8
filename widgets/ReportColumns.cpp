/*
 * Pure arithmetic for the report list's columns and rows. The width functions round each share
 * down and give one column whatever is left, so that the widths add up exactly to the client
 * width: column 0 in most of them, the last column in FirstSizeWidths. ColumnPercents supplies the
 * percentages that ProportionalWidths turns into pixels.
 */
#include "widgets/ReportColumns.h"

#include <numeric>

namespace widgets {

std::vector<int> ColumnPercents(const int* widths, int count) {
    if (count < 1 || count > kMaxReportColumns)
        return {};
    std::vector<int> percent(count, 0);
    long long sum = 0;
    for (int i = 0; widths && i < count; ++i)
        sum += widths[i] > 0 ? widths[i] : 0;
    int others = 0;
    for (int i = 1; i < count; ++i) {
        // All-zero widths would divide by zero: fall back to equal shares.
        int w = widths ? (widths[i] > 0 ? widths[i] : 0) : 0;
        percent[i] = (widths && sum > 0) ? static_cast<int>(w * 100LL / sum) : 100 / count;
        others += percent[i];
    }
    // Column 0 takes the rounding loss: widths 50, 100 and 150 give 33 and 50 for columns 1 and 2,
    // and 100 - 83 = 17 for column 0.
    percent[0] = 100 - others;
    return percent;
}

// With percentages 17, 33 and 50 and a client width of 500, columns 1 and 2 get 165 and 250 and
// column 0 gets 85. The 64-bit product keeps the multiplication from overflowing.
std::vector<int> ProportionalWidths(int clientWidth, const std::vector<int>& percent) {
    std::vector<int> w(percent.size(), 0);
    int others = 0;
    for (size_t i = 1; i < percent.size(); ++i) {
        w[i] = static_cast<int>(static_cast<long long>(clientWidth) * percent[i] / 100);
        others += w[i];
    }
    if (!w.empty())
        w[0] = clientWidth - others;
    return w;
}

std::vector<int> FixedWidths(int clientWidth, const int* widths, int count) {
    if (count < 1 || count > kMaxReportColumns)
        return {};
    std::vector<int> w(count);
    int others = 0;
    for (int i = 0; i < count; ++i) {
        w[i] = widths ? widths[i] : clientWidth / count;
        if (i > 0)
            others += w[i];
    }
    w[0] = clientWidth - others;
    return w;
}

// Widths 100, 200 and 100 in a client width of 1001 become 250, 500 and 251. A sum of zero gives
// equal shares instead of a division by zero.
std::vector<int> FirstSizeWidths(int clientWidth, const std::vector<int>& current) {
    std::vector<int> w(current.size(), 0);
    long long sum = std::accumulate(current.begin(), current.end(), 0LL);
    if (current.empty())
        return w;
    int used = 0;
    for (size_t i = 0; i + 1 < current.size(); ++i) {
        w[i] = sum > 0 ? static_cast<int>(clientWidth * static_cast<long long>(current[i]) / sum)
                       : clientWidth / static_cast<int>(current.size());
        used += w[i];
    }
    w.back() = clientWidth - used;
    return w;
}

// With four columns, only the dividers of columns 0 and 1 can be dragged.
bool ColumnResizeAllowed(int column, int columnCount) {
    return column >= 0 && column < columnCount - 2;
}

int LastColumnGrowth(int oldWidth, int newWidth) {
    return newWidth < oldWidth ? oldWidth - newWidth : 0;
}

int ReportRowHeight(int lineHeight, int linePadding, int linesPerRow, bool gridLines) {
    return (lineHeight + linePadding) * linesPerRow + (gridLines ? 1 : 0);
}

RECT RowCheckBoxRect(const RECT& row) {
    RECT r = row;
    int height = row.bottom - row.top;
    // A row 20 pixels high gets an inset of (20 - 12) / 2 = 4 above and below, which leaves 12.
    // Rows under 13 pixels use an inset of 1, so the box shrinks with the row.
    int inset = height < 13 ? 1 : (height - kReportCheckBoxPx) / 2;
    r.top += inset;
    r.bottom -= inset;
    r.right = r.left + kReportCheckBoxPx;
    return r;
}

// Subtracts widths until x turns negative: with widths 50 and 30, x = 60 becomes 10, then -20,
// which is column 1. At x = 80 it ends on 0 and the answer is -1.
int ColumnAtX(int x, const std::vector<int>& widthsInOrder) {
    for (size_t i = 0; i < widthsInOrder.size(); ++i) {
        x -= widthsInOrder[i];
        if (x < 0)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace widgets
