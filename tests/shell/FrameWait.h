#pragma once
// Waiting in the shell tests: dispatches this thread's messages until a condition holds.
#include <functional>

#include <windows.h>

namespace frametest {

// False when the (generous) deadline passed first.
inline bool WaitUntil(const std::function<bool()>& done, DWORD deadlineMs = 20000) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > deadlineMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}

}  // namespace frametest
