/*
 * Runs the SQLite wrapper against real database files: direct statements, prepared statements with
 * bound values and row stepping, transactions, and queries that fill a table. Nearly every case
 * starts with a TempDb, which opens a new database and sends failure messages to a global list, so
 * a case can check the return code and the logged text together. The log sink and that list are
 * shared by the cases, so they have to run one after another, and a sink that was set is taken out
 * again at the end. Statements are declared after the TempDb, which destroys them before the
 * database closes.
 */
#include "sqlite/CDbSQLite.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "sqlite/SqlLog.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

namespace {

// Holds lines since the last clear. TempDb empties it on construction, and a test that counts
// lines per row must clear it before each row.
std::vector<std::string> g_logLines;
void RecordLog(const std::string& line) { g_logLines.push_back(line); }

// A fresh database file in a temporary folder with a Chinese name; failures logged to
// g_logLines instead of the debugger.
struct TempDb {
    // The order matters: SQLite creates a missing file but not a missing folder, and the sink has
    // to be in place before Open so that a failed open is recorded too.
    TempDb() {
        ::CreateDirectoryW(dir.File(L"数据"), nullptr);
        path = dir.File(L"数据\\本地.db");
        g_logLines.clear();
        SetSqlLogSink(RecordLog);
        REQUIRE(db.Open(path));
    }
    // The sink goes first, so nothing logged while closing lands in the list.
    ~TempDb() {
        SetSqlLogSink(nullptr);
        db.Close();
    }
    // Copies up to the terminating zero, so the pointer must not be null. Comparing the copies
    // compares characters, where two wchar_t pointers would compare addresses.
    std::u16string Text(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
    // The caller owns the statement and must let it go before the TempDb. SQL that fails to
    // prepare still yields an object, whose IsPrepared is false.
    std::unique_ptr<CSqlStatement> Query(const wchar_t* sql) {
        return std::unique_ptr<CSqlStatement>(db.Statement(sql));
    }
    // Members are destroyed in reverse order, so db is gone before the folder object that its file
    // lives under.
    TempDir dir;
    CString path;
    CDbSQLite db;
};

bool Logged(const char* text) {
    for (const auto& line : g_logLines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST_CASE("creating a table that exists counts as done, other prepare failures are reported") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE jobs(name varchar(256), status INTEGER)") == 0);
    CHECK(::GetFileAttributesW(t.path) != INVALID_FILE_ATTRIBUTES);  // the file is where Win32 sees it
    CHECK(t.db.DirectStatement(L"CREATE TABLE jobs(name varchar(256), status INTEGER)") == 0);
    CHECK(g_logLines.empty());

    struct Row { const wchar_t* sql; };
    // A statement that failed to prepare used to count as success, hiding every broken statement.
    const Row rows[] = {
        {L"CREATE TABLE other(name varchar(256), status INTEGER"}, // syntax error
        {L"INSERT INTO missing VALUES (1)"},                        // no such table
        {L"UPDATE jobs SET nosuch = 1"},                            // no such column
    };
    for (const Row& row : rows) {
        // Narrows character by character, which is enough because these statements are plain
        // ASCII.
        CAPTURE(std::string(row.sql, row.sql + lstrlenW(row.sql)));
        g_logLines.clear();
        // 1 is SQLITE_ERROR, the code for all three causes. The list was cleared just before, so
        // the size check proves one line per failure.
        CHECK(t.db.DirectStatement(row.sql) == 1);
        CHECK(g_logLines.size() == 1);
    }
}

TEST_CASE("a constraint failure is reported and nothing is written") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE k(id INTEGER PRIMARY KEY, name TEXT NOT NULL)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO k VALUES (1, 'a')") == 0);
    CHECK(t.db.DirectStatement(L"INSERT INTO k VALUES (1, 'b')") == 19);   // SQLITE_CONSTRAINT
    CHECK(Logged("UNIQUE constraint failed"));
    // A NULL in a NOT NULL column gives the same code 19 as the duplicate key. Key 2 is free, so
    // only the NULL can be the cause.
    CHECK(t.db.DirectStatement(L"INSERT INTO k VALUES (2, NULL)") == 19);
    auto count = t.Query(L"SELECT count(*) FROM k");
    REQUIRE(count->NextRow());
    CHECK(count->ColumnInt(0) == 1);
}

TEST_CASE("a failed write through a statement reports SQLite's own cause") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE k(id INTEGER PRIMARY KEY, name TEXT)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO k VALUES (1, 'a')") == 0);
    struct Row {
        const wchar_t* sql;
        int code;
        const char* message;
    };
    // Statements prepared the legacy way failed with SQLITE_ERROR and "SQL logic error".
    const Row rows[] = {
        {L"INSERT INTO k VALUES (1, 'b')", 19, "UNIQUE constraint failed"},
        {L"INSERT INTO k VALUES (2, 'c')", 8, "readonly database"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.message);
        if (row.code == 8)
            REQUIRE(t.db.DirectStatement(L"PRAGMA query_only = 1") == 0);
        auto insert = t.Query(row.sql);
        CHECK(insert->Execute() == row.code);
        // Read straight after the failure, since SQLite keeps only the error of the latest call on
        // a connection.
        CString message = t.db.ErrorMessage();
        char narrow[256] = {};
        ::WideCharToMultiByte(CP_UTF8, 0, message, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
        CHECK(std::string(narrow).find(row.message) != std::string::npos);
    }
}

TEST_CASE("Execute on a SELECT with rows leaves the first row ready") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE n(v INTEGER)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO n VALUES (7)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO n VALUES (8)") == 0);
    auto q = t.Query(L"SELECT v FROM n ORDER BY v");
    // 100 is SQLITE_ROW. Execute has already stepped onto the 7, so the NextRow below moves to the
    // 8; a loop starting with NextRow here would miss the first row.
    CHECK(q->Execute() == 100);
    CHECK(q->ColumnInt(0) == 7);
    CHECK(q->NextRow());
    CHECK(q->ColumnInt(0) == 8);
}

TEST_CASE("NextRow at the end resets, and the next call starts the rows again") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE n(v INTEGER)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO n VALUES (1)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO n VALUES (2)") == 0);
    auto q = t.Query(L"SELECT v FROM n ORDER BY v");
    // Both passes use one statement with no explicit reset between them; the NextRow that returned
    // false has to have rewound it.
    for (int pass = 0; pass < 2; ++pass) {
        CAPTURE(pass);
        std::vector<int> seen;
        while (q->NextRow())
            seen.push_back(q->ColumnInt(0));
        CHECK(seen == std::vector<int>{1, 2});
    }
    // Reaching the end of the rows is no failure and must not be logged.
    CHECK(g_logLines.empty());
}

TEST_CASE("NextRow on a statement that failed to prepare logs and returns at once") {
    TempDb t;
    // It used to show a modal message box: the hidden agent (and any test) waited for ever.
    auto q = t.Query(L"SELECT * FROM nosuch");
    CHECK_FALSE(q->IsPrepared());
    CHECK_FALSE(q->NextRow());
    // Preparing adds no line of its own: the single line comes from NextRow and carries both the
    // misuse and the cause from the failed prepare.
    REQUIRE(g_logLines.size() == 1);
    CHECK(Logged("CSqlStatement::NextRow SQLITE_MISUSE"));
    CHECK(Logged("no such table: nosuch"));
}

TEST_CASE("Chinese text bound from UTF-16 reads back unchanged, NULL reads as empty") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE t(a TEXT, b TEXT, n INTEGER)") == 0);
    const wchar_t* texts[] = {L"录像文件 D:\\视频\\通道一.mp4", L"it's \"quoted\"", L"", L"ascii"};
    auto insert = t.Query(L"INSERT INTO t VALUES (?, ?, ?)");
    // One statement is run four times, so each Execute must leave it ready for new values.
    // Parameters count from 0 here, while SQLite's own bind calls count from 1.
    for (int i = 0; i < 4; ++i) {
        CHECK(insert->BindText(0, texts[i]));
        CHECK(insert->BindNull(1));
        CHECK(insert->BindInt(2, i));
        CHECK(insert->Execute() == 0);
    }
    auto q = t.Query(L"SELECT a, b, n FROM t ORDER BY n");
    for (int i = 0; i < 4; ++i) {
        CAPTURE(i);
        REQUIRE(q->NextRow());
        CHECK(t.Text(q->ColumnText(0)) == t.Text(texts[i]));
        // 5 is SQLITE_NULL. The text of a NULL reads as empty, just like a stored empty string, so
        // the column type is what tells them apart.
        CHECK(q->ColumnType(1) == 5);
        // An SQL NULL gave no text at all; callers copy the pointer at once.
        const wchar_t* nullText = q->ColumnText(1);
        // Stops the test before a null pointer could reach Text.
        REQUIRE(nullText != nullptr);
        CHECK(t.Text(nullText).empty());
    }
    CHECK_FALSE(q->NextRow());
}

TEST_CASE("column names and type names describe the row") {
    TempDb t;
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE t(i INTEGER, f REAL, s TEXT, b BLOB, z)") == 0);
    REQUIRE(t.db.DirectStatement(L"INSERT INTO t VALUES (1, 1.5, '名', x'00', NULL)") == 0);
    auto q = t.Query(L"SELECT i, f, s, b, z FROM t");
    REQUIRE(q->NextRow());
    REQUIRE(q->ColumnCount() == 5);
    const wchar_t* names[] = {L"i", L"f", L"s", L"b", L"z"};
    // The names follow the value in the row: z has no declared type and reports NULL, and f,
    // declared REAL, reports FLOAT.
    const wchar_t* types[] = {L"INTEGER", L"FLOAT", L"TEXT", L"BLOBL", L"NULL"};
    for (int c = 0; c < 5; ++c) {
        CAPTURE(c);
        CHECK(t.Text(q->ColumnName(c)) == t.Text(names[c]));
        CHECK(t.Text(q->ColumnTypeName(c)) == t.Text(types[c]));
    }
}

TEST_CASE("a transaction rolled back leaves nothing, one committed keeps its rows") {
    TempDb t;
    // Created before Begin, so the rollback takes back the row but not the table.
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE n(v INTEGER)") == 0);
    REQUIRE(t.db.Begin());
    REQUIRE(t.db.DirectStatement(L"INSERT INTO n VALUES (1)") == 0);
    REQUIRE(t.db.Rollback());
    REQUIRE(t.db.Begin());
    REQUIRE(t.db.DirectStatement(L"INSERT INTO n VALUES (2)") == 0);
    REQUIRE(t.db.Commit());
    SqlTable rows;
    CHECK(t.db.ExecNarrow(L"SELECT v FROM n", rows) == 1);
    CHECK(rows[0][0] == u"2");
}

TEST_CASE("ExecNarrow keeps Chinese text and appends to what the table holds") {
    TempDb t;
    // The SQL went through the ANSI code page, which SQLite stores as garbled UTF-8.
    REQUIRE(t.db.DirectStatement(L"CREATE TABLE t(a TEXT, b TEXT)") == 0);
    // The result is the number of rows the table then holds, not the number fetched: the INSERT
    // adds none and gives 1, the SELECT adds one and gives 2. A NULL arrives as an empty string.
    SqlTable rows = {{u"earlier"}};
    CHECK(t.db.ExecNarrow(L"INSERT INTO t VALUES ('通道一', NULL)", rows) == 1);
    CHECK(t.db.ExecNarrow(L"SELECT a, b FROM t", rows) == 2);
    CHECK(rows[1] == std::vector<std::u16string>{u"通道一", u""});
    auto q = t.Query(L"SELECT a FROM t");
    REQUIRE(q->NextRow());
    CHECK(t.Text(q->ColumnText(0)) == u"通道一");
}

TEST_CASE("a database that cannot be opened reports it, and statements on it fail") {
    // There is no TempDb here, so the case clears the list and sets and removes the sink itself.
    g_logLines.clear();
    SetSqlLogSink(RecordLog);
    CDbSQLite db;
    CHECK_FALSE(db.Open(L"C:\\no_such_folder_for_sqlite_test\\x.db"));
    // After the failed Open the object can still be called; the statement must return an error
    // code.
    CHECK(db.DirectStatement(L"CREATE TABLE t(a)") != 0);
    CHECK(Logged("sqlite3_open16"));
    SetSqlLogSink(nullptr);
}
