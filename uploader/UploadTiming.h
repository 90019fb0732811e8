#pragma once
// How hard the agent tries: attempts per job, the waits between them and the network time-outs.
// No windows here; the retry loop is testable with a fake attempt and a fake wait.
#include <windows.h>

#include <functional>

struct UploadTiming {
    int attempts = 60;
    DWORD longWaitMs = 60000;       // after the first failure and every tenth after it
    DWORD shortWaitMs = 1000;       // after the other failures
    long connectTimeoutSec = 30;
    long stallTimeoutSec = 250;     // no byte moving either way for this long fails the attempt
};

// The defaults, unless the environment variable PLIXUPLOAD_TEST_TIMING (tests only) gives
// "longWaitMs,shortWaitMs,connectTimeoutSec,stallTimeoutSec". A malformed value is ignored.
UploadTiming UploadTimingFromEnvironment();
UploadTiming ParseUploadTiming(const char* text);

// The wait after failed attempt number attempt (counted from 0).
DWORD RetryDelayMs(const UploadTiming& timing, int attempt);

// Calls attempt until it succeeds or timing.attempts calls failed, calling wait between them.
// True when an attempt succeeded.
bool RunWithRetries(const UploadTiming& timing, const std::function<bool()>& attempt,
                    const std::function<void(DWORD)>& wait);
