#pragma once
// Timer periods that tests and soaks shorten through the environment, so that a long day's
// polls happen in minutes. The client itself always runs on the normal period.
#include <windows.h>

// The period named by the environment variable (milliseconds, a positive decimal number), else
// normalMs.
UINT TimerPeriodMs(const wchar_t* variable, UINT normalMs);
