#include "common/TimerPeriod.h"

UINT TimerPeriodMs(const wchar_t* variable, UINT normalMs) {
    wchar_t text[32] = {};
    DWORD length = ::GetEnvironmentVariableW(variable, text, 32);
    if (length == 0 || length >= 32)
        return normalMs;
    UINT ms = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9' || ms > 100000000u)
            return normalMs;
        ms = ms * 10 + static_cast<UINT>(*c - L'0');
    }
    return ms > 0 ? ms : normalMs;
}
