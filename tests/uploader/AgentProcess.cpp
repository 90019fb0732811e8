/*
 * Starts the agent and client programs as child processes, ends them, and reads back what the
 * agent leaves in its work folder: its output file and its queue database. Both classes go through
 * Launch and EndProcess, and a zeroed PROCESS_INFORMATION stands for "no process". Start must come
 * before the output is read, because it chooses the file's name. The agent must also be running
 * before a ClientProcess is built, since that takes the agent's thread id.
 */
#include "tests/uploader/AgentProcess.h"
#include "tests/support/Deadline.h"

#include <cstdlib>
#include <memory>

#include "platform/File.h"
#include "platform/Path.h"
#include "sqlite/CDbSQLite.h"
#include "platform/Handles.h"

namespace {

CString BuildFile(const char* relative) {
    const char* build = getenv("LUMARIS_BUILD");
    return platform::DosPath((std::string(build ? build : ".") + "/" + relative).c_str());
}

bool Launch(const CString& exe, CString commandLine, const CString& workDir, HANDLE output,
            PROCESS_INFORMATION& info) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (output) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    // CreateProcessW may write into its command line, so it gets a writable copy; the + 1 takes
    // the terminating null along.
    std::vector<WCHAR> line(commandLine.GetString(), commandLine.GetString() + commandLine.GetLength() + 1);
    // Handles are inherited only when there is an output file, because the child can use the
    // handle in startup only if it inherits it.
    return ::CreateProcessW(exe, line.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
                            workDir.IsEmpty() ? nullptr : workDir.GetString(), &startup, &info) != FALSE;
}

void EndProcess(PROCESS_INFORMATION& info) {
    if (!info.hProcess)
        return;
    ::TerminateProcess(info.hProcess, 0);
    ::WaitForSingleObject(info.hProcess, 30000);
    // TerminateProcess only begins the ending, hence the wait before the handles are given up.
    // Clearing info then makes a second call return at once, as when Stop is followed by the
    // destructor.
    platform::OwnedHandle process(info.hProcess), thread(info.hThread);
    info = PROCESS_INFORMATION{};
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, DWORD deadlineMs) {
    return testsupport::WaitUntil(done, deadlineMs);
}

AgentProcess::AgentProcess(const CString& workDir, const char* timing)
    : m_workDir(workDir), m_timing(timing) {}

bool AgentProcess::Start() {
    static LONG runs = 0;
    // The counter is shared by all objects in this program, so a restart in the same folder writes
    // a new file, such as agent-2.out after agent-1.out.
    m_outputPath.Format(L"%s\\agent-%d.out", m_workDir.GetString(), (int)::InterlockedIncrement(&runs));
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // The sharing flags let Output read the file while the agent is still writing it.
    platform::OwnedHandle output(::CreateFileW(m_outputPath, GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output)
        return false;
    ::SetEnvironmentVariableA("PLIXUPLOAD_TEST_TIMING", m_timing.c_str());
    // The timing variable has to be set by now: Launch passes no environment block, so the child
    // copies this program's environment as it is at creation.
    bool started =
        Launch(BuildFile("uploader/plixUpload.exe"), L"plixUpload.exe", m_workDir, output.Get(), m_info);
    return started;
}

void AgentProcess::Stop() {
    EndProcess(m_info);
}

bool AgentProcess::Running() const {
    return m_info.hProcess && ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD AgentProcess::ExitCode() const {
    // This value also remains if the query fails, so STILL_ACTIVE alone does not prove that the
    // agent is running.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

CString AgentProcess::Output() const {
    CFile file;
    if (!file.Open(m_outputPath, CFile::modeRead | CFile::shareDenyNone))
        return CString();
    std::string bytes((size_t)file.GetLength(), '\0');
    if (!bytes.empty())
        bytes.resize(file.Read(&bytes[0], (UINT)bytes.size()));
    return CString(bytes.c_str());  // the agent writes the ANSI code page
}

int AgentProcess::CountInOutput(const CString& text) const {
    CString output = Output();
    int count = 0;
    // The search resumes after each match, so overlapping ones are not counted: "aa" occurs twice
    // in "aaaa".
    for (int at = output.Find(text); at >= 0; at = output.Find(text, at + text.GetLength()))
        ++count;
    return count;
}

ClientProcess::ClientProcess(DWORD agentThreadId, const std::vector<HandOff>& jobs) {
    CString commandLine;
    commandLine.Format(L"lumaris.exe %u", (unsigned)agentThreadId);
    // Each job adds three arguments; the quotes keep a path with spaces in one piece.
    for (const HandOff& job : jobs)
        commandLine += L" " + CString(job.kind) + L" \"" + job.localPath + L"\" \"" + job.uploadPath + L"\"";
    if (!Launch(BuildFile("tests/uploader/lumaris.exe"), commandLine, CString(), nullptr, m_info))
        m_info = PROCESS_INFORMATION{};
}

ClientProcess::~ClientProcess() {
    EndProcess(m_info);
}

std::vector<QueueRow> ReadQueue(const CString& workDir) {
    std::vector<QueueRow> rows;
    CString path = workDir + L"\\plixUpload.db";
    CDbSQLite db;
    // A missing or unopenable database gives an empty list, the same as a queue without rows.
    if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || !db.Open(path))
        return rows;
    std::unique_ptr<CSqlStatement> select(
        db.Statement(L"SELECT rowid, localPath, serverPath, status FROM uploadInfo ORDER BY rowid"));
    // The column numbers follow the order of the SELECT list from 0, so the two must change
    // together.
    while (select->NextRow())
        rows.push_back({select->ColumnInt64(0), select->ColumnText(1), select->ColumnText(2),
                        select->ColumnInt(3)});
    return rows;
}
