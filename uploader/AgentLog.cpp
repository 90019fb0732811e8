#include "uploader/AgentLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex g_consoleLock;  // one line at a time from the workers

std::string Recode(const std::string& text, UINT from, UINT to) {
    int units = ::MultiByteToWideChar(from, 0, text.data(), (int)text.size(), nullptr, 0);
    std::vector<WCHAR> wide(units > 0 ? units : 0);
    if (units > 0)
        ::MultiByteToWideChar(from, 0, text.data(), (int)text.size(), wide.data(), units);
    int bytes = ::WideCharToMultiByte(to, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(to, 0, wide.data(), units, &out[0], bytes, nullptr, nullptr);
    return out;
}

}  // namespace

std::string Utf8(const wchar_t* text) {
    if (!text)
        return std::string();
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    out.resize(out.empty() ? 0 : out.size() - 1);
    return out;
}

void AgentWrite(const char* utf8Format, ...) {
    va_list args;
    va_start(args, utf8Format);
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, utf8Format, copy);
    va_end(copy);
    std::string text(length > 0 ? length : 0, '\0');
    if (length > 0)
        vsnprintf(&text[0], length + 1, utf8Format, args);
    va_end(args);
    std::string ansi = Recode(text, CP_UTF8, CP_ACP);
    std::lock_guard<std::mutex> lock(g_consoleLock);
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (out && out != INVALID_HANDLE_VALUE)
        ::WriteFile(out, ansi.data(), (DWORD)ansi.size(), &written, nullptr);
}
