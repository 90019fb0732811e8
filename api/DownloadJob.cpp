/*
 * Downloads one file into a partial file on a thread of its own and renames it when complete.
 * Start claims the job through m_state and launches ThreadMain. That calls Run, which settles the
 * resume offset and the size, then Transfer, where libcurl feeds OnData and OnProgress, and the
 * attempt ends in Finish or Fail. Start, Cancel and the ending thread agree through the bits of
 * m_state whether the job runs again, is freed by its thread or stays with its owner. A stop
 * reaches the transfer through ShouldAbort, tested in the callbacks and between steps.
 */
#include "api/DownloadJob.h"

#include "common/CurlInclude.h"
#include "common/CurlHandles.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "api/ApiLog.h"
#include "api/CurlExchange.h"
#include "api/Records_Media.h"
#include "common/FileHelpers.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "platform/CString.h"
#include "platform/Thread.h"

namespace {

// The fixed basic credential of the file servers that want one (user:password).
const char kCredential[] = "kestr:590372";
const DWORD kJoinMs = 30000;     // a stopped transfer ends within a second; this is a safety net
const long kSizeConnectSec = 3;

// The first call decides for the whole process: a failure is remembered and not tried again.
bool EnsureCurl() {
    static const bool ok = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    return ok;
}

bool Is2xx(long code) { return code >= 200 && code < 300; }

// Looked at once the connection stands, just before the request goes out: a job stopped, or a
// session the platform ended, between the job's own checks and the send sends nothing.
int BeforeRequest(void* job, char*, char*, int, int) {
    return static_cast<const DownloadJob*>(job)->ShouldAbort() ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

}  // namespace

DownloadJob::DownloadJob() : createTime(TimeText()) {}

DownloadJob::~DownloadJob() {
    // When the thread deletes the job itself, m_selfDelete skips the wait; the thread would
    // otherwise wait for its own end until the timeout.
    if (m_thread && !m_selfDelete) {
        if (IsRunning()) {
            stopped = true;
            ::WaitForSingleObject(m_thread.Get(), kJoinMs);
        }
    }
}

// Creation and finish times both come from here, so both texts end with a line break.
std::string DownloadJob::TimeText() {
    char text[32];
    return std::string(FormatDateTime(static_cast<long long>(time(nullptr)), text)) + "\n";
}

// True means the job will be worked on, by a new thread or by one still winding down from a stop.
// A cancelled job is refused.
bool DownloadJob::Start() {
    // Cleared before the state is examined, because an ending thread reruns the job only if
    // kStateAgain is set and stopped is false.
    stopped = false;
    for (;;) {
        unsigned s = m_state.load();
        if (s & kStateCancelled) return false;
        if (s & kStateRunning) {
            // The thread is still on a stop: it runs the job again instead of ending.
            if (m_state.compare_exchange_weak(s, s | kStateAgain)) return true;
            continue;
        }
        // The exchange succeeds for one caller, so two simultaneous starts cannot launch two
        // threads. After a failure the loop reads the state afresh.
        if (m_state.compare_exchange_weak(s, kStateRunning)) break;
    }
    m_thread.Reset();               // the previous run has ended its work on the job
    if (!EnsureCurl()) {
        m_state = 0;
        status = kFailed;
        return false;
    }
    m_thread = platform::StartThread([this] { ThreadMain(); }, &m_threadId);
    if (!m_thread) {
        m_state = 0;
        status = kFailed;
        return false;
    }
    return true;
}

// True means the running thread will free the job, so the caller must not touch it again. False
// means no thread is at work and the job still belongs to the caller.
bool DownloadJob::Cancel(bool deleteFiles) {
    // Written before the cancel bit is set, since the thread reads it as soon as it sees that bit.
    deleteFile = deleteFiles;
    cancelled = true;
    unsigned before = m_state.fetch_or(kStateCancelled);
    if (before & kStateRunning) return true;        // the thread ends the job and frees it
    if (deleteFiles) DeleteFiles();
    return false;
}

void DownloadJob::DeleteFiles() const {
    std::string target = finalPath.empty() ? targetPath : finalPath;
    if (!target.empty()) ::DeleteFileW(AnsiToCString(target));
    ::DeleteFileW(AnsiToCString(PartialPath()));
}

void DownloadJob::ThreadMain() {
    for (;;) {
        Outcome out = Run();
        // Copied while the job is surely alive; after delete, or once the state is cleared, these
        // members may be gone.
        HWND tellWnd = owner;
        UINT tellMsg = message;
        unsigned s = m_state.load();
        // A failed exchange reloads s and goes round again, so a Cancel or Start arriving at the
        // last moment is still seen. Cancel is tested first and wins over a rerun.
        for (;;) {
            if (s & kStateCancelled) {
                if (deleteFile) DeleteFiles();
                // Tells the destructor that it runs on the job's own thread.
                m_selfDelete = true;
                delete this;
                if (tellWnd) ::PostMessageW(tellWnd, tellMsg, 0, 0);
                return;
            }
            if ((s & kStateAgain) && out != Outcome::Done && !stopped) {
                if (m_state.compare_exchange_weak(s, kStateRunning)) break;    // run once more
                continue;
            }
            // Clearing the state is the thread's last touch of the job.
            if (m_state.compare_exchange_weak(s, 0)) {
                // wParam is 1 for a finished file and 0 otherwise; the cancel path above also
                // posts 0.
                if (tellWnd) ::PostMessageW(tellWnd, tellMsg, out == Outcome::Done ? 1 : 0, 0);
                return;
            }
        }
    }
}

// Judges by the state and not by the wait, so a timeout gives false while the job still runs.
bool DownloadJob::WaitEnded(DWORD ms) const {
    if (IsRunning() && m_thread)
        ::WaitForSingleObject(m_thread.Get(), ms);
    return !IsRunning();
}

std::string DownloadJob::TransferAddress() const {
    return address.empty() ? AnsiAddressToSent(url) : address;
}

// Asks for the headers only. Gives -1 without an address or when the server names no length, and 0
// when the request fails or the status is not 2xx. httpCode stays 0 if no exchange was completed,
// which lets Run tell a server error from an unknown size.
int64_t DownloadJob::GetRemoteFileSize(long* httpCode) const {
    if (httpCode) *httpCode = 0;
    if (url.empty() && address.empty()) return -1;
    if (!EnsureCurl()) return 0;
    OwnedCurl curl(curl_easy_init());
    if (!curl) return 0;
    const std::string target = TransferAddress();
    curl_easy_setopt(curl.Get(), CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl.Get(), CURLOPT_NOBODY, 1L);
    RedirectGuard guard;
    FollowSameOrigin(curl.Get(), target, guard);
    curl_easy_setopt(curl.Get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.Get(), CURLOPT_PREREQFUNCTION, &BeforeRequest);
    curl_easy_setopt(curl.Get(), CURLOPT_PREREQDATA, this);
    curl_easy_setopt(curl.Get(), CURLOPT_CONNECTTIMEOUT, kSizeConnectSec);
    // Limits the whole size request, not a pause in it.
    curl_easy_setopt(curl.Get(), CURLOPT_TIMEOUT, (long)stallTimeoutSec);
    if (curl_easy_perform(curl.Get()) != CURLE_OK) return 0;
    long code = 0;
    curl_easy_getinfo(curl.Get(), CURLINFO_RESPONSE_CODE, &code);
    if (httpCode) *httpCode = code;
    if (!Is2xx(code)) return 0;      // the length of an error page is not the file's
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl.Get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length;
}

int64_t DownloadJob::GetPartialFileSize() const {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!::GetFileAttributesExW(AnsiToCString(PartialPath()), GetFileExInfoStandard, &info)) return -1;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    // Widened before the shift, which would otherwise lose the high part: high 1 and low 5 give
    // 4294967301.
    return ((int64_t)info.nFileSizeHigh << 32) | info.nFileSizeLow;
}

// Runs at most two transfers, the second from byte 0 after a refused range. With 1000 bytes in
// total, a partial file of 400 resumes at 400, one of 1000 goes straight to Finish, and one of
// 1200 is dropped and loaded anew.
DownloadJob::Outcome DownloadJob::Run() {
    bool rangeRefused = false;
    for (;;) {
        offset = 0;
        if (resume) {
            int64_t have = GetPartialFileSize();
            if (have > 0) offset = have;
        }
        if (ShouldAbort()) return Fail(AnsiText("下载已停止"));
        long sizeCode = 0;
        // With a credential no size is asked for, so totalSize must already be set; 0 or less
        // fails below.
        if (!useCredential) totalSize = GetRemoteFileSize(&sizeCode);
        if (ShouldAbort()) return Fail(AnsiText("下载已停止"));
        if (totalSize <= 0 && sizeCode >= 400) {
            // The server failed the request: its size was never the question.
            char reason[64];
            snprintf(reason, sizeof reason, "%sHTTP %ld", AnsiText("服务器出错："), sizeCode);
            return Fail(reason);
        }
        if (totalSize <= 0) return Fail(AnsiText("服务器没有给出文件大小"));
        if (offset > totalSize) {       // not this file's beginning: start over
            resume = false;
            offset = 0;
        }
        if (offset > 0 && offset == totalSize) return Finish();
        bool retry = false;
        Outcome out = Transfer(retry);
        if (!retry || rangeRefused) return out;
        rangeRefused = true;           // the server refused the range: once more from byte 0
        // Makes the next pass leave offset at 0 and Transfer truncate the partial file.
        resume = false;
    }
}

DownloadJob::Outcome DownloadJob::Transfer(bool& rangeRefused) {
    bool append = resume && offset > 0;
    CString partial = AnsiToCString(PartialPath());
    // Appending keeps the existing bytes; otherwise CREATE_ALWAYS empties the file, so stale bytes
    // cannot end up in the result.
    m_file.Reset(::CreateFileW(partial, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) return Fail(AnsiText("无法创建下载文件"));
    if (append) ::SetFilePointer(m_file.Get(), 0, nullptr, FILE_END);
    OwnedCurl curl(curl_easy_init());
    if (!curl) {
        m_file.Reset();
        return Fail("curl_easy_init failed");
    }
    status = kRunning;
    m_curl = curl.Get();
    m_writeFailed = false;
    m_httpRefused = false;
    m_stalled = false;
    // No byte count equals -1, so the first progress call counts as movement and starts the stall
    // clock.
    m_movedBytes = -1;
    m_movedTick = ::GetTickCount();
    char error[CURL_ERROR_SIZE] = "";
    CURL* c = curl.Get();
    const std::string target = TransferAddress();
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Large chunks: every WriteFile is a round trip to Wine's server, so fewer is faster.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &DownloadJob::OnData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    // libcurl reports CURLE_RANGE_ERROR if the server ignores the range, which leads to the retry
    // below.
    if (append) curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, (curl_off_t)offset.load());
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &DownloadJob::OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    RedirectGuard guard;
    FollowSameOrigin(c, target, guard);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, &BeforeRequest);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    if (useCredential == 1) curl_easy_setopt(c, CURLOPT_USERPWD, kCredential);
    CURLcode rc = curl_easy_perform(c);
    long httpCode = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpCode);
    m_curl = nullptr;
    curl.Reset();
    LARGE_INTEGER written = {};
    ::GetFileSizeEx(m_file.Get(), &written);
    // Closed before the file is deleted here or renamed in Finish.
    m_file.Reset();
    if (written.QuadPart == 0) ::DeleteFileW(partial);    // nothing worth keeping

    // Returns without Fail, so the first refusal is neither logged nor shown as a failed status.
    if (rc == CURLE_RANGE_ERROR && append) {
        rangeRefused = true;
        return Outcome::Failed;
    }
    // The callbacks end a transfer with libcurl's general write or abort errors, so the real
    // causes are tested first and rc last. A stop comes before the rest because it puts the job
    // back to waiting instead of failed.
    if (ShouldAbort()) return Fail(AnsiText("下载已停止"));
    if (guard.refused) return Fail(AnsiText("服务器转向了另一个地址"));
    if (m_stalled) return Fail(AnsiText("服务器停止发送数据"));
    if (m_httpRefused || (rc == CURLE_OK && !Is2xx(httpCode))) {
        char reason[64];
        snprintf(reason, sizeof reason, "HTTP %ld", httpCode);
        return Fail(reason);
    }
    if (m_writeFailed) return Fail(AnsiText("写入下载文件失败"));
    if (rc != CURLE_OK) return Fail(error[0] ? error : curl_easy_strerror(rc));
    return Finish();
}

// Also reached without a transfer when the partial file already has the full length. Status
// becomes kDone last, after the path, progress and finish time are set.
DownloadJob::Outcome DownloadJob::Finish() {
    std::string target = MakeUniqueFileName(targetPath);
    // MOVEFILE_COPY_ALLOWED lets the move succeed when the two paths are on different volumes.
    if (!::MoveFileExW(AnsiToCString(PartialPath()), AnsiToCString(target), MOVEFILE_COPY_ALLOWED))
        return Fail(AnsiText("重命名下载文件失败"));
    finalPath = target;
    {
        std::lock_guard<std::mutex> hold(m_reasonLock);
        m_failReason.clear();
    }
    progress = 100.0;
    finishTime = TimeText();
    status = kDone;
    return Outcome::Done;
}

// Returns a copy made under the lock, as the download thread may replace the text meanwhile.
std::string DownloadJob::FailReason() const {
    std::lock_guard<std::mutex> hold(m_reasonLock);
    return m_failReason;
}

void DownloadJob::RestoreFailReason(const std::string& reason) {
    std::lock_guard<std::mutex> hold(m_reasonLock);
    m_failReason = reason;
}

// Common end of unsuccessful attempts. A stop or an ended session gives kWaiting and
// Outcome::Stopped, other causes kFailed and Outcome::Failed. The partial file is left alone, so
// Run can measure it again on the next start.
DownloadJob::Outcome DownloadJob::Fail(const char* reason) {
    {
        std::lock_guard<std::mutex> hold(m_reasonLock);
        m_failReason = reason ? reason : "";
    }
    offset = 0;
    bool wasStopped = stopped.load() || PlatformTrafficEnded();   // kept for the next start
    status = wasStopped ? kWaiting : kFailed;
    ApiLog(AnsiText("文件：%s 下载失败错,误信息：%s\n"), fileName.c_str(), reason);
    return wasStopped ? Outcome::Stopped : Outcome::Failed;
}

// Returning fewer bytes than offered makes libcurl end the transfer; the flags set on the way tell
// Transfer why.
size_t DownloadJob::OnData(char* data, size_t size, size_t count, void* p) {
    auto* job = static_cast<DownloadJob*>(p);
    if (!data || !job || job->ShouldAbort()) return 0;
    long code = 0;
    curl_easy_getinfo(job->m_curl, CURLINFO_RESPONSE_CODE, &code);
    if (!Is2xx(code)) {                 // an error page is not the file
        job->m_httpRefused = true;
        return 0;
    }
    size_t bytes = size * count;
    DWORD done = 0;
    // A short write counts as a failure too, since a gap would spoil the file and a later resume.
    if (bytes > 0 && (!::WriteFile(job->m_file.Get(), data, (DWORD)bytes, &done, nullptr) || done != bytes)) {
        job->m_writeFailed = true;
        return 0;
    }
    return bytes;
}

int DownloadJob::OnProgress(void* p, int64_t, int64_t dlNow, int64_t, int64_t) {
    auto* job = static_cast<DownloadJob*>(p);
    if (job->ShouldAbort()) return 1;   // ends a transfer even when no data arrives
    // libcurl calls this about once a second also when nothing moves: a server that stops
    // sending is abandoned instead of holding the thread for ever.
    DWORD now = ::GetTickCount();
    if (dlNow != job->m_movedBytes) {
        job->m_movedBytes = dlNow;
        job->m_movedTick = now;
    } else if (now - job->m_movedTick >= (DWORD)job->stallTimeoutSec * 1000) {
        job->m_stalled = true;
        return 1;
    }
    curl_off_t speed = 0;
    curl_easy_getinfo(job->m_curl, CURLINFO_SPEED_DOWNLOAD_T, &speed);
    job->speed = (double)speed;
    int64_t total = job->totalSize, have = job->offset;
    if (total > 0) {
        // dlNow counts this transfer alone, so the resumed part is added: 400 held and 100
        // received of 1000 give 50 percent.
        double value = (double)(have + dlNow) / (double)total * 100.0;
        if (value >= 0) job->progress = value < 100.0 ? value : 100.0;
    }
    // Seconds left at the average speed: 500 missing bytes at 250 per second give 2. At speed 0
    // the old estimate stays, which avoids a division by zero.
    if (speed != 0) job->remaining = (double)(total - dlNow - have) / (double)speed;
    return 0;
}
