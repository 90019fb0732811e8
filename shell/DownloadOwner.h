#pragma once
// The owner of one table's download tasks, apart from any window: its own connection to the
// client's database, the tasks read from the table at its first use (unfinished ones
// restarted or left waiting, once), and the views that show them. The session keeps the
// owner of recording downloads for its whole life: playback's download list and the batch
// download of the playback and business trees all feed it, so a stored download is restarted
// once however many modules open, and closing a view leaves its jobs running. When an owner
// ends, its finished jobs are stored as such and the running ones stop and let go of their
// partial files (see ~DownloadTasks). UI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "shell/DownloadTasks.h"
#include "sqlite/CDbSQLite.h"

class DownloadOwner {
public:
    using Listener = std::function<void()>;

    // database: the client's database file; restartStored: unfinished stored tasks start
    // again at the first use (else they wait for "开始下载").
    DownloadOwner(DownloadTable table, const CString& database, const CString& user, bool restartStored);
    ~DownloadOwner();
    DownloadOwner(const DownloadOwner&) = delete;
    DownloadOwner& operator=(const DownloadOwner&) = delete;

    // The tasks, read from the table at the first call; null when the database cannot open.
    DownloadTasks* Tasks();
    // DownloadTasks::Add, then the views are told.
    int Add(const NewDownload& task, uint32_t batchId, const DownloadTasks::FolderChoice& choose,
            DownloadTasks::Found* found = nullptr);
    // Finished jobs move to the finished list (stored as finished); the views are told when
    // any moved.
    std::vector<DownloadJob*> MoveFinished();
    // Tells every view that the tasks changed.
    void Changed();

    // A view's listener, called on every change until forgotten; returns its token.
    int Listen(Listener listener);
    void Forget(int token);

private:
    DownloadTable m_table;
    CString m_database;
    CString m_user;
    bool m_restartStored;
    bool m_opened = false;
    CDbSQLite m_db;
    std::unique_ptr<DownloadTaskStore> m_store;
    std::unique_ptr<DownloadTasks> m_tasks;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextToken = 1;
};

// The operator's save-folder question for downloads; false when cancelled.
bool AskDownloadFolder(CString& folder);

// The session's owner of recording downloads; null outside a session. The application
// registers it for the session's life (tests register their own) and withdraws it before it
// goes.
DownloadOwner* CurrentRecordingDownloads();
void SetCurrentRecordingDownloads(DownloadOwner* owner);
