#pragma once
// One SQLite connection, UTF-16 throughout. Neither this class nor its statements lock: a
// program that shares one database between threads serialises its use itself.
#include <string>
#include <vector>

#include "sqlite/CSqlStatement.h"

struct sqlite3;

using SqlTable = std::vector<std::vector<std::u16string>>;

class CDbSQLite {
public:
    CDbSQLite();
    virtual ~CDbSQLite();
    CDbSQLite(const CDbSQLite&) = delete;
    CDbSQLite& operator=(const CDbSQLite&) = delete;

    // Opens (or creates, as a UTF-16 database) the file at a Windows path. A second Open closes
    // the connection held before. The connection waits up to kOpenBusyWaitMs for another's lock.
    bool Open(const wchar_t* path);
    void Close();
    const wchar_t* Path() const;
    // How long a statement waits for a lock another connection holds before it fails with
    // SQLITE_BUSY (0: fails at once).
    bool SetBusyWait(int milliseconds);
    // Another connection reading the file (the operator's database tool, another list of the
    // client) holds a lock for a moment: a write that failed at once lost what it stored, such
    // as a finished download's state. Bounded, since most writes come from the window thread.
    static constexpr int kOpenBusyWaitMs = 5000;

    // A new statement owned by the caller; it may hold no prepared handle (see IsPrepared).
    CSqlStatement* Statement(const wchar_t* sql);
    // Runs one statement that returns no rows. 0 when it ran, and also when it could not be
    // prepared only because what it creates already exists (start-ups create their tables every
    // time); any other failure returns SQLite's code and is logged.
    int DirectStatement(const wchar_t* sql);
    bool Begin();
    bool Commit();
    bool Rollback();
    // SQLite's message for the last failure on this connection; valid until the next call.
    const wchar_t* ErrorMessage();
    // Runs sql through sqlite3_exec and appends every result row (one text per column, NULL as
    // "") to rows. Returns the number of rows in rows afterwards.
    size_t ExecNarrow(const wchar_t* sql, SqlTable& rows);

    sqlite3* Handle() const { return m_connection; }
    // The id of the row the last INSERT on this connection made.
    long long LastInsertRowId() const;

private:
    static int ExecCallback(void* table, int columns, char** texts, char** names);

    sqlite3* m_connection = nullptr;
    std::u16string m_path;
    std::u16string m_scratch;
};
