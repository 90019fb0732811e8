/*
 * Converts between 64-bit times, the local date text and SYSTEMTIME fields.
 */
#include "common/TimeHelpers.h"

#include "platform/Crt.h"

#include <cstdio>

char* FormatDateTime(long long time, char* buffer) {
    if (!buffer) return nullptr;
    buffer[0] = 0;
    __time64_t t = time;
    struct tm local;
    if (_localtime64_s(&local, &t) != 0) return buffer;
    char text[64];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // 19 characters and the terminator fill exactly the 20 bytes callers must provide.
    strcpy_s(buffer, 20, text);
    return buffer;
}

std::string DateTimeText(long long time) {
    char text[32];
    return FormatDateTime(time, text);
}

long long ParseDateTime(const char* text) {
    if (!text || !*text) return 0;
    int year, month, day, hour, minute, second;
    if (sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return 0;
    struct tm local = {};
    // tm counts years from 1900 and months from 0; _mktime64 carries excess fields over, so
    // 2024-02-30 becomes 1 March 2024.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = 0;
    return _mktime64(&local);
}

bool SystemTimeOfText(const char* text, SYSTEMTIME& out) {
    int y, mo, d, h, mi, s;
    // The widths cap the year at four characters and the other fields at two; out stays untouched
    // when a number is missing.
    if (!text || std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    out = SYSTEMTIME{};
    out.wYear = static_cast<WORD>(y);
    out.wMonth = static_cast<WORD>(mo);
    out.wDay = static_cast<WORD>(d);
    out.wHour = static_cast<WORD>(h);
    out.wMinute = static_cast<WORD>(mi);
    out.wSecond = static_cast<WORD>(s);
    return true;
}
