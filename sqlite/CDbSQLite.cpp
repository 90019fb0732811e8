/*
 * Holds one SQLite connection and offers UTF-16 text on top of it. Open fills m_connection, which
 * the other methods pass on to SQLite, and Close or the destructor gives it back. Begin, Commit
 * and Rollback go through DirectStatement, which prepares a CSqlStatement, steps it once and
 * deletes it. ExecNarrow takes another way, sqlite3_exec with a callback that turns each row back
 * into UTF-16.
 */
#include "sqlite/CDbSQLite.h"

#include <windows.h>

#include <sqlite3.h>

#include <memory>

#include "common/TextConvert.h"
#include "platform/Path.h"
#include "sqlite/SqlLog.h"

namespace {

// A null from the conversion becomes "", because building a std::string from a null pointer is
// undefined.
std::string Utf16ToUtf8(const wchar_t* text) {
    const char* utf8 = WideToUtf8(text);
    return utf8 ? utf8 : "";
}

}  // namespace

CDbSQLite::CDbSQLite() = default;

CDbSQLite::~CDbSQLite() {
    Close();
}

void CDbSQLite::Close() {
    if (m_connection)
        sqlite3_close(m_connection);
    // Cleared so that the destructor, after an explicit Close, does not close the same handle
    // twice.
    m_connection = nullptr;
}

bool CDbSQLite::Open(const wchar_t* path) {
    Close();
    m_path = path ? reinterpret_cast<const char16_t*>(path) : u"";
    // SQLite opens files with Unix calls. The UTF-16 entry point makes new files UTF-16
    // databases, as the files that exist already are.
    int code = sqlite3_open16(Utf8ToWide(platform::UnixPath(path).c_str()), &m_connection);
    // SQLite usually hands back a connection even when the open fails. It stays in m_connection,
    // so its message can still be read, until the next Close. Without one, sqlite3_errstr supplies
    // a general text for the code.
    if (code != SQLITE_OK) {
        SqlLog("sqlite3_open16 %s failed (code %d): %s", Utf16ToUtf8(path).c_str(), code,
               m_connection ? sqlite3_errmsg(m_connection) : sqlite3_errstr(code));
        return false;
    }
    SetBusyWait(kOpenBusyWaitMs);
    return true;
}

bool CDbSQLite::SetBusyWait(int milliseconds) {
    return m_connection && sqlite3_busy_timeout(m_connection, milliseconds) == SQLITE_OK;
}

const wchar_t* CDbSQLite::Path() const {
    return reinterpret_cast<const wchar_t*>(m_path.c_str());
}

CSqlStatement* CDbSQLite::Statement(const wchar_t* sql) {
    return new CSqlStatement(sql, m_connection);
}

int CDbSQLite::DirectStatement(const wchar_t* sql) {
    std::unique_ptr<CSqlStatement> statement(Statement(sql));
    if (!statement->IsPrepared()) {
        if (statement->PrepareCode() == SQLITE_OK)
            return 0;  // only white space or a comment: nothing to run
        // SQLite reports an existing table while it prepares the CREATE, with the general code
        // SQLITE_ERROR, so only the message tells this case from a real mistake in the SQL.
        if (statement->PrepareError().find("already exists") != std::string::npos)
            return 0;
        SqlLog("prepare of \"%s\" failed (code %d): %s", Utf16ToUtf8(sql).c_str(),
               statement->PrepareCode(), statement->PrepareError().c_str());
        return statement->PrepareCode();
    }
    // A statement that yields a row gives 100 here, which is logged and returned as a failure.
    int code = statement->Execute();
    if (code != 0) {
        // Reset so that the statement holds no lock while the failure is logged.
        statement->Reset();
        SqlLog("\"%s\" failed (code %d): %s", Utf16ToUtf8(sql).c_str(), code,
               sqlite3_errmsg(m_connection));
    }
    return code;
}

bool CDbSQLite::Begin() {
    return DirectStatement(L"begin") == 0;
}

bool CDbSQLite::Commit() {
    return DirectStatement(L"commit") == 0;
}

bool CDbSQLite::Rollback() {
    return DirectStatement(L"rollback") == 0;
}

const wchar_t* CDbSQLite::ErrorMessage() {
    const void* text = sqlite3_errmsg16(m_connection);
    // Copied because SQLite may overwrite its own buffer at the next call on the connection.
    m_scratch = text ? static_cast<const char16_t*>(text) : u"";
    return reinterpret_cast<const wchar_t*>(m_scratch.c_str());
}

size_t CDbSQLite::ExecNarrow(const wchar_t* sql, SqlTable& rows) {
    // SQLite's narrow interface is UTF-8: other code pages would store garbled text.
    std::string text = Utf16ToUtf8(sql);
    char* error = nullptr;
    int code = sqlite3_exec(m_connection, text.c_str(), ExecCallback, &rows, &error);
    if (code != SQLITE_OK)
        SqlLog("sqlite3_exec of \"%s\" failed (code %d): %s", text.c_str(), code, error ? error : "");
    sqlite3_free(error);
    // Counts earlier rows too: 3 already in the table and 2 new ones give 5.
    return rows.size();
}

int CDbSQLite::ExecCallback(void* table, int columns, char** texts, char** /*names*/) {
    std::vector<std::u16string> row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.push_back(texts[i] ? reinterpret_cast<const char16_t*>(Utf8ToWide(texts[i])) : u"");
    static_cast<SqlTable*>(table)->push_back(std::move(row));
    // Zero lets sqlite3_exec go on to the next row; another value would end it with SQLITE_ABORT.
    return 0;
}

long long CDbSQLite::LastInsertRowId() const {
    return m_connection ? sqlite3_last_insert_rowid(m_connection) : 0;
}
