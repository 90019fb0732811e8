#include "shell/SessionTimer.h"

DWORD SessionTimerPeriodMs(long long intervalSec) {
    if (intervalSec <= 0)
        return 0;
    // Wide arithmetic: a large interval from the server must not wrap into a short period.
    long long periodMs = intervalSec > kSessionTimerMaxMs ? kSessionTimerMaxMs : intervalSec * 9 / 10 * 1000;
    if (periodMs < kSessionTimerMinMs)
        return kSessionTimerMinMs;
    if (periodMs > kSessionTimerMaxMs)
        return kSessionTimerMaxMs;
    return static_cast<DWORD>(periodMs);
}
