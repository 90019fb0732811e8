#include "platform/PumpWait.h"

#include <atomic>
#include <memory>

#include "platform/Thread.h"

namespace platform {
namespace {

constexpr DWORD kPollMs = 20;
// A screencast or a busy pane can keep the queue full for ever: the wait must still look at
// its condition and its deadline.
constexpr int kMessagesPerTurn = 100;

bool (*g_keyFilter)(const MSG&) = nullptr;

// Waits for handle (when given) or a message; dispatches what came. Returns true when the
// handle was signalled or a WM_QUIT ended the wait (*quit then set).
bool WaitTurn(HANDLE handle, DWORD waitMs, bool* quit, bool* failed) {
    DWORD rc = ::MsgWaitForMultipleObjectsEx(handle ? 1 : 0, handle ? &handle : nullptr, waitMs, QS_ALLINPUT,
                                             MWMO_INPUTAVAILABLE);
    if (handle && rc == WAIT_OBJECT_0)
        return true;
    if (rc == WAIT_FAILED) {
        *failed = true;
        return false;
    }
    MSG msg;
    for (int i = 0; i < kMessagesPerTurn && (TakeDueTimer(&msg) || ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
         ++i) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            *quit = true;
            return true;
        }
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && g_keyFilter && g_keyFilter(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return false;
}

}  // namespace

void SetWaitKeyFilter(bool (*filter)(const MSG& msg)) { g_keyFilter = filter; }

bool TakeDueTimer(MSG* msg) {
    static thread_local DWORD lastLook = 0;
    const DWORD now = ::GetTickCount();
    if (now - lastLook < kTimerLookMs) return false;
    lastLook = now;
    if (!::PeekMessageW(msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) return false;
    // A quit request comes whatever the filter: it stays for the loop's own GetMessage.
    if (msg->message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg->wParam));
        return false;
    }
    return true;
}

BOOL NextMessage(MSG* msg) {
    return TakeDueTimer(msg) ? TRUE : ::GetMessageW(msg, nullptr, 0, 0);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD until = ::GetTickCount() + timeoutMs;
    for (;;) {
        if (done()) return true;
        LONG left = (LONG)(until - ::GetTickCount());
        if (left <= 0) return false;
        bool quit = false, failed = false;
        WaitTurn(nullptr, left < (LONG)kPollMs ? (DWORD)left : kPollMs, &quit, &failed);
        if (quit || failed) return done();
    }
}

bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs) {
    if (!handle) return false;
    DWORD until = ::GetTickCount() + timeoutMs;
    for (;;) {
        LONG left = (LONG)(until - ::GetTickCount());
        if (left <= 0) return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        bool quit = false, failed = false;
        if (WaitTurn(handle, (DWORD)left, &quit, &failed))
            return !quit || ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        if (failed) return false;
    }
}

int CallWithDeadline(std::function<int()> call, DWORD timeoutMs, int timeoutResult) {
    struct Outcome {
        std::atomic<bool> finished{false};
        std::atomic<int> value{0};
    };
    auto outcome = std::make_shared<Outcome>();   // shared: the call may outlive this wait
    if (!StartDetachedThread([outcome, call] {
            outcome->value = call();
            outcome->finished = true;
        }))
        return timeoutResult;
    if (!PumpUntil([&] { return outcome->finished.load(); }, timeoutMs)) return timeoutResult;
    return outcome->value.load();
}

}  // namespace platform
