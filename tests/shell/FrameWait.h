#pragma once
// Waiting in the shell tests: dispatches this thread's messages until a condition holds.
#include <functional>

#include <windows.h>

#include "tests/support/Deadline.h"

namespace frametest {

// False when the (generous) deadline passed first.
inline bool WaitUntil(const std::function<bool()>& done, DWORD deadlineMs = 20000) {
    return testsupport::WaitUntil(done, deadlineMs);
}

}  // namespace frametest
