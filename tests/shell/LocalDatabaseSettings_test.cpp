// Saving the operator's settings back into "lumaris.db".
#include "shell/LocalDatabase.h"

#include <memory>
#include <vector>

#include "sqlite/CDbSQLite.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

namespace {

// Member order matters: dir comes first because db, local and ini depend on it, and it is
// destroyed after them.
struct SettingsDb {
    TempDir dir;
    CDbSQLite db;
    LocalDatabase local{db};
    CString ini = dir.File(L"Corvane.ini");
    UserSettings settings;
    std::vector<UserKey> keys;

    // Two users with rows for alarm priorities 1 and 2.
    SettingsDb() {
        REQUIRE(db.Open(dir.File(L"lumaris.db")));
        ::WritePrivateProfileStringW(L"Alarm", L"alarmPriority1", L"一级", ini);
        ::WritePrivateProfileStringW(L"Alarm", L"alarmPriority2", L"二级", ini);
        // A second user is stored before the one under test, so a save that reaches too many rows
        // can be noticed.
        UserSettings other;
        REQUIRE(local.InitLocalDatabase(L"other", L"C:\\lumaris\\", ini, other, keys));
    }
    // Adds the tested user to the same database and leaves that user's loaded settings in the
    // settings member.
    void Init(const CString& user) { REQUIRE(local.InitLocalDatabase(user, L"C:\\lumaris\\", ini, settings, keys)); }
};

}  // namespace

// The third name would turn a pasted WHERE condition into one that is true for all rows; here it
// has to act as a plain name.
TEST_CASE("saved settings read back unchanged, quotes in paths and names included") {
    const wchar_t* users[] = {L"operator", L"o'brien", L"x' OR '1'='1"};
    for (const wchar_t* user : users) {
        CAPTURE(CStringA(user).GetString());
        // A fresh database for each name, so rows saved under an earlier name cannot affect the
        // result.
        SettingsDb t;
        t.Init(user);
        REQUIRE(t.settings.soundCount == 2);
        t.settings.capturePath = L"D:\\O'Brien's \"snaps\"\\";
        t.settings.recordSavePath = L"D:\\录像\\'; DROP TABLE systemConfig; --\\";
        t.settings.recordDownloadPath = L"E:\\下载\\";
        t.settings.protocol = 1;
        t.settings.fileCacheTime = 1000;
        t.settings.captureCacheTime = 450;
        t.settings.networkCacheTime = 2500;
        t.settings.sounds[1].path = L"D:\\声音\\it's loud.wav";
        // Before, the values were pasted into the SQL text: a quote broke the statement (nothing
        // saved) or widened it to every user's rows.
        REQUIRE(t.local.SaveUserSettings(user, t.settings));

        UserSettings back;
        REQUIRE(t.local.LoadUserSettings(user, back) > 0);
        CHECK(back.capturePath == t.settings.capturePath);
        CHECK(back.recordSavePath == t.settings.recordSavePath);
        CHECK(back.recordDownloadPath == L"E:\\下载\\");
        CHECK(back.protocol == 1);
        CHECK(back.fileCacheTime == 1000);
        CHECK(back.captureCacheTime == 450);
        CHECK(back.networkCacheTime == 2500);
        REQUIRE(back.soundCount == 2);
        CHECK(back.sounds[0].priority == 1);
        // The first sound was not changed, so it must come back with its default path although it
        // was saved along with the second.
        CHECK(back.sounds[0].path == L"C:\\lumaris\\voice\\alarm.wav");
        CHECK(back.sounds[1].priority == 2);
        CHECK(back.sounds[1].path == L"D:\\声音\\it's loud.wav");

        // The bystander still has the defaults, for example a file cache time of 300 and not the
        // 1000 just saved.
        UserSettings other;
        REQUIRE(t.local.LoadUserSettings(L"other", other) > 0);
        CHECK(other.capturePath == L"C:\\lumaris\\cache\\snap\\");
        CHECK(other.fileCacheTime == 300);
        CHECK(other.sounds[1].path == L"C:\\lumaris\\voice\\alarm.wav");
    }
}

TEST_CASE("a save that fails part-way leaves the stored settings as they were") {
    SettingsDb t;
    t.Init(L"operator");
    // The trigger makes updates of alarmConfig fail, while the capture path and cache time checked
    // below belong to systemConfig. The two tables must therefore be saved together or not at all.
    REQUIRE(t.db.DirectStatement(L"CREATE TRIGGER refuse BEFORE UPDATE ON alarmConfig "
                                 L"BEGIN SELECT RAISE(ABORT, 'refused'); END") == 0);
    UserSettings changed = t.settings;
    changed.capturePath = L"D:\\new\\";
    changed.fileCacheTime = 999;
    changed.sounds[0].path = L"D:\\new.wav";
    CHECK_FALSE(t.local.SaveUserSettings(L"operator", changed));
    // Read into a new object, so the values come from the file and not from the changed copy in
    // memory.
    UserSettings back;
    REQUIRE(t.local.LoadUserSettings(L"operator", back) > 0);
    CHECK(back.capturePath == L"C:\\lumaris\\cache\\snap\\");
    CHECK(back.fileCacheTime == 300);
    // The connection is usable again afterwards.
    REQUIRE(t.db.DirectStatement(L"DROP TRIGGER refuse") == 0);
    // The very same values are accepted once the trigger is gone, so it was the trigger that
    // stopped the first save.
    CHECK(t.local.SaveUserSettings(L"operator", changed));
}
