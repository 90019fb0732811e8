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

// The application's own keys wherever the UI thread waits pumping, as its message loop takes
// them before any window: each key-down a pumping wait takes from the queue goes to filter
// first, and is not dispatched when the filter takes it (true). Null: none.
void SetWaitKeyFilter(bool (*filter)(const MSG& msg));

// WM_TIMER comes only when nothing else waits, WM_PAINT included: a window that kept itself
// invalid, or a steady stream of posted messages, held back every timer of the thread (the
// alarm poll, the device tree's reloads) for as long as it lasted, while input still went
// through. The message loops and the pumping waits take a due timer first, looking at most every kTimerLookMs.
constexpr DWORD kTimerLookMs = 50;
// True with the due timer's message in msg (removed from the queue).
bool TakeDueTimer(MSG* msg);
// GetMessageW for the message loops, a due timer first.
BOOL NextMessage(MSG* msg);

}  // namespace platform
