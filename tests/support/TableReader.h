#pragma once
// Another connection reading a table, as the operator's database tool would: it holds SQLite's
// shared lock from its construction until Release (any thread may release it).
#include <memory>

#include "platform/CString.h"
#include "sqlite/CDbSQLite.h"
#include "sqlite/CSqlStatement.h"

namespace testsupport {

class TableReader {
public:
    TableReader(const CString& database, const CString& table) {
        if (!m_db.Open(database) || !m_db.SetBusyWait(60000) || !m_db.Begin()) return;
        std::unique_ptr<CSqlStatement> count(m_db.Statement(L"SELECT count(*) FROM " + table));
        m_holding = count->NextRow();
    }
    ~TableReader() { Release(); }
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;
    bool Holding() const { return m_holding; }
    void Release() {
        if (m_holding) m_db.Commit();
        m_holding = false;
    }

private:
    CDbSQLite m_db;
    bool m_holding = false;
};

}  // namespace testsupport
