#pragma once
// The tasks of a download list without its window: the running and the finished jobs, their
// rows in the local table (ftpDownloadMgr for uploaded files, downloadList for recordings),
// duplicates, the folder of a batch, safe target paths and the hand-over of a job whose
// transfer still runs when its task is deleted. Every SQL value is bound. UI thread only; the
// jobs' own threads write only the jobs' atomics.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/DownloadJob.h"
#include "api/Records_Media.h"
#include "platform/CString.h"

class CDbSQLite;

enum class DownloadTable { UploadedFiles, Recordings };

// One task's row in its table; the job carries every column.
class DownloadTaskStore {
public:
    DownloadTaskStore(CDbSQLite& db, DownloadTable table, const CString& user)
        : m_db(db), m_table(table), m_user(user) {}

    bool Insert(const DownloadJob& job);
    // status 2, ratio 100, endDate and size, keyed by address, start date and user.
    bool MarkFinished(const DownloadJob& job);
    // status, ratio 0, no endDate, size and local path, keyed by address and user.
    bool MarkRestarted(const DownloadJob& job);
    // Any status but failed also lets go of the reason a failure kept.
    bool SetStatus(const DownloadJob& job, int status);
    // Status failed, with the job's reason kept for the next start (table downloadFailure).
    bool MarkFailed(const DownloadJob& job);
    bool Remove(const DownloadJob& job);
    // The user's rows as idle jobs, in stored order; a failed one with its reason, each with
    // the address it asks for (table downloadAddress).
    std::vector<std::unique_ptr<DownloadJob>> Load();

private:
    const wchar_t* TableName() const;
    bool ForgetFailure(const DownloadJob& job);
    // Lets go of the job's row in a table kept beside the list's (downloadFailure, downloadAddress).
    bool ForgetBeside(const wchar_t* table, const DownloadJob& job);

    CDbSQLite& m_db;
    DownloadTable m_table;
    CString m_user;
};

// What a new task is made of (names and addresses in the ANSI code page, as the API keeps them).
struct NewDownload {
    std::string url;
    std::string address;         // what the job asks for (see DownloadJob::address); empty: url
    std::string name;            // becomes the file name, made safe
    std::string fileType;
    std::string accountName;
    std::string uploadTime;
    std::string playStartTime;
    std::string playEndTime;
    std::string deviceNum;
    int64_t sizeBytes = 0;
};

class DownloadTasks {
public:
    static constexpr int kAdded = 0;
    static constexpr int kDuplicate = 1;
    static constexpr int kCancelled = -1;
    enum class Found { None, Running, Finished };
    // Asks the operator for a folder (ending in "\" or not); false when cancelled.
    using FolderChoice = std::function<bool(CString& folder)>;

    explicit DownloadTasks(DownloadTaskStore& store) : m_store(store) {}
    ~DownloadTasks();
    DownloadTasks(const DownloadTasks&) = delete;
    DownloadTasks& operator=(const DownloadTasks&) = delete;

    // Adds and starts a task. A known address is never added twice: kDuplicate, with found
    // telling where it is (the caller asks its question when the add was not part of a batch).
    // A batch (non-zero id) asks for its folder once; kCancelled when the choice is cancelled.
    int Add(const NewDownload& task, uint32_t batchId, const FolderChoice& choose, Found* found = nullptr);
    // Reads the stored tasks: finished ones to the finished list, the others to the running
    // list. With restart every unfinished one starts again (the job resumes from its partial
    // file when the server answers the range). Without, one that failed stays failed with its
    // reason, and one cut off by the last exit waits for "开始下载" with status 0, stored as such.
    int LoadStored(bool restart);
    // Finished jobs whose rows are updated move to the finished list; the jobs moved. One whose
    // row could not be written stays for the next call.
    // Failed ones are stored as failed, with their reasons.
    std::vector<DownloadJob*> MoveFinished();
    bool Start(DownloadJob* job);
    bool Stop(DownloadJob* job);
    // Deletes a task: its row goes; a job whose transfer still runs is cancelled and deletes
    // itself (and, when asked, its partial file) once the transfer has stopped. A local file
    // that exists but cannot be deleted (held open elsewhere) keeps the task: false, with
    // fileInUse set.
    bool Remove(DownloadJob* job, bool deleteFile, bool* fileInUse = nullptr);
    // A finished task downloads again to a new unique path in folder; false when unknown.
    bool Restart(const std::string& url, const CString& folder);

    DownloadJob* FindRunning(const std::string& url) const;
    DownloadJob* FindFinished(const std::string& url) const;
    const std::vector<std::unique_ptr<DownloadJob>>& Running() const { return m_running; }
    const std::vector<std::unique_ptr<DownloadJob>>& Finished() const { return m_finished; }
    uint32_t BatchId() const { return m_batchId; }

private:
    std::unique_ptr<DownloadJob> Take(DownloadJob* job);
    // Stores the failures not stored yet.
    void StoreFailures();

    DownloadTaskStore& m_store;
    std::vector<std::unique_ptr<DownloadJob>> m_running;
    std::vector<std::unique_ptr<DownloadJob>> m_finished;
    uint32_t m_batchId = 0;
    CString m_batchFolder;
    std::set<const DownloadJob*> m_storedFailed;   // rows that read failed now
};

// folder + the safe form of name, made unique on disk, in the ANSI code page; empty when the
// name cannot be placed inside folder.
std::string DownloadTargetPath(const CString& folder, const std::string& name);

// One notice for every task of a batch that was there already: "<name> 任务已存在", a line each
// (a box each kept the operator clicking through a list). Empty for no names.
CString ExistingTasksText(const std::vector<std::string>& names);

// The download task of a recording: the file is named as in its address (after the last "/").
NewDownload DownloadOfRecord(const VideoFileInfo& record);
