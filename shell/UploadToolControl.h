#pragma once
// Control of the upload agent plixUpload.exe: one fresh agent per client run, and the hand-off
// of upload jobs to it. UI thread only. Hand-off blocks stay in this object (the agent reads
// them out of our memory when it likes and never says when), so they live as long as the
// client process does.
#include <windows.h>

#include <list>
#include <memory>

#include "platform/CString.h"
#include "platform/Handles.h"
#include "sqlite/UploadInfo.h"

class UploadToolControl {
public:
    UploadToolControl() = default;
    UploadToolControl(const UploadToolControl&) = delete;
    UploadToolControl& operator=(const UploadToolControl&) = delete;

    // Ends every running plixUpload.exe and starts a new one, hidden, from programFolder
    // (ending in "\"). True when the new process runs.
    bool StartUploadTool(const CString& programFolder);
    // Hands one job to the agent. Restarts the agent when it is gone, and while a new agent
    // has no message queue yet, keeps trying for a few seconds, pumping messages meanwhile.
    // False when a path does not fit the block or the agent never took the job.
    bool PostUploadInfo(const wchar_t* localPath, const wchar_t* uploadPath);

    // The running agent's process id; 0 when none was started or it has ended since (a dead
    // agent's id made the scan believe its lost jobs were still in hand).
    DWORD ProcessId() const { return AgentRunning() ? m_processId : 0; }
    DWORD ThreadId() const { return m_threadId; }
    // At exit: lets go of the agent's handles; the agent itself runs on.
    void CloseAgentHandles();

private:
    bool AgentRunning() const;
    bool PostWithRetry(LPARAM block);

    CString m_programFolder;
    platform::OwnedHandle m_process;
    platform::OwnedHandle m_thread;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
    std::list<std::unique_ptr<UploadInfo>> m_blocks;
};

// Ends every process whose executable name is exeName; the number ended.
int EndProcessesByName(const wchar_t* exeName);
