/*
 * Carries times in and out of date-time picker controls by way of one local-time text, so
 * PickerTime is simply PickerText parsed back into seconds.
 */
#include "modules/playback/TimePicker.h"

#include <commctrl.h>

#include <cstdio>

#include "common/TimeHelpers.h"

namespace {

SYSTEMTIME LocalTimeOf(int64_t t) {
    SYSTEMTIME st{};
    char text[32];
    SystemTimeOfText(FormatDateTime(t, text), st);
    return st;
}

}  // namespace

void SetPickerTime(HWND picker, int64_t t) {
    if (!picker) return;
    ::SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"yyyy-MM-dd HH:mm:ss"));
    SYSTEMTIME st = LocalTimeOf(t);
    ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

std::string PickerText(HWND picker) {
    SYSTEMTIME st{};
    // A picker whose check box is clear answers GDT_NONE, which becomes the empty text here and 0
    // in PickerTime.
    if (!picker || ::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

int64_t PickerTime(HWND picker) {
    std::string text = PickerText(picker);
    return text.empty() ? 0 : ParseDateTime(text.c_str());
}
