/*
 * Checks the layout arithmetic of a tab strip: tab widths and starts, hit tests, selection and
 * horizontal scrolling. The tests hand in natural widths as numbers, so no font or window is
 * involved. Inserting and deleting change the widths, from which starts, hits and scroll limits
 * follow. Calls that scroll a tab into view also need the width of the visible strip.
 */
#include "widgets/TabStrip.h"

#include "tests/support/Doctest.h"

namespace {

TabStrip::Tab MakeTab(const char16_t* text, int px, bool visible = true) {
    TabStrip::Tab t;
    t.text = text;
    t.tip = text;
    t.naturalPx = px;
    t.visible = visible;
    return t;
}

// Widths grow by one pixel per tab, so a width attached to the wrong index shows up. Equal widths
// are switched off, as they would level these differences out.
TabStrip Strip(int count, int px) {
    TabStrip s;
    s.equalWidths = false;
    for (int i = 0; i < count; ++i) s.Insert(i, MakeTab(u"t", px + i));
    return s;
}

}  // namespace

TEST_CASE("tabs insert only within 0..count") {
    TabStrip s;
    CHECK(s.Insert(1, MakeTab(u"a", 50)) == -1);
    CHECK(s.Insert(0, MakeTab(u"a", 50)) == 0);
    CHECK(s.Selected() == 0);  // the first tab becomes selected
    CHECK(s.Insert(1, MakeTab(u"b", 50)) == 1);
    CHECK(s.Insert(3, MakeTab(u"c", 50)) == -1);
    CHECK(s.Insert(-1, MakeTab(u"c", 50)) == -1);
    CHECK(s.Insert(2, MakeTab(u"c", 50)) == 2);
    CHECK(s.Count() == 3);
    CHECK(s.At(2).text == u"c");
    CHECK(s.Selected() == 0);
}

TEST_CASE("more than 128 tabs fit") {
    // the strip once kept its widths in a fixed table of 128 and wrote past it
    TabStrip s = Strip(200, 10);
    CHECK(s.Count() == 200);
    CHECK(s.WidthPx(199) == 209);
    // The start is the sum of the widths before it, 10 + 11 + ... + 208.
    CHECK(s.StartPx(199) == 199 * 10 + 199 * 198 / 2);
}

TEST_CASE("an invisible tab takes no space, also with equal widths") {
    TabStrip s;
    s.Insert(0, MakeTab(u"a", 60));
    s.Insert(1, MakeTab(u"hidden", 90, false));
    s.Insert(2, MakeTab(u"b", 40));
    CHECK(s.WidthPx(1) == 0);
    CHECK(s.WidthPx(0) == 60);  // the widest visible tab, not the hidden one
    CHECK(s.WidthPx(2) == 60);
    CHECK(s.TotalPx() == 120);
    TabMetrics m;
    // The first tab ends at 60 and the hidden one adds nothing, so 61 is already in the third. A
    // null part pointer is accepted.
    CHECK(s.HitTest(61, m, nullptr) == 2);
}

TEST_CASE("deleting shifts the widths and keeps the selection on its tab") {
    // deleting once left the widths of the following tabs in place, so each took its neighbour's
    TabStrip s = Strip(4, 50);  // widths 50 51 52 53
    // The view of 1000 pixels is wider than the strip, so scrolling plays no part here.
    s.Select(3, 1000);
    REQUIRE(s.Delete(1));
    CHECK(s.WidthPx(1) == 52);
    CHECK(s.WidthPx(2) == 53);
    CHECK(s.TotalPx() == 155);
    // The selected tab moved from index 3 to 2 because a tab before it was deleted.
    CHECK(s.Selected() == 2);
    REQUIRE(s.Delete(2));
    CHECK(s.Selected() == -1);  // the selected tab went: none is selected
    CHECK_FALSE(s.Delete(5));
    CHECK(s.Count() == 2);
}

TEST_CASE("hit tests tell tab, close image and icon apart") {
    TabStrip s = Strip(3, 100);  // 0..100, 100..201, 201..303
    TabMetrics m;
    m.closeSizePx = 12;
    m.iconWidthPx = 16;
    struct Row { int x; int tab; TabHitPart part; };
    // Within the first tab, 5 falls on the icon at the left and 95 on the 12-pixel close image at
    // the right. Coordinate 0 hits no tab.
    const Row rows[] = {
        {0, -1, TabHitPart::Tab}, {50, 0, TabHitPart::Tab},  {5, 0, TabHitPart::Icon},
        {95, 0, TabHitPart::Close}, {150, 1, TabHitPart::Tab}, {400, -1, TabHitPart::Tab},
    };
    for (const Row& r : rows) {
        CAPTURE(r.x);
        TabHitPart part;
        CHECK(s.HitTest(r.x, m, &part) == r.tab);
        // The part is compared only when a tab was hit, so a miss leaves it without a checked
        // value.
        if (r.tab >= 0) CHECK(part == r.part);
    }
}

TEST_CASE("selecting scrolls the tab into view and the arrows follow the overflow") {
    TabStrip s = Strip(6, 100);  // 615 px in all
    CHECK_FALSE(s.CanScrollLeft());
    CHECK(s.CanScrollRight(300));
    CHECK_FALSE(s.CanScrollRight(700));
    s.Select(5, 300);
    RECT r;
    REQUIRE(s.ItemRect(5, 30, 0, &r));
    // The tab is moved just far enough for its right edge to meet the view's edge.
    CHECK(r.right == 300);
    CHECK(s.CanScrollLeft());
    s.Select(0, 300);
    REQUIRE(s.ItemRect(0, 30, 0, &r));
    CHECK(r.left == 0);
    s.ResetScroll();
    s.ScrollRight(300);
    // One step goes to the start of the next tab: widths 100 and 101 give 100, then 201.
    CHECK(s.ScrollPx() == 100);
    s.ScrollRight(300);
    CHECK(s.ScrollPx() == 201);
    s.ScrollLeft();
    CHECK(s.ScrollPx() == 100);
    s.ScrollLeft();
    CHECK(s.ScrollPx() == 0);
    for (int i = 0; i < 10; ++i) s.ScrollRight(300);
    // The limit is 317, so the step after the tab start at 303 stops short of 406.
    CHECK(s.ScrollPx() == 615 + 2 - 300);  // never past the last tab
    CHECK_FALSE(s.CanScrollRight(300));
}

TEST_CASE("tab width adds its parts to the text") {
    TabMetrics m;
    m.stripHeightPx = 30;
    CHECK(TabWidthPx(m, 40) == 56);
    m.compact = false;
    m.closeSizePx = 15;
    m.iconWidthPx = 16;
    // The sum is 106, against 56 for the compact strip without close image and icon.
    CHECK(TabWidthPx(m, 40) == 56 + 15 + 17 + 18);
}
