/*
 * Writes, marks and scans the per-call storage folders, and passes finished recordings on for
 * upload. WriteTalkTask opens a folder's life and MarkTalkTaskRecorded ends its recording;
 * FindPendingTalkUploads later accepts the folders that FinishedTalkTask approves.
 * HandPendingTalkUploads then asks an address for each file and calls the given hand-off, while
 * HandTalkFiles takes files that already have addresses and consults TalkHandOffMemory first. The
 * scan keeps no state but the disk; the memory belongs to the caller and is keyed by path.
 */
#include "shell/TalkTask.h"

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>

#include "api/Receiver.h"
#include "api/httpRequest_Log.h"
#include "common/RunLog.h"
#include "common/TaskFiles.h"
#include "common/TextConvert.h"
#include "platform/Crt.h"
#include "platform/Handles.h"

namespace {

// The task file of a storage folder, in the ANSI code page the marker helpers take.
std::string TaskPath(const CString& folder) { return WideToAnsi(folder + L"\\task"); }

// CREATE_ALWAYS empties an existing task file. Others may read it meanwhile, but not write it.
bool WriteTask(const CString& folder, const std::string& text) {
    platform::OwnedHandle file(::CreateFileW(folder + L"\\task", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // A short write counts as a failure too, since a cut-off text would lack markers.
    if (!file || !::WriteFile(file.Get(), text.data(), (DWORD)text.size(), &written, nullptr) ||
        written != text.size()) {
        WriteRunLog(L"对讲存储：写任务文件失败 %s", folder.GetString());
        return false;
    }
    return true;
}

// Gives -1 for a missing path or a directory, so "> 0" means a file with data.
long long FileSize(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // The high half is widened before the shift, which a 32-bit value could not take: high 1 and
    // low 1073741824 give 5368709120.
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

}  // namespace

CString TalkStorageName(const SYSTEMTIME& t) {
    CString name;
    name.Format(L"%04d-%02d-%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return name;
}

// Choice 2 gives "2", "mp4:recording" and "wav:recording" on three lines. FinishedTalkTask parses
// the first; the other two supply the two markers it asks for once they are marked.
std::string TalkTaskText(int choice) {
    return std::to_string(choice) + "\nmp4:recording\nwav:recording\n";
}

bool WriteTalkTask(const CString& folder, int choice) {
    return WriteTask(folder, TalkTaskText(choice));
}

bool MarkTalkTaskRecorded(const CString& folder) {
    // Replaced as a whole: a crash while marking leaves the old file or the new one, never a
    // half-written one that the scan would read as still recording.
    return MarkTaskRecorded(TaskPath(folder).c_str());
}

// Text after the number is tolerated: "3 x" gives 3. An empty line or "abc" converts nothing and
// leaves end at the start. On false, *choice is untouched.
bool FinishedTalkTask(int recordedMarkers, const std::string& firstLine, int* choice) {
    if (recordedMarkers < 2) return false;
    char* end = nullptr;
    long value = strtol(firstLine.c_str(), &end, 10);
    if (end == firstLine.c_str() || value == 0 || value < INT_MIN || value > INT_MAX) return false;
    *choice = (int)value;
    return true;
}

std::vector<PendingTalkUpload> FindPendingTalkUploads(const CString& root) {
    std::vector<PendingTalkUpload> found;
    WIN32_FIND_DATAW entry;
    platform::OwnedFind find(::FindFirstFileW(root + L"\\*", &entry));
    // A root that does not exist simply has nothing pending.
    if (!find) return found;
    do {
        CString name = entry.cFileName;
        // "." and ".." carry the directory attribute as well, so they need their own test.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
        PendingTalkUpload upload;
        upload.folder = root + L"\\" + name;
        std::string task = TaskPath(upload.folder);
        // The open denies others nothing, so a task file still held for writing by WriteTask can
        // be read.
        int recorded = CountRecordedMarkers(_fsopen(task.c_str(), "rb", _SH_DENYNO));
        if (!FinishedTalkTask(recorded, ReadFirstLine(task.c_str()), &upload.choice)) continue;
        // Both recordings repeat the folder's name: folder "X" holds "X.mp4" and "X.wav".
        for (const wchar_t* ext : {L".mp4", L".wav"}) {
            PendingTalkFile file;
            file.fileName = name + ext;
            file.path = upload.folder + L"\\" + file.fileName;
            file.sizeBytes = FileSize(file.path);
            // Each file on its own: a call whose video was delivered still has its voice to send.
            if (file.sizeBytes > 0) upload.files.push_back(file);
        }
        if (!upload.files.empty()) found.push_back(upload);
    } while (::FindNextFileW(find.Get(), &entry));
    return found;
}

// An unknown path goes at once. With the default delay of 600000 ms, a file handed to the same
// agent at 100000 is held back at 699999 and goes again at 700000.
bool TalkHandOffMemory::ShouldHand(const CString& path, DWORD agentProcessId, ULONGLONG nowMs) const {
    for (const Entry& e : m_handed)
        if (e.path == path)
            return agentProcessId == 0 || e.agent != agentProcessId || nowMs - e.atMs >= m_rehandMs;
    return true;
}

// Keeps at most one entry per path: a repeated hand-off renews the agent and the time, which
// restarts the waiting period.
void TalkHandOffMemory::Handed(const CString& path, DWORD agentProcessId, ULONGLONG nowMs) {
    // The agent deletes what it delivered: forget those files, or every talk call of the day
    // stays in the list.
    m_handed.erase(std::remove_if(m_handed.begin(), m_handed.end(),
                                  [](const Entry& e) {
                                      return ::GetFileAttributesW(e.path) == INVALID_FILE_ATTRIBUTES;
                                  }),
                   m_handed.end());
    for (Entry& e : m_handed)
        if (e.path == path) {
            e.agent = agentProcessId;
            e.atMs = nowMs;
            return;
        }
    m_handed.push_back({path, agentProcessId, nowMs});
}

int HandTalkFiles(const std::vector<std::pair<CString, CString>>& files, TalkHandOffMemory& memory,
                  const TalkAgentId& agentId, const TalkHandOff& handOff, ULONGLONG nowMs) {
    int handed = 0;
    for (const auto& [path, address] : files) {
        // The id is asked again for each file, because an earlier hand-off in this loop may have
        // started an agent.
        if (!memory.ShouldHand(path, agentId(), nowMs)) continue;
        // A refused file is not remembered, so the next scan offers it again without waiting.
        if (!handOff(path, address)) continue;
        // The hand-off may have started a new agent: remember that one.
        memory.Handed(path, agentId(), nowMs);
        WriteRunLog(L"对讲存储：交给上传程序 %s", path.GetString());
        ++handed;
    }
    return handed;
}

int HandPendingTalkUploads(const CString& root, const TalkAddressAsk& ask, const TalkHandOff& handOff) {
    int handed = 0;
    for (const PendingTalkUpload& upload : FindPendingTalkUploads(root)) {
        for (const PendingTalkFile& file : upload.files) {
            CString address = ask(file, upload.choice);
            // Only this file is skipped; its folder stays pending on disk for a later scan.
            if (address.IsEmpty()) {
                WriteRunLog(L"对讲存储：未取得上传地址 %s", file.path.GetString());
                continue;
            }
            if (handOff(file.path, address)) ++handed;
        }
    }
    return handed;
}

CString AskTalkUploadAddress(const CString& fileName, double length, int choice) {
    SyncReceiver receiver;
    CString address;
    // The receiver is looked at only after the call returned 1; any failed condition leaves the
    // address empty.
    if (ApiFtpUpLoad(choice, &receiver, length, WideToAnsi(fileName)) == 1 && receiver.IsSuccess() &&
        receiver.GetText())
        address = AnsiToWide(receiver.GetText());
    // Runs on failure too, and only after the text has been converted into address.
    receiver.ReleaseAll();
    return address;
}
