#include "shell/LocalDatabase.h"

#include <memory>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "sqlite/CDbSQLite.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

namespace {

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

int Count(CDbSQLite& db, const wchar_t* sql) {
    std::unique_ptr<CSqlStatement> select(db.Statement(sql));
    return select->NextRow() ? select->ColumnInt(0) : -1;
}

}  // namespace

TEST_CASE("the local tables have the columns older clients' files have") {
    TempDb t;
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
    };
    for (const Row& row : rows) {
        std::string table = WideToUtf8(row.table);
        CAPTURE(table);
        CHECK(Columns(t.db, row.table) == row.columns);
    }
}

TEST_CASE("a second start keeps the rows and the three keys") {
    TempDb t;
    UserSettings settings;
    std::vector<UserKey> keys;
    REQUIRE(t.local.CreateUserInfoTable());
    REQUIRE(t.local.InitLocalDatabase(L"operator", L"C:\\lumaris\\", t.dir.File(L"none.ini"), settings, keys));
    REQUIRE(t.local.InitLocalDatabase(L"operator", L"C:\\lumaris\\", t.dir.File(L"none.ini"), settings, keys));
    REQUIRE(keys.size() == 3);
    CHECK(keys[0].name == L"group");
    CHECK(keys[1].name == L"view");
    CHECK(keys[2].name == L"poll");
    CHECK(keys[2].keyId == 3);
    CHECK(keys[2].prikey == 1);
    CHECK(Count(t.db, L"SELECT count(*) FROM systemConfig") == 1);
}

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
    for (const wchar_t* text : texts) {
        CAPTURE(std::string(WideToUtf8(text)));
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
    REQUIRE(t.local.SaveLastLogin(LastLogin{L"operator", L"", L"", L""}));
    LastLogin loaded;
    CHECK(t.local.LoadLastLogin(loaded) == 0);
    CHECK(loaded.userName.IsEmpty());
}

// NULL columns were copied as null pointers and long values overran the fixed buffers.
TEST_CASE("NULL columns read as empty and long values are cut to their buffers") {
    TempDb t;
    REQUIRE(t.local.CreateUserInfoTable());
    REQUIRE(t.db.DirectStatement(L"INSERT INTO userInfo VALUES (NULL, NULL, NULL, NULL)") == 0);
    LastLogin loaded{L"x", L"x", L"x", L"x"};
    REQUIRE(t.local.LoadLastLogin(loaded) == 1);
    CHECK(loaded.userName.IsEmpty());
    CHECK(loaded.tenantKey.IsEmpty());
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
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    char junk[4096];
    for (size_t i = 0; i < sizeof(junk); ++i) junk[i] = (char)(i * 37 + 11);
    DWORD written = 0;
    ::WriteFile(file, junk, sizeof(junk), &written, nullptr);
    ::CloseHandle(file);
    CDbSQLite db;
    LocalDatabase local(db);
    bool opened = db.Open(path);
    CHECK_FALSE((opened && local.CreateUserInfoTable()));
    CHECK_FALSE(local.CreateTables());
}
