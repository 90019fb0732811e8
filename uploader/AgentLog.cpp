#include "uploader/AgentLog.h"
#include "platform/Format.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "common/LogMask.h"
#include "common/TextConvert.h"
#include "platform/Handles.h"

namespace {

std::mutex g_consoleLock;  // one line at a time from the workers; also guards the log file

// The line in the ANSI code page with its secrets masked; empty when it cannot be converted.
std::string AnsiLine(const char* utf8Format, va_list args) {
    std::string text = platform::FormatText(utf8Format, args);
    // In the ANSI code page a character never takes more bytes than in UTF-8.
    std::vector<char> ansi(text.size() + 1);
    if (!ConvertCodePage(text.c_str(), ansi.data(), CP_UTF8, CP_ACP))
        return std::string();
    // An upload address may carry a token or a password in its parameters.
    return MaskSecrets(ansi.data());
}

void ToConsole(const std::string& line) {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (out && out != INVALID_HANDLE_VALUE)
        ::WriteFile(out, line.data(), (DWORD)line.size(), &written, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string Stamped(const std::string& line) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char stamp[32];
    snprintf(stamp, sizeof stamp, "[%04u-%02u-%02u %02u:%02u:%02u] ", now.wYear % 10000u, now.wMonth % 100u,
             now.wDay % 100u, now.wHour % 100u, now.wMinute % 100u, now.wSecond % 100u);
    std::string text = stamp + line;
    if (text.empty() || text.back() != '\n')
        text += '\n';
    return text;
}

// A full log becomes the backup. Where the backup cannot be replaced (a reader holds it, or it
// is not a file), the full log is emptied instead: losing its older lines is better than a log
// that grows for as long as the agent runs. Answers the note to write first, if any; false when
// the log can be neither rolled over nor emptied (then nothing more is written to it).
bool RollOverIfFull(std::string& note) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!::GetFileAttributesExW(kAgentLogFile, GetFileExInfoStandard, &info) ||
        (info.nFileSizeHigh == 0 && info.nFileSizeLow < kAgentLogCapBytes))
        return true;
    if (::MoveFileExW(kAgentLogFile, kAgentLogBackup, MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD error = ::GetLastError();
    platform::OwnedHandle emptied(::CreateFileW(kAgentLogFile, GENERIC_WRITE, kShareAll, nullptr, TRUNCATE_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!emptied)
        return false;
    char reason[128];
    snprintf(reason, sizeof reason,
             "the log was full and could not be kept as plixUpload.log.bak (error %u): its earlier lines are gone",
             (unsigned)error);
    note = Stamped(reason);
    return true;
}

// Opened for each line: a killed agent loses nothing it wrote, and failures are few.
void ToLogFile(const std::string& line) {
    std::string text;
    if (!RollOverIfFull(text))
        return;
    platform::OwnedHandle file(
        ::CreateFileW(kAgentLogFile, FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    text += Stamped(line);
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), (DWORD)text.size(), &written, nullptr);
}

}  // namespace

std::string Utf8(const wchar_t* text) {
    const char* utf8 = WideToUtf8(text);
    return utf8 ? utf8 : "";
}

void AgentWrite(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    std::string line = AnsiLine(utf8Format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_consoleLock);
    ToConsole(line);
}

void AgentFail(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    std::string line = AnsiLine(utf8Format, args);
    va_end(args);
    if (line.empty())
        return;
    std::lock_guard<std::mutex> lock(g_consoleLock);
    ToConsole(line);
    ToLogFile(line);
}
