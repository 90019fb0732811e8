/*
 * Supplies the retry limits, from the defaults or a four-number text, and drives the
 * attempt-and-wait loop, leaving the sending and the sleeping to functions its caller passes in.
 */
#include "uploader/UploadTiming.h"

#include <cstdio>
#include <cstdlib>

UploadTiming ParseUploadTiming(const char* text) {
    UploadTiming timing;
    unsigned long longWait = 0, shortWait = 0;
    long connect = 0, stall = 0;
    char tail = 0;
    // The trailing %c catches leftover text: "1,1,5,5x" converts five items instead of four, so
    // the defaults stay whole.
    if (text && sscanf(text, "%lu,%lu,%ld,%ld%c", &longWait, &shortWait, &connect, &stall, &tail) == 4 &&
        connect > 0 && stall > 0) {
        timing.longWaitMs = longWait;
        timing.shortWaitMs = shortWait;
        timing.connectTimeoutSec = connect;
        timing.stallTimeoutSec = stall;
    }
    return timing;
}

UploadTiming UploadTimingFromEnvironment() {
    char value[128];
    DWORD length = ::GetEnvironmentVariableA("PLIXUPLOAD_TEST_TIMING", value, sizeof(value));
    // When the value does not fit, the call returns the size it needs, so 128 or more means the
    // buffer holds no usable text.
    if (length == 0 || length >= sizeof(value))
        return UploadTiming();
    return ParseUploadTiming(value);
}

DWORD RetryDelayMs(const UploadTiming& timing, int attempt) {
    return attempt % 10 == 0 ? timing.longWaitMs : timing.shortWaitMs;
}

bool RunWithRetries(const UploadTiming& timing, const std::function<bool()>& attempt,
                    const std::function<void(DWORD)>& wait) {
    for (int i = 0; i < timing.attempts; ++i) {
        if (attempt())
            return true;
        // No wait follows the last failure: 60 attempts make 59 waits.
        if (i + 1 < timing.attempts)
            wait(RetryDelayMs(timing, i));
    }
    return false;
}
