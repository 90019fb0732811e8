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

// Opened for each line: a killed agent loses nothing it wrote, and failures are few.
void ToLogFile(const std::string& line) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (::GetFileAttributesExW(kAgentLogFile, GetFileExInfoStandard, &info) &&
        (info.nFileSizeHigh != 0 || info.nFileSizeLow >= kAgentLogCapBytes))
        ::MoveFileExW(kAgentLogFile, kAgentLogBackup, MOVEFILE_REPLACE_EXISTING);
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    platform::OwnedHandle file(
        ::CreateFileW(kAgentLogFile, FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char stamp[32];
    snprintf(stamp, sizeof stamp, "[%04u-%02u-%02u %02u:%02u:%02u] ", now.wYear % 10000u, now.wMonth % 100u,
             now.wDay % 100u, now.wHour % 100u, now.wMinute % 100u, now.wSecond % 100u);
    std::string text = stamp + line;
    if (text.empty() || text.back() != '\n')
        text += '\n';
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
