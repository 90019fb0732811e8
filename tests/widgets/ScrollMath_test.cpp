/*
 * Checks the pixel arithmetic of two kinds of scroll bar with plain numbers, so no window is
 * created. A thumb span computed from bar length and scroll state is the input for hit tests and
 * drags, which turn a mouse coordinate back into a part or a scroll position. Most cases are
 * tables of rows, with the row's name captured so that a failure tells which one broke. The cases
 * centre on clamping and on divisors that can reach zero.
 */
#include "widgets/ScrollMath.h"
#include "tests/support/Doctest.h"

#include <initializer_list>

using namespace widgets;

TEST_CASE("container thumb size and position") {
    struct Row { const char* name; int bar; ScrollState s; int pos; bool present; int start; int length; };
    // The rows fit a track that starts at 15 and is 30 pixels shorter than the bar. With bar 130
    // the track is 100, so a page of 50 in a range of 100 gives length 50, and position 50 gives
    // start 65. For bar 530 the proportional length, 500 * 10 / 10000, is below one pixel and is
    // raised to 16.
    const Row rows[] = {
        {"half page at top", 130, {0, 99, 50, 0}, 0, true, 15, 50},
        {"half page at end", 130, {0, 99, 50, 50}, 50, true, 65, 50},
        {"tiny page keeps a grabbable thumb", 530, {0, 9999, 10, 0}, 0, true, 15, 16},
        {"page covers the whole range", 130, {0, 9, 10, 0}, 0, true, 15, 100},
        {"inverted range", 130, {10, 0, 5, 0}, 0, false, 0, 0},
        {"no track left", 30, {0, 99, 10, 0}, 0, false, 0, 0},
        {"position past the end stays on the track", 130, {0, 99, 50, 500}, 500, true, 65, 50},
    };
    for (const Row& r : rows) {
        CAPTURE(r.name);
        ThumbSpan t = ContainThumb(r.bar, r.s, r.pos);
        CHECK(t.present == r.present);
        // Start and length have a meaning only for a present thumb, so the zeros in the other rows
        // are not compared.
        if (r.present) {
            CHECK(t.start == r.start);
            CHECK(t.length == r.length);
            CHECK(t.length >= 16);
        }
    }
}

TEST_CASE("container thumb drag survives every zero divisor") {
    // Each of these divided by zero: a thumb as long as its track, an empty range.
    struct Row { const char* name; ScrollState s; int bar; int thumb; int delta; bool moves; int pos; };
    // The first row has 100 - 50 = 50 free pixels for 50 positions, so a drag of 25 pixels moves
    // 25. The last three rows leave no free pixels or no positions, and the call must refuse them.
    const Row rows[] = {
        {"moves by range over free track", {0, 99, 50, 0}, 130, 50, 25, true, 25},
        {"clamped at the top", {0, 99, 50, 0}, 130, 50, -40, true, 0},
        {"clamped at the bottom", {0, 99, 50, 0}, 130, 50, 400, true, 50},
        {"thumb fills the track", {0, 9, 10, 0}, 130, 100, 10, false, 0},
        {"thumb longer than the track", {0, 9, 10, 0}, 60, 100, 10, false, 0},
        {"empty range", {5, 4, 0, 0}, 130, 20, 10, false, 0},
    };
    for (const Row& r : rows) {
        CAPTURE(r.name);
        // The start value lies outside the expected results, so a call that returns true without
        // writing a position is caught.
        int pos = -7;
        CHECK(ContainDragPosition(r.s, r.bar, r.thumb, r.delta, 0, &pos) == r.moves);
        if (r.moves)
            CHECK(pos == r.pos);
    }
}

TEST_CASE("horizontal list scroll by pointer refuses a limit of 0 or one wider than the bar") {
    int dx = 0;
    // The step is (230 - 30) / 10 = 20 pixels. A limit of 500 makes the same integer division 0,
    // which must be refused before it is used as a divisor.
    CHECK(ContainHorzScrollDx(122, 230, 10, 0, &dx));
    CHECK(dx == 5);
    CHECK_FALSE(ContainHorzScrollDx(122, 230, 0, 0, &dx));
    CHECK_FALSE(ContainHorzScrollDx(122, 230, 500, 0, &dx));   // (W - 30) / limit == 0
}

TEST_CASE("container bar layout by shown bars") {
    ContainLayout both = ContainBarLayout(200, 100, true, true);
    CHECK(both.vertical.left == 186);
    CHECK(both.vertical.bottom == 86);
    CHECK(both.horizontal.top == 86);
    CHECK(both.horizontal.right == 186);
    CHECK(both.inner.right == 186);
    CHECK(both.inner.bottom == 86);
    // Without the horizontal bar no corner is held back, so the vertical bar and the inner area
    // both reach the full height of 100 instead of 86.
    ContainLayout vert = ContainBarLayout(200, 100, true, false);
    CHECK(vert.vertical.bottom == 100);
    CHECK(vert.horizontal.right - vert.horizontal.left == 0);
    CHECK(vert.inner.bottom == 100);
}

TEST_CASE("skin bar thumb, hit test and drag") {
    struct Row { const char* name; int bar; ScrollState s; bool present; int start; int length; };
    // Here the arrows take 16 pixels at either end, so bar 132 has a track of 100 starting at 16.
    // Bar 40 leaves 8 pixels, less than the smallest thumb of 16, and so has no thumb.
    const Row rows[] = {
        {"top", 132, {0, 99, 10, 0}, true, 16, 16},
        {"page of half", 132, {0, 99, 50, 0}, true, 16, 50},
        {"end", 132, {0, 99, 50, 50}, true, 66, 50},
        {"page 0 has no thumb", 132, {0, 99, 0, 0}, false, 0, 0},
        {"min equals max", 132, {5, 5, 1, 5}, false, 0, 0},
        {"page covers the range (zero divisor)", 132, {0, 9, 10, 3}, true, 16, 100},
        {"thumb cannot fit", 40, {0, 99, 50, 0}, false, 0, 0},
        {"never under 16 px", 1032, {0, 1000000, 1, 0}, true, 16, 16},
    };
    for (const Row& r : rows) {
        CAPTURE(r.name);
        ThumbSpan t = SkinBarThumb(r.bar, r.s);
        CHECK(t.present == r.present);
        if (r.present) {
            CHECK(t.start == r.start);
            CHECK(t.length == r.length);
        }
    }
    ThumbSpan t = SkinBarThumb(132, {0, 99, 50, 0});
    struct Hit { int c; int part; };
    // Spans are half open. The thumb starts at 16 with length 50, so 65 is its last pixel and 66
    // already belongs to the track.
    for (Hit h : {Hit{-1, kPartNone}, Hit{0, kPartFirstArrow}, Hit{15, kPartFirstArrow},
                  Hit{16, kPartThumb}, Hit{65, kPartThumb}, Hit{66, kPartTrackAfter},
                  Hit{116, kPartSecondArrow}, Hit{131, kPartSecondArrow}, Hit{132, kPartNone}}) {
        CAPTURE(h.c);
        CHECK(SkinBarHitTest(h.c, 132, t) == h.part);
    }
    ThumbSpan later = SkinBarThumb(132, {0, 99, 50, 50});
    CHECK(SkinBarHitTest(20, 132, later) == kPartTrackBefore);

    int pos = -1;
    // The coordinate 41 lies 25 pixels past the thumb's start at 16, and 50 free pixels stand for
    // 50 positions, giving 25.
    CHECK(SkinBarDragPosition(16 + 25, 0, 132, t, {0, 99, 50, 0}, &pos));
    CHECK(pos == 25);
    CHECK(SkinBarDragPosition(500, 0, 132, t, {0, 99, 50, 0}, &pos));
    CHECK(pos == 50);
    ThumbSpan full = SkinBarThumb(132, {0, 9, 10, 0});
    CHECK_FALSE(SkinBarDragPosition(40, 0, 132, full, {0, 9, 10, 0}, &pos));
}
