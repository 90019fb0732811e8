/*
 * Keeps a download list and its database rows in step. DownloadTaskStore turns one job into bound
 * SQL on the list's table and on two tables beside it, which hold failure reasons and request
 * addresses. DownloadTasks owns each job in either the running or the finished list: Add and
 * LoadStored bring jobs in, Restart sends a finished one back, and Remove lets go of both job and
 * row. A transfer that ends changes no list by itself; MoveFinished has to be called again and
 * again to carry completed jobs over and to store failures.
 */
#include "shell/DownloadTasks.h"

#include <algorithm>

#include "common/FileHelpers.h"
#include "common/PathSafety.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "sqlite/CDbSQLite.h"
#include "sqlite/CSqlStatement.h"

namespace {

using Statement = std::unique_ptr<CSqlStatement>;

// A stopped transfer ends within about a second (libcurl's progress call); a size query
// still waiting for its answer holds no file.
const DWORD kEndWaitMs = 10000;

// Jobs keep their texts in the ANSI code page while the database hands out wide text, so columns
// read by Load are narrowed here.
std::string Ansi(const wchar_t* wide) { return std::string(WideToAnsi(wide)); }

// Execute answers 0 for success. Any other code is logged and becomes false, which lets callers
// such as MoveFinished hold back their own change until the row is written.
bool Run(CSqlStatement& statement, const wchar_t* table, const char* what) {
    int code = statement.Execute();
    if (code == 0) return true;
    WriteRunLog(L"本地数据库：%s %S 失败，错误码 %d", table, what, code);
    return false;
}

}  // namespace

// One of two fixed names, which is why it can be formatted into SQL text while values are bound.
// It also serves as listName in the side tables, keeping the two lists apart there.
const wchar_t* DownloadTaskStore::TableName() const {
    return m_table == DownloadTable::UploadedFiles ? L"ftpDownloadMgr" : L"downloadList";
}

// The statement names no columns, so the bind order has to follow the table's column order
// exactly.
bool DownloadTaskStore::Insert(const DownloadJob& job) {
    CString sql;
    sql.Format(L"INSERT INTO %s VALUES (?,?,?,?,?,?,?,?,?,?,?)", TableName());
    Statement insert(m_db.Statement(sql));
    insert->BindText(0, m_user);
    insert->BindText(1, AnsiToCString(job.url));
    insert->BindText(2, AnsiToCString(job.targetPath));
    insert->BindInt(3, job.status.load());
    insert->BindInt64(4, job.totalSize.load());
    insert->BindDouble(5, job.progress.load());
    insert->BindText(6, AnsiToCString(job.finishTime));
    insert->BindText(7, AnsiToCString(job.createTime));
    // Both tables have eleven columns, and only the last three differ in meaning. Load makes the
    // same choice in reverse, so the two must change together.
    bool files = m_table == DownloadTable::UploadedFiles;
    insert->BindText(8, AnsiToCString(files ? job.uploadTime : job.playStartTime));
    insert->BindText(9, AnsiToCString(files ? job.accountName : job.playEndTime));
    insert->BindText(10, AnsiToCString(files ? job.fileType : job.deviceNum));
    if (!Run(*insert, TableName(), "insert")) return false;
    // A job without an address of its own gets no side row, and Load then gives it an empty one.
    // With an address, true means that both rows were written.
    if (job.address.empty()) return true;
    Statement keep(m_db.Statement(L"INSERT OR REPLACE INTO downloadAddress VALUES (?,?,?,?,?)"));
    keep->BindText(0, TableName());
    keep->BindText(1, m_user);
    keep->BindText(2, AnsiToCString(job.url));
    keep->BindText(3, AnsiToCString(job.createTime));
    CString address;
    // The address is converted as UTF-8, unlike the other texts, and Load converts it back the
    // same way.
    keep->BindText(4, Utf8ToCString(address, job.address.c_str()));
    return Run(*keep, L"downloadAddress", "insert");
}

// Status and ratio are written as fixed values, so the row reads finished whatever the job's
// progress says. The start date in the key picks out this download of the address.
bool DownloadTaskStore::MarkFinished(const DownloadJob& job) {
    CString sql;
    sql.Format(L"UPDATE %s SET status=?, ratio=?, endDate=?, totalFileSize=? "
               L"WHERE downloadUrl=? AND startDate=? AND userName=?", TableName());
    Statement update(m_db.Statement(sql));
    update->BindInt(0, DownloadJob::kDone);
    update->BindDouble(1, 100.0);
    update->BindText(2, AnsiToCString(job.finishTime));
    update->BindInt64(3, job.totalSize.load());
    update->BindText(4, AnsiToCString(job.url));
    update->BindText(5, AnsiToCString(job.createTime));
    update->BindText(6, m_user);
    return Run(*update, TableName(), "update");
}

// The key leaves out the start date, and startDate itself is not changed, so the job's createTime
// still matches when MarkFinished looks for the row later.
bool DownloadTaskStore::MarkRestarted(const DownloadJob& job) {
    CString sql;
    sql.Format(L"UPDATE %s SET status=?, ratio=0, endDate='', totalFileSize=?, localPath=? "
               L"WHERE downloadUrl=? AND userName=?", TableName());
    Statement update(m_db.Statement(sql));
    update->BindInt(0, job.status.load());
    update->BindInt64(1, job.totalSize.load());
    update->BindText(2, AnsiToCString(job.targetPath));
    update->BindText(3, AnsiToCString(job.url));
    update->BindText(4, m_user);
    return Run(*update, TableName(), "update");
}

// Writes the status passed in and leaves job.status alone; callers set the job themselves.
bool DownloadTaskStore::SetStatus(const DownloadJob& job, int status) {
    CString sql;
    sql.Format(L"UPDATE %s SET status=? WHERE downloadUrl=? AND startDate=? AND userName=?", TableName());
    Statement update(m_db.Statement(sql));
    update->BindInt(0, status);
    update->BindText(1, AnsiToCString(job.url));
    update->BindText(2, AnsiToCString(job.createTime));
    update->BindText(3, m_user);
    bool ok = Run(*update, TableName(), "update");
    // With kFailed the first test already holds, so the stored reason is not deleted. For other
    // statuses ForgetFailure runs even when the update failed, because ok is tested last.
    return (status == DownloadJob::kFailed || ForgetFailure(job)) && ok;
}

// The status goes first: if it cannot be written, no reason is kept either. After any false result
// StoreFailures tries both steps again at its next call.
bool DownloadTaskStore::MarkFailed(const DownloadJob& job) {
    if (!SetStatus(job, DownloadJob::kFailed)) return false;
    Statement keep(m_db.Statement(L"INSERT OR REPLACE INTO downloadFailure VALUES (?,?,?,?,?)"));
    keep->BindText(0, TableName());
    keep->BindText(1, m_user);
    keep->BindText(2, AnsiToCString(job.url));
    keep->BindText(3, AnsiToCString(job.createTime));
    keep->BindText(4, AnsiToCString(job.FailReason()));
    return Run(*keep, L"downloadFailure", "insert");
}

bool DownloadTaskStore::ForgetFailure(const DownloadJob& job) {
    return ForgetBeside(L"downloadFailure", job);
}

// The side tables share these four key columns, so one statement serves both. The table name
// becomes SQL text and therefore has to be a constant from this code, not input.
bool DownloadTaskStore::ForgetBeside(const wchar_t* table, const DownloadJob& job) {
    CString sql;
    sql.Format(L"DELETE FROM %s WHERE listName=? AND userName=? AND downloadUrl=? AND startDate=?", table);
    Statement forget(m_db.Statement(sql));
    forget->BindText(0, TableName());
    forget->BindText(1, m_user);
    forget->BindText(2, AnsiToCString(job.url));
    forget->BindText(3, AnsiToCString(job.createTime));
    return Run(*forget, table, "delete");
}

// All three deletes are attempted even when an earlier one fails, since each call stands before
// "&& ok"; the result is true only if all succeeded.
bool DownloadTaskStore::Remove(const DownloadJob& job) {
    CString sql;
    sql.Format(L"DELETE FROM %s WHERE downloadUrl=? AND userName=? AND startDate=?", TableName());
    Statement remove(m_db.Statement(sql));
    remove->BindText(0, AnsiToCString(job.url));
    remove->BindText(1, m_user);
    remove->BindText(2, AnsiToCString(job.createTime));
    bool ok = Run(*remove, TableName(), "delete");
    ok = ForgetBeside(L"downloadAddress", job) && ok;
    return ForgetFailure(job) && ok;
}

std::vector<std::unique_ptr<DownloadJob>> DownloadTaskStore::Load() {
    bool files = m_table == DownloadTable::UploadedFiles;
    CString sql;
    // The left joins keep tasks that have no failure or address row. Columns 7 to 9 depend on the
    // table, 10 is the reason and 11 the address, so a new column has to go last or the reads
    // below shift.
    sql.Format(L"SELECT t.downloadUrl, t.localPath, t.status, t.totalFileSize, t.ratio, t.endDate, t.startDate, %s, "
               L"f.reason, a.address FROM %s t LEFT JOIN downloadFailure f ON f.listName=?1 AND "
               L"f.userName=t.userName AND f.downloadUrl=t.downloadUrl AND f.startDate=t.startDate "
               L"LEFT JOIN downloadAddress a ON a.listName=?1 AND a.userName=t.userName AND "
               L"a.downloadUrl=t.downloadUrl AND a.startDate=t.startDate WHERE t.userName=?2",
               files ? L"t.uploadTime, t.uploadName, t.fileType" : L"t.playStartTime, t.playEndTime, t.deviceNum",
               TableName());
    Statement select(m_db.Statement(sql));
    // Bind positions count from 0 while the SQL parameters count from 1: position 0 fills ?1, used
    // in both joins, and position 1 fills ?2.
    select->BindText(0, TableName());
    select->BindText(1, m_user);
    std::vector<std::unique_ptr<DownloadJob>> jobs;
    while (select->NextRow()) {
        auto job = std::make_unique<DownloadJob>();
        job->url = Ansi(select->ColumnText(0));
        job->targetPath = Ansi(select->ColumnText(1));
        job->status = select->ColumnInt(2);
        job->totalSize = select->ColumnInt64(3);
        job->progress = select->ColumnDouble(4);
        job->finishTime = Ansi(select->ColumnText(5));
        job->createTime = Ansi(select->ColumnText(6));
        (files ? job->uploadTime : job->playStartTime) = Ansi(select->ColumnText(7));
        (files ? job->accountName : job->playEndTime) = Ansi(select->ColumnText(8));
        (files ? job->fileType : job->deviceNum) = Ansi(select->ColumnText(9));
        // The file name is not stored but cut from the path: "D:\rec\a.mp4" gives "a.mp4", and a
        // path without a backslash is taken whole.
        size_t slash = job->targetPath.find_last_of('\\');
        job->fileName = slash == std::string::npos ? job->targetPath : job->targetPath.substr(slash + 1);
        if (job->status.load() == DownloadJob::kDone) job->finalPath = job->targetPath;
        // The reason is taken over for failed rows only, so one left beside a row of another
        // status is not shown.
        if (job->status.load() == DownloadJob::kFailed) job->RestoreFailReason(Ansi(select->ColumnText(10)));
        job->address = WideToUtf8(select->ColumnText(11));   // "" where none was kept
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Callers check for the empty result before they touch a list or a row, so a name that does not
// fit the folder leaves everything as it was.
std::string DownloadTargetPath(const CString& folder, const std::string& name) {
    CString path = PathInFolder(folder, AnsiToCString(name));
    if (path.IsEmpty()) return std::string();
    return MakeUniqueFileName(Ansi(path));
}

// Failures are stored first, while the jobs are still in the list; the store must therefore
// outlive this object.
DownloadTasks::~DownloadTasks() {
    StoreFailures();
    // Every transfer is told to stop, then the list waits for them: a closed list holds no
    // partial file open, so the next list (the next login) can resume it. The partial files
    // stay for the next start. A job whose thread does not end in time deletes itself.
    for (auto& job : m_running) {
        // Only the flag is set, not the status, so the row stays unfinished and LoadStored finds
        // it again.
        if (job->IsRunning()) job->stopped = true;
    }
    // Waiting starts after all jobs were told, so their endings overlap: three transfers that need
    // a second each take about one second together, not three.
    for (auto& job : m_running) {
        // When Cancel returns true the job belongs to its own thread, and release keeps the list
        // from deleting it a second time.
        if (!job->WaitEnded(kEndWaitMs) && job->Cancel(false)) job.release();
    }
}

// The running list also holds waiting and failed jobs, so a match does not mean that a transfer is
// under way. The pointer stays good when the vector grows, since the vector moves only the owning
// pointers.
DownloadJob* DownloadTasks::FindRunning(const std::string& url) const {
    for (const auto& job : m_running) {
        if (job->url == url) return job.get();
    }
    return nullptr;
}

// Only the list is consulted, not the disk: a finished task counts even if its file has since been
// deleted.
DownloadJob* DownloadTasks::FindFinished(const std::string& url) const {
    for (const auto& job : m_finished) {
        if (job->url == url) return job.get();
    }
    return nullptr;
}

// Duplicates are turned away before the folder question, so the operator is not asked for nothing.
// An address found in both lists is reported as finished.
int DownloadTasks::Add(const NewDownload& task, uint32_t batchId, const FolderChoice& choose, Found* found) {
    Found where = FindFinished(task.url) ? Found::Finished : FindRunning(task.url) ? Found::Running : Found::None;
    if (found) *found = where;
    if (where != Found::None) return kDuplicate;
    CString folder;
    // Batch 7 asks at its first task and reuses that folder for the next ones. A task with id 0
    // asks each time and replaces the remembered batch, so a later task of batch 7 would ask
    // again.
    if (batchId != 0 && batchId == m_batchId && !m_batchFolder.IsEmpty()) {
        folder = m_batchFolder;
    } else {
        // A cancelled choice leaves the remembered batch as it was, so the next task of the same
        // batch asks again.
        if (!choose(folder)) return kCancelled;
        m_batchId = batchId;
        m_batchFolder = folder;
    }
    std::string path = DownloadTargetPath(folder, task.name);
    if (path.empty()) {
        WriteRunLog(L"下载：文件名无法放入所选目录");
        return kCancelled;
    }
    auto job = std::make_unique<DownloadJob>();
    job->url = task.url;
    job->address = task.address;
    job->targetPath = path;
    job->fileName = task.name;
    job->totalSize = task.sizeBytes;
    job->uploadTime = task.uploadTime;
    job->accountName = task.accountName;
    job->fileType = task.fileType;
    job->playStartTime = task.playStartTime;
    job->playEndTime = task.playEndTime;
    job->deviceNum = task.deviceNum;
    job->useCredential = 0;
    // Set before Insert, which stores it: a row left behind by an exit then reads as unfinished
    // and is picked up by LoadStored.
    job->status = DownloadJob::kRunning;
    m_store.Insert(*job);
    job->Start();
    m_running.push_back(std::move(job));
    return kAdded;
}

// Appends to both lists without looking for entries already there, so it is meant to run once per
// object. The count includes finished tasks.
int DownloadTasks::LoadStored(bool restart) {
    int count = 0;
    for (auto& job : m_store.Load()) {
        ++count;
        if (job->status.load() == DownloadJob::kDone) {
            m_finished.push_back(std::move(job));
            continue;
        }
        if (restart) {
            // A failed row is set back to running, which also drops its stored reason. Other
            // unfinished rows keep their status, since any status but done is loaded as
            // unfinished.
            if (job->status.load() == DownloadJob::kFailed) m_store.SetStatus(*job, DownloadJob::kRunning);
            job->status = DownloadJob::kRunning;
            job->Start();
        } else if (job->status.load() == DownloadJob::kFailed) {
            // The set keys on the job's address, which stays the same when its owning pointer
            // moves into the list below.
            m_storedFailed.insert(job.get());    // it shows why, until it is started again
        } else if (job->status.load() != DownloadJob::kWaiting) {
            // The row claims a transfer that no longer exists, so both job and row go to waiting.
            // A row already waiting needs no write.
            job->status = DownloadJob::kWaiting;
            m_store.SetStatus(*job, DownloadJob::kWaiting);
        }
        m_running.push_back(std::move(job));
    }
    return count;
}

void DownloadTasks::StoreFailures() {
    for (const auto& job : m_running) {
        // A failure is stored only once its thread has ended, and only if its row does not read
        // failed yet; otherwise each look would write it again.
        if (job->status.load() != DownloadJob::kFailed || job->IsRunning() || m_storedFailed.count(job.get()))
            continue;
        if (m_store.MarkFailed(*job)) m_storedFailed.insert(job.get());
    }
}

std::vector<DownloadJob*> DownloadTasks::MoveFinished() {
    StoreFailures();
    std::vector<DownloadJob*> moved;
    // The index moves on only when a job stays, because erase shifts the next one into its place.
    // With A done, B running and C done, A leaves at 0, B is passed at 0, and C leaves at 1.
    for (size_t i = 0; i < m_running.size();) {
        DownloadJob* job = m_running[i].get();
        // Status done is not enough: the thread may still be finishing, and the job is left alone
        // until it has ended.
        if (job->status.load() != DownloadJob::kDone || job->IsRunning()) {
            ++i;
            continue;
        }
        job->progress = 100.0;
        if (!job->finalPath.empty()) job->targetPath = job->finalPath;
        // Not stored as finished, it would come back unfinished at the next start: it stays
        // here until the next look stores it.
        if (!m_store.MarkFinished(*job)) {
            ++i;
            continue;
        }
        // The caller gets plain pointers; ownership passes to the finished list, so they hold only
        // while the job stays there.
        moved.push_back(job);
        m_finished.push_back(std::move(m_running[i]));
        m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return moved;
}

// The job is read before the list is searched, so the pointer must be null or belong to a live
// job. Finished tasks go through Restart instead.
bool DownloadTasks::Start(DownloadJob* job) {
    if (!job || job->status.load() == DownloadJob::kDone || !FindRunning(job->url)) return false;
    // Only a row known to read failed needs a write here; it also drops the stored reason and lets
    // a new failure be stored.
    if (m_storedFailed.erase(job)) m_store.SetStatus(*job, DownloadJob::kRunning);
    job->status = DownloadJob::kRunning;
    return job->Start();
}

// Only asks the transfer to end and returns at once, so IsRunning may stay true for a while. The
// row is not written.
bool DownloadTasks::Stop(DownloadJob* job) {
    if (!job || job->status.load() == DownloadJob::kDone || !job->IsRunning()) return false;
    job->stopped = true;
    job->status = DownloadJob::kWaiting;
    return true;
}

// Compares pointers without reading the job, and hands ownership to the caller; null means that
// neither list held it.
std::unique_ptr<DownloadJob> DownloadTasks::Take(DownloadJob* job) {
    for (auto* list : {&m_running, &m_finished}) {
        auto it = std::find_if(list->begin(), list->end(), [job](const auto& j) { return j.get() == job; });
        if (it == list->end()) continue;
        std::unique_ptr<DownloadJob> owned = std::move(*it);
        list->erase(it);
        return owned;
    }
    return nullptr;
}

namespace {

// True when the file is gone afterwards (it may not have existed).
bool DeleteIfPresent(const std::string& path) {
    if (::DeleteFileW(AnsiToCString(path))) return true;
    DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool DownloadTasks::Remove(DownloadJob* job, bool deleteFile, bool* fileInUse) {
    if (fileInUse) *fileInUse = false;
    auto holds = [job](const std::vector<std::unique_ptr<DownloadJob>>& jobs) {
        return std::any_of(jobs.begin(), jobs.end(), [job](const auto& j) { return j.get() == job; });
    };
    // Membership is tested by pointer before the job is read, so a view may pass one that has
    // already gone and simply gets false.
    if (!holds(m_running) && !holds(m_finished)) return false;
    // While a transfer runs its files are in use, so they are left to Cancel, which is given the
    // same deleteFile choice.
    if (deleteFile && !job->IsRunning()) {
        // The files go first: a file another program holds keeps its task, so nothing is lost
        // from the list while it stays on disk.
        const std::string& path = job->status.load() == DownloadJob::kDone && !job->finalPath.empty()
                                      ? job->finalPath : job->targetPath;
        // A missing file counts as deleted, so a task that never wrote anything can still be
        // removed.
        if (!DeleteIfPresent(path) || !DeleteIfPresent(job->PartialPath())) {
            DWORD error = ::GetLastError();
            WriteRunLog(L"下载列表：无法删除 %s (%lu)", static_cast<LPCWSTR>(AnsiToCString(path)), error);
            if (fileInUse) *fileInUse = true;
            return false;
        }
    }
    std::unique_ptr<DownloadJob> owned = Take(job);
    if (!owned) return false;
    // A later job could be allocated at the same address, and a stale entry would keep its failure
    // from being stored.
    m_storedFailed.erase(owned.get());
    // The row needs the job's address and dates, so it goes before Cancel: after the hand-over the
    // job may delete itself at any moment.
    m_store.Remove(*owned);
    // One owner at a time: while the transfer runs the job's thread takes it over.
    if (owned->Cancel(deleteFile)) owned.release();
    return true;
}

bool DownloadTasks::Restart(const std::string& url, const CString& folder) {
    DownloadJob* finished = FindFinished(url);
    if (!finished) return false;
    size_t slash = url.find_last_of('/');
    // An address ending in "/rec/a.mp4" is saved as "a.mp4", made unique in the folder. This comes
    // before Take, so a refused name leaves the task in the finished list.
    std::string path = DownloadTargetPath(folder, slash == std::string::npos ? url : url.substr(slash + 1));
    if (path.empty()) return false;
    std::unique_ptr<DownloadJob> job = Take(finished);
    job->targetPath = path;
    job->finalPath.clear();
    job->finishTime.clear();
    job->progress = 0;
    job->status = DownloadJob::kRunning;
    // Written after the fields are reset and before the transfer starts, so the row already
    // carries the new path and a running status.
    m_store.MarkRestarted(*job);
    job->owner = nullptr;
    job->Start();
    m_running.push_back(std::move(job));
    return true;
}

// The line break goes before each name but the first, so the text has no empty last line.
CString ExistingTasksText(const std::vector<std::string>& names) {
    CString text;
    for (const std::string& name : names) {
        if (!text.IsEmpty()) text += L"\n";
        text += AnsiToCString(name) + L" 任务已存在";
    }
    return text;
}

// The url identifies the task for duplicates and rows, while address is what the job requests. The
// size stays 0.
NewDownload DownloadOfRecord(const VideoFileInfo& record) {
    NewDownload task;
    task.url = record.httpUri;
    task.address = RecordAddress(record);
    // The file keeps the name the platform serves it under.
    size_t slash = record.httpUri.find_last_of('/');
    task.name = slash == std::string::npos ? record.httpUri : record.httpUri.substr(slash + 1);
    if (task.name.empty()) {
        // An address ending in "/" names nothing: the device and the start time do.
        std::string stamp = record.playStartTime;
        // Windows allows no colon in a file name, so "08:30:00" becomes "08-30-00"; a space
        // becomes an underscore.
        for (char& c : stamp) {
            if (c == ':' || c == ' ') c = c == ' ' ? '_' : '-';
        }
        task.name = record.deviceName + "_" + stamp + ".mp4";
    }
    task.fileType = "mp4";
    task.playStartTime = record.playStartTime;
    task.playEndTime = record.playEndTime;
    task.deviceNum = record.deviceNum;
    return task;
}
