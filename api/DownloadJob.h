#pragma once
// One resumable HTTP file download on a thread of its own.
//
// The file is written to targetPath + ".downloading" and renamed to targetPath when complete
// (to the first free "a(1).mp4" style name when the target exists). A stopped job keeps its
// partial file; the next Start asks the server for the rest with a byte range.
//
// Threads: the owner (a download list, the upgrade dialog, the GIF maker) creates the job,
// sets the texts before Start and reads the figures while it runs; the job's own thread
// writes the figures and the status. Every end of a run, failures included, posts `message`
// to `owner` (wParam 1 on success, 0 otherwise) as the very last thing the thread does with
// the job, so the owner may delete the job in that handler.
//
// Ownership: the creator deletes the job, except after Cancel returned true: the running
// thread then deletes it.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "api/ApiGlobals.h"
#include "platform/Handles.h"

class DownloadJob {
public:
    enum Status { kWaiting = 0, kRunning = 1, kDone = 2, kFailed = -1 };

    DownloadJob();
    // Waits (bounded) for a thread that still runs; a job must not die under its thread.
    ~DownloadJob();
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    // Starts (or restarts after a stop) the download on a new thread. A start while the
    // thread still winds down a stop makes that thread run the job again.
    bool Start();
    // Ends the job for good. With deleteFiles the target and the partial file are removed.
    // True: the job's thread was running and now deletes the job (forget the pointer);
    // false: the job is idle and the caller deletes it.
    bool Cancel(bool deleteFiles);
    // Waits at most ms for a running thread to end its work on the job (a stop or a cancel
    // asked for before); true when no thread works on it any more.
    bool WaitEnded(DWORD ms) const;
    // Non-zero while a thread works on the job.
    bool IsRunning() const { return (m_state.load() & kStateRunning) != 0; }
    bool IsCancelled() const { return cancelled.load(); }
    // Stopped, cancelled, or the session's platform traffic ended: no request may go out.
    bool ShouldAbort() const { return stopped.load() || cancelled.load() || PlatformTrafficEnded(); }

    // Size the server announces for the job's address: -1 when it has none or no length is
    // given, 0 when the query failed or the server refused it (httpCode: its answer's status,
    // 0 none).
    int64_t GetRemoteFileSize(long* httpCode = nullptr) const;
    // Size of targetPath + ".downloading", -1 when there is none.
    int64_t GetPartialFileSize() const;
    std::string PartialPath() const { return targetPath + ".downloading"; }
    // Why the last run failed (code page 936, as logged); empty after a success or before any run.
    std::string FailReason() const;
    // A stored task that failed in an earlier run: its reason, before any run of this one.
    void RestoreFailReason(const std::string& reason);
    // Local time as "YYYY-MM-DD hh:mm:ss\n" (the line feed is part of the stored texts).
    static std::string TimeText();

    std::string createTime;
    std::string finishTime;                 // set when the download is complete
    std::string finalPath;                  // where the finished file went (targetPath or a free name)
    std::string fileName;                   // shown in the failure log line
    std::string url;                        // ANSI, as the lists keep it: they find a running job by it
    // What is asked for: the address as the platform gave it (UTF-8, escaped). Empty: url in
    // that form (its 936 bytes would name another file).
    std::string address;
    std::string targetPath;                 // final local path, ANSI code page
    std::string playStartTime;              // the next three: download-list columns,
    std::string playEndTime;                //   not read by the job
    std::string deviceNum;
    std::atomic<int64_t> totalSize{0};      // from the server unless useCredential is set
    std::atomic<int64_t> offset{0};         // bytes already in the partial file
    std::atomic<double> speed{0};           // bytes per second
    std::atomic<double> remaining{0};       // seconds left
    std::atomic<double> progress{0};        // percent, 0 to 100
    std::atomic<int> status{kWaiting};
    std::atomic<bool> stopped{false};       // pause: the transfer ends, the partial file stays
    std::atomic<bool> resume{true};         // append to the partial file and ask for the rest
    int useCredential = 0;                  // 1: send the fixed basic credential, skip the size query
    std::string accountName;                // the next three: media download list columns
    std::string uploadTime;
    std::string fileType;
    HWND owner = nullptr;                   // told when a run ends
    UINT message = 0;
    // A transfer that moves no byte for this long is abandoned; the size query is bounded
    // by it as well.
    int stallTimeoutSec = 30;

private:
    enum : unsigned { kStateRunning = 1, kStateAgain = 2, kStateCancelled = 4 };
    enum class Outcome { Done, Failed, Stopped };

    std::string TransferAddress() const;
    void ThreadMain();
    Outcome Run();
    Outcome Transfer(bool& rangeRefused);
    Outcome Finish();
    Outcome Fail(const char* reason);       // reason in the ANSI code page, as the run log is
    void DeleteFiles() const;

    static size_t OnData(char* data, size_t size, size_t count, void* job);
    static int OnProgress(void* job, int64_t dlTotal, int64_t dlNow, int64_t, int64_t);

    mutable std::mutex m_reasonLock;        // guards m_failReason: written by the job's thread
    std::string m_failReason;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> deleteFile{false};
    std::atomic<unsigned> m_state{0};
    platform::OwnedHandle m_thread;         // the last thread started; closed by the next Start
    DWORD m_threadId = 0;
    bool m_selfDelete = false;              // the thread deletes the job (cancelled)
    // The transfer's own state: touched only by the job's thread.
    platform::OwnedHandle m_file;
    void* m_curl = nullptr;                 // borrowed from Transfer for the callbacks
    bool m_writeFailed = false;
    bool m_httpRefused = false;
    bool m_stalled = false;
    int64_t m_movedBytes = -1;              // bytes at the last progress call that saw data move
    DWORD m_movedTick = 0;
};
