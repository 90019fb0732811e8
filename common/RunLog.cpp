#include "common/RunLog.h"

#include "common/LogMask.h"
#include "common/TimeHelpers.h"

#include "platform/CString.h"
#include "platform/Crt.h"
#include "platform/Format.h"
#include "platform/Handles.h"
#include "platform/Thread.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr size_t kLineBytes = 0x80000;
const wchar_t kLogFolder[] = L".\\log";
const wchar_t kLogFile[] = L".\\log\\appRun.log";
const wchar_t kBackupFile[] = L".\\appRun.log.bak";

struct RunLog {
    CRITICAL_SECTION lock;
    FILE* file = nullptr;
    std::string hidden;  // the session's token
    std::unique_ptr<char[]> line{new char[kLineBytes]};
    RunLog() { ::InitializeCriticalSection(&lock); }
};

// Made on first use (thread-safe), so a line written before OpenRunLog is merely dropped.
RunLog& Log() {
    static RunLog* log = new RunLog;  // lives until exit: threads may still log during shutdown
    return *log;
}

// The formatted line in log.line, with its secrets masked; the caller holds the lock.
void WriteLine(RunLog& log) {
    std::string masked = MaskSecrets(log.line.get(), log.hidden);
    fprintf(log.file, "%s\n", masked.c_str());
    fflush(log.file);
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
    WriteLine(log);
}

void WriteRunLog(const wchar_t* format, ...) {
    if (!format) return;
    std::vector<wchar_t> text;
    va_list args;
    va_start(args, format);
    platform::AppendFormatV(text, format, args);
    va_end(args);
    text.push_back(L'\0');
    RunLog& log = Log();
    platform::CsLock hold(log.lock);
    if (!log.file) return;
    // A character never takes more than two bytes in code page 936; the cut keeps whole ones.
    int units = static_cast<int>(std::min(text.size() - 1, (kLineBytes - 1) / 2));
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, text.data(), units, log.line.get(),
                                      static_cast<int>(kLineBytes - 1), nullptr, nullptr);
    log.line[bytes > 0 ? bytes : 0] = '\0';
    WriteLine(log);
}

void HideInRunLog(const std::string& token) {
    RunLog& log = Log();
    platform::CsLock hold(log.lock);
    log.hidden = token;
}
