/*
 * Starts the hidden upload process and posts jobs to its main thread as pointers to blocks in this
 * process. PostUploadInfo fills a block, starts the agent through StartUploadTool if it is not
 * running, and lets PostWithRetry deliver the message. The process handle and thread id from the
 * last start serve both the liveness test and the posting, so they are replaced together.
 */
#include "shell/UploadToolControl.h"

#include <tlhelp32.h>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/PumpWait.h"

namespace {

constexpr wchar_t kAgentExe[] = L"plixUpload.exe";
constexpr DWORD kQueueWaitMs = 5000;   // a new agent makes its queue within well under this
constexpr DWORD kRetryStepMs = 20;

}  // namespace

// Gives -1 when the process list cannot be read, which callers must tell from 0, nothing to end. A
// process that cannot be opened is passed over and not counted.
int EndProcessesByName(const wchar_t* exeName) {
    platform::OwnedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        WriteRunLog(L"上传工具：无法列出进程，错误 %lu", ::GetLastError());
        return -1;
    }
    int ended = 0;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    HANDLE list = snapshot.Get();
    for (BOOL more = ::Process32FirstW(list, &entry); more; more = ::Process32NextW(list, &entry)) {
        if (::lstrcmpW(entry.szExeFile, exeName) != 0) continue;
        // SYNCHRONIZE is needed for the wait below, not for the ending itself.
        DWORD access = PROCESS_TERMINATE | SYNCHRONIZE;
        platform::OwnedHandle process(::OpenProcess(access, FALSE, entry.th32ProcessID));
        if (!process) continue;
        if (::TerminateProcess(process.Get(), 0)) {
            // The old agent must be gone before the new one takes its single-instance mutex.
            ::WaitForSingleObject(process.Get(), 5000);
            ++ended;
        }
    }
    return ended;
}

// Closing the handles does not end the process, but AgentRunning answers false from here on.
void UploadToolControl::CloseAgentHandles() {
    m_process.Reset();
    m_thread.Reset();
    m_processId = m_threadId = 0;
}

bool UploadToolControl::StartUploadTool(const CString& programFolder) {
    m_programFolder = programFolder;
    // Without a process list an old agent might still be running, so no new one is started.
    if (EndProcessesByName(kAgentExe) < 0) return false;
    CloseAgentHandles();
    CString path = programFolder + kAgentExe;
    WCHAR commandLine[1] = {0};   // CreateProcessW may write into it: no literal
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    DWORD flags = CREATE_NEW_CONSOLE | CREATE_DEFAULT_ERROR_MODE | CREATE_NO_WINDOW;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(path, commandLine, nullptr, nullptr, FALSE, flags, nullptr, programFolder, &startup,
                          &info)) {
        WriteRunLog(L"上传工具：启动 %s 失败，错误 %lu", path.GetString(), ::GetLastError());
        return false;
    }
    m_process.Reset(info.hProcess);
    m_thread.Reset(info.hThread);
    m_processId = info.dwProcessId;
    m_threadId = info.dwThreadId;
    WriteRunLog(L"上传工具：已启动，进程 %lu，线程 %lu", m_processId, m_threadId);
    return true;
}

bool UploadToolControl::AgentRunning() const {
    // A wait of 0 ms only asks: a process handle is signalled once the process has ended, so a
    // timeout means it still runs.
    return m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT;
}

bool UploadToolControl::PostWithRetry(LPARAM block) {
    DWORD until = ::GetTickCount() + kQueueWaitMs;
    for (;;) {
        if (::PostThreadMessageW(m_threadId, UPLOAD_INFO_MSG, 0, block)) return true;
        // A thread that has not asked for a message yet has no queue: wait for it a little.
        if (!AgentRunning() || (LONG)(until - ::GetTickCount()) <= 0) return false;
        // The condition is never met, so this waits out the full 20 ms step while messages are
        // pumped.
        platform::PumpUntil([] { return false; }, kRetryStepMs);
    }
}

bool UploadToolControl::PostUploadInfo(const wchar_t* localPath, const wchar_t* uploadPath) {
    // On the heap, because its address is what gets posted and must not change when ownership
    // moves into m_blocks.
    auto block = std::make_unique<UploadInfo>();
    if (!FillUploadInfo(*block, localPath, uploadPath)) {
        WriteRunLog(L"上传工具：路径过长或为空，未提交上传：%s", localPath ? localPath : L"");
        return false;
    }
    // Two rounds: an agent that died before or while the job was posted is started again.
    for (int round = 0; round < 2; ++round) {
        if (!AgentRunning()) {
            WriteRunLog(L"上传工具：上传工具未运行，重新启动");
            if (m_programFolder.IsEmpty() || !StartUploadTool(m_programFolder)) return false;
        }
        if (PostWithRetry((LPARAM)block.get())) {
            // Kept only once posted; on every other path the block is freed on return, as nobody
            // has received its address.
            m_blocks.push_back(std::move(block));
            return true;
        }
    }
    WriteRunLog(L"上传工具：提交上传失败，错误 %lu：%s", ::GetLastError(), localPath);
    return false;
}
