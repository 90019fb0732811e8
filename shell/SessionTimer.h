#pragma once
// The main frame's session timer period, from the interval the login result gave.
#include <windows.h>

constexpr DWORD kSessionTimerMinMs = 1000;
constexpr DWORD kSessionTimerMaxMs = 24 * 60 * 60 * 1000;

// Nine tenths of intervalSec, in milliseconds, kept within [kSessionTimerMinMs,
// kSessionTimerMaxMs]; 0 when the interval is not positive (the timer is then not started).
DWORD SessionTimerPeriodMs(long long intervalSec);
