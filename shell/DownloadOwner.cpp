/*
 * Owns a download list together with the database and store behind it, and tells registered
 * listeners when the list changes. Nothing is opened until Tasks is first called; Add and
 * MoveFinished go through it and report through Changed. The global pointer lets other code reach
 * the owner of the recordings' downloads.
 */
#include "shell/DownloadOwner.h"

#include <algorithm>

#include "common/RunLog.h"
#include "shell/LocalDatabase.h"
#include "widgets/CommonDialogs.h"

namespace {
// Not owned here, and the destructor does not reset it: whoever sets it must clear it before that
// owner goes.
DownloadOwner* g_recordings = nullptr;
}  // namespace

DownloadOwner* CurrentRecordingDownloads() { return g_recordings; }

void SetCurrentRecordingDownloads(DownloadOwner* owner) { g_recordings = owner; }

bool AskDownloadFolder(CString& folder) {
    CSaveCfmDlg ask;
    folder = ask.AskSavePath(2);
    return !folder.IsEmpty();
}

DownloadOwner::DownloadOwner(DownloadTable table, const CString& database, const CString& user, bool restartStored)
    : m_table(table), m_database(database), m_user(user), m_restartStored(restartStored) {}

DownloadOwner::~DownloadOwner() {
    // A job that finished while no view looked is stored as finished, so the next start
    // does not download it again; the tasks then stop their transfers before the database goes.
    if (m_tasks) m_tasks->MoveFinished();
    // The tasks were built on *m_store, so they must go before it.
    m_tasks.reset();
    m_store.reset();
}

DownloadTasks* DownloadOwner::Tasks() {
    if (m_opened) return m_tasks.get();
    // Set before the attempt, so a failed open is not tried again: later calls return null, Add
    // answers kCancelled and MoveFinished an empty list.
    m_opened = true;
    if (!m_db.Open(m_database) || !LocalDatabase(m_db).CreateTables()) {
        WriteRunLog(L"下载列表：无法打开 lumaris.db");
        return nullptr;
    }
    m_store = std::make_unique<DownloadTaskStore>(m_db, m_table, m_user);
    m_tasks = std::make_unique<DownloadTasks>(*m_store);
    int stored = m_tasks->LoadStored(m_restartStored);
    WriteRunLog(L"下载列表：恢复 %d 个任务，已完成 %d 个", stored, static_cast<int>(m_tasks->Finished().size()));
    return m_tasks.get();
}

int DownloadOwner::Add(const NewDownload& task, uint32_t batchId, const DownloadTasks::FolderChoice& choose,
                       DownloadTasks::Found* found) {
    DownloadTasks* tasks = Tasks();
    if (!tasks) return DownloadTasks::kCancelled;
    int result = tasks->Add(task, batchId, choose, found);
    if (result == DownloadTasks::kAdded) Changed();
    return result;
}

std::vector<DownloadJob*> DownloadOwner::MoveFinished() {
    DownloadTasks* tasks = Tasks();
    if (!tasks) return {};
    std::vector<DownloadJob*> moved = tasks->MoveFinished();
    // A listener may call MoveFinished itself; when nothing moved, no new round of notices starts.
    if (!moved.empty()) Changed();
    return moved;
}

void DownloadOwner::Changed() {
    // A listener may forget itself (its view closing) while being told.
    std::vector<std::pair<int, Listener>> listeners = m_listeners;
    // Runs over the copy but checks the live list before each call. If listener 1 forgets listener
    // 2, then 2 is skipped and 3 is still told; one added meanwhile waits for the next change.
    for (const auto& [token, listener] : listeners) {
        bool present = std::any_of(m_listeners.begin(), m_listeners.end(),
                                   [token = token](const auto& entry) { return entry.first == token; });
        if (present) listener();
    }
}

int DownloadOwner::Listen(Listener listener) {
    // Tokens count up and are not handed out again, so forgetting an old one cannot remove a later
    // listener.
    int token = m_nextToken++;
    m_listeners.emplace_back(token, std::move(listener));
    return token;
}

void DownloadOwner::Forget(int token) {
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [token](const auto& entry) { return entry.first == token; }),
                      m_listeners.end());
}
