/*
 * Holds the rows of a paged list and decides what the list and the pager show, driving both
 * through m_view. Rows sit in a map by absolute index, so pages can arrive in any order; cell 0 of
 * a row holds its number, flags and user data, and column c is cell c + 1. Turning to a page not
 * yet loaded asks the view for it; if the request is taken, m_appendPos returns to 0 and AddRow
 * fills the page from its top. AddRow does not raise the total: DisplayCell shows a row only once
 * SetTotalCount covers it.
 */
#include "widgets/ReportPaging.h"

#include "widgets/MiniToolLayout.h"

#include <algorithm>
#include <climits>

namespace widgets {

namespace {

// The four buttons that are switched off together when the list is emptied.
constexpr int kPageButtons[] = {kPagerFirst, kPagerPrev, kPagerNext, kPagerLast};

}  // namespace

// The jump box counts as a command too; any other control answers -1.
int PagerCommandForItem(int id) {
    switch (id) {
    case kPagerLast: return kPagerCmdLast;
    case kPagerNext: return kPagerCmdNext;
    case kPagerPrev: return kPagerCmdPrevious;
    case kPagerFirst: return kPagerCmdFirst;
    case kPagerJumpEdit: return kPagerCmdJump;
    default: return -1;
    }
}

// Accepts one run of digits with spaces around it: "  12 " gives 12, while "1 2", "-3" and an
// empty text give -1. Zero passes here and is turned down by Command, whose pages start at 1.
int ParseJumpNumber(const WCHAR* text) {
    if (!text)
        return -1;
    while (*text == L' ')
        ++text;
    if (!*text)
        return -1;
    long long n = 0;
    for (; *text && *text != L' '; ++text) {
        if (*text < L'0' || *text > L'9')
            return -1;
        n = n * 10 + (*text - L'0');
        if (n > INT_MAX)
            return -1;                   // an overflowing number is no page
    }
    for (; *text; ++text)
        if (*text != L' ')
            return -1;
    return static_cast<int>(n);
}

// Builds the cells of the first page in advance; AddRow later finds and reuses them. With a flag
// count of 1, page 0 alone can count as not loaded until SetPageCount brings the real number.
void ReportPageModel::Created() {
    m_created = true;
    m_pageSize = kDefaultPageSize;
    for (int i = 0; i < m_pageSize; ++i)
        BuildRow(i);
    m_slots = m_pageSize;
    m_flagCount = 1;
    m_loadedPages.clear();
}

// Gives existing rows the cells they lack, one more than the columns because of cell 0. A smaller
// count removes no cells.
void ReportPageModel::SetColumnCount(int count) {
    m_columnCount = std::max(0, count);
    for (auto& [index, row] : m_rows)
        while (static_cast<int>(row.size()) < m_columnCount + 1)
            row.push_back(std::make_unique<ReportCell>());
}

// Returns the row as it stands if it exists, otherwise creates it. The callers keep INT_MAX out,
// as row + 1 would overflow. The reference stays valid while other rows are added, but not across
// DeleteRow.
ReportPageModel::Row& ReportPageModel::BuildRow(int row) {
    auto it = m_rows.find(row);
    if (it != m_rows.end())
        return it->second;
    Row cells;
    WCHAR number[16];
    ::wsprintfW(number, L"%d", row + 1);
    cells.push_back(std::make_unique<ReportCell>(number));
    // The position within the page: with 20 rows to a page, row 45 gets 45 % 20 = 5.
    cells[0]->id = IsPaged() ? row % m_pageSize : 0;
    for (int c = 0; c < m_columnCount; ++c)
        cells.push_back(std::make_unique<ReportCell>());
    // Slots only grow here; building a row in the middle leaves them alone.
    m_slots = std::max<int64_t>(m_slots, static_cast<int64_t>(row) + 1);
    return m_rows.emplace(row, std::move(cells)).first->second;
}

void ReportPageModel::AllocRow(int row) {
    if (row >= 0 && row < INT_MAX)
        BuildRow(row);
}

ReportPageModel::Row* ReportPageModel::FindRow(int row) {
    auto it = m_rows.find(row);
    return it == m_rows.end() ? nullptr : &it->second;
}

const ReportPageModel::Row* ReportPageModel::FindRow(int row) const {
    auto it = m_rows.find(row);
    return it == m_rows.end() ? nullptr : &it->second;
}

// A slot is a place a row may take, whether or not its cells exist. With a total of 45 and 20 rows
// to a page there are 3 pages, so rows up to 59 have one.
bool ReportPageModel::SlotExists(int row) const {
    if (row < 0)
        return false;
    int64_t slots = m_slots;
    if (IsPaged())
        slots = std::max<int64_t>(slots, static_cast<int64_t>(GetPageCount()) * m_pageSize);
    return row < slots || HasRow(row);
}

// Puts the next row on the current page and returns its absolute index, or -1 when it is refused.
// The row's cells are reused if they were already built.
int ReportPageModel::AddRow() {
    if (m_appendPos == 0) {
        m_view.EnablePagerItem(kPagerFirst, true);
        m_view.EnablePagerItem(kPagerLast, true);
        ShowPageLabel();
    }
    if (m_created)
        m_view.EnablePagerItem(kPagerNext, true);
    // On page 3 with 20 rows to a page and 5 rows already appended, this gives 20 * 3 + 5 = 65.
    // The 64-bit product lets the range check below see an overflow.
    int64_t result = IsPaged() ? static_cast<int64_t>(m_pageSize) * m_current + m_appendPos
                               : m_appendPos;
    if (result >= INT_MAX)
        return -1;
    int row = static_cast<int>(result);
    if (m_ready && !SlotExists(row))
        return -1;                       // rows are awaited and this one has no slot
    ReportCell& head = *BuildRow(row)[0];
    head.flags |= ReportCell::kRowInUse;
    ++m_appendPos;
    if (m_appendPos == m_pageSize)
        m_view.EnablePagerItem(kPagerNext, true);
    // The list grows along with the rows when there are no pages, or while the first page is still
    // filling; on later pages its item count stays as it is.
    if (!IsPaged() || (m_current == 0 && m_view.ListItemCount() < m_pageSize))
        m_view.SetListItemCount(m_appendPos);
    return row;
}

// A negative row empties the model and returns the former total; otherwise the return value is 1
// for a deleted row and 0 for none.
int ReportPageModel::DeleteRow(int row) {
    if (row < 0) {
        int previous = m_total;
        for (auto& [index, cells] : m_rows)
            cells[0]->data = nullptr;
        m_rows.clear();
        m_slots = 0;
        m_total = m_appendPos = m_current = 0;
        m_ready = false;
        m_view.SetListItemCount(0);
        for (int id : kPageButtons)
            m_view.EnablePagerItem(id, false);
        // RefreshPage marks page 0 as loaded, so the loaded pages have to be cleared after it, or
        // the emptied page would never be asked for again.
        RefreshPage();
        m_flagCount = 1;
        m_loadedPages.clear();
        return previous;
    }
    // A row past the end is no row: deleting it must not shrink the total.
    if (row >= m_total && !HasRow(row))
        return 0;
    // The total drops even if the row's cells were never built, as long as the row lies below the
    // total.
    m_total = std::max(0, m_total - 1);
    m_rows.erase(row);
    // Map keys cannot be changed, so the rows are moved into a new map, those after the deleted
    // one a place lower: row 4 becomes row 3 when 3 goes. The cells themselves stay where they are
    // in memory.
    std::map<int, Row> moved;
    for (auto& [index, cells] : m_rows)
        moved.emplace(index > row ? index - 1 : index, std::move(cells));
    m_rows.swap(moved);
    if (IsPaged()) {
        // The rows left from this page on: deleting one of 45 on page 2, with 20 to a page, leaves
        // 44 - 40 = 4. The list is only ever shortened here.
        int onPage = std::max(0, m_total - m_current * m_pageSize);
        if (m_view.ListItemCount() > onPage)
            m_view.SetListItemCount(std::min(onPage, m_pageSize));
    }
    RefreshPage();
    return 1;
}

// Column -1 reaches cell 0 with the row's number. Null means the row or the column has no cell.
const ReportCell* ReportPageModel::Cell(int row, int column) const {
    const Row* cells = FindRow(row);
    if (!cells || column < -1 || column + 1 >= static_cast<int>(cells->size()))
        return nullptr;
    return (*cells)[column + 1].get();
}

std::u16string ReportPageModel::GetItemText(int row, int column) const {
    const ReportCell* cell = Cell(row, column);
    // WCHAR and char16_t are both 16 bits wide on Windows, which the cast relies on.
    return cell ? std::u16string(reinterpret_cast<const char16_t*>(cell->Text())) : std::u16string();
}

// Takes a position in the visible list: item 3 on page 2 with 20 rows to a page is row 43. Rows at
// or past the total give null even if their cells were built in advance.
const ReportCell* ReportPageModel::DisplayCell(int listItem, int column) const {
    int row = AbsoluteRow(listItem);
    if (row < 0 || row >= m_total)
        return nullptr;
    return Cell(row, column);
}

void ReportPageModel::SetFirstColumnText(int row, const WCHAR* text) {
    SetItemText(row, 0, text);
}

// Creates the row if needed and widens it past the column count if it must: column 5 needs 7
// cells. Columns from 256 on are ignored.
void ReportPageModel::SetItemText(int row, int column, const WCHAR* text) {
    if (row < 0 || row == INT_MAX || column < 0 || column >= 256)
        return;
    Row& cells = BuildRow(row);
    while (static_cast<int>(cells.size()) < column + 2)
        cells.push_back(std::make_unique<ReportCell>());
    cells[column + 1]->SetText(text);
}

void ReportPageModel::SetItemData(int row, void* data) {
    if (row < 0 || row == INT_MAX)
        return;
    // Clearing the data of a row that does not exist creates nothing; only a non-null pointer
    // builds the row.
    if (Row* cells = FindRow(row))
        (*cells)[0]->data = data;
    else if (data)
        BuildRow(row)[0]->data = data;
}

void* ReportPageModel::GetItemData(int row) const {
    if (row < 0 || row >= m_total)
        return nullptr;
    const Row* cells = FindRow(row);
    return cells ? (*cells)[0]->data : nullptr;
}

// format must take exactly one int and its result must fit 64 characters, terminator included,
// since wsprintf is not told the buffer's size.
void ReportPageModel::SetNumberText(int id, const WCHAR* format, int value) {
    WCHAR text[64];
    ::wsprintfW(text, format, value);
    m_view.SetPagerText(id, text);
}

void ReportPageModel::SetTotalCount(int n) {
    m_total = std::max(0, n);
    SetNumberText(kPagerTotal, L"%d", m_total);
    if (!IsPaged())
        m_slots = std::max<int64_t>(m_slots, m_total);
}

void ReportPageModel::SetPageCount(int n) {
    n = std::max(0, n);
    // Numbers of three digits need wider labels; the flag makes sure they are widened once and not
    // again with every new count.
    if (m_widenOnce && n >= 100) {
        m_widenOnce = false;
        m_view.WidenNumberLabels(PageNumberWidenPx(n));
    }
    SetNumberText(kPagerPageCount, L"共 %d 页", n);
    if (IsPaged())
        m_slots = std::max<int64_t>(m_slots, static_cast<int64_t>(n) * m_pageSize);
    // The server's count sizes the flags; repeated counts must not pile up flags.
    m_flagCount = n;
}

int ReportPageModel::GetPageCount() const {
    if (!IsPaged())
        return 1;
    // Rounds up: a total of 45 with 20 rows to a page gives 64 / 20 = 3. A total of 0 gives 0
    // pages, which Command and GoToPage have to cope with.
    return static_cast<int>((static_cast<int64_t>(m_total) + m_pageSize - 1) / m_pageSize);
}

// Pages at or beyond the flag count pass as loaded, so no request is made for them; the count
// therefore has to be raised before such a page can be asked for.
bool ReportPageModel::IsPageLoaded(int page) const {
    return page >= m_flagCount || m_loadedPages.count(page) != 0;
}

// Adds the current page's first row to the list position; -1 stands for a negative position or an
// index that does not fit.
int ReportPageModel::AbsoluteRow(int listItem) const {
    if (listItem < 0)
        return -1;
    int64_t row = (IsPaged() ? static_cast<int64_t>(m_pageSize) * m_current : 0) + listItem;
    return row >= INT_MAX ? -1 : static_cast<int>(row);
}

void ReportPageModel::ShowPageLabel() {
    if (m_current + 1 > 0)
        SetNumberText(kPagerPageLabel, L"第%d页", m_current + 1);
    else
        m_view.SetPagerText(kPagerPageLabel, L"第 页");
}

// Brings list, pager and total up to date and marks the current page as loaded, so that returning
// to it makes no new request. The previous arrow is only switched on here, never off.
void ReportPageModel::RefreshPage() {
    m_view.RedrawList();
    m_view.UpdateSelection();
    if (m_current > 0)
        m_view.EnablePagerItem(kPagerPrev, true);
    if (IsPaged())
        m_view.EnablePagerItem(kPagerNext,
                               (static_cast<int64_t>(m_current) + 1) * m_pageSize < m_total);
    SetNumberText(kPagerTotal, L"%d", m_total);
    m_loadedPages.insert(m_current);
}

// Turns to target (last page or a jump), asking for its rows when it was never shown.
void ReportPageModel::GoToPage(int target) {
    int pages = GetPageCount();
    // With no pages the last page works out as -1 and is turned down here.
    if (target == m_current || target < 0)
        return;
    // Asked once before the request, so that both tests below act on the same answer.
    bool loaded = IsPageLoaded(target);
    if (!loaded && m_view.RequestPage(target, m_pageSize))
        m_appendPos = 0;
    m_current = target;
    ShowPageLabel();
    if (!loaded) {
        m_ready = m_view.IsPageRequested(target);
        if (!m_ready) {
            m_view.EnablePagerItem(kPagerPrev, false);
            m_view.EnablePagerItem(kPagerNext, false);
            // Leaves without redrawing: the page number has already changed, and the arrows stay
            // off while the rows are missing.
            return;
        }
    }
    m_view.RedrawList();
    m_view.EnablePagerItem(kPagerPrev, m_current > 0);
    m_view.EnablePagerItem(kPagerNext, m_current < pages - 1);
}

// After asking for a page: its rows are drawn when the request was taken, else the pager's
// arrows wait for them.
void ReportPageModel::ShowRequested() {
    if (m_ready) {
        m_view.RedrawList();
    } else {
        m_view.EnablePagerItem(kPagerPrev, false);
        m_view.EnablePagerItem(kPagerNext, false);
    }
}

// Goes straight to page 0 without checking whether it is loaded and without a request.
void ReportPageModel::FirstPage() {
    if (m_current == 0)
        return;
    m_current = 0;
    m_view.RedrawList();
    m_view.EnablePagerItem(kPagerPrev, false);
    ShowPageLabel();
    if (GetPageCount() >= 1)
        m_view.EnablePagerItem(kPagerNext, true);
}

void ReportPageModel::PreviousPage() {
    if (m_current == 0)
        return;
    // Set before the request, because ShowRequested may have to switch this arrow off again.
    m_view.EnablePagerItem(kPagerNext, true);
    int target = m_current - 1;
    if (IsPageLoaded(target)) {
        m_current = target;
        ShowPageLabel();
        m_view.RedrawList();
    } else {
        if (m_view.RequestPage(target, m_pageSize))
            m_appendPos = 0;
        m_ready = m_view.IsPageRequested(target);
        m_current = target;
        ShowPageLabel();
        ShowRequested();
    }
    // Comes last so that the arrow is off on page 0 whichever branch was taken.
    if (m_current == 0)
        m_view.EnablePagerItem(kPagerPrev, false);
}

void ReportPageModel::NextPage() {
    if (!IsPaged())
        return;
    int pages = GetPageCount();
    // Fills up a short first page: with a total and an append position of 5 and 20 rows to a page,
    // it adds 15 rows. The count in i ends the loop even if AddRow returns -1 and the append
    // position stands still.
    if (m_current == 0 && m_total < m_pageSize)
        for (int i = m_total; i < m_pageSize && m_appendPos < m_pageSize; ++i)
            AddRow();
    if (m_current < pages - 1) {
        m_view.EnablePagerItem(kPagerPrev, true);
        ++m_current;
        if (IsPageLoaded(m_current)) {
            m_view.RedrawList();
        } else {
            // Set before the request, when m_current already names the new page; the real answer
            // replaces it afterwards.
            m_ready = true;
            if (m_view.RequestPage(m_current, m_pageSize))
                m_appendPos = 0;
            m_ready = m_view.IsPageRequested(m_current);
            ShowRequested();
        }
        ShowPageLabel();
    } else if (m_view.RequestPage(m_current + 1, m_pageSize)) {
        // The server has a page beyond the ones counted so far: turn to it.
        ++m_current;
        // With 3 counted pages, turning to page index 3 raises the count to 4. That also raises
        // the flag count, so the new page no longer passes as loaded.
        SetPageCount(std::max(pages, m_current + 1));
        m_appendPos = 0;
        m_view.EnablePagerItem(kPagerPrev, true);
        m_ready = m_view.IsPageRequested(m_current);
        ShowPageLabel();
        ShowRequested();
        // The check at the end uses the old page count and would switch the next arrow off, so
        // this branch leaves before it.
        return;
    } else {
        m_view.EnablePagerItem(kPagerNext, false);
        ShowPageLabel();
        m_view.RedrawList();
    }
    // Runs after ShowPageLabel and the request, so the last counted page ends with the arrow off
    // even if rows added meanwhile switched it on.
    if (m_current >= pages - 1)
        m_view.EnablePagerItem(kPagerNext, false);
}

void ReportPageModel::Command(int command, int value) {
    int pages = GetPageCount();
    switch (command) {
    case kPagerCmdFirst:
        FirstPage();
        return;
    case kPagerCmdPrevious:
        PreviousPage();
        return;
    case kPagerCmdNext:
        NextPage();
        return;
    case kPagerCmdLast:
        GoToPage(pages - 1);
        return;
    case kPagerCmdJump:
        // People count pages from 1 and the model from 0: a jump to 3 goes to page index 2.
        // Numbers out of range are ignored.
        if (value >= 1 && value <= pages)
            GoToPage(value - 1);
        return;
    default:
        return;
    }
}

// row counts from the top of the current page, and so does the result: on page 1 with 20 rows to a
// page, row 5 stands for absolute row 25 and the answer is 5.
int ReportPageModel::SelectRow(int row) {
    if (row < 0)
        return -1;
    int64_t absolute = row + (IsPaged() ? static_cast<int64_t>(m_pageSize) * m_current : 0);
    if (absolute >= m_total)
        absolute = -1;
    if (IsPaged() && absolute > 0 && absolute % m_pageSize == 0)
        Command(kPagerCmdNext, 0);
    return IsPaged() ? row % m_pageSize : row;
}

}  // namespace widgets
