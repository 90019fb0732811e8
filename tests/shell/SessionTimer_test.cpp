#include "tests/support/Doctest.h"

#include "shell/SessionTimer.h"

TEST_CASE("the session timer period is nine tenths of the interval, within bounds") {
    // An interval of 0 used to start a 10 ms timer, and a large one overflowed.
    struct Row {
        long long intervalSec;
        DWORD periodMs;
    };
    const Row rows[] = {
        {-5, 0},         {0, 0},           {1, kSessionTimerMinMs}, {10, 9000},
        {1800, 1620000}, {3000000, kSessionTimerMaxMs},           {9000000000LL, kSessionTimerMaxMs},
    };
    for (const Row& row : rows) {
        CAPTURE(row.intervalSec);
        CHECK(SessionTimerPeriodMs(row.intervalSec) == row.periodMs);
    }
}
