#pragma once
// Waiting on the UI thread without freezing it: window messages keep being dispatched.
#include <windows.h>

#include <functional>

namespace platform {

// Dispatches this thread's messages until done() is true or timeoutMs passed; true when done.
// A WM_QUIT seen meanwhile is posted again and ends the wait.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// The same until handle is signalled (an auto-reset event is consumed); true when it was.
bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs);
// Runs call on a thread of its own and waits for it, pumping, at most timeoutMs; a call that
// has not returned by then counts as timeoutResult (it finishes later on its own).
int CallWithDeadline(std::function<int()> call, DWORD timeoutMs, int timeoutResult);

}  // namespace platform
