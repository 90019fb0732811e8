/*
 * Checks the retry loop and the parsing of its timing text without sleeping: the wait callback
 * only notes the milliseconds it was asked for, so minutes of waiting pass at once.
 */
#include "uploader/UploadTiming.h"

#include <vector>

#include "tests/support/Doctest.h"

TEST_CASE("a job that always fails makes 60 attempts with one-minute waits before every tenth") {
    UploadTiming timing;
    int attempts = 0;
    std::vector<DWORD> waits;
    bool sent = RunWithRetries(timing, [&] { ++attempts; return false; },
                               [&](DWORD ms) { waits.push_back(ms); });
    CHECK_FALSE(sent);
    CHECK(attempts == 60);
    // One wait fewer than attempts: nothing is waited for after the last failure.
    REQUIRE(waits.size() == 59);
    for (size_t i = 0; i < waits.size(); ++i) {
        CAPTURE(i);  // the wait before attempt i + 1
        // Indices 0, 10, 20, 30, 40 and 50 are long and the other 53 short, 413 seconds in all.
        CHECK(waits[i] == (i % 10 == 0 ? 60000u : 1000u));
    }
}

TEST_CASE("retries stop at the first success") {
    int attempts = 0;
    std::vector<DWORD> waits;
    CHECK(RunWithRetries(UploadTiming(), [&] { return ++attempts == 3; },
                         [&](DWORD ms) { waits.push_back(ms); }));
    CHECK(attempts == 3);
    CHECK(waits == std::vector<DWORD>{60000, 1000});
}

TEST_CASE("only a well-formed test timing replaces the defaults") {
    // A text is taken whole or not at all: one missing, trailing or zero part brings back all four
    // defaults, even where the other parts were readable.
    struct Row { const char* text; DWORD longWait; DWORD shortWait; long connect; long stall; };
    const Row rows[] = {
        {nullptr, 60000, 1000, 30, 250},
        {"", 60000, 1000, 30, 250},
        {"5,1,3,2", 5, 1, 3, 2},
        {"5,1,3", 60000, 1000, 30, 250},
        {"5,1,3,2x", 60000, 1000, 30, 250},
        {"5,1,0,2", 60000, 1000, 30, 250},
    };
    for (const Row& row : rows) {
        CAPTURE(row.text ? row.text : "(none)");
        UploadTiming t = ParseUploadTiming(row.text);
        CHECK(t.attempts == 60);
        CHECK(t.longWaitMs == row.longWait);
        CHECK(t.shortWaitMs == row.shortWait);
        CHECK(t.connectTimeoutSec == row.connect);
        CHECK(t.stallTimeoutSec == row.stall);
    }
}
