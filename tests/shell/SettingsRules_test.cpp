/*
 * Checks the rules behind the settings and password entry on plain values, without a window or a
 * settings file. Typed text travels in a SettingsInput, while alarm sounds are edited in an
 * AlarmSoundState that is loaded from a UserSettings and works on its own copy. ApplySettingsInput
 * brings the two together and writes them into the UserSettings if the cache times parse. Most
 * cases are tables of rows, and CAPTURE adds the row's text to a failure message.
 */
#include "tests/support/Doctest.h"

#include "platform/CString.h"
#include "shell/SettingsRules.h"

TEST_CASE("cache times must be whole numbers; thousands commas are allowed") {
    struct Row {
        const WCHAR* text;
        bool valid;
        int value;
    };
    // A comma is dropped, so "1,000" gives 1000, and a minus sign is accepted here because a
    // negative time is turned down later, by SettingsInputError. "0" passes but "007" does not, so
    // a leading zero is refused. "99999999999" does not fit a 32-bit int, and full-width digits do
    // not count as digits.
    const Row rows[] = {
        {L"1000", true, 1000}, {L"1,000", true, 1000}, {L"0", true, 0}, {L"-300", true, -300},
        {L"1.5", false, 0},    {L"abc", false, 0},     {L"", false, 0}, {L"12ms", false, 0},
        {L"007", false, 0},    {L"99999999999", false, 0},          {L"３００", false, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.text).GetString());
        // No valid row expects -1, so a parser that returns true without writing its result fails
        // the check below.
        int value = -1;
        CHECK(ParseCacheTime(row.text, value) == row.valid);
        if (row.valid)
            CHECK(value == row.value);
    }
}

TEST_CASE("the SIP local port is a whole number from 1 to 65535, written plainly") {
    struct Row {
        const WCHAR* text;
        int port;     // 0: refused
    };
    // The port is stricter than a cache time: "6,677" is refused although "1,000" is a valid time.
    // Both ends are tried, with 1 and 65535 accepted and 0 and 65536 refused. A leading space or
    // zero also refuses the text.
    const Row rows[] = {
        {L"6677", 6677}, {L"1", 1},      {L"65535", 65535}, {L"0", 0},     {L"65536", 0}, {L"-5", 0},
        {L"abc", 0},     {L"", 0},       {L"6,677", 0},     {L"06677", 0}, {L" 6677", 0}, {L"６６７７", 0},
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.text).GetString());
        int port = -1;
        // Zero can stand for "refused" in the table because 0 is itself outside the port range.
        CHECK(ParseSipPort(row.text, port) == (row.port != 0));
        if (row.port)
            CHECK(port == row.port);
    }
}

// Folders, port and cache times are all checked before anything is taken; the first refusal names itself.
TEST_CASE("the settings' first refused value names the error box's text") {
    struct Row {
        const WCHAR* folder;
        const WCHAR* port;
        const WCHAR* cache;
        const WCHAR* error;       // null: may be saved
    };
    // Rows with several bad values fix the order of the checks. With a bad folder, port "abc" and
    // cache "1.5" the cache text is returned; with the cache corrected to "300" the port text
    // comes next, and the folder text appears once both numbers are good. A change of order would
    // show the user a different message first.
    const Row rows[] = {
        {L"D:\\抓图\\", L"6677", L"300", nullptr},
        {L"", L"6677", L"300", nullptr},                       // the default folder
        {L".\\cache\\snap\\", L"6677", L"300", nullptr},
        {L"Q:\\no<such>|dir\\", L"6677", L"300", L"存储路径无效或无法创建"},
        {L"D:\\a\"b\\", L"6677", L"300", L"存储路径无效或无法创建"},
        {L"D:\\a*\\", L"6677", L"300", L"存储路径无效或无法创建"},
        {L"D:\\a?\\", L"6677", L"300", L"存储路径无效或无法创建"},
        {L"D:\\a:b\\", L"6677", L"300", L"存储路径无效或无法创建"},
        {L"D:\\a\tb\\", L"6677", L"300", L"存储路径无效或无法创建"},
        {L"Q:\\no<such>|dir\\", L"abc", L"300", L"SIP本地端口只能是1-65535的整数"},
        {L"Q:\\no<such>|dir\\", L"abc", L"1.5", L"缓存时间只能是整数"},
        // A negative cache time was saved as it was.
        {L".\\cache\\snap\\", L"6677", L"-5", L"缓存时间不能小于0"},
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.folder).GetString());
        SettingsInput input;
        input.recordDownloadPath = row.folder;
        input.sipPort = row.port;
        // Two of the three cache times stay valid, so a cache message in this table can come only
        // from the network field.
        input.fileCacheTime = input.captureCacheTime = L"300";
        input.networkCacheTime = row.cache;
        const WCHAR* error = SettingsInputError(input);
        if (!row.error)
            CHECK(error == nullptr);
        else
            CHECK(CString(error ? error : L"") == row.error);
    }
}

TEST_CASE("the new password's local checks, in their order") {
    struct Row {
        const WCHAR* oldPw;
        const WCHAR* newPw;
        const WCHAR* again;
        const WCHAR* message;      // null: may be submitted
    };
    // Each refused row is built to reach one rule. "Ab1defg" has upper case, lower case and a
    // digit but 7 characters, so length alone stops it. "abcdefg1" has 8 characters but two
    // classes, and adding "@" makes three. The empty new password is also too short, yet gets the
    // "enter a new password" text, so that check runs before the length check.
    const Row rows[] = {
        {L"", L"Abcdefg1", L"Abcdefg1", L"请输入旧密码！"},
        {L"Old@2024", L"", L"", L"请输入新密码！"},
        {L"Old@2024", L"Abcdefg1", L"Abcdefg2", L"两次输入的新密码不一致！"},
        {L"Old@2024", L"Old@2024", L"Old@2024", L"新密码不能和旧密码相同！"},
        {L"Old@2024", L"Ab1defg", L"Ab1defg", L"密码长度不能小于8位！"},
        {L"Old@2024", L"Abcdefg1", L"Abcdefg1", nullptr},             // exactly 8, three classes
        {L"Old@2024", L"abcdefg1", L"abcdefg1", L"密码需要至少包含大写，小写，数字，特殊字符中的三种"},
        {L"Old@2024", L"abcdefg@1", L"abcdefg@1", nullptr},
        {L"Old@2024", L"密码abc12345", L"密码abc12345", nullptr},        // Chinese counts as special
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.newPw).GetString());
        const WCHAR* got = CheckNewPassword(row.oldPw, row.newPw, row.again);
        if (!row.message)
            CHECK(got == nullptr);
        else
            CHECK((got && ::lstrcmpW(got, row.message) == 0));
    }
    // This makes 129 + 2 = 131 characters. The "A1" at the end brings the classes to three, so the
    // upper length limit is the one rule left to refuse it.
    CString longPw(L'a', 129);
    longPw += L"A1";
    CHECK(::lstrcmpW(CheckNewPassword(L"x", longPw, longPw), L"密码长度不能大于128位！") == 0);
}

TEST_CASE("an alarm sound edited for one level is shown again when that level returns") {
    UserSettings settings;
    settings.sounds[0] = {1, L"C:\\a.wav"};
    settings.sounds[1] = {2, L""};
    settings.soundCount = 2;
    AlarmSoundState state;
    state.Load(settings);
    // ShowLevel first stores the given text under the level shown until now, then returns the
    // sound of the new level. Nothing has been shown yet after Load, so the empty text here does
    // not overwrite level 1.
    CHECK(::lstrcmpW(state.ShowLevel(1, L""), L"C:\\a.wav") == 0);
    // The edited path goes to level 1, the level being left. Level 2 has an empty path and
    // therefore shows the default sound.
    CHECK(::lstrcmpW(state.ShowLevel(2, L"C:\\edited.wav"), kDefaultAlarmSound) == 0);
    CHECK(::lstrcmpW(state.ShowLevel(1, L"C:\\b.wav"), L"C:\\edited.wav") == 0);
    CHECK(::lstrcmpW(state.ShowLevel(2, L"C:\\edited.wav"), L"C:\\b.wav") == 0);
    CHECK(::lstrcmpW(state.ShowLevel(7, L"C:\\b.wav"), kDefaultAlarmSound) == 0);   // no entry
    CHECK(settings.sounds[0].path == L"C:\\a.wav");                                 // a copy
    CString longPath(L'x', 300);
    // Level 7 has no entry to write to, so level 1 must be shown again before Store can change
    // entries[0].
    state.ShowLevel(1, L"");
    state.Store(longPath);
    // The 300 characters are cut to 259, which leaves room for the terminating null in a MAX_PATH
    // buffer.
    CHECK(state.entries[0].path.GetLength() == MAX_PATH - 1);
}

TEST_CASE("a save takes the typed values only when every cache time is a whole number") {
    struct Row {
        const WCHAR* file;
        const WCHAR* capture;
        const WCHAR* network;
        bool saved;
    };
    // Each refused row has one bad field, in a different place each time, so a check that skips
    // one of the three fields is noticed. An empty field counts as no number rather than as zero.
    const Row rows[] = {
        {L"1,000", L"300", L"2000", true},
        {L"1000", L"3.5", L"2000", false},
        {L"1000", L"300", L"abc", false},
        {L"", L"300", L"2000", false},
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.capture).GetString());
        UserSettings settings;
        settings.capturePath = L"C:\\old\\";
        settings.fileCacheTime = 300;
        settings.sounds[0] = {1, L"C:\\old.wav"};
        settings.soundCount = 1;
        AlarmSoundState sounds;
        sounds.Load(settings);
        // Store writes to the level last shown, so a level has to be selected first. The new path
        // then sits in the sound state, and the settings keep the old one until ApplySettingsInput
        // succeeds.
        sounds.ShowLevel(1, L"");
        sounds.Store(L"D:\\new.wav");
        SettingsInput input;
        input.capturePath = L"D:\\抓图\\";
        input.firstProtocol = false;
        input.fileCacheTime = row.file;
        input.captureCacheTime = row.capture;
        input.networkCacheTime = row.network;
        input.sipPort = L"6677";
        CHECK(ApplySettingsInput(input, sounds, settings) == row.saved);
        if (row.saved) {
            CHECK(settings.capturePath == L"D:\\抓图\\");
            // Protocol 1 is the stored form of firstProtocol being false.
            CHECK(settings.protocol == 1);
            CHECK(settings.fileCacheTime == 1000);
            CHECK(settings.captureCacheTime == 300);
            CHECK(settings.networkCacheTime == 2000);
            CHECK(settings.sounds[0].path == L"D:\\new.wav");
        } else {
            // Before, the folders and sounds were taken even though the save was refused.
            CHECK(settings.capturePath == L"C:\\old\\");
            // In two of the refused rows the file time "1000" is valid by itself. It must still
            // stay at 300, because all three times are parsed before any setting is changed.
            CHECK(settings.fileCacheTime == 300);
            CHECK(settings.sounds[0].path == L"C:\\old.wav");
        }
    }
}

TEST_CASE("an alarm sound that names no file is refused; an empty one is the default sound") {
    // A missing file was saved without a word and that level's alarms went silent.
    UserSettings settings;
    settings.sounds[0] = {1, L".\\voice\\level1.wav"};
    settings.sounds[1] = {2, L""};
    settings.sounds[2] = {3, L"D:\\nothing.wav"};
    AlarmSoundState sounds;
    sounds.Load(settings);
    // The file check is passed in, so the test decides which paths exist and needs no sound files
    // on disk.
    auto exists = [](const CString& path) { return path == L".\\voice\\level1.wav"; };
    // Level 2's empty path would fail this check too, but it is passed over, and the result points
    // to level 3's path.
    const CString* missing = sounds.MissingFile(exists);
    REQUIRE(missing);
    CHECK(*missing == L"D:\\nothing.wav");
    // Showing level 3 makes it the target of Store, which then replaces the missing path with one
    // that exists.
    sounds.ShowLevel(3, L"");
    sounds.Store(L".\\voice\\level1.wav");
    CHECK(sounds.MissingFile(exists) == nullptr);
}
