#pragma once
// One prepared SQLite statement, UTF-16 throughout. Made by CDbSQLite::Statement and deleted by
// whoever asked for it; it keeps no pointer to its database, which must outlive it.
// Not thread-safe: one thread uses a statement at a time.
#include <string>

#include "sqlite/SqlHandles.h"

struct sqlite3;
struct sqlite3_stmt;

class CSqlStatement {
public:
    CSqlStatement();
    // Prepares sql on connection. On failure the statement holds no handle (IsPrepared() is
    // false) and PrepareCode()/PrepareError() tell why.
    CSqlStatement(const wchar_t* sql, sqlite3* connection);
    virtual ~CSqlStatement();
    CSqlStatement(const CSqlStatement&) = delete;
    CSqlStatement& operator=(const CSqlStatement&) = delete;

    bool IsPrepared() const { return static_cast<bool>(m_statement); }
    int PrepareCode() const { return m_prepareCode; }
    const std::string& PrepareError() const { return m_prepareError; }  // UTF-8, SQLite's words

    // Bind indexes count from 0 (the first "?" is 0).
    bool BindInt(int index, int value);
    bool BindInt64(int index, long long value);
    bool BindDouble(int index, double value);
    bool BindText(int index, const wchar_t* text);
    bool BindNull(int index);

    // Steps once: 0 when done (the statement is then reset), else SQLite's code (100 a row,
    // 5 busy, 1 error, 21 misuse, which a statement without a handle also gives).
    int Execute();
    // Steps to the next row: true while there is one. At the end the statement is reset, so the
    // next call starts the result set again. Errors are logged and end the rows (false).
    bool NextRow();
    // Steps once and resets: true when the step gave a row.
    bool StepOnce();
    bool Reset();

    // Column indexes count from 0. Texts live in the statement until the next text call.
    int ColumnCount();
    const wchar_t* ColumnName(int column);
    int ColumnType(int column);
    const wchar_t* ColumnTypeName(int column);
    int ColumnInt(int column);
    long long ColumnInt64(int column);
    double ColumnDouble(int column);        // an SQL NULL reads as 0
    const wchar_t* ColumnText(int column);  // an SQL NULL reads as ""

private:
    const wchar_t* KeepText(const void* utf16);

    OwnedSqlStatement m_statement;
    int m_prepareCode = 0;
    std::string m_prepareError;
    std::u16string m_scratch;
};
