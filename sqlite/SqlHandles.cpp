/*
 * Finalises a prepared SQLite statement when its owner releases it.
 */
#include "sqlite/SqlHandles.h"

#include <sqlite3.h>

void SqlStatementTraits::Free(sqlite3_stmt* h) { sqlite3_finalize(h); }
