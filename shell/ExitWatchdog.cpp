#include "shell/ExitWatchdog.h"

#include <atomic>

#include "common/RunLog.h"
#include "platform/Thread.h"

bool ArmExitWatchdog(DWORD timeoutMs) {
    static std::atomic<bool> armed{false};
    if (armed.exchange(true)) return true;
    bool started = platform::StartDetachedThread([timeoutMs] {
        ::Sleep(timeoutMs);
        WriteRunLog(L"退出超时（%u ms），结束本进程", static_cast<unsigned>(timeoutMs));
        // Only this process: another client of the same user keeps running.
        ::TerminateProcess(::GetCurrentProcess(), kExitWatchdogCode);
    });
    if (!started) armed = false;
    return started;
}
