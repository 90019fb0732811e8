#pragma once
// The upload agent: takes jobs from the client (thread message UPLOAD_INFO_MSG carrying the
// address of an UploadInfo block in the client's memory), records them in its table and sends
// each on a thread of its own, with retries. A file is deleted only after the server stored it.
#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "uploader/UploadQueue.h"
#include "uploader/UploadTiming.h"

// False when another agent runs (the mutex "plixUploadApp" exists). The mutex stays held for
// the life of the process.
bool CheckSingleInstance();

// Reads the 1040-byte block at address from the first process named "lumaris.exe". False, with
// a console line, when there is no such process, the snapshot fails or the read is short.
bool ReadClientUploadInfo(LPARAM address, UploadInfo& info);
// Terminates both paths inside their fields; false when either is empty.
bool AcceptUploadInfo(UploadInfo& info);

// Lives for the whole process: the worker threads it starts use it until they end.
class UploadAgent {
public:
    explicit UploadAgent(const UploadTiming& timing) : m_timing(timing) {}
    UploadAgent(const UploadAgent&) = delete;
    UploadAgent& operator=(const UploadAgent&) = delete;

    bool OpenQueue(const wchar_t* path) { return m_queue.Open(path); }
    // Starts a worker for every job the table still holds as unsent.
    void ResumePending();
    // Queues one job: records it unless it came from the table, then starts its worker. A job
    // whose file is already queued is ignored (true): one file is never sent twice through the
    // agent, and the client may hand a pending file over again.
    bool AddUploadTask(std::unique_ptr<UploadJob> job, bool fromDB);
    // One UPLOAD_INFO_MSG: read the block from the client and queue it, or drop it with a line.
    void OnUploadInfoMessage(LPARAM address);
    // The message loop; it never ends (WM_QUIT included), the agent is ended from outside.
    void Run();

private:
    void f_func_execute(UploadJob& job);  // the worker of one job
    bool Claim(const wchar_t* localPath);    // false when a worker already has the file
    void Unclaim(const wchar_t* localPath);

    UploadTiming m_timing;
    UploadQueue m_queue;
    std::mutex m_claimLock;           // guards m_claimed
    std::vector<CString> m_claimed;   // local paths whose worker runs
};

// The program: single instance, table, resumed jobs, message loop. Returns only when another
// agent already runs.
int AgentMain();
