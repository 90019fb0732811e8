/*
 * Reads a timer period from an ini file, falling back to the normal one.
 */
#include "common/TimerPeriod.h"

UINT TimerPeriodMs(const wchar_t* key, UINT normalMs, const wchar_t* iniPath) {
    wchar_t text[32] = {};
    DWORD length = ::GetPrivateProfileStringW(kTestTimersSection, key, L"", text, 32, iniPath);
    // A length of 31 means the text filled the buffer and may have been cut.
    if (length == 0 || length >= 31)
        return normalMs;
    UINT ms = 0;
    for (const wchar_t* c = text; *c; ++c) {
        // Tested before multiplying: the largest result is 100000000 * 10 + 9, which fits a UINT.
        if (*c < L'0' || *c > L'9' || ms > 100000000u)
            return normalMs;
        ms = ms * 10 + static_cast<UINT>(*c - L'0');
    }
    return ms > 0 ? ms : normalMs;
}
