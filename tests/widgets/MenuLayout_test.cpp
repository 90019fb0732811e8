/*
 * Checks the menu arithmetic without opening a menu: item ids become a list of plans, and each
 * plan decides its item's frame lines and its row offset in the side band. Id 0 stands for a
 * separator.
 */
#include "widgets/MenuLayout.h"

#include "tests/support/Doctest.h"

TEST_CASE("menu items know their place and separators measure 7 px") {
    struct Row { std::vector<UINT> ids; int pos; bool first, last; };
    const Row rows[] = {
        {{10}, 0, true, true},  // one item: framed on all sides
        {{10, 0, 11}, 0, true, false},
        {{10, 0, 11}, 1, false, false},
        {{10, 0, 11}, 2, false, true},
    };
    for (const Row& r : rows) {
        CAPTURE(r.ids.size());
        CAPTURE(r.pos);
        std::vector<MenuItemPlan> plans = PlanMenuItems(r.ids, false, kMenuTextHeightPx);
        MenuFrameLines f = MenuItemFrame(plans[r.pos]);
        CHECK(f.top == r.first);
        CHECK(f.bottom == r.last);
        // Planned without a side band, so the offset stays at -1.
        CHECK(plans[r.pos].topOffsetPx == -1);
    }
    CHECK(MeasureMenuItem(true, 0, 15, 0).cy == 7);
    SIZE item = MeasureMenuItem(false, 60, 15, 0);
    CHECK(item.cx == 80);
    CHECK(item.cy == 25);
    // 80 for the item, 20 for the band and 1 more pixel.
    CHECK(MeasureMenuItem(false, 60, 15, 20).cx == 101);  // the side band takes its own room
    CHECK(MeasureMenuItem(false, 60, 15, 0, true).cx == 80 + kMenuArrowPx);
}

TEST_CASE("side band slices line up with the items they are drawn beside") {
    std::vector<MenuItemPlan> plans = PlanMenuItems({10, 0, 11, 12}, true, 15);
    CHECK(plans[3].topOffsetPx == 0);
    CHECK(plans[2].topOffsetPx == 25);
    CHECK(plans[1].topOffsetPx == 50);
    // Offsets count up from the bottom: two items of 25 and a separator of 7 lie below.
    CHECK(plans[0].topOffsetPx == 57);
    // a 100 px band: the last item takes its bottom 25 rows, the first starts at row 18
    CHECK(SideBandSourceRow(100, 25, 0) == 75);
    CHECK(SideBandSourceRow(100, 25, 57) == 18);
    // 40 - 57 - 25 is negative, so the row stops at 0.
    CHECK(SideBandSourceRow(40, 25, 57) == 0);
}
