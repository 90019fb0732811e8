/*
 * Tests the camera pad's logic without a window: the layout functions for cell size, button
 * rectangles and tip position, and a CameraPad that turns mouse events into notices. LeftDown and
 * LeftUp take no point, so a MouseMove must first put the pointer on a button. Each event returns
 * an Effect with the notices to send, and the tests judge those together with the button's state.
 */
#include "widgets/CameraPad.h"

#include "tests/support/Doctest.h"

#include <string>

namespace {

// cellPx must match the size the pad works with; the mouse tests use 40 on a fresh CameraPad.
POINT Centre(int index, int cellPx) {
    RECT r = PadButtonRect(index, cellPx);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int Count(const std::vector<PadNotice>& notices, UINT code, int key) {
    int n = 0;
    for (const PadNotice& p : notices) n += (p.code == code && p.key == key);
    return n;
}

}  // namespace

TEST_CASE("cell size follows the client area and never drops under 8 px") {
    struct Row { int w, h, cell; };
    // The smaller of a width and a height term wins. The width values fit (w - 16) / 3: 200 gives
    // 61 and 136 gives 40.
    const Row rows[] = {
        {200, 400, 44},  // min(61, 44)
        {136, 400, 40},  // min(40, 44)
        {30, 30, 8},     // tiny: the minimum
        {20, 10, 8},     // negative height term rounds down, still the minimum
    };
    for (const Row& r : rows) {
        CAPTURE(r.w);
        CAPTURE(r.h);
        CHECK(PadCellSizePx(r.w, r.h) == r.cell);
    }
    CHECK(PadWidthPx(44) == 148);
    // Button 11 sits in column 2, row 3 of a grid three wide. Gaps of 4 px come before each cell:
    // left is 88 + 12 = 100, top is 132 + 16 = 148.
    RECT last = PadButtonRect(11, 44);
    CHECK(last.left == 2 * 44 + 12);
    CHECK(last.top == 3 * 44 + 16);
}

TEST_CASE("pressing and releasing a button starts and stops its command") {
    CameraPad pad;
    int up = pad.FindKey(1);
    REQUIRE(up == 1);
    CHECK(pad.MouseMove(Centre(up, 40), false).tipButton == up);
    CameraPad::Effect down = pad.LeftDown();
    REQUIRE(down.notices.size() == 1);
    CHECK(down.notices[0].code == PAD_NOTIFY_PRESSED);
    CHECK(down.notices[0].key == 1);
    CHECK(pad.State(up) == PadButtonState::Pressed);
    CameraPad::Effect upFx = pad.LeftUp();
    REQUIRE(upFx.notices.size() == 1);
    CHECK(upFx.notices[0].code == PAD_NOTIFY_RELEASED);
    CHECK(upFx.notices[0].key == 1);
    // Hover and not Normal, because the pointer is still over the button.
    CHECK(pad.State(up) == PadButtonState::Hover);
}

TEST_CASE("blank cells never react") {
    for (int blank : {0, 2, 4}) {
        CAPTURE(blank);
        CameraPad pad;
        CameraPad::Effect e = pad.MouseMove(Centre(blank, 40), false);
        CHECK(e.tipButton == -1);
        CHECK(pad.State(blank) == PadButtonState::Normal);
        CHECK(pad.LeftDown().notices.empty());
        CHECK(pad.LeftUp().notices.empty());
        CHECK(pad.State(blank) == PadButtonState::Normal);
    }
}

TEST_CASE("every way out of a pressed button stops the camera once") {
    // the pad once put a pressed button back to normal without the release notice, so the
    // camera kept moving after the mouse had left
    struct Row { const char* way; };
    const Row rows[] = {{"leave the pad"}, {"move onto another button"}, {"cancel"}};
    for (const Row& r : rows) {
        CAPTURE(r.way);
        CameraPad pad;
        int left = pad.FindKey(3);
        pad.MouseMove(Centre(left, 40), false);
        pad.LeftDown();
        std::vector<PadNotice> got;
        auto take = [&](const CameraPad::Effect& e) { got.insert(got.end(), e.notices.begin(), e.notices.end()); };
        if (std::string(r.way) == "leave the pad") {
            CameraPad::Effect e = pad.MouseMove(POINT{500, 500}, true);
            CHECK(e.leftArea);
            take(e);
        } else if (std::string(r.way) == "move onto another button") {
            take(pad.MouseMove(Centre(pad.FindKey(7), 40), true));
            CHECK(pad.State(pad.FindKey(7)) == PadButtonState::Hover);
        } else {
            take(pad.Cancel());
        }
        // A late release and a cancel follow every way out; neither may add a second stop notice.
        take(pad.LeftUp());
        take(pad.Cancel());
        CHECK(Count(got, PAD_NOTIFY_RELEASED, 3) == 1);
        // Sliding onto key 7 with the button held only hovers it and must not start its command.
        CHECK(Count(got, PAD_NOTIFY_PRESSED, 7) == 0);
        CHECK(pad.State(left) != PadButtonState::Pressed);
    }
}

TEST_CASE("the tip stays on the pad") {
    SIZE tip{50, 14};
    // At 40 px cells the pad is 136 px wide. A 50 px tip at x = 130 would end at 180, so it has to
    // move left to 86 or less.
    POINT p = PadTipPos(POINT{130, 180}, tip, 40);
    RECT last = PadButtonRect(11, 40);
    CHECK(p.x + tip.cx <= last.right + 4);
    CHECK(p.y + tip.cy <= last.bottom + 4);
    // Here the tip fits, so the point comes back unchanged.
    POINT q = PadTipPos(POINT{10, 10}, tip, 40);
    CHECK(q.x == 10);
    CHECK(q.y == 10);
}
