#pragma once
// The agent's job table in "plixUpload.db": a job is recorded before its upload starts and
// marked sent (status 1) once the server has it, so a restart resumes exactly the unsent ones.
// Thread-safe: every use of the database goes through one lock.
#include <mutex>
#include <vector>

#include "sqlite/CDbSQLite.h"
#include "sqlite/UploadInfo.h"

struct UploadJob {
    UploadInfo info;
    long long rowId = 0;  // 0 when the job is not in the table
};

class UploadQueue {
public:
    // Opens the table's database and creates the table when it is new. False when the file
    // cannot be opened; jobs then still run but are not remembered.
    bool Open(const wchar_t* path);
    // Records a new pending job; its row id, or 0 when it could not be written.
    long long Insert(const UploadInfo& info);
    // The pending row of localPath, its upload address changed to the new one (the client asked
    // a fresh address); 0 when the file has no pending row.
    long long Requeue(const UploadInfo& info);
    // Marks one job sent. Keyed on the row: two jobs for one file are two rows.
    bool MarkSent(long long rowId);
    // Deletes one job's row: a job that can never be sent must not come back at every start.
    bool Remove(long long rowId);
    // Every job not yet sent, read completely before any of them starts.
    std::vector<UploadJob> Pending();

private:
    static constexpr int kBusyWaitMs = 10000;
    std::mutex m_lock;  // guards m_db
    CDbSQLite m_db;
    bool m_open = false;
};
