/*
 * Checks the arithmetic behind a time ruler for recordings: zoom levels, tick spacing, the mapping
 * between pixels and times, scrolling and the marking of played stretches. A level fixes the
 * seconds per large unit, and the tick layout fixes the pixels per unit; together they convert a
 * time to a pixel and back. The view moves inside a fixed range as the user scrolls or as the play
 * time runs on. Times are whole seconds, either absolute or counted from the start of the range.
 */
#include "widgets/TimeScale.h"

#include "tests/support/Doctest.h"

#include <string>

namespace {

// The cast relies on WCHAR being 16 bits wide, as it is on Windows, and lets the text be compared
// with u"" literals.
std::u16string Text(const WCHAR* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

}  // namespace

TEST_CASE("automatic zoom level follows the span of the recordings") {
    struct Row { int64_t span; int level; };
    // A limit belongs to the lower level: 60 seconds still give level 0 and 61 give level 1. Spans
    // above 2073600 stay at level 12, however long they are.
    const Row rows[] = {
        {0, 0}, {60, 0}, {61, 1}, {120, 1}, {121, 2}, {3600, 5}, {3601, 6}, {86400, 9}, {86401, 10},
        {1036800, 10}, {1036801, 11}, {2073600, 11}, {2073601, 12}, {400000000, 12},
    };
    for (const Row& r : rows) {
        CAPTURE(r.span);
        CHECK(AutoZoomLevel(r.span) == r.level);
    }
}

TEST_CASE("scale commands map to their zoom levels and the menu texts name them") {
    // In the accepted cases the level is the command less 51001. Commands outside the valid band
    // give -1, even 51002, for which that subtraction would yield 1.
    CHECK(ScaleLevelFromCommand(51010) == 9);
    CHECK(ScaleLevelFromCommand(51011) == 10);  // no menu item, still a valid command
    CHECK(ScaleLevelFromCommand(51002) == -1);
    CHECK(ScaleLevelFromCommand(51014) == -1);
    for (const ScaleMenuItem& item : kScaleMenuItems) {
        CAPTURE(item.id);
        CHECK(ScaleLevelFromCommand(item.id) == item.level);
    }
    CHECK(Text(kScaleMenuItems[7].text) == u"大刻度=2小时");
    CHECK(SecondsPerUnit(9) == 7200);
}

TEST_CASE("tick layout keeps every step at least one pixel, however narrow the band") {
    struct Row { int band; int textW; int units; int step; };
    // The width w is the band less one pixel. A unit needs twice the text width, and ten steps
    // make a unit; both quotients are raised to at least 1. The last row also has a text width of
    // 0, which must not become a divisor.
    const Row rows[] = {
        {1000, 48, 10, 9},  // w 999: 999 / 96 = 10 units, 999 / 100 = 9 px a step
        {100, 48, 1, 9},    // 99 / 96 = 1
        {100, 60, 1, 9},    // a wide font would give 0 units
        {5, 48, 1, 1},      // 4 / 10 would give a 0-pixel step
        {0, 0, 1, 1},
    };
    for (const Row& r : rows) {
        CAPTURE(r.band);
        CAPTURE(r.textW);
        TickLayout t = ComputeTickLayout(r.band, r.textW);
        CHECK(t.unitCount == r.units);
        CHECK(t.stepPx == r.step);
        CHECK(t.pixelsPerUnit == 10 * r.step);
        // For band 5 one unit takes 10 pixels while only 4 are there, so a plain difference would
        // be negative.
        CHECK(t.marginPx >= 0);
    }
}

TEST_CASE("pixels and times map both ways") {
    // Field ppu is pixels per unit. At level 2 a unit is 60 seconds, so 30 seconds at 90 pixels a
    // unit give 45.
    struct Row { int level; int ppu; int64_t dt; int px; };
    const Row rows[] = {
        {2, 90, 60, 90}, {2, 90, 30, 45}, {2, 90, 0, 0}, {9, 100, 7200 * 3, 300}, {0, 50, 5, 25},
        {12, 80, 43200, 40},
    };
    const int64_t viewStart = 1700000000;
    for (const Row& r : rows) {
        CAPTURE(r.level);
        CAPTURE(r.dt);
        CHECK(TimeToPx(viewStart + r.dt, viewStart, r.level, r.ppu) == r.px);
        int64_t t = 0;
        REQUIRE(PxToTime(r.px, viewStart, r.level, r.ppu, &t));
        // The rows divide without a remainder, so the round trip is exact. Other times could lose
        // a fraction of a pixel.
        CHECK(t == viewStart + r.dt);
    }
    int64_t t = 0;
    // before the first paint no unit width is known: nothing may be picked (was a division by 0)
    CHECK_FALSE(PxToTime(10, viewStart, 2, 0, &t));
}

TEST_CASE("scrolling stops at the ends of the range") {
    RulerView v;
    v.level = 2;  // 60 s a unit
    v.rangeStart = 10000;
    v.rangeEnd = 20000;
    struct Row { int64_t viewStart; int64_t viewEnd; int units; bool moved; int64_t after; };
    // A step that would leave the range is refused whole, not shortened. The last row moves 3 * 60
    // = 180 seconds. Views that already stick out of the range, as 19000..20500 does, are refused
    // further movement outwards and are not corrected.
    const Row rows[] = {
        {12000, 13000, 1, true, 12060},   {12000, 13000, -1, true, 11940},
        {10000, 11000, -1, false, 10000}, {19000, 20000, 1, false, 19000},
        {19000, 20500, 1, false, 19000},  {9000, 10000, -2, false, 9000},
        {12000, 13000, 3, true, 12180},
    };
    for (const Row& r : rows) {
        CAPTURE(r.viewStart);
        CAPTURE(r.units);
        v.viewStart = r.viewStart;
        v.viewEnd = r.viewEnd;
        CHECK(v.ScrollUnits(r.units) == r.moved);
        CHECK(v.viewStart == r.after);
    }
    RulerView none;
    // A view of zero length has nothing to scroll.
    none.viewStart = none.viewEnd = 5000;
    CHECK_FALSE(none.ScrollUnits(1));
}

TEST_CASE("played intervals merge when they overlap or touch") {
    // In these played segments the end comes first and the start second, so {20, 10} means 10..20.
    // The start and end handed to the function are in the usual order.
    struct Row { std::vector<TimeSegment> before; int32_t start, end; std::vector<TimeSegment> after; };
    const Row rows[] = {
        {{}, 10, 20, {{20, 10}}},
        {{{20, 10}}, 15, 30, {{30, 10}}},
        {{{20, 10}}, 20, 25, {{25, 10}}},                       // touching
        {{{20, 10}}, 21, 25, {{20, 10}, {25, 21}}},             // a gap of one second
        {{{20, 10}}, 0, 40, {{40, 0}}},                         // covering it
        {{{20, 10}, {50, 40}}, 15, 45, {{50, 10}}},             // bridging two: one stretch
        {{{20, 10}, {50, 40}, {90, 80}}, 45, 60, {{20, 10}, {60, 40}, {90, 80}}},
    };
    for (const Row& r : rows) {
        CAPTURE(r.start);
        CAPTURE(r.end);
        std::vector<TimeSegment> played = r.before;
        // The list is changed in place and stays sorted by time. One new interval can swallow
        // several old ones: 15..45 joins 10..20 and 40..50 into 10..50.
        AddPlayedInterval(played, r.start, r.end);
        REQUIRE(played.size() == r.after.size());
        for (size_t i = 0; i < played.size(); ++i) {
            CAPTURE(i);
            CHECK(played[i].first == r.after[i].first);
            CHECK(played[i].second == r.after[i].second);
        }
    }
}

TEST_CASE("a play time that jumps more than 2 s starts a new played stretch") {
    RulerView v;
    v.level = 2;
    v.rangeStart = 100000;
    v.rangeEnd = 103600;
    v.viewStart = 100000;
    v.viewEnd = 100600;
    v.cursor = 100000;
    struct Row { int64_t time; bool closed; int32_t closedStart, closedEnd; int32_t nowStart, nowEnd; };
    // The rows are one continuous sequence, because the view keeps its cursor and open stretch
    // between calls; reordering them changes the results. The values are seconds from the range
    // start at 100000.
    const Row rows[] = {
        {100010, false, 0, 0, 10, 10},   // first time: the stretch starts here
        {100011, false, 0, 0, 10, 11},
        {100013, false, 0, 0, 10, 13},   // 2 s is no jump
        {100020, true, 10, 13, 20, 20},  // 7 s ahead: 10..13 closed
        {100021, false, 0, 0, 20, 21},
        {100005, true, 20, 21, 5, 5},    // back 16 s
    };
    for (const Row& r : rows) {
        CAPTURE(r.time);
        PlayStep s = FollowPlayTime(v, r.time);
        CHECK(s.closedInterval == r.closed);
        if (r.closed) {
            // Here the start comes first and the end second, the reverse of the segments in the
            // played list above.
            CHECK(s.closed.first == r.closedStart);
            CHECK(s.closed.second == r.closedEnd);
        }
        CHECK(s.playedNow);
        CHECK(s.now.first == r.nowStart);
        CHECK(s.now.second == r.nowEnd);
        CHECK_FALSE(s.paged);
    }
}

TEST_CASE("a play time past the view pages it, and a cursor past the range stops following") {
    RulerView v;
    v.level = 2;
    v.rangeStart = 100000;
    v.rangeEnd = 102000;
    v.viewStart = 100000;
    v.viewEnd = 100600;
    v.cursor = 100590;
    // Marks a stretch as already open, so this is not treated as the first play time.
    v.playedStart = 100000;
    PlayStep s = FollowPlayTime(v, 100601);
    CHECK(s.paged);
    // The new page begins where the old one ended and keeps its length of 600 seconds.
    CHECK(v.viewStart == 100600);
    CHECK(v.viewEnd == 101200);
    CHECK(v.cursor == 100601);

    // One second past the range end: the call must report a stop and leave the cursor where it is.
    v.cursor = 102001;
    s = FollowPlayTime(v, 102002);
    CHECK(s.stopped);
    CHECK_FALSE(s.playedNow);
    CHECK(v.cursor == 102001);
}

TEST_CASE("record segments are clipped to the band, not dropped when they start left of the view") {
    const int64_t range = 100000;
    // level 2, 60 px a unit: one pixel a second; view from range + 100, band 300 px
    std::vector<TimeSegment> records = {{0, 50}, {50, 150}, {200, 250}, {350, 600}, {500, 700}};
    // The band shows 100..400 in seconds from the range start. The first and last records lie
    // outside it and yield no span, while 350..600 is cut to 350..400, which is pixels 250..300.
    std::vector<PxSpan> spans = RecordSpans(records, range, range + 100, 2, 60, 300);
    REQUIRE(spans.size() == 3);
    CHECK(spans[0].leftPx == 0);   // 50..150 shows its visible part 100..150
    CHECK(spans[0].rightPx == 50);
    CHECK(spans[1].leftPx == 100);
    CHECK(spans[1].rightPx == 150);
    CHECK(spans[2].leftPx == 250);
    CHECK(spans[2].rightPx == 300);
}

TEST_CASE("times the C run time rejects format to nothing; clocks are zero-padded") {
    WCHAR buf[32];
    struct Row { int64_t t; bool ok; };
    // The refused times are one before the epoch and two beyond the year 3000, the end of what the
    // C run time converts.
    const Row rows[] = {{-1, false}, {40000000000LL, false}, {0x7fffffffffffffffLL, false},
                        {1700000045, true}};
    for (const Row& r : rows) {
        CAPTURE(r.t);
        CHECK(FormatRulerClock(r.t, buf, 32) == r.ok);
        // A refused time leaves an empty string, so a caller that ignores the result does not show
        // old buffer contents.
        CHECK((buf[0] == 0) == !r.ok);
        CHECK(FormatRulerDate(r.t, buf, 32) == r.ok);
    }
    REQUIRE(FormatRulerClock(1700000045, buf, 32));
    std::u16string clock = Text(buf);
    // Required rather than checked, because substr and the index below need the full length of
    // hh:mm:ss.
    REQUIRE(clock.size() == 8);
    CHECK(clock.substr(6) == u"05");  // local offsets are whole minutes: the seconds stay
    CHECK(clock[2] == u':');
}
