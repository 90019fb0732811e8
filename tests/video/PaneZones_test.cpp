// The pane's PTZ zones and speeds, the loading box, and the pop-out's key and cursor rules.
#include "video/PaneZones.h"
#include "video/PopOutRules.h"

#include "tests/support/Doctest.h"

using namespace video;

TEST_CASE("a pane is cut into three columns and rows, the middle one taking the remainder") {
    // Each outer part is a third rounded down and the middle takes what is left: 200 gives 66, 68
    // and 66. A width of 2 gives 0, 2 and 0, so the outer zones can be empty.
    struct Row {
        int width, height;
        int columns[3], rows[3];
    } rows[] = {
        {100, 100, {33, 34, 33}, {33, 34, 33}},
        {300, 200, {100, 100, 100}, {66, 68, 66}},
        {2, 1, {0, 2, 0}, {0, 1, 0}},
        {0, 0, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.width);
        CAPTURE(row.height);
        PaneZoneSet zones = MakePaneZones(row.width, row.height);
        // Zones are stored row by row. The first three entries give the column widths, and every
        // third entry from 0 gives the row heights.
        for (int i = 0; i < 3; ++i) {
            CHECK(zones[size_t(i)].rect.Width() == row.columns[i]);
            CHECK(zones[size_t(i * 3)].rect.Height() == row.rows[i]);
        }
        // A zone's code is its index plus one, which is why other tests look a zone up with code -
        // 1.
        for (int i = 0; i < 9; ++i)
            CHECK(zones[size_t(i)].code == i + 1);
    }
}

TEST_CASE("the speed is 100 at the pane's edge and falls towards the centre") {
    PaneZoneSet zones = MakePaneZones(300, 300);   // zones of 100 x 100
    // Left and upper zones count down from 100 at their outer edge; right and lower zones count up
    // from 0 at their inner edge. So x = 200 gives 0 and x = 299 gives 99. The corner and the
    // centre give no speed.
    struct Row {
        int x, y, zone, speed;
    } rows[] = {
        {150, 0, kZoneUp, 100},    {150, 99, kZoneUp, 1},      {150, 50, kZoneUp, 50},
        {0, 150, kZoneLeft, 100},  {99, 150, kZoneLeft, 1},    {299, 150, kZoneRight, 99},
        {200, 150, kZoneRight, 0}, {150, 299, kZoneDown, 99},  {150, 200, kZoneDown, 0},
        {150, 150, kZoneCentre, 0}, {0, 0, 1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.x);
        CAPTURE(row.y);
        int zone = ZoneAt(zones, CPoint(row.x, row.y));
        REQUIRE(zone == row.zone);
        CHECK(ZoneSpeed(zones[size_t(zone - 1)], CPoint(row.x, row.y)) == row.speed);
    }
    // The right edge is exclusive: in a pane 300 wide the last column is 299.
    CHECK(ZoneAt(zones, CPoint(300, 10)) == kZoneNone);
    CHECK(ZoneAt(zones, CPoint(-1, 10)) == kZoneNone);
}

TEST_CASE("zones of no size give no speed instead of dividing by zero") {
    // 2 / 3 rounds down to 0, so a speed taken as a share of the zone's size would divide by zero.
    PaneZoneSet zones = MakePaneZones(2, 2);   // the outer columns and rows are empty
    for (int code : {kZoneUp, kZoneLeft, kZoneRight, kZoneDown}) {
        CAPTURE(code);
        const PaneZone& z = zones[size_t(code - 1)];
        CHECK(ZoneSpeed(z, CPoint(z.rect.left, z.rect.top)) == 0);
    }
}

TEST_CASE("press, release and wheel values carry the speed and the zone") {
    // The speed goes into the high word: 100 in zone 2 is 0x640002. A release has 5 in the low
    // word whichever zone was pressed.
    CHECK(PtzPressValue(100, kZoneUp) == ((100u << 16) | 2u));
    CHECK(PtzReleaseValue(37) == ((37u << 16) | 5u));
    CHECK(PtzWheelValue(true, true) == ((10u << 16) | 10u));
    CHECK(PtzWheelValue(false, true) == ((10u << 16) | 12u));
    // The first argument chooses between 10 and 12; a false second argument sets the top bit as
    // well.
    CHECK(PtzWheelValue(true, false) == (0x80000000u | (10u << 16) | 10u));
}

TEST_CASE("the loading animation takes the largest centred 4:3 box") {
    CHECK(LoadingBox(400, 300) == CRect(0, 0, 400, 300));
    // The height is the limit: 300 x 4 / 3 is 400 wide, leaving 200 on either side. In the next
    // case the width is the limit, and 300 of the 600 rows are used, from 150 on.
    CHECK(LoadingBox(800, 300) == CRect(200, 0, 600, 300));
    CHECK(LoadingBox(400, 600) == CRect(0, 150, 400, 450));
    CHECK(LoadingBox(0, 0) == CRect(0, 0, 0, 0));
}

TEST_CASE("an idle pane's picture keeps its own size and shape, only ever scaled down") {
    // Stretched over the pane, the logo became an ellipse after a splitter drag.
    struct Row {
        int w, h;
        CRect box;
    } rows[] = {
        {800, 600, CRect(200, 150, 600, 450)},   // room enough: its own size, centred
        {200, 600, CRect(0, 225, 200, 375)},     // narrow: half size, still 4:3
        {800, 150, CRect(300, 0, 500, 150)},     // low: the same
        {0, 0, CRect(0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        CAPTURE(row.w);
        CAPTURE(row.h);
        CHECK(IdlePictureBox(CSize(400, 300), row.w, row.h) == row.box);
    }
}

TEST_CASE("pop-out keys: arrows steer, releases stop, 1-6 maximise") {
    struct Row {
        UINT key;
        bool pressed;
        // A released arrow gives the stop command, and a key that doesn't steer gives none.
        int command;
    } rows[] = {{VK_LEFT, true, kPtzCmdLeft}, {VK_UP, true, kPtzCmdUp},   {VK_RIGHT, true, kPtzCmdRight},
                {VK_DOWN, true, kPtzCmdDown}, {VK_DOWN, false, kPtzCmdStop}, {'A', true, kPtzCmdNone}};
    for (const Row& row : rows) {
        CAPTURE(row.key);
        CHECK(PtzCommandForKey(row.key, row.pressed) == row.command);
    }
    CHECK(MaximiseWindowForKey('1') == 0);
    CHECK(MaximiseWindowForKey('6') == 5);
    // The digits on either side of the range give -1, so a caller must test for that before using
    // the result as a window index.
    CHECK(MaximiseWindowForKey('7') == -1);
    CHECK(MaximiseWindowForKey('0') == -1);
}

TEST_CASE("a PTZ command repeated is sent once; a different one goes through") {
    PtzCommandGate gate;
    CHECK(gate.Pass(kPtzCmdLeft));
    CHECK_FALSE(gate.Pass(kPtzCmdLeft));       // key repeat
    // The gate compares with the last command it let through, so a stop in between lets the same
    // direction pass again.
    CHECK(gate.Pass(kPtzCmdStop));
    CHECK_FALSE(gate.Pass(kPtzCmdStop));
    CHECK(gate.Pass(kPtzCmdLeft));
    // "No command" is held back even though it differs from the last one sent.
    CHECK_FALSE(gate.Pass(kPtzCmdNone));
}

// The pop-out used to hide the cursor again every third tick while closing showed it once:
// ShowCursor counts, so the cursor stayed hidden after the window closed.
TEST_CASE("a maximised pop-out hides the cursor once and closing shows it once") {
    CursorHider hider;
    int count = 0;   // what ShowCursor's counter would be
    auto apply = [&](CursorHider::Action a) {
        count += a == CursorHider::Action::Show ? 1 : a == CursorHider::Action::Hide ? -1 : 0;
    };
    // Two ticks do nothing and the third hides the cursor. The nine ticks after that must not hide
    // it again.
    for (int tick = 0; tick < 2; ++tick)
        apply(hider.Tick(true, false));
    CHECK(count == 0);
    for (int tick = 0; tick < 10; ++tick)
        apply(hider.Tick(true, false));
    CHECK(count == -1);
    apply(hider.Release());
    CHECK(count == 0);
    // A second release must not show the cursor again, or the counter would end at 1.
    apply(hider.Release());
    CHECK(count == 0);
    // A menu or a restored window brings the cursor back and starts counting again.
    for (int tick = 0; tick < 3; ++tick)
        apply(hider.Tick(true, false));
    CHECK(count == -1);
    apply(hider.Tick(true, true));
    CHECK(count == 0);
    // Counting starts again after the cursor came back, so one tick followed by a restored window
    // changes nothing.
    apply(hider.Tick(true, false));
    apply(hider.Tick(false, false));
    CHECK(count == 0);
    CHECK_FALSE(hider.Hidden());
}
