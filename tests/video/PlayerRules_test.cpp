/*
 * Checks the playback rules that need neither a window nor a stream: rate steps, volume steps,
 * counter differences, jump targets and the filter on stream addresses. The functions take plain
 * values, and all but the counter case run through a table of inputs and expected results. CAPTURE
 * names the failing row.
 */
#include "video/PlayerRules.h"

#include "tests/support/Doctest.h"

#include <string>

// Normal speed is left but never stepped onto: 0.5 goes up to 2 and 4 goes down to 0.5. At the
// ends, 4 up and 0.25 down, the call returns false, and the row's 0 is then only a filler that is
// not compared.
TEST_CASE("the rate ladder reaches 0.25 to 4 and refuses beyond") {
    struct Row {
        float rate;
        bool faster;
        bool ok;
        float next;
    };
    const Row rows[] = {
        {1.0f, true, true, 2.0f},   {2.0f, true, true, 4.0f},  {4.0f, true, false, 0},
        {0.5f, true, true, 2.0f},   {4.0f, false, true, 0.5f}, {0.5f, false, true, 0.25f},
        {0.25f, false, false, 0},   {1.0f, false, true, 0.5f},
    };
    for (const Row& row : rows) {
        CAPTURE(row.rate);
        CAPTURE(row.faster);
        float next = 0;
        bool ok = row.faster ? video::NextFasterRate(row.rate, &next) : video::NextSlowerRate(row.rate, &next);
        CHECK(ok == row.ok);
        if (ok)
            CHECK(next == row.next);
    }
}

// A step is about a tenth of the volume but at least 1, so 5 moves to 6 or 4 and 0 can still rise
// to 1. Values above 100 count as 100: 150 steps down to 90. The library value is 1.3 times the
// operator's with the fraction dropped, so 95 gives 123.
TEST_CASE("volume steps stay on the operator's scale") {
    struct Row {
        int volume;
        int up;
        int down;
        int library;
    };
    // Stepping the library's value compounded the 1.3 factor (down raised it) and 0 stayed 0.
    const Row rows[] = {
        {0, 1, 0, 0}, {5, 6, 4, 6}, {50, 55, 45, 65}, {95, 100, 86, 123}, {100, 100, 90, 130}, {150, 100, 90, 130},
    };
    for (const Row& row : rows) {
        CAPTURE(row.volume);
        CHECK(video::VolumeStepUp(row.volume) == row.up);
        CHECK(video::VolumeStepDown(row.volume) == row.down);
        CHECK(video::LibraryVolume(row.volume) == row.library);
    }
}

TEST_CASE("32-bit statistics counters wrap without reading as a negative delta") {
    // A plain signed subtraction read a wrapped counter as starvation.
    CHECK(video::CounterDelta(100, 40) == 60);
    // The counter ran 16 up to the wrap and 5 past it, hence 21.
    CHECK(video::CounterDelta(5, 0xFFFFFFF0u) == 21);
    // Crossing the middle of the range, where a signed reading changes sign, must still give 32.
    CHECK(video::CounterDelta(0x80000010u, 0x7FFFFFF0u) == 0x20);
}

// 2000 - 5000 would be negative and becomes 0; 57000 + 5000 passes the end and becomes 60000. With
// length 0 the same step from 10000 is left at 15000.
TEST_CASE("jumps clamp to the length only when it is known") {
    struct Row {
        long long time, length, step, target;
    };
    // A live stream has length 0: clamping to it sent every forward jump to the start.
    const Row rows[] = {
        {2000, 60000, -5000, 0}, {57000, 60000, 5000, 60000}, {10000, 60000, 5000, 15000}, {10000, 0, 5000, 15000},
    };
    for (const Row& row : rows) {
        CAPTURE(row.time);
        CAPTURE(row.length);
        CHECK(video::JumpTarget(row.time, row.length, row.step) == row.target);
    }
}

TEST_CASE("only network stream addresses reach a player from the server") {
    struct Row {
        const char* url;
        bool talk;
        bool allowed;
    };
    // The server's address went straight to the player: a hostile one could open local files.
    const Row rows[] = {
        {"rtsp://127.0.0.1:8554/cam1", false, true}, {"HTTP://127.0.0.1/a.mp4", false, true},
        {"https://127.0.0.1/a.mp4", false, true},    {"file:///etc/passwd", false, false},
        {"/etc/passwd", false, false},               {"C:\\windows\\win.ini", false, false},
        {"dshow://", false, false},                  {"v4l2:///dev/video0", false, false},
        {"rtp://127.0.0.1:5004", false, false},      {"rtp://127.0.0.1:5004", true, true},
        {"rtsp://127.0.0.1/x", true, false},         {"rtsp://", false, false},
        {"", false, false},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.url));
        CHECK(video::IsStreamAddressAllowed(row.url, row.talk) == row.allowed);
    }
}
