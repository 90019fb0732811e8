#pragma once
// Rows and paging of the report page, apart from its windows. The page window implements
// ReportPageView (its pager bars, its list and its subclass's page requests); tests
// implement it with a recorder.
#include "widgets/ReportCell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace widgets {

// Pager bar items.
constexpr int kPagerLast = 4005;
constexpr int kPagerNext = 4006;
constexpr int kPagerPrev = 4007;
constexpr int kPagerFirst = 4008;
constexpr int kPagerPageCount = 4009;
constexpr int kPagerJumpEnd = 4010;
constexpr int kPagerJumpEdit = 4011;
constexpr int kPagerJumpStart = 4012;
constexpr int kPagerRowsUnit = 4013;
constexpr int kPagerTotal = 4014;
constexpr int kPagerSelected = 4015;
constexpr int kPagerPageLabel = 4016;
constexpr int kPagerStatus = 4020;

enum PagerCommand : int {
    kPagerCmdFirst = 0,
    kPagerCmdPrevious = 1,
    kPagerCmdNext = 2,
    kPagerCmdLast = 3,
    kPagerCmdJump = 4,
    kPagerCmdSelection = 6,
};

constexpr int kDefaultPageSize = 50;

class ReportPageView {
public:
    virtual ~ReportPageView() = default;
    // True when the page exists and its rows are or will be supplied.
    virtual bool RequestPage(int page, int pageSize) = 0;
    // True when the page's rows are present now; false when they arrive later.
    virtual bool IsPageRequested(int page) = 0;
    virtual void EnablePagerItem(int id, bool on) = 0;
    virtual void SetPagerText(int id, const WCHAR* text) = 0;
    virtual void WidenNumberLabels(int px) = 0;
    virtual void RedrawList() = 0;
    virtual void UpdateSelection() = 0;
    virtual int ListItemCount() = 0;
    virtual void SetListItemCount(int count) = 0;
};

// The pager command of a pager bar item; -1 for items that command nothing.
int PagerCommandForItem(int id);

// The number typed into the jump box; -1 for anything that is not a plain number in int range.
int ParseJumpNumber(const WCHAR* text);

class ReportPageModel {
public:
    explicit ReportPageModel(ReportPageView& view) : m_view(view) {}

    // The page as Create leaves it: 50 rows a page, the first page pre-built, not loaded.
    void Created();
    void SetUnpaged() { m_pageSize = -1; }
    // Rows a page holds; set before the rows are added.
    void SetPageSize(int rows) {
        if (rows > 0) m_pageSize = rows;
    }
    bool IsPaged() const { return m_pageSize > 0; }
    int PageSize() const { return m_pageSize; }
    int CurrentPage() const { return m_current; }
    int Total() const { return m_total; }
    bool Ready() const { return m_ready; }
    int AppendPosition() const { return m_appendPos; }

    void SetColumnCount(int count);
    int ColumnCount() const { return m_columnCount; }

    int AddRow();
    int DeleteRow(int row);
    void AllocRow(int row);
    bool HasRow(int row) const { return m_rows.count(row) != 0; }
    size_t BuiltRowCount() const { return m_rows.size(); }

    std::u16string GetItemText(int row, int column) const;
    const ReportCell* Cell(int row, int column) const;
    // Text for the list: only rows below the total are shown.
    const ReportCell* DisplayCell(int listItem, int column) const;
    void SetFirstColumnText(int row, const WCHAR* text);
    void SetItemText(int row, int column, const WCHAR* text);
    void SetItemData(int row, void* data);
    void* GetItemData(int row) const;

    void SetTotalCount(int n);
    void SetPageCount(int n);
    int GetPageCount() const;
    bool IsPageLoaded(int page) const;
    int AbsoluteRow(int listItem) const;

    void RefreshPage();
    void Command(int command, int value);
    // The list row to focus for a row of the current page; turns to the next page when the
    // row starts it.
    int SelectRow(int row);

private:
    using Row = std::vector<std::unique_ptr<ReportCell>>;
    Row& BuildRow(int row);
    Row* FindRow(int row);
    const Row* FindRow(int row) const;
    bool SlotExists(int row) const;
    void ShowPageLabel();
    void GoToPage(int target);
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void ShowRequested();
    void SetNumberText(int id, const WCHAR* format, int value);

    ReportPageView& m_view;
    std::map<int, Row> m_rows;          // built rows only: a huge page count costs nothing
    int64_t m_slots = 0;                // rows that may be built without growing
    int m_flagCount = 0;                // pages beyond the flags count as loaded
    std::set<int> m_loadedPages;
    int m_columnCount = 0;
    int m_pageSize = 100;
    int m_current = 0;
    int m_total = 0;
    int m_appendPos = 0;
    bool m_ready = false;
    bool m_created = false;
    bool m_widenOnce = true;
};

}  // namespace widgets
