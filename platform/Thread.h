#pragma once
// The project's one way to start a thread. Under Wine a thread made by pthread_create or
// std::thread has no Win32 thread block and crashes at its first Win32 call.
#include <windows.h>
#include <functional>

#include "platform/Handles.h"

namespace platform {

// Runs fn on a new Win32 thread. Returns the thread's handle, empty when the thread could not
// be made (fn is then not run). threadId, when given, receives the new thread's id.
OwnedHandle StartThread(std::function<void()> fn, DWORD* threadId = nullptr);

// Threads the calling thread has started so far: whether an operation made a thread of its
// own, where counting the process's threads would also count Wine's coming and going.
unsigned ThreadsStartedHere();

// Starts fn on a thread nobody joins; the handle is closed at once. False when it failed.
bool StartDetachedThread(std::function<void()> fn);

// Waits for a thread started by StartThread and closes its handle. False on time-out
// (the handle is then left open).
bool JoinThread(OwnedHandle& thread, DWORD timeoutMs = INFINITE);

// Where exceptions caught at the edge of a thread or an event loop are reported, one line
// each. The run log installs itself when it opens; until then lines go to the debugger output.
using CaughtLogWriter = void (*)(const char* line);
void SetCaughtLog(CaughtLogWriter writer);
// Inside a catch block only: writes "<where>: <what was caught>" through that writer.
void LogCaught(const char* where);

}  // namespace platform
