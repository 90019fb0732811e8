#include "shell/PumpWait.h"

#include "tests/support/Doctest.h"
#include "platform/Handles.h"

namespace {
int g_seen = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) ++g_seen;
    return ::DefWindowProcW(h, m, w, l);
}
}  // namespace

// The SIP registration waited without limit on the UI thread: a server that never answered hung
// the login for good.
TEST_CASE("a call that does not return in time counts as failed, and one that does gives its value") {
    platform::OwnedHandle owner(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    REQUIRE(owner);
    HANDLE release = owner.Get();
    int result = CallWithDeadline([release] { return ::WaitForSingleObject(release, 30000) == WAIT_OBJECT_0 ? 1 : 2; },
                                  200, -7);
    CHECK(result == -7);
    ::SetEvent(release);   // the abandoned call ends on its own
    CHECK(CallWithDeadline([] { return 5; }, 30000, -7) == 5);
}

TEST_CASE("window messages keep being dispatched during the wait") {
    g_seen = 0;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = L"PumpWaitTest";
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowW(L"PumpWaitTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    REQUIRE(window);
    ::PostMessageW(window, WM_APP, 0, 0);
    CHECK(PumpUntil([] { return g_seen == 1; }, 30000));
    ::DestroyWindow(window);
}
