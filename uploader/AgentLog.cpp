#include "uploader/AgentLog.h"
#include "platform/Format.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "common/LogMask.h"
#include "common/TextConvert.h"

namespace {

std::mutex g_consoleLock;  // one line at a time from the workers

}  // namespace

std::string Utf8(const wchar_t* text) {
    const char* utf8 = WideToUtf8(text);
    return utf8 ? utf8 : "";
}

void AgentWrite(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    std::string text = platform::FormatText(utf8Format, args);
    va_end(args);
    // In the ANSI code page a character never takes more bytes than in UTF-8.
    std::vector<char> ansi(text.size() + 1);
    if (!ConvertCodePage(text.c_str(), ansi.data(), CP_UTF8, CP_ACP))
        return;
    // An upload address may carry a token or a password in its parameters.
    std::string line = MaskSecrets(ansi.data());
    std::lock_guard<std::mutex> lock(g_consoleLock);
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (out && out != INVALID_HANDLE_VALUE)
        ::WriteFile(out, line.data(), (DWORD)line.size(), &written, nullptr);
}
