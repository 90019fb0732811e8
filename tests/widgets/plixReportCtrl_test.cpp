/*
 * Tests a report list with its own header: row heights, column resizing, check boxes, sort arrow
 * and dragging a row out. The fixture creates a list with up to four columns on a host that
 * records notification codes. Header actions are played as mouse messages and the results are read
 * from the public fields of the header and from the list. Display flags are set on the fields
 * directly, so a test sets them before the rows, the redraw or the call that has to take them into
 * account.
 */
#include "widgets/plixReportCtrl.h"
#include "widgets/DragBlock.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/support/Doctest.h"
#include "tests/support/DropTarget.h"

#include <string>
#include <vector>

namespace {

// A parent window that records the notifications its children send.
class NotifyHost : public CWnd {
public:
    std::vector<int> codes;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
        // Notification codes are negative numbers stored in an unsigned field; the cast lets them
        // be compared as int.
        codes.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lp)->code));
        // The base class must still be called, as MFC hands a notification back to the child that
        // sent it from there. The drag test depends on this path.
        return CWnd::OnNotify(wp, lp, result);
    }
    bool Make(int x, int y, int w, int h) {
        return CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(GRAY_BRUSH)), L"host",
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + w, y + h),
                        CWnd::FromHandle(liststest::Stage()), 0);
    }
};

struct ListFixture {
    NotifyHost host;
    plixReportCtrl list;
    // At most 4 columns, because the arrays of names and widths below have four entries. Together
    // they fill the list width of 400.
    explicit ListFixture(int columns = 4) {
        liststest::EnsureTestSkin();
        REQUIRE(host.Make(20, 20, 420, 260));
        REQUIRE(list.Create(CRect(0, 0, 400, 240), &host));
        const wchar_t* names[] = {L"名称", L"类型", L"时间", L"状态"};
        int widths[] = {100, 100, 100, 100};
        REQUIRE(list.SetColumns(names, widths, columns) == 1);
        liststest::PumpPending();
    }
    ~ListFixture() { host.DestroyWindow(); }
    // Expects an empty list, as rows are inserted from index 0 and the number in the text is then
    // the row index. The last column alternates, so neighbouring rows differ.
    void AddRows(int n) {
        for (int i = 0; i < n; ++i) {
            WCHAR text[32];
            ::wsprintfW(text, L"摄像机 %d", i);
            list.InsertItem(i, text);
            list.SetItemText(i, 1, L"球机");
            list.SetItemText(i, 2, L"2026-12-12 11:20");
            list.SetItemText(i, 3, i % 2 ? L"在线" : L"离线");
        }
    }
    int RowHeight() {
        CRect r;
        list.GetItemRect(0, &r, LVIR_BOUNDS);
        return r.Height();
    }
    std::vector<int> Widths() {
        std::vector<int> w;
        // The count is taken from the header, so the result shows the columns that are really
        // there.
        for (int i = 0; i < list.m_header.GetItemCount(); ++i)
            w.push_back(list.GetColumnWidth(i));
        return w;
    }
    // Drags the header divider at x by dx, as a mouse would.
    void DragDivider(int x, int dx) {
        CRect item;
        list.m_header.GetItemRect(0, &item);
        int y = item.Height() / 2;
        // Down, move and up are sent in the order of a real drag. The y is the middle of the
        // header, so only x decides which divider is caught.
        list.m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        list.m_header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y));
        list.m_header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y));
        liststest::PumpPending();
    }
};

}  // namespace

TEST_CASE("report list: more than 256 columns are refused") {
    ListFixture f;
    // One more than the limit is refused with 0 and must leave the four earlier columns in place.
    CHECK(f.list.SetColumns(nullptr, nullptr, 257) == 0);
    CHECK(f.list.m_header.GetItemCount() == 4);
}

TEST_CASE("report list: double-line rows are 44 pixels, 45 with grid lines") {
    ListFixture f;
    f.AddRows(3);
    f.list.SetDoubleLineRows();
    CHECK(f.RowHeight() == 44);
    f.list.m_showGridLines = 1;
    // The height is set again after the flag changes, as the extra pixel for the grid line is
    // worked into the row height.
    f.list.SetDoubleLineRows();
    CHECK(f.RowHeight() == 45);
    f.list.m_showGridLines = 0;
    f.list.SetLineHeight(30);
    // The height given is for one line: 30 and 2 more make 32, and two lines make a row of 64.
    CHECK(f.RowHeight() == (30 + 2) * 2);
}

TEST_CASE("report list: the last two columns cannot be resized, shrinking a column widens the last") {
    ListFixture f;
    f.AddRows(2);
    std::vector<int> before = f.Widths();
    REQUIRE(before.size() == 4);
    int sum = before[0] + before[1] + before[2] + before[3];
    // With four columns of 100 the press lands at x 299, just inside the right edge of the third
    // column, and the move would end at 269.
    f.DragDivider(before[0] + before[1] + before[2] - 1, -30);   // third column: refused
    CHECK(f.Widths() == before);
    f.DragDivider(sum - 1, -30);                                  // last column: refused
    CHECK(f.Widths() == before);
    // Pressed at 99 and released at 69, the first column goes from 100 to 70 and the last from 100
    // to 130. The total stays 400, so no gap opens at the right.
    f.DragDivider(before[0] - 1, -30);                            // first column gives 30
    std::vector<int> after = f.Widths();
    CHECK(after[0] == before[0] - 30);
    CHECK(after[3] == before[3] + 30);
    CHECK(after[1] == before[1]);
}

TEST_CASE("report list: check-all ticks every row and unticking one clears it") {
    ListFixture f;
    f.list.m_showCheckBoxes = 1;
    f.list.m_header.m_showCheckAll = 1;
    f.AddRows(4);
    // The header is painted before its box rectangle is read, and the REQUIRE below stops the test
    // if the box is still empty, as the click would then have no target.
    f.list.m_header.RedrawWindow();
    liststest::PumpPending();
    RECT box = f.list.m_header.m_checkAllBox;
    REQUIRE(box.right > box.left);
    f.list.m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left + 3, (box.top + box.bottom) / 2));
    f.list.m_header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(box.left + 3, (box.top + box.bottom) / 2));
    CHECK(f.list.m_header.m_checkAll == 1);
    for (int i = 0; i < 4; ++i) {
        CAPTURE(i);
        CHECK(f.list.IsItemChecked(i));
    }
    CRect row;
    f.list.GetItemRect(2, &row, LVIR_BOUNDS);
    // Five pixels from the left edge of the row is where its check box is clicked. Clearing one
    // row must also reset the header, since not every row is ticked any more.
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 5, row.CenterPoint().y));
    f.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 5, row.CenterPoint().y));
    CHECK_FALSE(f.list.IsItemChecked(2));
    CHECK(f.list.m_header.m_checkAll == 0);
}

TEST_CASE("report list: ticks stay with their rows when rows are deleted and inserted") {
    // The ticks were kept by position: a delete moved them onto the following rows.
    ListFixture f;
    f.list.m_showCheckBoxes = 1;
    f.AddRows(5);
    f.list.SetItemChecked(1, true);
    f.list.SetItemChecked(3, true);
    // Ticks on rows 1 and 3 must now be found at 0 and 2, while the rows at 1 and 3, formerly 2
    // and 4, stay clear.
    f.list.DeleteItem(0);
    CHECK(f.list.GetItemText(0, 0) == L"摄像机 1");
    CHECK(f.list.IsItemChecked(0));
    CHECK(f.list.IsItemChecked(2));
    CHECK_FALSE(f.list.IsItemChecked(1));
    CHECK_FALSE(f.list.IsItemChecked(3));
    // Inserting at the front moves every row down by one, so the ticks return to 1 and 3 and the
    // new row has none.
    f.list.InsertItem(0, L"新");
    CHECK(f.list.IsItemChecked(1));
    CHECK(f.list.IsItemChecked(3));
    CHECK(f.list.CheckedRows().size() == 2);
    f.list.DeleteAllItems();
    CHECK(f.list.CheckedRows().empty());
}

TEST_CASE("report list: sort arrow alternates on the sorted column, another column starts ascending") {
    ListFixture f;
    f.list.m_header.m_showSortArrow = 1;
    f.AddRows(2);
    // Clicks the header near its top. With columns of 100 pixels, x 150 is the middle of column 1
    // and x 50 the middle of column 0, well away from the dividers.
    auto click = [&](int x) {
        f.list.m_header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        f.list.m_header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
    };
    click(150);
    CHECK(f.list.m_header.m_sortedColumn == 1);
    CHECK(f.list.m_header.m_ascending == 1);
    click(150);
    CHECK(f.list.m_header.m_ascending == 0);
    click(50);
    CHECK(f.list.m_header.m_sortedColumn == 0);
    CHECK(f.list.m_header.m_ascending == 1);
}

TEST_CASE("report list: the focused row drags as a LIST: block and the parent hears of the copy") {
    ListFixture f;
    f.AddRows(3);
    // Row 1 gets an empty name on purpose: its block is then expected to carry the row index, as
    // in LIST:1.
    f.list.SetItemText(1, 0, L"");
    CWnd target;
    REQUIRE(target.CreateEx(0, AfxRegisterWndClass(0), L"drop", WS_CHILD | WS_VISIBLE,
                            CRect(600, 400, 700, 480), CWnd::FromHandle(liststest::Stage()), 0));
    testsupport::DropTarget drop;
    REQUIRE(SUCCEEDED(::RegisterDragDrop(target.m_hWnd, &drop)));
    ::SetCursorPos(650, 440);
    struct Row { int row; const char* text; };
    for (Row r : {Row{0, "LIST:\xc9\xe3\xcf\xf1\xbb\xfa 0"}, Row{1, "LIST:1"}}) {
        CAPTURE(r.row);
        drop.bytes.clear();
        f.host.codes.clear();
        f.list.SetItemState(r.row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        // The start of the drag is faked by sending the host the notification a list view would
        // send. The window handle and id in the header must be those of the list, so that the
        // message finds its way back to it.
        NMLISTVIEW nm{};
        nm.hdr = {f.list.m_hWnd, kReportListId, static_cast<UINT>(LVN_BEGINDRAG)};
        nm.iItem = r.row;
        f.host.SendMessage(WM_NOTIFY, kReportListId, reinterpret_cast<LPARAM>(&nm));
        // The block has a fixed size whatever the length of the text. The first byte is 2 and the
        // text starts at offset 4, ended by a zero byte, which the std::string below needs to find
        // its end.
        REQUIRE(drop.bytes.size() == widgets::kDragBlockBytes);
        CHECK(drop.bytes[0] == 2);
        CHECK(std::string(reinterpret_cast<const char*>(drop.bytes.data() + 4)) == r.text);
        // Other notifications may arrive during the drag, so the code is searched for among all
        // those recorded since the clear, not expected at a fixed place.
        bool delivered = false;
        for (int c : f.host.codes)
            delivered |= c == NM_REPORT_DRAG_DELIVERED;
        CHECK(delivered);
    }
    ::RevokeDragDrop(target.m_hWnd);
    // The drop target is withdrawn before its window is destroyed, and before the local object it
    // points to goes out of scope.
    target.DestroyWindow();
}

TEST_CASE("report list screenshot: header, check boxes, sort arrow") {
    ListFixture f;
    f.list.m_showCheckBoxes = 1;
    f.list.m_header.m_showCheckAll = 1;
    f.list.m_header.m_showSortArrow = 1;
    // The sort state is set directly instead of by clicks, so the picture doesn't depend on the
    // click handling.
    f.list.m_header.m_sortedColumn = 2;
    f.list.m_header.m_ascending = 1;
    f.AddRows(6);
    f.list.SetItemChecked(1, true);
    f.list.SetItemChecked(4, true);
    // Row 1 is only ticked, row 2 only selected, and row 4 ticked, selected and focused, so one
    // picture shows the states alone and combined.
    f.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    f.list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    f.host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    liststest::PumpPending();
    CRect r;
    f.host.GetWindowRect(&r);
    CHECK(liststest::SaveScreen("report_list", r));
}
