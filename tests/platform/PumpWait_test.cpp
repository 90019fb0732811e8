#include "platform/PumpWait.h"

#include "tests/support/Doctest.h"
#include "platform/Handles.h"

namespace {
int g_seen = 0;
HANDLE g_signalOnMessage = nullptr;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) {
        ++g_seen;
        if (g_signalOnMessage) ::SetEvent(g_signalOnMessage);
    }
    return ::DefWindowProcW(h, m, w, l);
}

HWND MakeCountingWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = L"PumpWaitTest";
    ::RegisterClassW(&wc);
    return ::CreateWindowW(L"PumpWaitTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}
}  // namespace

// The SIP registration waited without limit on the UI thread: a server that never answered hung
// the login for good.
TEST_CASE("a call that does not return in time counts as failed, and one that does gives its value") {
    platform::OwnedHandle owner(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    REQUIRE(owner);
    HANDLE release = owner.Get();
    int result = platform::CallWithDeadline(
        [release] { return ::WaitForSingleObject(release, 30000) == WAIT_OBJECT_0 ? 1 : 2; }, 200, -7);
    CHECK(result == -7);
    ::SetEvent(release);   // the abandoned call ends on its own
    CHECK(platform::CallWithDeadline([] { return 5; }, 30000, -7) == 5);
}

TEST_CASE("window messages keep being dispatched during the wait") {
    g_seen = 0;
    HWND window = MakeCountingWindow();
    REQUIRE(window);
    ::PostMessageW(window, WM_APP, 0, 0);
    CHECK(platform::PumpUntil([] { return g_seen == 1; }, 30000));
    ::DestroyWindow(window);
}

// A wait for a handle that only a dispatched message signals ends only if the wait pumps.
TEST_CASE("a wait for a handle dispatches messages and tells whether the handle came") {
    struct Row {
        bool postMessage;
        bool signalled;
    };
    const Row rows[] = {{true, true}, {false, false}};
    HWND window = MakeCountingWindow();
    REQUIRE(window);
    for (const Row& row : rows) {
        CAPTURE(row.postMessage);
        platform::OwnedHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
        REQUIRE(event);
        g_signalOnMessage = event.Get();
        if (row.postMessage) ::PostMessageW(window, WM_APP, 0, 0);
        CHECK(platform::PumpUntilSignalled(g_signalOnMessage, row.signalled ? 30000 : 200) == row.signalled);
        g_signalOnMessage = nullptr;
    }
    ::DestroyWindow(window);
}
