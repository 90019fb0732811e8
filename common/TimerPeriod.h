#pragma once
// Timer periods that tests and soaks shorten, so that a long day's polls happen in minutes.
// They write them into the program folder's INI, section [TestTimers] (for example
// "AlarmPollMs=2000"); a shipped INI has no such section and the client runs on the normal
// periods. Nothing else (no environment variable) changes them.
#include <windows.h>

constexpr wchar_t kTestTimersSection[] = L"TestTimers";

// The period the key of [TestTimers] in iniPath gives (milliseconds, a positive decimal
// number), else normalMs.
UINT TimerPeriodMs(const wchar_t* key, UINT normalMs, const wchar_t* iniPath = L".\\Corvane.ini");
