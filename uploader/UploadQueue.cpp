#include "uploader/UploadQueue.h"

#include <memory>

#include "uploader/AgentLog.h"

bool UploadQueue::Open(const wchar_t* path) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = m_db.Open(path);
    if (!m_open)
        return false;
    // Anyone reading the table (the operator, a tool) holds a lock for a moment: a write that
    // failed at once would leave a sent job unmarked (sent again at the next start) or a new job
    // unrecorded. The wait is bounded and only ever blocks an upload thread or the hand-off.
    m_db.SetBusyWait(kBusyWaitMs);
    // Runs at every start; a table that already exists counts as done.
    if (m_db.DirectStatement(
            L"CREATE TABLE uploadInfo(localPath varchar(256), serverPath varchar(256), status INTEGER)") != 0)
        AgentFail("cannot create the table uploadInfo\n");
    return true;
}

long long UploadQueue::Insert(const UploadInfo& info) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open)
        return 0;
    // Values are bound, never pasted into the text: a quote in a path would lose the job.
    std::unique_ptr<CSqlStatement> insert(m_db.Statement(L"INSERT INTO uploadInfo VALUES (?, ?, 0)"));
    if (!insert->BindText(0, info.localPath) || !insert->BindText(1, info.uploadPath) ||
        insert->Execute() != 0) {
        AgentFail("cannot record the job for %s: %s\n", Utf8(info.localPath).c_str(),
                  Utf8(m_db.ErrorMessage()).c_str());
        return 0;
    }
    return m_db.LastInsertRowId();
}

long long UploadQueue::Requeue(const UploadInfo& info) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open)
        return 0;
    std::unique_ptr<CSqlStatement> select(
        m_db.Statement(L"SELECT rowid FROM uploadInfo WHERE status = 0 AND localPath = ? ORDER BY rowid LIMIT 1"));
    if (!select->BindText(0, info.localPath) || !select->NextRow())
        return 0;
    long long rowId = select->ColumnInt64(0);
    std::unique_ptr<CSqlStatement> update(m_db.Statement(L"UPDATE uploadInfo SET serverPath = ? WHERE rowid = ?"));
    if (!update->BindText(0, info.uploadPath) || !update->BindInt64(1, rowId) || update->Execute() != 0)
        AgentFail("cannot change the address of job %lld: %s\n", rowId, Utf8(m_db.ErrorMessage()).c_str());
    return rowId;
}

bool UploadQueue::MarkSent(long long rowId) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open || rowId <= 0)
        return false;
    std::unique_ptr<CSqlStatement> update(
        m_db.Statement(L"UPDATE uploadInfo SET status = 1 WHERE rowid = ?"));
    // Row ids outgrow an int only after two billion jobs; bind them whole anyway.
    if (!update->BindInt64(0, rowId) || update->Execute() != 0) {
        AgentFail("cannot mark job %lld sent: %s\n", rowId, Utf8(m_db.ErrorMessage()).c_str());
        return false;
    }
    return true;
}

bool UploadQueue::Remove(long long rowId) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open || rowId <= 0)
        return false;
    std::unique_ptr<CSqlStatement> remove(m_db.Statement(L"DELETE FROM uploadInfo WHERE rowid = ?"));
    if (!remove->BindInt64(0, rowId) || remove->Execute() != 0) {
        AgentFail("cannot drop job %lld: %s\n", rowId, Utf8(m_db.ErrorMessage()).c_str());
        return false;
    }
    return true;
}

std::vector<UploadJob> UploadQueue::Pending() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<UploadJob> jobs;
    if (!m_open)
        return jobs;
    std::unique_ptr<CSqlStatement> select(
        m_db.Statement(L"SELECT rowid, localPath, serverPath FROM uploadInfo WHERE status = 0 ORDER BY rowid"));
    while (select->NextRow()) {
        UploadJob job;
        job.rowId = select->ColumnInt64(0);
        ::ZeroMemory(&job.info, sizeof(job.info));
        ::lstrcpynW(job.info.localPath, select->ColumnText(1), kUploadPathChars);
        ::lstrcpynW(job.info.uploadPath, select->ColumnText(2), kUploadPathChars);
        jobs.push_back(job);
    }
    return jobs;
}
