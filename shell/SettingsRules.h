#pragma once
#include <functional>
// Window-free rules of the settings and password dialogs: what the operator typed is checked
// here; the dialogs only copy texts in and show the outcome.
#include <windows.h>

#include "shell/LocalDatabase.h"

// A cache time in milliseconds: thousands commas are dropped, and the rest must be exactly a
// whole number as it would be printed back ("1,000" is 1000; "1.5", "abc", "007" are refused).
bool ParseCacheTime(const WCHAR* text, int& valueMs);
extern const WCHAR* const kCacheTimeError;      // "缓存时间只能是整数"

// The SIP local port: exactly a whole number from 1 to 65535 as it would be printed back.
bool ParseSipPort(const WCHAR* text, int& port);
extern const WCHAR* const kSipPortError;        // "SIP本地端口只能是1-65535的整数"

// A folder name Windows can make: no < > | " * ? or control character, a colon only after
// the drive letter. Empty is the default folder and passes.
bool IsFolderNameValid(const WCHAR* path);
extern const WCHAR* const kFolderError;         // "存储路径无效或无法创建"

// Null when the new password may be submitted, else the text to show beside the fields.
const WCHAR* CheckNewPassword(const WCHAR* oldPassword, const WCHAR* newPassword, const WCHAR* repeated);

extern const WCHAR* const kDefaultAlarmSound;   // ".\voice\alarm.wav"

extern const WCHAR* const kCacheTimeNegativeError;  // "缓存时间不能小于0"
extern const WCHAR* const kSoundFileError;          // "报警声音文件不存在"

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
    // The first level's sound path that is set but names no file (exists answers for a path;
    // an empty path is the default sound), or null: a missing file silences that level.
    const CString* MissingFile(const std::function<bool(const CString&)>& exists) const;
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
    CString sipPort;
};

// The text to show for the first value the dialog must refuse (cache times, which may not be
// negative, SIP port, folder names, in that order), or null when every value may be saved.
const WCHAR* SettingsInputError(const SettingsInput& input);

// Puts the typed values and the dialog's sounds into settings. False, with settings untouched,
// when SettingsInputError refuses a value: a refused save changes nothing.
bool ApplySettingsInput(const SettingsInput& input, const AlarmSoundState& sounds, UserSettings& settings);
