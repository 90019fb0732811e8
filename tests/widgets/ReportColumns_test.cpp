/*
 * Checks the number work behind a report list, with no window involved. Given widths become
 * percentages, and these become pixels for the current client width, with column 0 absorbing
 * whatever rounding leaves over. Other cases cover the resize limits, hit testing and the ticks,
 * which are stored by row number and must be shifted with each insertion and deletion.
 */
#include "widgets/ReportColumns.h"
#include "widgets/RowTicks.h"
#include "tests/support/Doctest.h"

#include <initializer_list>

using namespace widgets;

TEST_CASE("proportional column percentages and widths") {
    int widths[] = {100, 100, 200};
    auto percent = ColumnPercents(widths, 3);
    REQUIRE(percent.size() == 3);
    CHECK(percent[1] == 25);
    CHECK(percent[2] == 50);
    CHECK(percent[0] == 25);
    auto px = ProportionalWidths(401, percent);
    // 25% of 401 is 100.25 and 50% is 200.5; both are cut, and column 0 gets 401 - 300 = 101.
    CHECK(px[1] == 100);
    CHECK(px[2] == 200);
    CHECK(px[0] == 101);             // column 0 takes the rounding rest

    auto equal = ColumnPercents(nullptr, 3);
    CHECK(equal[1] == 33);
    // 100 - 33 - 33 leaves 34.
    CHECK(equal[0] == 34);
    int zeros[] = {0, 0, 0};         // all-zero widths divided by zero
    CHECK(ColumnPercents(zeros, 3)[1] == 33);
}

TEST_CASE("more than 256 columns are refused") {
    // The column tables hold 256 entries; a 257th wrote past them.
    CHECK(ColumnPercents(nullptr, 256).size() == 256);
    CHECK(ColumnPercents(nullptr, 257).empty());
    CHECK(FixedWidths(1000, nullptr, 257).empty());
    CHECK(ColumnPercents(nullptr, 0).empty());
}

TEST_CASE("fixed widths and the first size") {
    int widths[] = {50, 80, 70};
    auto w = FixedWidths(400, widths, 3);
    // Column 0 ignores its own 50 and fills the row: 400 - 80 - 70 = 250.
    CHECK(w == std::vector<int>{250, 80, 70});
    auto first = FirstSizeWidths(600, {100, 100, 200});
    CHECK(first == std::vector<int>{150, 150, 300});
    // Without any proportions to keep, the width is shared equally.
    auto zero = FirstSizeWidths(90, {0, 0, 0});
    CHECK(zero == std::vector<int>{30, 30, 30});
}

TEST_CASE("only columns before the last two may be resized; shrinking gives the last column room") {
    struct Row { int column; int count; bool allowed; };
    for (Row r : {Row{0, 4, true}, Row{1, 4, true}, Row{2, 4, false}, Row{3, 4, false},
                  Row{0, 2, false}, Row{0, 1, false}, Row{-1, 4, false}}) {
        CAPTURE(r.column);
        CAPTURE(r.count);
        CHECK(ColumnResizeAllowed(r.column, r.count) == r.allowed);
    }
    CHECK(LastColumnGrowth(120, 90) == 30);
    // A column that grew yields 0, not -30.
    CHECK(LastColumnGrowth(90, 120) == 0);
}

TEST_CASE("row heights") {
    CHECK(ReportRowHeight(20, 2, 2, false) == 44);
    // The last argument adds one pixel.
    CHECK(ReportRowHeight(20, 2, 2, true) == 45);
    CHECK(ReportRowHeight(24, 0, 1, false) == 24);
}

TEST_CASE("check box rectangle and column under a point") {
    RECT box = RowCheckBoxRect(RECT{10, 100, 300, 124});
    // The box is 12 pixels square and centred vertically: 100 + (24 - 12) / 2 = 106.
    CHECK(box.left == 10);
    CHECK(box.right == 22);
    CHECK(box.top == 106);
    CHECK(box.bottom == 118);
    RECT thin = RowCheckBoxRect(RECT{0, 0, 50, 10});
    // A row too low for 12 pixels shrinks the box, keeping one pixel free above and below.
    CHECK(thin.top == 1);
    CHECK(thin.bottom == 9);
    std::vector<int> widths{100, 50, 80};
    CHECK(ColumnAtX(0, widths) == 0);
    CHECK(ColumnAtX(99, widths) == 0);
    CHECK(ColumnAtX(100, widths) == 1);
    // The widths add up to 230, so 229 is the last pixel inside and 230 belongs to no column.
    CHECK(ColumnAtX(229, widths) == 2);
    CHECK(ColumnAtX(230, widths) == -1);
}

TEST_CASE("ticks follow their rows when rows are inserted and deleted") {
    // Ticks were kept by position: after a delete they sat on the next rows.
    RowTicks ticks;
    // SetChecked returns the state before the call, which the repeated call shows.
    CHECK(ticks.SetChecked(2, true) == 0);
    CHECK(ticks.SetChecked(2, true) == 1);
    CHECK(ticks.SetChecked(5, true) == 0);
    ticks.RowDeleted(0);               // rows 2 and 5 are now 1 and 4
    CHECK(ticks.IsChecked(1));
    CHECK(ticks.IsChecked(4));
    CHECK_FALSE(ticks.IsChecked(2));
    CHECK_FALSE(ticks.IsChecked(5));
    ticks.RowInserted(3);              // row 4 moves to 5; row 1 stays
    CHECK(ticks.IsChecked(1));
    CHECK(ticks.IsChecked(5));
    CHECK_FALSE(ticks.IsChecked(4));
    ticks.RowDeleted(1);               // the ticked row itself goes
    // The tick on row 5 moved up to 4 as row 1 vanished.
    CHECK(ticks.Rows() == std::vector<int>{4});
    CHECK(ticks.SetChecked(4, false) == 1);
    CHECK(ticks.SetChecked(4, false) == 0);
}
