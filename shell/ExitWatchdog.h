#pragma once
// The last guard of the client's exit: once armed, it ends this process (and only this one)
// when the exit steps have not finished within the time given. A normal exit ends the
// process first and the watchdog with it.
#include <windows.h>

constexpr DWORD kExitWatchdogMs = 20000;
constexpr UINT kExitWatchdogCode = 3;   // the exit code of a process the watchdog ended

// Arms the watchdog once per process; later calls change nothing. False when its thread
// could not be started.
bool ArmExitWatchdog(DWORD timeoutMs = kExitWatchdogMs);
