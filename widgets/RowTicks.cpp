/*
 * Holds the ticked row numbers in an unsorted vector without duplicates and renumbers them as rows
 * come and go.
 */
#include "widgets/RowTicks.h"

#include <algorithm>

namespace widgets {

int RowTicks::SetChecked(int row, bool checked) {
    auto it = std::find(m_rows.begin(), m_rows.end(), row);
    if (checked) {
        if (it != m_rows.end())
            return 1;
        m_rows.push_back(row);
        return 0;
    }
    if (it == m_rows.end())
        return 0;
    m_rows.erase(it);
    return 1;
}

bool RowTicks::IsChecked(int row) const {
    return std::find(m_rows.begin(), m_rows.end(), row) != m_rows.end();
}

void RowTicks::RowInserted(int row) {
    for (int& r : m_rows)
        if (r >= row)
            ++r;
}

void RowTicks::RowDeleted(int row) {
    // The row's own tick goes before the shift; otherwise a tick on row + 1 would become row and
    // be erased too.
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), row), m_rows.end());
    for (int& r : m_rows)
        if (r > row)
            --r;
}

}  // namespace widgets
