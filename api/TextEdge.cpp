/*
 * Converts text between the ANSI code page and UTF-8 by way of UTF-16; empty input and a
 * conversion that fails to yield a length both come back as an empty string.
 */
#include "api/JsonRead.h"

#include <windows.h>

#include <vector>

namespace {

std::string Recode(const std::string& text, UINT from, UINT to) {
    if (text.empty())
        return std::string();
    // Each conversion runs twice, first for the length and then into a buffer of that size.
    // Passing the length explicitly keeps a terminator out of the count.
    int units = ::MultiByteToWideChar(from, 0, text.data(), (int)text.size(), nullptr, 0);
    if (units <= 0)
        return std::string();
    std::vector<WCHAR> wide(units);
    ::MultiByteToWideChar(from, 0, text.data(), (int)text.size(), wide.data(), units);
    int bytes = ::WideCharToMultiByte(to, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string out(bytes, '\0');
    ::WideCharToMultiByte(to, 0, wide.data(), units, &out[0], bytes, nullptr, nullptr);
    return out;
}

}  // namespace

std::string AnsiToJson(const std::string& ansi) { return Recode(ansi, CP_ACP, CP_UTF8); }
std::string JsonToAnsi(const std::string& utf8) { return Recode(utf8, CP_UTF8, CP_ACP); }
