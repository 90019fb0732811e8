#pragma once
// Real processes for the agent tests: the agent plixUpload.exe running in a work folder with its
// console output in a file, and the stand-in client lumaris.exe handing it jobs.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"

// Waits until done() holds, looking every 50 ms; false when deadlineMs passed first.
bool WaitFor(const std::function<bool()>& done, DWORD deadlineMs = 60000);

class AgentProcess {
public:
    // timing: the agent's PLIXUPLOAD_TEST_TIMING ("longWaitMs,shortWaitMs,connectSec,stallSec").
    AgentProcess(const CString& workDir, const char* timing);
    ~AgentProcess() { Stop(); }
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    bool Start();
    void Stop();  // ends the process, as the client does
    bool Running() const;
    DWORD ExitCode() const;
    HANDLE Process() const { return m_info.hProcess; }
    DWORD ThreadId() const { return m_info.dwThreadId; }
    CString Output() const;  // everything it wrote to its console so far
    int CountInOutput(const CString& text) const;

private:
    CString m_workDir;
    CString m_outputPath;
    std::string m_timing;
    PROCESS_INFORMATION m_info{};
};

struct HandOff {
    const wchar_t* kind;  // "job" or "unreadable"
    CString localPath;
    CString uploadPath;
};

// lumaris.exe posting the jobs to the agent's main thread; it keeps its blocks until ended.
class ClientProcess {
public:
    ClientProcess(DWORD agentThreadId, const std::vector<HandOff>& jobs);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;
    bool Started() const { return m_info.hProcess != nullptr; }

private:
    PROCESS_INFORMATION m_info{};
};

struct QueueRow {
    long long rowId;
    CString localPath;
    CString serverPath;
    int status;
};
// The rows of plixUpload.db in workDir, in row order.
std::vector<QueueRow> ReadQueue(const CString& workDir);
