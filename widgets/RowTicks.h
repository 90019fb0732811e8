#pragma once
// The ticked rows of a report list. Ticks belong to rows, not to positions: when rows are
// inserted or deleted, the ticks move with the rows they were set on, so that a batch action
// over the ticked rows runs on the items the operator ticked.
#include <vector>

namespace widgets {

class RowTicks {
public:
    // Adding: 1 when the row was already ticked, else 0. Removing: 1 when it was ticked
    // (the caller then clears the header's check-all tick), else 0.
    int SetChecked(int row, bool checked);
    bool IsChecked(int row) const;
    // A row was inserted at row: ticks at row and below move down by one.
    void RowInserted(int row);
    // The row was deleted: its tick goes, ticks below move up by one.
    void RowDeleted(int row);
    void Clear() { m_rows.clear(); }
    const std::vector<int>& Rows() const { return m_rows; }

private:
    std::vector<int> m_rows;
};

}  // namespace widgets
