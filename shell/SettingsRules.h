#pragma once
// Window-free rules of the settings and password dialogs: what the operator typed is checked
// here; the dialogs only copy texts in and show the outcome.
#include <windows.h>

#include "shell/LocalDatabase.h"

// A cache time in milliseconds: thousands commas are dropped, and the rest must be exactly a
// whole number as it would be printed back ("1,000" is 1000; "1.5", "abc", "007" are refused).
bool ParseCacheTime(const WCHAR* text, int& valueMs);
extern const WCHAR* const kCacheTimeError;      // "缓存时间只能是整数"

// Null when the new password may be submitted, else the text to show beside the fields.
const WCHAR* CheckNewPassword(const WCHAR* oldPassword, const WCHAR* newPassword, const WCHAR* repeated);

extern const WCHAR* const kDefaultAlarmSound;   // ".\voice\alarm.wav"

// The settings dialog's own copy of the user's alarm sounds while it is open: the edit's text
// belongs to the level that was shown when it was typed.
struct AlarmSoundState {
    AlarmSound entries[kAlarmSoundCount];
    int shownLevel = -1;     // the priority whose sound the edit shows; -1 none yet

    void Load(const UserSettings& settings);
    // Stores editText for the level shown, then shows level; returns the text the edit shows.
    const WCHAR* ShowLevel(int level, const WCHAR* editText);
    // Stores editText for the level shown (before a save).
    void Store(const WCHAR* editText);
};

// What the settings dialog's controls hold when the operator saves.
struct SettingsInput {
    CString capturePath;
    CString recordSavePath;
    CString recordDownloadPath;
    bool firstProtocol = true;     // the first of the two protocol choices is checked
    CString fileCacheTime;
    CString captureCacheTime;
    CString networkCacheTime;
};

// Puts the typed values and the dialog's sounds into settings. False, with settings untouched,
// when a cache time is not a whole number: a refused save changes nothing.
bool ApplySettingsInput(const SettingsInput& input, const AlarmSoundState& sounds, UserSettings& settings);
