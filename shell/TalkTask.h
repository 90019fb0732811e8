#pragma once
// Talk storage folders under "cache\tmp\upload\": one per stored phone call, named by the local
// time, holding the call's ".mp4" and ".wav" and a "task" file (the storage choice, then one
// line per file, "recording" until its storage stopped, then "recorded"). The live preview
// writes them; the main frame's scan hands the finished ones that are still there to the
// upload agent again (the agent deletes a file once it is sent). No windows here.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"

constexpr UINT kPendingTalkScanTimer = 10001;
// Modest: a folder whose upload failed waits at most this long for another attempt.
constexpr UINT kPendingTalkScanMs = 5 * 60 * 1000;

// "%Y-%m-%d_%H%M%S" of t: the folder's and the files' name.
CString TalkStorageName(const SYSTEMTIME& t);
// The task file's text when the storage starts.
std::string TalkTaskText(int choice);
// folder ends without a separator. False when the file cannot be written.
bool WriteTalkTask(const CString& folder, int choice);
// Turns every "recording" into "recorded" (the file replaced as a whole). False when the file
// cannot be read or replaced.
bool MarkTalkTaskRecorded(const CString& folder);
// The storage choice of a finished task: both files "recorded" (recordedMarkers of them) and a
// first line holding a choice that is not 0; false for anything else.
bool FinishedTalkTask(int recordedMarkers, const std::string& firstLine, int* choice);

struct PendingTalkFile {
    CString path;        // full path of the .mp4 or .wav
    CString fileName;    // name + extension, as the upload address is asked for
    long long sizeBytes = 0;
};

struct PendingTalkUpload {
    CString folder;
    int choice = 0;
    std::vector<PendingTalkFile> files;   // the .mp4 first; empty files are left out
};

// Every finished storage under root (no trailing separator) with a .mp4 or .wav still there
// with data, each file on its own (the other may be delivered already); a folder still being
// recorded is never taken.
std::vector<PendingTalkUpload> FindPendingTalkUploads(const CString& root);

// The platform's upload address of fileName (length in bytes) for the storage choice; empty
// when none. Waits for the answer (pumping messages on the UI thread).
CString AskTalkUploadAddress(const CString& fileName, double length, int choice);

// Asks an address per file (empty: none) and hands each file with its address on; the number
// of files handed on.
using TalkAddressAsk = std::function<CString(const PendingTalkFile& file, int choice)>;
using TalkHandOff = std::function<bool(const CString& localPath, const CString& address)>;
int HandPendingTalkUploads(const CString& root, const TalkAddressAsk& ask, const TalkHandOff& handOff);

// A file still there this long after its hand-off was given up on by the agent (it tries for
// about seven minutes): it goes again. An agent still trying refuses the second copy.
constexpr ULONGLONG kTalkRehandMs = 10 * 60 * 1000;

// Which files the scan hands over again. A file handed to the running agent is left to it for
// a while (it keeps its jobs across its own restarts); when no agent runs or another one runs
// since, the hand-off may have been lost with the old one and the file goes again at once.
// UI thread only.
class TalkHandOffMemory {
public:
    explicit TalkHandOffMemory(ULONGLONG rehandMs = kTalkRehandMs) : m_rehandMs(rehandMs) {}
    // agentProcessId: the running agent's, 0 when none runs.
    bool ShouldHand(const CString& path, DWORD agentProcessId, ULONGLONG nowMs) const;
    void Handed(const CString& path, DWORD agentProcessId, ULONGLONG nowMs);
    size_t Count() const { return m_handed.size(); }

private:
    struct Entry {
        CString path;
        DWORD agent;
        ULONGLONG atMs;
    };
    ULONGLONG m_rehandMs;
    std::vector<Entry> m_handed;   // files still on disk
};

// Hands each found file (local path, upload address) to the agent unless the memory says the
// running agent has it; the number handed. agentId answers the running agent's process id, 0
// when none runs (the hand-off then starts one).
using TalkAgentId = std::function<DWORD()>;
int HandTalkFiles(const std::vector<std::pair<CString, CString>>& files, TalkHandOffMemory& memory,
                  const TalkAgentId& agentId, const TalkHandOff& handOff, ULONGLONG nowMs);
