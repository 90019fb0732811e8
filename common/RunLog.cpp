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
const wchar_t kEarlierFile[] = L".\\log\\appRun.log.1";

struct RunLog {
    CRITICAL_SECTION lock;
    FILE* file = nullptr;
    size_t written = 0;  // bytes in the current file
    std::string hidden;  // the session's token
    std::unique_ptr<char[]> line{new char[kLineBytes]};
    RunLog() { ::InitializeCriticalSection(&lock); }
};

// Made on first use (thread-safe), so a line written before OpenRunLog is merely dropped.
RunLog& Log() {
    static RunLog* log = new RunLog;  // lives until exit: threads may still log during shutdown
    return *log;
}

// A new file with the header line: the local time and a row of "=". The caller holds the lock.
bool StartFile(RunLog& log) {
    log.file = _fsopen(CStringA(kLogFile), "w+", _SH_DENYNO);
    if (!log.file) return false;
    char now[32];
    FormatDateTime(_time64(nullptr), now);
    int n = fprintf(log.file, "%s==================================================================\n", now);
    fflush(log.file);
    log.written = n > 0 ? size_t(n) : 0;
    return true;
}

// A client left open for weeks must not fill the disk: past the cap the log goes on in a new
// file and the earlier part of this run is kept as appRun.log.1 (the last run's log stays in
// appRun.log.bak).
void RotateIfFull(RunLog& log) {
    if (log.written < kRunLogCapBytes) return;
    fclose(log.file);
    log.file = nullptr;
    ::MoveFileExW(kLogFile, kEarlierFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    StartFile(log);
}

// The formatted line in log.line, with its secrets masked and then cut to keep bytes; the
// caller holds the lock.
void WriteLine(RunLog& log, size_t keep = std::string::npos) {
    std::string masked = MaskSecrets(log.line.get(), log.hidden);
    if (masked.size() > keep) {
        // Whole characters of code page 936: a byte from 0x81 up leads a two-byte one.
        size_t cut = 0;
        for (size_t step; cut < keep; cut += step) {
            step = static_cast<unsigned char>(masked[cut]) >= 0x81 ? 2 : 1;
            if (cut + step > keep) break;
        }
        char tail[48];
        snprintf(tail, sizeof(tail), "... (%zu bytes)", masked.size());
        masked.resize(cut);
        masked += tail;
    }
    int n = fprintf(log.file, "%s\n", masked.c_str());
    fflush(log.file);
    log.written += n > 0 ? size_t(n) : 0;
    RotateIfFull(log);
}

void FormatInto(RunLog& log, const char* format, va_list args) {
    _vsnprintf_s(log.line.get(), kLineBytes, _TRUNCATE, format, args);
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
    ::DeleteFileW(kEarlierFile);   // belonged to the previous run
    if (!StartFile(log)) return false;
    platform::SetCaughtLog([](const char* line) { WriteRunLog("%s", line); });
    return true;
}

void WriteRunLog(const char* format, ...) {
    RunLog& log = Log();
    platform::CsLock hold(log.lock);
    if (!log.file || !format) return;
    va_list args;
    va_start(args, format);
    FormatInto(log, format, args);
    va_end(args);
    WriteLine(log);
}

void WriteRunLogCut(size_t keepBytes, const char* format, ...) {
    RunLog& log = Log();
    platform::CsLock hold(log.lock);
    if (!log.file || !format) return;
    va_list args;
    va_start(args, format);
    FormatInto(log, format, args);
    va_end(args);
    WriteLine(log, keepBytes);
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
