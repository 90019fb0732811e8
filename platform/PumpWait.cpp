#include "shell/PumpWait.h"

#include <atomic>
#include <memory>

#include "platform/Thread.h"

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD until = ::GetTickCount() + timeoutMs;
    for (;;) {
        if (done()) return true;
        LONG left = (LONG)(until - ::GetTickCount());
        if (left <= 0) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? (DWORD)left : 20, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                return done();
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

int CallWithDeadline(std::function<int()> call, DWORD timeoutMs, int timeoutResult) {
    struct Outcome {
        std::atomic<bool> finished{false};
        std::atomic<int> value{0};
    };
    auto outcome = std::make_shared<Outcome>();   // shared: the call may outlive this wait
    if (!platform::StartDetachedThread([outcome, call] {
            outcome->value = call();
            outcome->finished = true;
        }))
        return timeoutResult;
    if (!PumpUntil([&] { return outcome->finished.load(); }, timeoutMs)) return timeoutResult;
    return outcome->value.load();
}
