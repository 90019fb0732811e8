#include "common/RunLog.h"

#include "common/TimeHelpers.h"

#include "platform/CString.h"
#include "platform/Crt.h"
#include "platform/Handles.h"
#include "platform/Thread.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

constexpr size_t kLineBytes = 0x80000;
const wchar_t kLogFolder[] = L".\\log";
const wchar_t kLogFile[] = L".\\log\\appRun.log";
const wchar_t kBackupFile[] = L".\\appRun.log.bak";

struct RunLog {
    CRITICAL_SECTION lock;
    FILE* file = nullptr;
    std::unique_ptr<char[]> line{new char[kLineBytes]};
    RunLog() { ::InitializeCriticalSection(&lock); }
};

// Made on first use (thread-safe), so a line written before OpenRunLog is merely dropped.
RunLog& Log() {
    static RunLog* log = new RunLog;  // lives until exit: threads may still log during shutdown
    return *log;
}

}  // namespace

bool OpenRunLog() {
    RunLog& log = Log();
    platform::CsLock hold(log.lock);
    if (log.file) {
        fclose(log.file);
        log.file = nullptr;
    }
    ::CreateDirectoryW(kLogFolder, nullptr);
    // Keep the previous run's log, the newest one, for after a crash.
    ::MoveFileExW(kLogFile, kBackupFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    log.file = _fsopen(CStringA(kLogFile), "w+", _SH_DENYNO);
    if (!log.file) return false;
    char now[32];
    FormatDateTime(_time64(nullptr), now);
    fprintf(log.file, "%s==================================================================\n", now);
    fflush(log.file);
    platform::SetCaughtLog([](const char* line) { WriteRunLog("%s", line); });
    return true;
}

void WriteRunLog(const char* format, ...) {
    RunLog& log = Log();
    platform::CsLock hold(log.lock);
    if (!log.file || !format) return;
    va_list args;
    va_start(args, format);
    _vsnprintf_s(log.line.get(), kLineBytes, _TRUNCATE, format, args);
    va_end(args);
    fprintf(log.file, "%s\n", log.line.get());
    fflush(log.file);
}
