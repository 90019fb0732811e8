// The settings and password dialogs on real windows, driven inside their modal loops: what they
// save into "lumaris.db" and the INI file, and what reaches the platform stand-in.
#include "shell/CAppParamSetDlg.h"
#include "shell/CPasswordDlg.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "resources/settings_res.h"
#include "resources/widgets_res.h"
#include "sqlite/CDbSQLite.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;
using namespace dialogtest;

namespace {

// A user with three alarm levels named in the INI file, as after a first login.
struct SettingsFixture {
    // Members are destroyed in reverse order, so the database object goes before the folder that
    // holds its file. The INI path and the LocalDatabase also need the members above them.
    TempDir dir;
    CDbSQLite db;
    LocalDatabase local{db};
    CString ini = dir.File(L"Corvane.ini");
    UserSettings settings;
    int autoLogin = 0;

    SettingsFixture() {
        EnsureSkin();
        REQUIRE(db.Open(dir.File(L"lumaris.db")));
        const wchar_t* levels[] = {L"一级报警", L"二级报警", L"三级报警"};
        for (int i = 0; i < 3; ++i) {
            // The keys count from 1 while the array counts from 0: i = 0 writes alarmPriority1.
            // All of them are written before InitLocalDatabase receives the INI path.
            CString key;
            key.Format(L"alarmPriority%d", i + 1);
            ::WritePrivateProfileStringW(L"Alarm", key, levels[i], ini);
        }
        ::WritePrivateProfileStringW(L"Sip", L"localPort", L"6677", ini);
        ::WritePrivateProfileStringW(L"Login", L"AutoLogin", L"0", ini);
        std::vector<UserKey> keys;
        // Work with an empty rest gives the folder with its trailing backslash.
        REQUIRE(local.InitLocalDatabase(L"operator", Work(L""), ini, settings, keys));
        // The sounds exist: a sound file that does not is refused on saving.
        for (const CString& sound : {Level1(), Level2(), Work(L"voice\\alarm.wav")}) {
            ::CreateDirectoryW(sound.Left(sound.ReverseFind(L'\\')), nullptr);
            // An empty file is enough, since saving checks that the file exists. The handle closes
            // at the end of each pass. Two of the sounds share a folder, so creating it a second
            // time fails, and that result is ignored.
            platform::OwnedHandle file(::CreateFileW(sound, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            REQUIRE(file.Get() != nullptr);
        }
        // Level 1 alone gets its own sound; levels 2 and 3 keep the default voice\alarm.wav, which
        // the tests rely on.
        settings.sounds[0].path = Level1();
        // Puts the change into the database too, so the block in memory and the stored row agree
        // before a dialog opens.
        REQUIRE(local.SaveUserSettings(L"operator", settings));
    }
    CString Level1() const { return Work(L"voice\\一级.wav"); }
    // The apostrophe, space and Chinese characters are deliberate test input: the path must come
    // back from the database unchanged.
    CString Level2() const { return Work(L"声音\\it's 二级.wav"); }
    // A path in the work folder (the test's own), where the default folders lie.
    CString Work(const wchar_t* rest) const { return dir.Path() + L"\\" + rest; }
    // The dialog works on the fixture's own settings and autoLogin, so a save, or its absence,
    // shows in those members.
    AppParamTarget Target() { return AppParamTarget{settings, local, L"operator", ini, autoLogin}; }
    // Reads into a fresh block, so the checks see what reached the database and not what is in
    // memory.
    UserSettings Stored() {
        UserSettings back;
        REQUIRE(local.LoadUserSettings(L"operator", back) > 0);
        return back;
    }
    CString Ini(const wchar_t* section, const wchar_t* key) {
        // Holds up to 63 characters and the terminator, and longer values are cut. A missing key
        // reads as an empty string.
        WCHAR value[64] = {};
        ::GetPrivateProfileStringW(section, key, L"", value, 64, ini);
        return value;
    }
};

bool IsChecked(HWND dialog, int id) {
    return ::SendMessageW(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SelectLevel(HWND dialog, int index) {
    // CB_SETCURSEL does not notify the dialog, so the CBN_SELCHANGE that a user's pick would cause
    // is sent by hand. It is sent, not posted: the dialog has swapped the sound path by the time
    // this returns.
    HWND combo = ::GetDlgItem(dialog, IDC_PARAM_ALARM_LEVEL);
    ::SendMessageW(combo, CB_SETCURSEL, index, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PARAM_ALARM_LEVEL, CBN_SELCHANGE), (LPARAM)combo);
}

// Pixels of the control painted in a clear red (the glyphs' edges blend into the background).
int RedPixels(HWND control) {
    ::RedrawWindow(::GetParent(control), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. The repaint
    // above has finished by now, so the pixels read are current.
    RECT r;
    ::GetClientRect(control, &r);
    HDC dc = ::GetDC(control);
    // With the limits below, (200, 40, 40) counts and a blended edge such as (200, 120, 120) does
    // not. GetPixel's CLR_INVALID has all colour bytes at 255, so an unreadable pixel is not
    // counted either.
    int count = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (COLORREF c = ::GetPixel(dc, x, y); GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80)
                ++count;
    ::ReleaseDC(control, dc);
    return count;
}

}  // namespace

TEST_CASE("the settings dialog shows the user's settings and saves the edits to the table and the INI file") {
    SettingsFixture f;
    CAppParamSetDlg dlg(f.Target());
    // The first step reads the opening values, the second edits and applies, the third waits for
    // that save and then saves again with OK.
    Script script({
        [&](HWND d) {
            CHECK(Text(d, IDC_PARAM_SNAP_PATH) == f.Work(L"cache\\snap\\"));
            CHECK(Text(d, IDC_PARAM_DOWNLOAD_PATH) == f.Work(L"cache\\download\\"));
            CHECK(Text(d, IDC_PARAM_ALARM_LEVEL) == L"一级报警");
            CHECK(Text(d, IDC_PARAM_SOUND_PATH) == f.Level1());
            CHECK(Text(d, IDC_PARAM_FILE_CACHE) == L"300");
            CHECK(Text(d, IDC_PARAM_NETWORK_CACHE) == L"1000");
            CHECK(Text(d, IDC_PARAM_SIP_PORT) == L"6677");
            CHECK(IsChecked(d, IDC_PARAM_PROTOCOL_TCP));
            CHECK_FALSE(IsChecked(d, IDC_PARAM_PROTOCOL_UDP));
            CHECK_FALSE(IsChecked(d, IDC_PARAM_AUTO_LOGIN));
            CHECK(::SendMessageW(::GetDlgItem(d, IDC_PARAM_ALARM_LEVEL), CB_GETCOUNT, 0, 0) == 3);
            Screenshot("settings_dialog");
            return true;
        },
        [&](HWND d) {
            // Level 2 gets its own sound; going back to level 1 and again to 2 keeps both.
            SelectLevel(d, 1);
            CHECK(Text(d, IDC_PARAM_SOUND_PATH) == f.Work(L"voice\\alarm.wav"));
            // This edit is not saved yet. The dialog has to hold it per level while the selection
            // moves away and back, or the path would be lost or land on the wrong level.
            SetText(d, IDC_PARAM_SOUND_PATH, f.Level2());
            SelectLevel(d, 0);
            CHECK(Text(d, IDC_PARAM_SOUND_PATH) == f.Level1());
            SelectLevel(d, 1);
            CHECK(Text(d, IDC_PARAM_SOUND_PATH) == f.Level2());
            SetText(d, IDC_PARAM_SNAP_PATH, f.Work(L"O'Brien\\抓图\\"));
            // The comma is a thousands separator: this is stored as 1500, and "2,000" below as
            // 2000.
            SetText(d, IDC_PARAM_FILE_CACHE, L"1,500");
            SetText(d, IDC_PARAM_CAPTURE_CACHE, L"450");
            SetText(d, IDC_PARAM_SIP_PORT, L"7788");
            // The two protocol buttons exclude each other, so checking UDP must clear TCP.
            Click(d, IDC_PARAM_PROTOCOL_UDP);
            CHECK(IsChecked(d, IDC_PARAM_PROTOCOL_UDP));
            CHECK_FALSE(IsChecked(d, IDC_PARAM_PROTOCOL_TCP));
            Click(d, IDC_PARAM_AUTO_LOGIN);
            PostClick(d, IDC_PARAM_APPLY);
            return true;
        },
        [&](HWND d) {
            // Applied and still open.
            if (f.Stored().fileCacheTime != 1500) return false;
            // Reached once the database holds the applied 1500; until then the step returns false
            // and is tried again.
            CHECK(::IsWindowVisible(d));
            CHECK(f.Ini(L"Sip", L"localPort") == L"7788");
            SetText(d, IDC_PARAM_NETWORK_CACHE, L"2,000");
            PostClick(d, IDOK);
            return true;
        },
    });
    CHECK(dlg.DoModal() == IDOK);
    CHECK(script.Finished());
    UserSettings stored = f.Stored();
    CHECK(stored.capturePath == f.Work(L"O'Brien\\抓图\\"));
    // Saving made the folder it names.
    DWORD made = ::GetFileAttributesW(stored.capturePath);
    // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would also pass for a
    // missing path.
    CHECK((made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY)));
    // A folder that was not edited keeps its default, as does the sound of level 3 below.
    CHECK(stored.recordSavePath == f.Work(L"cache\\record\\"));
    CHECK(stored.protocol == 1);
    CHECK(stored.fileCacheTime == 1500);
    CHECK(stored.captureCacheTime == 450);
    CHECK(stored.networkCacheTime == 2000);
    REQUIRE(stored.soundCount == 3);
    CHECK(stored.sounds[0].path == f.Level1());
    CHECK(stored.sounds[1].path == f.Level2());
    CHECK(stored.sounds[2].path == f.Work(L"voice\\alarm.wav"));
    CHECK(f.settings.capturePath == stored.capturePath);     // the application's block too
    CHECK(f.settings.networkCacheTime == 2000);
    // Auto login is stored in two places, the application's variable and the INI file, and both
    // must follow.
    CHECK(f.autoLogin == 1);
    CHECK(f.Ini(L"Login", L"AutoLogin") == L"1");
    CHECK(f.Ini(L"Sip", L"localPort") == L"7788");
}

// A port "abc" went to the INI file and a folder that cannot exist to the database, unannounced.
TEST_CASE("a bad cache time, SIP port or folder is refused with the error box and nothing is saved") {
    struct Row {
        const wchar_t* captureCache;
        const wchar_t* port;
        const wchar_t* folder;     // null: a good one
        const wchar_t* message;
        const char* screenshot;
    };
    // Each row has one bad value among good ones, so the message shows which check refused it. The
    // ports 0 and 65536 lie just outside the range of 1 to 65535.
    const Row rows[] = {
        {L"1.5", L"6677", nullptr, L"缓存时间只能是整数", nullptr},
        {L"abc", L"6677", nullptr, L"缓存时间只能是整数", "settings_cache_time_error"},
        // A negative cache time was saved as it was.
        {L"-5", L"6677", nullptr, L"缓存时间不能小于0", nullptr},
        {L"450", L"abc", nullptr, L"SIP本地端口只能是1-65535的整数", nullptr},
        {L"450", L"0", nullptr, L"SIP本地端口只能是1-65535的整数", nullptr},
        {L"450", L"65536", nullptr, L"SIP本地端口只能是1-65535的整数", nullptr},
        {L"450", L"", nullptr, L"SIP本地端口只能是1-65535的整数", nullptr},
        {L"450", L"7788", L"Q:\\no<such>|dir\\", L"存储路径无效或无法创建", "settings_refusal"},
        {L"450", L"7788", L"Q:\\nodrive\\", L"存储路径无效或无法创建", nullptr},   // a name, but no drive
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.captureCache).GetString());
        CAPTURE(CStringA(row.port).GetString());
        CAPTURE(CStringA(row.folder ? row.folder : L"").GetString());
        // A new fixture for each row, so that no row sees the files or settings of the one before.
        SettingsFixture f;
        CAppParamSetDlg dlg(f.Target());
        // Remembers the settings dialog, so the later steps can tell it from the error box.
        HWND settingsWnd = nullptr;
        Script script({
            [&](HWND d) {
                settingsWnd = d;
                // Valid in all rows. It must still not be saved, which shows that one bad field
                // holds back the good ones too; the auto login click below serves the same
                // purpose.
                SetText(d, IDC_PARAM_SNAP_PATH, f.Work(L"elsewhere\\"));
                SetText(d, IDC_PARAM_RECORD_PATH, row.folder ? CString(row.folder) : f.Work(L"records\\"));
                SetText(d, IDC_PARAM_CAPTURE_CACHE, row.captureCache);
                SetText(d, IDC_PARAM_SIP_PORT, row.port);
                Click(d, IDC_PARAM_AUTO_LOGIN);
                PostClick(d, IDOK);
                return true;
            },
            [&](HWND box) {
                // The settings dialog is still the active one until the error box opens, so the
                // step waits.
                if (box == settingsWnd) return false;
                CHECK(WindowText(box) == L"错误");
                CHECK(Text(box, IDC_MSG_TEXT) == row.message);
                if (row.screenshot) Screenshot(row.screenshot);
                PostClick(box, IDOK);
                return true;
            },
            [&](HWND d) {
                if (d != settingsWnd) return false;   // the settings dialog stays open
                PostClick(d, IDCANCEL);
                return true;
            },
        });
        // The OK click was refused, so the loop ends with the later Cancel.
        CHECK(dlg.DoModal() == IDCANCEL);
        CHECK(script.Finished());
        CHECK(f.Stored().capturePath == f.Work(L"cache\\snap\\"));
        CHECK(f.Stored().recordSavePath == f.Work(L"cache\\record\\"));
        CHECK(f.Stored().captureCacheTime == 300);
        // Before, the folders were taken into the application's settings even though the save
        // was refused.
        CHECK(f.settings.capturePath == f.Work(L"cache\\snap\\"));
        CHECK(f.autoLogin == 0);
        CHECK(f.Ini(L"Login", L"AutoLogin") == L"0");
        CHECK(f.Ini(L"Sip", L"localPort") == L"6677");
    }
}

TEST_CASE("a sound file that does not exist is refused with the error box and nothing is saved") {
    // It was saved without a word, and that level's alarms went silent.
    SettingsFixture f;
    CAppParamSetDlg dlg(f.Target());
    HWND settingsWnd = nullptr;
    // The fixture made the voice folder, so it is the file alone that is missing.
    const CString missing = f.Work(L"voice\\none.wav");
    Script script({
        [&](HWND d) {
            settingsWnd = d;
            // The dialog opens on level 1, so this path belongs to sounds[0], which is checked at
            // the end.
            SetText(d, IDC_PARAM_SOUND_PATH, missing);
            PostClick(d, IDOK);
            return true;
        },
        [&](HWND box) {
            if (box == settingsWnd) return false;
            CHECK(Text(box, IDC_MSG_TEXT) == L"报警声音文件不存在：" + missing);
            PostClick(box, IDOK);
            return true;
        },
        [&](HWND d) {
            if (d != settingsWnd) return false;   // the settings dialog stays open
            PostClick(d, IDCANCEL);
            return true;
        },
    });
    CHECK(dlg.DoModal() == IDCANCEL);
    CHECK(script.Finished());
    CHECK(f.Stored().sounds[0].path == f.Level1());
}

TEST_CASE("the browse buttons open the system choosers and a cancelled choice changes nothing") {
    SettingsFixture f;
    CAppParamSetDlg dlg(f.Target());
    HWND settingsWnd = nullptr;
    // Built at run time because the two browse buttons share the same pair of steps: open the
    // chooser, then cancel it.
    std::vector<std::function<bool(HWND)>> steps;
    steps.push_back([&](HWND d) {
        settingsWnd = d;
        SetText(d, IDC_PARAM_SOUND_PATH, L"C:\\lumaris\\voice\\missing.wav");
        Click(d, IDC_PARAM_SOUND_PLAY);   // a missing file only logs
        return true;
    });
    for (int id : {IDC_PARAM_SNAP_BROWSE, IDC_PARAM_SOUND_BROWSE}) {
        // id is copied because the loop variable is gone when the step runs; the objects captured
        // by reference live until DoModal has returned.
        steps.push_back([&, id](HWND d) {
            if (d != settingsWnd) return false;
            PostClick(d, id);
            return true;
        });
        steps.push_back([&](HWND chooser) {
            // A window other than the settings dialog is taken to be the chooser. An unexpected
            // box after the play click would hold up the script here instead of going unnoticed.
            if (chooser == settingsWnd) return false;
            ::PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    }
    steps.push_back([&](HWND d) {
        if (d != settingsWnd) return false;
        CHECK(Text(d, IDC_PARAM_SNAP_PATH) == f.Work(L"cache\\snap\\"));
        // The edited path is still there, not the stored one: cancelling the chooser does not
        // reset the field.
        CHECK(Text(d, IDC_PARAM_SOUND_PATH) == L"C:\\lumaris\\voice\\missing.wav");
        PostClick(d, IDCANCEL);
        return true;
    });
    Script script(std::move(steps));
    CHECK(dlg.DoModal() == IDCANCEL);
    CHECK(script.Finished());
}

TEST_CASE("the password dialog shows each local refusal in red and a valid change reaches the platform") {
    EnsureSkin();
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(server.Running());
    REQUIRE(apitest::LoginOperator());
    server.Reset();

    struct Row {
        const wchar_t* oldPw;
        const wchar_t* newPw;
        const wchar_t* again;
        const wchar_t* message;
    };
    // The rows also fix the order of the checks. The unchanged password has seven characters and
    // still gets the "same as old" message, so that check comes before the length. The later
    // seven-character one mixes three kinds and fails on length alone; the eight-character one has
    // two kinds.
    const Row rows[] = {
        {L"", L"Abcdefg1", L"Abcdefg1", L"请输入旧密码！"},
        {L"Op@2024", L"", L"", L"请输入新密码！"},
        {L"Op@2024", L"Abcdefg1", L"Abcdefg2", L"两次输入的新密码不一致！"},
        {L"Op@2024", L"Op@2024", L"Op@2024", L"新密码不能和旧密码相同！"},
        {L"Op@2024", L"Ab1defg", L"Ab1defg", L"密码长度不能小于8位！"},
        {L"Op@2024", L"abcdefg1", L"abcdefg1", L"密码需要至少包含大写，小写，数字，特殊字符中的三种"},
        {L"Wrong@2024", L"Abcdefg1", L"Abcdefg1", L"原密码错误"},      // the platform's refusal
    };
    CPasswordDlg dlg;
    // The step below is called many times, so its position and phase are kept outside it.
    size_t row = 0;
    bool typed = false;
    bool successShown = false;
    std::vector<std::function<bool(HWND)>> steps;
    // One step handles all rows in two phases: fill in and press OK, then wait for the message. It
    // returns true, and lets the script go on, once the rows are used up.
    steps.push_back([&](HWND d) {
        if (row == std::size(rows)) return true;
        const Row& r = rows[row];
        if (!typed) {
            SetText(d, IDC_PWD_OLD, r.oldPw);
            SetText(d, IDC_PWD_NEW, r.newPw);
            SetText(d, IDC_PWD_REPEAT, r.again);
            PostClick(d, IDOK);
            typed = true;
            return false;
        }
        // No two rows share a message, so text left from the previous row cannot pass for this
        // one. Waiting also covers the row whose refusal comes back from the platform.
        if (dlg.Message() != r.message) return false;
        CHECK(Text(d, IDC_PWD_MESSAGE) == r.message);
        // Asks for more than 20 clearly red pixels, which shows that the text is really painted in
        // red and not merely set.
        CHECK(RedPixels(::GetDlgItem(d, IDC_PWD_MESSAGE)) > 20);
        if (row == 5) Screenshot("password_dialog");
        ++row;
        typed = false;
        return false;
    });
    steps.push_back([&](HWND d) {
        SetText(d, IDC_PWD_OLD, L"Op@2024");
        SetText(d, IDC_PWD_NEW, L"Abcdefg1");
        SetText(d, IDC_PWD_REPEAT, L"Abcdefg1");
        PostClick(d, IDOK);
        return true;
    });
    // Waits for the success box, which appears after the platform has answered. DoModal returns
    // IDOK once it is closed.
    steps.push_back([&](HWND box) {
        if (Text(box, IDC_MSG_TEXT) != L"密码修改成功！") return false;
        CHECK(WindowText(box) == L"提示");
        successShown = true;
        PostClick(box, IDOK);
        return true;
    });
    Script script(std::move(steps));
    CHECK(dlg.DoModal() == IDOK);
    CHECK(script.Finished());
    CHECK(successShown);

    // Collects the bodies of the password requests in the order they arrived and ignores all other
    // paths.
    std::vector<Json::Value> changes;
    for (const Json::Value& r : server.Requests())
        if (r["path"].asString() == "/api/mobrix/updatePassword") changes.push_back(r["json"]);
    // The local refusals send nothing; the wrong old password and the valid change do.
    REQUIRE(changes.size() == 2);
    CHECK(changes[0]["password"].asString() == "Wrong@2024");
    CHECK(changes[1]["password"].asString() == "Op@2024");
    CHECK(changes[1]["newPassword"].asString() == "Abcdefg1");
}
