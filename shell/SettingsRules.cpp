/*
 * Checks what the operator typed in the settings and password dialogs and moves accepted values
 * into UserSettings. The check functions return null for success or a fixed message to show, so
 * their callers own nothing. Numbers go through one strict parser, which the cache time and port
 * rules narrow further. Alarm sounds are edited in a separate AlarmSoundState: Load fills it,
 * ShowLevel switches levels, Store takes the last edit, and ApplySettingsInput copies the result
 * out.
 */
#include "shell/SettingsRules.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

const WCHAR* const kCacheTimeError = L"缓存时间只能是整数";
const WCHAR* const kCacheTimeNegativeError = L"缓存时间不能小于0";
const WCHAR* const kSoundFileError = L"报警声音文件不存在";
const WCHAR* const kDefaultAlarmSound = L".\\voice\\alarm.wav";
const WCHAR* const kSipPortError = L"SIP本地端口只能是1-65535的整数";
const WCHAR* const kFolderError = L"存储路径无效或无法创建";

namespace {

constexpr int kMinPasswordChars = 8;
constexpr int kMaxPasswordChars = 128;
constexpr int kPasswordClassesNeeded = 3;

// Returns 0 to 4, the number of kinds found: "abcDEF12" has lower, upper and digit, so 3. Counting
// is done on the bytes of code page 936.
int CharacterClasses(const WCHAR* password) {
    // Two bytes for each of 128 characters plus the terminator. A longer password would not fit
    // and the conversion would return 0, so the caller checks the length first.
    char ansi[kMaxPasswordChars * 2 + 1] = {};
    int bytes = ::WideCharToMultiByte(936, 0, password, -1, ansi, sizeof(ansi), nullptr, nullptr);
    bool lower = false, upper = false, digit = false, other = false;
    // The byte count includes the terminator, which must not count as a special character.
    for (int i = 0; i + 1 < bytes; ++i) {
        unsigned char c = static_cast<unsigned char>(ansi[i]);
        if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            other = true;
    }
    return lower + upper + digit + other;
}

// The whole text is a decimal int exactly as printed back (no sign tricks, no leading zeros).
bool ParsePrintedInt(const WCHAR* text, bool commas, int& value) {
    if (!text)
        return false;
    std::string digits;
    for (const WCHAR* p = text; *p; ++p) {
        if (commas && *p == L',')
            continue;
        // Checked before the cast to char, which would cut a wide character down to some unrelated
        // byte.
        if (*p > 0x7F)
            return false;
        digits.push_back(static_cast<char>(*p));
    }
    // The longest int, -2147483648, has 11 characters; the limit also keeps strtoll far from
    // overflow.
    if (digits.empty() || digits.size() > 12)
        return false;
    char* end = nullptr;
    long long parsed = strtoll(digits.c_str(), &end, 10);
    if (parsed < INT_MIN || parsed > INT_MAX)
        return false;
    char printed[16];
    snprintf(printed, sizeof(printed), "%d", static_cast<int>(parsed));
    // Printing back catches what strtoll tolerates: "007" prints as "7", "1.5" as "1" and "+5" as
    // "5", so all three are refused. "-5" matches and passes, which leaves the sign to the
    // callers.
    if (digits != printed)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

bool ParseSipPort(const WCHAR* text, int& port) {
    int value = 0;
    // Commas are not dropped here, so "5,060" is refused. On failure port keeps its old value.
    if (!ParsePrintedInt(text, false, value) || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

bool IsFolderNameValid(const WCHAR* path) {
    if (!path)
        return true;
    for (int i = 0; path[i]; ++i) {
        WCHAR c = path[i];
        if (c < 0x20 || c == L'<' || c == L'>' || c == L'|' || c == L'"' || c == L'*' || c == L'?')
            return false;
        // Only index 1 after an ASCII letter may hold a colon: "D:\a" passes, while "D:\a:b" fails
        // at its second colon.
        bool driveColon = i == 1 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
        if (c == L':' && !driveColon)
            return false;
    }
    return true;
}

const WCHAR* SettingsInputError(const SettingsInput& input) {
    int unused = 0;
    for (const CString* text : {&input.fileCacheTime, &input.captureCacheTime, &input.networkCacheTime}) {
        int ms = 0;
        if (!ParseCacheTime(*text, ms)) return kCacheTimeError;
        if (ms < 0) return kCacheTimeNegativeError;
    }
    if (!ParseSipPort(input.sipPort, unused))
        return kSipPortError;
    for (const CString* folder : {&input.capturePath, &input.recordSavePath, &input.recordDownloadPath})
        if (!IsFolderNameValid(*folder))
            return kFolderError;
    return nullptr;
}

bool ParseCacheTime(const WCHAR* text, int& valueMs) {
    return ParsePrintedInt(text, true, valueMs);
}

// The first failed check decides the message. The old password is only tested for presence and for
// being different; whether it is correct is not decided here.
const WCHAR* CheckNewPassword(const WCHAR* oldPassword, const WCHAR* newPassword, const WCHAR* repeated) {
    if (!oldPassword || !*oldPassword)
        return L"请输入旧密码！";
    if (!newPassword || !*newPassword)
        return L"请输入新密码！";
    if (!repeated || ::lstrcmpW(newPassword, repeated) != 0)
        return L"两次输入的新密码不一致！";
    if (::lstrcmpW(newPassword, oldPassword) == 0)
        return L"新密码不能和旧密码相同！";
    int length = ::lstrlenW(newPassword);
    if (length < kMinPasswordChars)
        return L"密码长度不能小于8位！";
    if (length > kMaxPasswordChars)
        return L"密码长度不能大于128位！";
    if (CharacterClasses(newPassword) < kPasswordClassesNeeded)
        return L"密码需要至少包含大写，小写，数字，特殊字符中的三种";
    return nullptr;
}

void AlarmSoundState::Load(const UserSettings& settings) {
    for (int i = 0; i < kAlarmSoundCount; ++i)
        entries[i] = settings.sounds[i];
    // With no level shown, the first ShowLevel stores nothing, so leftover edit text cannot
    // overwrite a loaded sound.
    shownLevel = -1;
}

void AlarmSoundState::Store(const WCHAR* editText) {
    if (shownLevel < 0)
        return;
    for (AlarmSound& e : entries)
        if (e.priority == shownLevel) {
            CString text(editText ? editText : L"");
            e.path = text.GetLength() < MAX_PATH ? text : text.Left(MAX_PATH - 1);   // a 260-character field
            return;
        }
}

// The result points into entries and stays valid only while that entry is unchanged.
const CString* AlarmSoundState::MissingFile(const std::function<bool(const CString&)>& exists) const {
    for (const AlarmSound& e : entries)
        if (!e.path.IsEmpty() && !exists(e.path)) return &e.path;
    return nullptr;
}

const WCHAR* AlarmSoundState::ShowLevel(int level, const WCHAR* editText) {
    // Must run before shownLevel changes, or the text typed for the old level would be saved under
    // the new one.
    Store(editText);
    shownLevel = level;
    for (const AlarmSound& e : entries)
        if (e.priority == level)
            return e.path.IsEmpty() ? kDefaultAlarmSound : e.path.GetString();
    return kDefaultAlarmSound;
}

bool ApplySettingsInput(const SettingsInput& input, const AlarmSoundState& sounds, UserSettings& settings) {
    int fileMs = 0, captureMs = 0, networkMs = 0;
    // All parsing is finished before the first assignment below, which is what keeps settings
    // untouched on refusal.
    if (SettingsInputError(input) || !ParseCacheTime(input.fileCacheTime, fileMs) ||
        !ParseCacheTime(input.captureCacheTime, captureMs) || !ParseCacheTime(input.networkCacheTime, networkMs))
        return false;
    for (int i = 0; i < kAlarmSoundCount; ++i)
        settings.sounds[i] = sounds.entries[i];
    settings.capturePath = input.capturePath;
    settings.recordSavePath = input.recordSavePath;
    settings.recordDownloadPath = input.recordDownloadPath;
    settings.protocol = input.firstProtocol ? 0 : 1;
    settings.fileCacheTime = fileMs;
    settings.captureCacheTime = captureMs;
    settings.networkCacheTime = networkMs;
    return true;
}
