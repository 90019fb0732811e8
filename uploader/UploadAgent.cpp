#include "uploader/UploadAgent.h"

#include <tlhelp32.h>

#include <curl/curl.h>

#include "common/TextConvert.h"
#include "platform/Handles.h"
#include "platform/Thread.h"
#include "sqlite/SqlLog.h"
#include "uploader/AgentLog.h"
#include "uploader/CTransferTask.h"

namespace {

constexpr DWORD kClientAccess = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE;

void SqlToAgentLog(const std::string& line) {
    AgentFail("%s\n", line.c_str());
}

const wchar_t* BaseName(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    return name;
}

}  // namespace

bool CheckSingleInstance() {
    platform::OwnedHandle mutex(::CreateMutexW(nullptr, FALSE, L"plixUploadApp"));
    if (mutex && ::GetLastError() == ERROR_ALREADY_EXISTS) return false;
    mutex.Release();   // held until the process ends
    return true;
}

bool ReadClientUploadInfo(LPARAM address, UploadInfo& info) {
    ::ZeroMemory(&info, sizeof(info));
    platform::OwnedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        AgentFail("process snapshot failed (error %u): job dropped\n", ::GetLastError());
        return false;
    }
    platform::OwnedHandle process;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    HANDLE list = snapshot.Get();
    for (BOOL more = ::Process32FirstW(list, &entry); more; more = ::Process32NextW(list, &entry)) {
        WCHAR trace[300];
        wsprintfW(trace, L"名称 = %s\n", entry.szExeFile);
        ::OutputDebugStringW(trace);
        if (::lstrcmpW(entry.szExeFile, L"lumaris.exe") == 0) {
            process.Reset(::OpenProcess(kClientAccess, FALSE, entry.th32ProcessID));
            break;
        }
    }
    snapshot.Reset();
    if (!process) {
        AgentFail("hProcess = NULL\n");
        return false;
    }
    AgentWrite("hProcess != NULL \n");
    SIZE_T got = 0;
    LPCVOID block = reinterpret_cast<LPCVOID>(address);
    BOOL ok = ::ReadProcessMemory(process.Get(), block, &info, sizeof(info), &got);
    DWORD error = ::GetLastError();
    process.Reset();
    // A failed or short read would queue an empty job that fails at every start.
    if (!ok || got != sizeof(info)) {
        AgentFail("reading the hand-off block at %p failed (%lu of %lu bytes, error %u): job dropped\n",
                  reinterpret_cast<void*>(address), (unsigned long)got, (unsigned long)sizeof(info), error);
        ::ZeroMemory(&info, sizeof(info));
        return false;
    }
    return true;
}

bool AcceptUploadInfo(UploadInfo& info) {
    info.localPath[kUploadPathChars - 1] = 0;
    info.uploadPath[kUploadPathChars - 1] = 0;
    if (!info.localPath[0] || !info.uploadPath[0]) {
        AgentFail("job refused: the local path or the upload address is empty\n");
        return false;
    }
    return true;
}

void UploadAgent::ResumePending() {
    // All rows are read before any worker starts, so no worker writes while the rows are read.
    for (UploadJob& pending : m_queue.Pending())
        AddUploadTask(std::make_unique<UploadJob>(pending), true);
}

bool UploadAgent::Claim(const wchar_t* localPath) {
    std::lock_guard<std::mutex> hold(m_claimLock);
    for (const CString& path : m_claimed)
        if (path.CompareNoCase(localPath) == 0)
            return false;
    m_claimed.push_back(CString(localPath));
    return true;
}

void UploadAgent::Unclaim(const wchar_t* localPath) {
    std::lock_guard<std::mutex> hold(m_claimLock);
    for (auto it = m_claimed.begin(); it != m_claimed.end(); ++it) {
        if (it->CompareNoCase(localPath) == 0) {
            m_claimed.erase(it);
            return;
        }
    }
}

bool UploadAgent::AddUploadTask(std::unique_ptr<UploadJob> job, bool fromDB) {
    if (!Claim(job->info.localPath)) {
        AgentWrite("AddUploadTask %s is already queued: job ignored\n", Utf8(job->info.localPath).c_str());
        return true;
    }
    if (fromDB) {
        AgentWrite("AddUploadTask fromDB localPath = %s\n", Utf8(job->info.localPath).c_str());
    } else {
        AgentWrite("AddUploadTask new localPath = %s\n", Utf8(job->info.localPath).c_str());
        // A file given up on in this run keeps its row: it runs again on that row.
        job->rowId = m_queue.Requeue(job->info);
        if (job->rowId == 0)
            job->rowId = m_queue.Insert(job->info);
    }
    // Shared with the thread's function object: freed by whichever of them ends last, also when
    // the thread never starts.
    std::shared_ptr<UploadJob> shared(std::move(job));
    if (!platform::StartDetachedThread([this, shared] {
            f_func_execute(*shared);
            Unclaim(shared->info.localPath);
        })) {
        AgentFail("cannot start the upload thread for %s (error %u); it stays queued\n",
                  Utf8(shared->info.localPath).c_str(), ::GetLastError());
        Unclaim(shared->info.localPath);
        return false;
    }
    return true;
}

void UploadAgent::f_func_execute(UploadJob& job) {
    AgentWrite("f_func_execute new thread localPath='%s'\n", Utf8(job.info.localPath).c_str());
    CTransferTask task;
    task.localPath = job.info.localPath;
    task.url = WideToAnsi(job.info.uploadPath);
    task.formFileName = Utf8(BaseName(job.info.localPath));
    task.timing = m_timing;
    // A job whose file is gone can never be sent: kept, it came back at every start for ever.
    // (Another job for the same file that sent it marked its own row.)
    if (task.LocalFileSize() < 0) {
        if (job.rowId > 0)
            m_queue.Remove(job.rowId);
        AgentFail("%s is gone: job dropped from the queue\n", Utf8(job.info.localPath).c_str());
        return;
    }
    bool sent = RunWithRetries(m_timing, [&task] { return task.Upload(); },
                               [](DWORD waitMs) { ::Sleep(waitMs); });
    if (!sent) {
        // An empty or vanished file fails every attempt of every start: kept, it stays queued
        // for ever. An empty file itself is left alone.
        int64_t size = task.LocalFileSize();
        if (size <= 0 && job.rowId > 0 && m_queue.Remove(job.rowId)) {
            AgentFail("%s is %s after %d attempts: job dropped from the queue\n",
                      Utf8(job.info.localPath).c_str(), size == 0 ? "empty" : "gone", m_timing.attempts);
            return;
        }
        AgentFail("%s not sent after %d attempts; it stays queued for the next start\n",
                  Utf8(job.info.localPath).c_str(), m_timing.attempts);
        return;
    }
    // Marked first, deleted second: a kill in between leaves a sent file on disk, never a queued
    // job whose file is gone. A job that is in the table but cannot be marked keeps its file.
    if (job.rowId > 0 && !m_queue.MarkSent(job.rowId))
        return;
    if (!::DeleteFileW(job.info.localPath))
        AgentFail("sent %s but cannot delete it (error %u)\n", Utf8(job.info.localPath).c_str(),
                  ::GetLastError());
}

void UploadAgent::OnUploadInfoMessage(LPARAM address) {
    auto job = std::make_unique<UploadJob>();
    if (!ReadClientUploadInfo(address, job->info) || !AcceptUploadInfo(job->info))
        return;
    AgentWrite("localPath != %s \n", Utf8(job->info.localPath).c_str());
    AgentWrite("uploadPath != %s \n", Utf8(job->info.uploadPath).c_str());
    AddUploadTask(std::move(job), false);
}

void UploadAgent::Run() {
    MSG msg;
    for (;;) {
        // 0 is WM_QUIT and -1 an error: neither ends the agent, only its process end does.
        if (::GetMessageW(&msg, nullptr, 0, 0) <= 0)
            continue;
        if (msg.message == WM_COPYDATA) {  // announced only: jobs come as UPLOAD_INFO_MSG
            AgentWrite("UPLOAD_INFO_MSG reciver \n");
        } else if (msg.message == UPLOAD_INFO_MSG) {
            AgentWrite("UPLOAD_INFO_MSG reciver \n");
            OnUploadInfoMessage(msg.lParam);
        }
    }
}

int AgentMain() {
    if (!CheckSingleInstance())
        return 0;
    // The thread's message queue exists from the start, so a job posted early is kept.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    curl_global_init(CURL_GLOBAL_DEFAULT);  // once, before any worker thread
    SetSqlLogSink(SqlToAgentLog);
    static UploadAgent agent(UploadTimingFromEnvironment());
    if (!agent.OpenQueue(L"plixUpload.db"))
        AgentFail("cannot open plixUpload.db: jobs run but are not remembered\n");
    agent.ResumePending();
    agent.Run();
    return 0;
}
