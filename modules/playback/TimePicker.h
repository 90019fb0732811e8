#pragma once
// The date-time pickers of the playback dialogs and pages: shown as "yyyy-MM-dd HH:mm:ss", set
// and read as seconds of the epoch or as "%04d-%02d-%02d %02d:%02d:%02d" local time texts.
// UI thread only.
#include <cstdint>
#include <string>

#include <windows.h>

// Gives the picker its format and time.
void SetPickerTime(HWND picker, int64_t t);
// The picked time; 0 when the picker holds none.
int64_t PickerTime(HWND picker);
// The picked time as a local time text; empty when none.
std::string PickerText(HWND picker);
