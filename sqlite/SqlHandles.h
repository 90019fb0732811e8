#pragma once
// The owner of a prepared SQLite statement. No sqlite3.h here; the free is in SqlHandles.cpp.
#include "platform/Owned.h"

struct sqlite3_stmt;

struct SqlStatementTraits : platform::NullIsNone<sqlite3_stmt*> {
    static void Free(sqlite3_stmt* h);
};

using OwnedSqlStatement = platform::Owned<SqlStatementTraits>;
