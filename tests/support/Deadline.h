#pragma once
// The one way tests wait: check a condition until it holds or a generous deadline passes,
// dispatching this thread's window messages meanwhile (windows, receivers and pumping waits
// under test run on it). Never a fixed sleep, never an asserted duration.
#include <functional>

#include <windows.h>

namespace testsupport {

constexpr DWORD kDeadlineMs = 20000;
// Waits on pictures, players' states and what shows over a playing window: on a loaded 2-core
// machine a camera's first picture has taken 35-50 s.
constexpr DWORD kVideoDeadlineMs = 120000;

inline void DispatchWaiting() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// False when the deadline passed first. Window tests pass their own dispatch (dialog keys go
// through the MFC pre-translation there).
inline bool WaitUntil(const std::function<bool()>& done, DWORD deadlineMs = kDeadlineMs,
                      const std::function<void()>& dispatch = DispatchWaiting) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > deadlineMs) return done();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        dispatch();
    }
    return true;
}

}  // namespace testsupport
