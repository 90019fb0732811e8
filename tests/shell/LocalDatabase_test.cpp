/*
 * Tests the client's local SQLite store: table layout, default settings, remembered login, map
 * points, user views, alarm sounds and GIF lists. Most tests open a fresh database in a temporary
 * folder, write through LocalDatabase and read back through it, using raw SQL where they need rows
 * or counts the class does not offer. The tables have to be created before rows can be written,
 * which the Tables fixture does for the later tests. Quotes, NULLs, overlong texts and a damaged
 * file are fed in on purpose.
 */
#include "shell/LocalDatabase.h"

#include <memory>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "sqlite/CDbSQLite.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "platform/Handles.h"

namespace {

// The folder is declared first, so it exists before the database is opened in it and is destroyed
// after the database object.
struct TempDb {
    TempDir dir;
    CDbSQLite db;
    LocalDatabase local{db};
    CString path = dir.File(L"lumaris.db");
    TempDb() { REQUIRE(db.Open(path)); }
};

// "name type" of every column, in order, as SQLite reports them.
std::string Columns(CDbSQLite& db, const wchar_t* table) {
    std::unique_ptr<CSqlStatement> info(db.Statement(CString(L"PRAGMA table_info(") + table + L")"));
    std::string out;
    while (info->NextRow()) {
        if (!out.empty()) out += ", ";
        out += WideToUtf8(info->ColumnText(1));
        out += " ";
        out += WideToUtf8(info->ColumnText(2));
    }
    return out;
}

// Returns -1 when there is no row, so that case cannot be mistaken for a count of 0.
int Count(CDbSQLite& db, const wchar_t* sql) {
    std::unique_ptr<CSqlStatement> select(db.Statement(sql));
    return select->NextRow() ? select->ColumnInt(0) : -1;
}

}  // namespace

TEST_CASE("the local tables have the columns older clients' files have") {
    TempDb t;
    // The login table has its own creation step; the other tables come from CreateTables, so both
    // calls are needed for the full list.
    REQUIRE(t.local.CreateUserInfoTable());
    REQUIRE(t.local.CreateTables());
    struct Row { const wchar_t* table; const char* columns; };
    const Row rows[] = {
        {L"userInfo", "userName varchar(32), password varchar(128), terantId varchar(128), terantName varchar(128)"},
        {L"userKey", "keyId INTEGER, name varchar(64), prikey INTEGER"},
        {L"userGroup", "groupId INTEGER, name varchar(128), account varchar(32)"},
        {L"groupData", "keyId INTEGER, devId INTEGER, devNum varchar(128), devName varchar(128), groupId INTEGER"},
        {L"userView", "devId INTEGER, name varchar(128), devnum varchar(128), distnum varchar(128), account varchar(32)"},
        {L"downloadList", "userName varchar(32), downloadUrl varchar(128), localPath varchar(128), status INTEGER, "
                          "totalFileSize double, ratio double, endDate varchar(32), startDate varchar(32), "
                          "playStartTime varchar(32), playEndTime varchar(32), deviceNum varchar(128)"},
        {L"systemConfig", "userName varchar(32), capturePath varchar(260), recordSavePath varchar(260), "
                          "recordDownloadPath varchar(260), skinStyle INTEGER, protocol INTEGERR, "
                          "fileCacheTime INTEGERR, captureCacheTime INTEGER, networkCacheTime INTEGER"},
        {L"alarmConfig", "userName varchar(32), priority INTEGER, path varchar(260)"},
        {L"tvWallDraft", "userName varchar(32), draftName varchar(128), time INTEGER, counts INTEGER, nodeId varchar(128)"},
        {L"mapDefaultPoint", "userName varchar(32), deviceNum varchar(128), level INTEGER"},
        {L"ftpDownloadMgr", "userName varchar(32), downloadUrl varchar(256), localPath varchar(256), status INTEGER, "
                            "totalFileSize double, ratio double, endDate varchar(32), startDate varchar(32), "
                            "uploadTime varchar(32), uploadName varchar(128), fileType varchar(32)"},
        {L"gifList", "userName varchar(32), devNum varchar(64), filePath varchar(260), endDate varchar(32), "
                     "startDate varchar(32), memo varchar(128)"},
        {L"downloadFailure", "listName varchar(32), userName varchar(32), downloadUrl varchar(256), "
                             "startDate varchar(32), reason varchar(256)"},
        {L"downloadAddress", "listName varchar(32), userName varchar(32), downloadUrl varchar(256), "
                             "startDate varchar(32), address varchar(1024)"},
    };
    for (const Row& row : rows) {
        std::string table = WideToUtf8(row.table);
        CAPTURE(table);
        // SQLite hands back the declared type exactly as written, so the comparison is by letter,
        // INTEGERR included. SQLite treats a declared type containing "INT" as integer, so such
        // columns still hold integers.
        CHECK(Columns(t.db, row.table) == row.columns);
    }
}

TEST_CASE("a second start keeps the rows and the three keys") {
    TempDb t;
    UserSettings settings;
    std::vector<UserKey> keys;
    REQUIRE(t.local.CreateUserInfoTable());
    REQUIRE(t.local.InitLocalDatabase(L"operator", L"C:\\lumaris\\", t.dir.File(L"none.ini"), settings, keys));
    // The same call on the same file plays the second start. It also reuses the keys vector, so a
    // size of 3 rather than 6 shows that keys are neither stored twice nor appended to the old
    // list.
    REQUIRE(t.local.InitLocalDatabase(L"operator", L"C:\\lumaris\\", t.dir.File(L"none.ini"), settings, keys));
    REQUIRE(keys.size() == 3);
    CHECK(keys[0].name == L"group");
    CHECK(keys[1].name == L"view");
    CHECK(keys[2].name == L"poll");
    CHECK(keys[2].keyId == 3);
    CHECK(keys[2].prikey == 1);
    CHECK(Count(t.db, L"SELECT count(*) FROM systemConfig") == 1);
}

// The INI file named here does not exist; the paths and cache times must not depend on it. The
// folder is passed with its trailing backslash, and the sub-folders are added directly behind it.
TEST_CASE("a new user gets the default settings under the program folder") {
    TempDb t;
    UserSettings settings;
    std::vector<UserKey> keys;
    REQUIRE(t.local.InitLocalDatabase(L"新用户", L"C:\\lumaris\\", t.dir.File(L"none.ini"), settings, keys));
    CHECK(settings.capturePath == L"C:\\lumaris\\cache\\snap\\");
    CHECK(settings.recordSavePath == L"C:\\lumaris\\cache\\record\\");
    CHECK(settings.recordDownloadPath == L"C:\\lumaris\\cache\\download\\");
    CHECK(settings.fileCacheTime == 300);
    CHECK(settings.captureCacheTime == 300);
    CHECK(settings.networkCacheTime == 1000);
}

// Priorities 1, 2, 3 and 5 are named. The search stops at the missing 4, so 5 is not found and
// three sounds result.
TEST_CASE("alarm priorities named in the INI file get the default sound up to the first gap") {
    TempDb t;
    CString ini = t.dir.File(L"Corvane.ini");
    ::WritePrivateProfileStringW(L"Alarm", L"alarmPriority1", L"一级", ini);
    ::WritePrivateProfileStringW(L"Alarm", L"alarmPriority2", L"二级", ini);
    ::WritePrivateProfileStringW(L"Alarm", L"alarmPriority3", L"三级", ini);
    ::WritePrivateProfileStringW(L"Alarm", L"alarmPriority5", L"五级", ini);
    UserSettings settings;
    std::vector<UserKey> keys;
    REQUIRE(t.local.InitLocalDatabase(L"operator", L"C:\\lumaris\\", ini, settings, keys));
    // Run twice so that sound rows inserted again at the next start would show as more than three.
    REQUIRE(t.local.InitLocalDatabase(L"operator", L"C:\\lumaris\\", ini, settings, keys));
    REQUIRE(settings.soundCount == 3);
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        CHECK(settings.sounds[i].priority == i + 1);
        CHECK(settings.sounds[i].path == L"C:\\lumaris\\voice\\alarm.wav");
    }
}

// Statements were built by pasting the texts in: a quote in a password lost the remembered login.
TEST_CASE("remembered logins with quotes and other characters come back unchanged") {
    TempDb t;
    REQUIRE(t.local.CreateUserInfoTable());
    const wchar_t* texts[] = {L"o'brien", L"pa''ss'; DROP TABLE userInfo; --", L"\"双引号\"", L"%s%d\\n"};
    // All texts go through one database, so each save must also replace the login left by the
    // round before.
    for (const wchar_t* text : texts) {
        CAPTURE(std::string(WideToUtf8(text)));
        // The third text gets a prefix, so that tenant name and key exchanged on the way back
        // would be noticed.
        LastLogin saved{text, text, CString(L"租户") + text, text};
        REQUIRE(t.local.SaveLastLogin(saved));
        LastLogin loaded;
        REQUIRE(t.local.LoadLastLogin(loaded) == 1);
        CHECK(loaded.userName == saved.userName);
        CHECK(loaded.password == saved.password);
        CHECK(loaded.tenantName == saved.tenantName);
        CHECK(loaded.tenantKey == saved.tenantKey);
    }
}

TEST_CASE("an empty user name or password leaves no remembered login") {
    TempDb t;
    REQUIRE(t.local.CreateUserInfoTable());
    REQUIRE(t.local.SaveLastLogin(LastLogin{L"operator", L"secret", L"", L""}));
    // Saving with an empty password reports success, yet it also removes the complete login stored
    // just before. Callers can use it to forget a login.
    REQUIRE(t.local.SaveLastLogin(LastLogin{L"operator", L"", L"", L""}));
    LastLogin loaded;
    CHECK(t.local.LoadLastLogin(loaded) == 0);
    CHECK(loaded.userName.IsEmpty());
}

// NULL columns were copied as null pointers and long values overran the fixed buffers.
TEST_CASE("NULL columns read as empty and long values are cut to their buffers") {
    TempDb t;
    REQUIRE(t.local.CreateUserInfoTable());
    // Written with raw SQL to get real NULLs into the columns, which is a different case from
    // empty texts.
    REQUIRE(t.db.DirectStatement(L"INSERT INTO userInfo VALUES (NULL, NULL, NULL, NULL)") == 0);
    // Filled with "x" beforehand, so an empty field afterwards proves that the load overwrote it.
    LastLogin loaded{L"x", L"x", L"x", L"x"};
    REQUIRE(t.local.LoadLastLogin(loaded) == 1);
    CHECK(loaded.userName.IsEmpty());
    CHECK(loaded.tenantKey.IsEmpty());
    // 500 characters exceed the column's varchar length too, but SQLite does not enforce that
    // length. The cut to 63 and 127 characters therefore shows on loading, each one short of a
    // power of two to leave room for the terminator.
    CString longText(L'名', 500);
    REQUIRE(t.local.SaveLastLogin(LastLogin{longText, longText, longText, longText}));
    REQUIRE(t.local.LoadLastLogin(loaded) == 1);
    CHECK(loaded.userName.GetLength() == 63);
    CHECK(loaded.password.GetLength() == 127);
}

// A file that is no database counted as "table exists" and start-up went on with every
// statement failing unseen.
TEST_CASE("a corrupt database file fails the table step") {
    TempDir dir;
    CString path = dir.File(L"lumaris.db");
    // Share mode 0 keeps others from opening the file while this handle is open, hence the Reset
    // before the database opens it.
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    REQUIRE(file);
    char junk[4096];
    // The first bytes are 11, 48 and 85, which do not match the header text that an SQLite file
    // begins with.
    for (size_t i = 0; i < sizeof(junk); ++i) junk[i] = (char)(i * 37 + 11);
    DWORD written = 0;
    ::WriteFile(file.Get(), junk, sizeof(junk), &written, nullptr);
    file.Reset();
    CDbSQLite db;
    LocalDatabase local(db);
    bool opened = db.Open(path);
    // SQLite may open such a file without complaint and fail at the first statement that reads it,
    // so failure at either point is accepted. The extra parentheses make the && a single value for
    // the macro.
    CHECK_FALSE((opened && local.CreateUserInfoTable()));
    CHECK_FALSE(local.CreateTables());
}

namespace {

// The base constructor has already opened the database when this one runs, so the tables can be
// created straight away.
struct Tables : TempDb {
    Tables() {
        REQUIRE(local.CreateUserInfoTable());
        REQUIRE(local.CreateTables());
    }
};

// Texts that break SQL built by pasting values in.
const wchar_t* const kAwkwardTexts[] = {L"o'brien", L"it''s'; DROP TABLE downloadList; --", L"\"引号\" 与 '单引号'",
                                        L"%s%d%lld\\n", L""};

}  // namespace

// Every row was written by pasting values into the SQL text: a quote lost the row or broke
// the statement.
TEST_CASE("map points and user views keep quotes and other characters") {
    for (const wchar_t* text : kAwkwardTexts) {
        CAPTURE(std::string(WideToUtf8(text)));
        Tables t;
        // The suffix keeps the user name from being empty when the text is, so the last round
        // tests an empty value and not an empty user.
        CString user = CString(text) + L"用户";
        REQUIRE(t.local.SaveMapDefaultPoint(user, text, 7));
        // Prefilled so that an empty device number has to be written by the load and cannot be
        // left over from the start.
        CString deviceNum = L"untouched";
        int level = 0;
        REQUIRE(t.local.LoadMapDefaultPoint(user, deviceNum, level));
        CHECK(deviceNum == text);
        CHECK(level == 7);

        REQUIRE(t.local.AddUserView(user, 12, text, text, text));
        // Same user and device id under another name: the call succeeds but adds no second row.
        REQUIRE(t.local.AddUserView(user, 12, L"again", text, text));
        CHECK(Count(t.db, L"SELECT count(*) FROM userView") == 1);
    }
}

// The lookup goes by user and priority together. Alice has two rows for priority 2 and the one
// inserted last wins; a priority without a row gives an empty path.
TEST_CASE("each user reads only their own sounds") {
    Tables t;
    REQUIRE(t.db.DirectStatement(L"INSERT INTO alarmConfig VALUES ('alice',2,'C:\\a.wav')") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO alarmConfig VALUES ('bob',2,'C:\\b.wav')") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO alarmConfig VALUES ('alice',2,'C:\\last.wav')") == 0);
    CHECK(t.local.GetAlarmConfigPath(L"alice", 2) == L"C:\\last.wav");
    CHECK(t.local.GetAlarmConfigPath(L"bob", 2) == L"C:\\b.wav");
    CHECK(t.local.GetAlarmConfigPath(L"alice", 3).IsEmpty());
}

TEST_CASE("a map point is added for a user without one even when others have points") {
    Tables t;
    REQUIRE(t.local.SaveMapDefaultPoint(L"alice", L"dev-a", 3));
    CString deviceNum;
    int level = -1;
    CHECK_FALSE(t.local.LoadMapDefaultPoint(L"bob", deviceNum, level));
    // A failed load leaves the caller's level alone, so a default set beforehand survives.
    CHECK(level == -1);
    REQUIRE(t.local.SaveMapDefaultPoint(L"bob", L"dev-b", 6));
    // Bob's second save changes his row instead of adding one, which is why the count at the end
    // is 2 and not 3. Alice's point must stay as it was.
    REQUIRE(t.local.SaveMapDefaultPoint(L"bob", L"dev-c", 8));
    REQUIRE(t.local.LoadMapDefaultPoint(L"bob", deviceNum, level));
    CHECK(deviceNum == L"dev-c");
    CHECK(level == 8);
    REQUIRE(t.local.LoadMapDefaultPoint(L"alice", deviceNum, level));
    CHECK(deviceNum == L"dev-a");
    CHECK(level == 3);
    CHECK(Count(t.db, L"SELECT count(*) FROM mapDefaultPoint") == 2);
}

// The limit belongs to the device, not to the user: 60 rows alternate between two users, and the
// load returns the first 50 in insertion order, paths 0 to 49.
TEST_CASE("a device's GIF list holds at most 50 rows of every user") {
    Tables t;
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<CSqlStatement> insert(t.db.Statement(L"INSERT INTO gifList VALUES (?,?,?,?,?,?)"));
        // Parameter positions start at 0 in this wrapper, while SQLite itself counts from 1. The
        // order is that of the table, with the end date before the start date.
        insert->BindText(0, i % 2 ? L"alice" : L"bob");
        insert->BindText(1, L"dev'1");
        CString path;
        path.Format(L"C:\\gif\\%d.gif", i);
        insert->BindText(2, path);
        insert->BindText(3, L"end");
        insert->BindText(4, L"start");
        insert->BindText(5, L"备注");
        REQUIRE(insert->Execute() == 0);
    }
    // A row of another device, to show that it neither counts towards the 50 nor appears in the
    // other list.
    REQUIRE(t.db.DirectStatement(L"INSERT INTO gifList VALUES ('bob','dev2','C:\\x.gif','','','')") == 0);
    std::vector<GifRow> gifs = t.local.LoadGifList(L"dev'1");
    REQUIRE(gifs.size() == 50);
    CHECK(gifs[0].devNum == L"dev'1");
    CHECK(gifs[0].filePath == L"C:\\gif\\0.gif");
    CHECK(gifs[49].filePath == L"C:\\gif\\49.gif");
    CHECK(gifs[0].startDate == L"start");
    CHECK(gifs[0].endDate == L"end");
    CHECK(gifs[0].memo == L"备注");
    CHECK(t.local.LoadGifList(L"dev2").size() == 1);
    CHECK(t.local.LoadGifList(L"none").empty());
}

TEST_CASE("a new GIF pushes the device's oldest out once it has 50, other devices untouched") {
    Tables t;
    REQUIRE(t.db.DirectStatement(L"INSERT INTO gifList VALUES ('bob','dev2','C:\\other.gif','','','')") == 0);
    std::vector<CString> removed;
    // Three more than the limit. The inserts with i = 50, 51 and 52 each push out the oldest row,
    // that is 0, 1 and 2, leaving 3 to 52. The alternating users show that the count is kept
    // across users.
    for (int i = 0; i < 53; ++i) {
        GifRow gif;
        gif.devNum = L"dev'1";
        gif.filePath.Format(L"C:\\gif\\%d.gif", i);
        gif.startDate = L"2026-12-12";
        gif.endDate = L"2026-12-13";
        gif.memo = L"备注";
        REQUIRE(t.local.InsertGif(i % 2 ? L"alice" : L"o'brien", gif, removed));
    }
    // The vector is passed to all 53 calls and collects the paths in order, so InsertGif adds to
    // it and does not clear it. The caller thereby learns which files no longer have a row.
    CHECK(removed == std::vector<CString>{L"C:\\gif\\0.gif", L"C:\\gif\\1.gif", L"C:\\gif\\2.gif"});
    std::vector<GifRow> gifs = t.local.LoadGifList(L"dev'1");
    REQUIRE(gifs.size() == 50);
    CHECK(gifs[0].filePath == L"C:\\gif\\3.gif");
    CHECK(gifs[49].filePath == L"C:\\gif\\52.gif");
    CHECK(gifs[49].startDate == L"2026-12-12");
    CHECK(gifs[49].endDate == L"2026-12-13");
    CHECK(t.local.LoadGifList(L"dev2").size() == 1);
}

TEST_CASE("NULL columns of the helper tables read as empty texts and zeros") {
    Tables t;
    const wchar_t* rows[] = {
        L"INSERT INTO mapDefaultPoint VALUES ('u',NULL,NULL)",
        L"INSERT INTO gifList VALUES (NULL,'d',NULL,NULL,NULL,NULL)",
        L"INSERT INTO alarmConfig VALUES ('u',4,NULL)",
    };
    for (const wchar_t* sql : rows) REQUIRE(t.db.DirectStatement(sql) == 0);
    // Both variables start with other values, so the empty text and the 0 must come from the NULL
    // columns.
    CString deviceNum = L"x";
    int level = 5;
    REQUIRE(t.local.LoadMapDefaultPoint(L"u", deviceNum, level));
    CHECK(deviceNum.IsEmpty());
    CHECK(level == 0);
    std::vector<GifRow> gifs = t.local.LoadGifList(L"d");
    REQUIRE(gifs.size() == 1);
    CHECK(gifs[0].filePath.IsEmpty());
    // A row with a NULL path looks the same to the caller as no row at all.
    CHECK(t.local.GetAlarmConfigPath(L"u", 4).IsEmpty());
}

// A statement that could not be prepared counted as a saved row.
TEST_CASE("writes to a file without the tables report failure") {
    // The database is open but no tables were created, so the statements already fail while being
    // prepared, and that must reach the caller as false.
    TempDb t;
    CHECK_FALSE(t.local.SaveMapDefaultPoint(L"u", L"d", 1));
    CHECK_FALSE(t.local.AddUserView(L"u", 1, L"n", L"d", L"x"));
}

// Works on settings in memory without a database. An entry is used when its priority matches and
// its path is not empty; otherwise the result is the program folder plus voice\alarm.wav.
TEST_CASE("an alarm level's sound is its own entry, else the default under the program folder") {
    UserSettings settings;
    settings.soundCount = 2;
    settings.sounds[0] = AlarmSound{3, L"D:\\sounds\\fire.wav"};
    settings.sounds[1] = AlarmSound{4, L""};
    struct Row { int priority; bool ignoreTable; const wchar_t* sound; };
    // Priority 3 has its own sound, but ignoreTable skips it and forces the default. Priority 9
    // has no entry and also ends at the default, so each alarm level in the table gets a sound.
    const Row rows[] = {
        {3, false, L"D:\\sounds\\fire.wav"},
        {3, true, L"C:\\lumaris\\voice\\alarm.wav"},
        {4, false, L"C:\\lumaris\\voice\\alarm.wav"},   // a cleared sound still rings
        {0, false, L"C:\\lumaris\\voice\\alarm.wav"},   // the unused entries hold priority 0
        {9, false, L"C:\\lumaris\\voice\\alarm.wav"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.priority);
        CAPTURE(row.ignoreTable);
        CHECK(AlarmSoundFor(settings, L"C:\\lumaris\\", row.priority, row.ignoreTable) == row.sound);
    }
}
