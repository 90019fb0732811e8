#pragma once
// printf-style formatting with the conventions of the Microsoft run time, for 2-byte wchar_t.
// In a wide format %s and %c take wide arguments and %S/%hs/%C/%hc narrow (ANSI code page)
// ones; in a narrow format it is the other way round (%ls/%S/%lc wide). %ld/%lu/%lx take
// 32-bit values as on Windows (long is 64-bit here); %lld, %I64d, %Id and %zd take 64-bit.
// %p prints 16 upper-case hex digits. A null string argument prints "(null)". %n writes
// nothing.
#include <cstdarg>
#include <string>
#include <vector>

namespace platform {

void AppendFormatV(std::vector<char>& out, const char* format, va_list args);
void AppendFormatV(std::vector<wchar_t>& out, const wchar_t* format, va_list args);
// The whole formatted text, for loggers that hand a line on.
std::string FormatText(const char* format, va_list args);

}  // namespace platform
