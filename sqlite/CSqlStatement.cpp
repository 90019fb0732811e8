/*
 * Prepares one SQL statement, binds its parameters, steps it and reads its columns. The usual
 * order is the constructor, the binds, then Execute, NextRow or StepOnce, with the Column methods
 * between one NextRow and the next. A failed prepare leaves m_statement empty and keeps the reason
 * in m_prepareCode and m_prepareError. Texts read from SQLite pass through m_scratch, which holds
 * one at a time.
 */
#include "sqlite/CSqlStatement.h"

#include <sqlite3.h>

#include "sqlite/SqlLog.h"

namespace {

// Names for the log line only. A code without a name gives "", and the number printed beside it
// still identifies it.
const char* StepCodeName(int code) {
    switch (code) {
    case SQLITE_MISUSE: return "SQLITE_MISUSE";
    case SQLITE_BUSY: return "SQLITE_BUSY";
    case SQLITE_ERROR: return "SQLITE_ERROR";
    default: return "";
    }
}

}  // namespace

CSqlStatement::CSqlStatement() = default;

CSqlStatement::CSqlStatement(const wchar_t* sql, sqlite3* connection) {
    sqlite3_stmt* prepared = nullptr;
    // The legacy prepare makes every failed step a bare SQLITE_ERROR ("SQL logic error"): the
    // cause (read-only file, full disk, constraint) would be lost to whoever logs it.
    m_prepareCode = sqlite3_prepare16_v2(connection, sql, -1, &prepared, nullptr);
    m_statement.Reset(prepared);
    if (m_prepareCode != SQLITE_OK) {
        m_statement.Reset();
        // Copied at once, since the connection's message changes with the next call made on it.
        m_prepareError = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(m_prepareCode);
    }
}

CSqlStatement::~CSqlStatement() = default;

bool CSqlStatement::BindInt(int index, int value) {
    // SQLite numbers parameters from 1, so index 0 becomes 1. Without a handle the bind is refused
    // and the result is false.
    return sqlite3_bind_int(m_statement.Get(), index + 1, value) == SQLITE_OK;
}

bool CSqlStatement::BindInt64(int index, long long value) {
    return sqlite3_bind_int64(m_statement.Get(), index + 1, value) == SQLITE_OK;
}

bool CSqlStatement::BindDouble(int index, double value) {
    return sqlite3_bind_double(m_statement.Get(), index + 1, value) == SQLITE_OK;
}

bool CSqlStatement::BindText(int index, const wchar_t* text) {
    if (!text)
        return BindNull(index);
    // SQLITE_TRANSIENT: SQLite keeps its own copy, so the caller's text may go at once.
    return sqlite3_bind_text16(m_statement.Get(), index + 1, text, -1, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CSqlStatement::BindNull(int index) {
    return sqlite3_bind_null(m_statement.Get(), index + 1) == SQLITE_OK;
}

int CSqlStatement::Execute() {
    int code = sqlite3_step(m_statement.Get());
    if (code == SQLITE_DONE) {
        sqlite3_reset(m_statement.Get());
        return 0;
    }
    // Left as it is after a row or an error. Call Reset before binding again, because SQLite
    // refuses binds on a statement that was stepped and not reset.
    return code;
}

bool CSqlStatement::NextRow() {
    int code = sqlite3_step(m_statement.Get());
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE) {
        sqlite3_reset(m_statement.Get());
        return false;
    }
    // Reported in the log, never in a message box: the upload agent has no one to click it.
    sqlite3* db = m_statement.Get() ? sqlite3_db_handle(m_statement.Get()) : nullptr;
    // Without a handle the connection has no message about this step, so the one kept from the
    // prepare is logged.
    SqlLog("CSqlStatement::NextRow %s (code %d): %s", StepCodeName(code), code,
           m_statement.Get() ? (db ? sqlite3_errmsg(db) : "") : m_prepareError.c_str());
    return false;
}

bool CSqlStatement::StepOnce() {
    int code = sqlite3_step(m_statement.Get());
    // Ends the read, so the row's columns can't be fetched afterwards.
    sqlite3_reset(m_statement.Get());
    return code == SQLITE_ROW;
}

bool CSqlStatement::Reset() {
    // The result is dropped because sqlite3_reset repeats the last step's error and does not
    // report one of its own.
    sqlite3_reset(m_statement.Get());
    return true;
}

int CSqlStatement::ColumnCount() {
    return sqlite3_column_count(m_statement.Get());
}

const wchar_t* CSqlStatement::ColumnName(int column) {
    return KeepText(m_statement.Get() ? sqlite3_column_name16(m_statement.Get(), column) : nullptr);
}

int CSqlStatement::ColumnType(int column) {
    return sqlite3_column_type(m_statement.Get(), column);
}

const wchar_t* CSqlStatement::ColumnTypeName(int column) {
    static const char16_t* const kNames[] = {u"INTEGER", u"FLOAT", u"TEXT", u"BLOBL", u"NULL"};
    int type = sqlite3_column_type(m_statement.Get(), column);
    // SQLite's type codes run from 1 to 5, so SQLITE_TEXT, 3, picks kNames[2].
    m_scratch = (type >= 1 && type <= 5) ? kNames[type - 1] : u"";
    return reinterpret_cast<const wchar_t*>(m_scratch.c_str());
}

int CSqlStatement::ColumnInt(int column) {
    return sqlite3_column_int(m_statement.Get(), column);
}

long long CSqlStatement::ColumnInt64(int column) {
    return sqlite3_column_int64(m_statement.Get(), column);
}

double CSqlStatement::ColumnDouble(int column) {
    return sqlite3_column_double(m_statement.Get(), column);
}

const wchar_t* CSqlStatement::ColumnText(int column) {
    return KeepText(sqlite3_column_text16(m_statement.Get(), column));
}

// SQLite's pointer dies with the next step, reset or type conversion of the column, hence the
// copy.
const wchar_t* CSqlStatement::KeepText(const void* utf16) {
    if (utf16)
        m_scratch = static_cast<const char16_t*>(utf16);
    else
        m_scratch.clear();
    return reinterpret_cast<const wchar_t*>(m_scratch.c_str());
}
