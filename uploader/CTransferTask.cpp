/*
 * Sends one local file to a web server as a form POST and decides from libcurl's result and the
 * HTTP status whether it was stored. Upload checks size, address and file, then lends the open
 * file to PostFile through m_file. While PostFile runs the transfer, libcurl calls ReadFile and
 * SeekFile with the task as their argument. fileSize links these steps: it is measured first,
 * declared as the length of the form part, and compared with m_sentBytes to notice a file that
 * became shorter.
 */
#include "uploader/CTransferTask.h"

#include <curl/curl.h>

#include <memory>

#include "common/CurlHandles.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "uploader/AgentLog.h"

namespace {

// Claims the whole block as handled, since a smaller count would make libcurl fail the transfer.
// Without a write callback libcurl would print the server's reply to standard output.
size_t DiscardReply(char*, size_t size, size_t count, void*) {
    return size * count;
}

constexpr long kUploadBufferBytes = 512 * 1024;  // fewer, larger writes keep pace with plain curl

}  // namespace

CTransferTask::CTransferTask() : createTime(Timestamp()) {}

std::string CTransferTask::Timestamp() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char text[32];
    // The remainders bound the width of each field, so the text is 20 characters with its newline
    // and fits the buffer.
    snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d\n", now.wYear % 10000, now.wMonth % 100,
             now.wDay % 100, now.wHour % 100, now.wMinute % 100, now.wSecond % 100);
    return text;
}

int64_t CTransferTask::LocalFileSize() const {
    CFileFind find;
    if (!find.FindFile(localPath))
        return -1;
    // FindFile only starts the search; the entry's data can be read after FindNextFile. Its result
    // is ignored because it says whether more matches follow, and for a single file there are
    // none.
    find.FindNextFile();
    int64_t size = (int64_t)find.GetLength();
    find.Close();
    return size;
}

bool CTransferTask::Upload() {
    // Measured anew at each call, so a repeated attempt works with the current size. A missing
    // file (-1) and an empty one (0) both end below.
    fileSize = LocalFileSize();
    AgentWrite("文件大小 = %lld\n", (long long)fileSize);
    AgentWrite("文件名 = %s\n", Utf8(localPath).c_str());
    if (fileSize <= 0)
        return false;
    if (!IsUploadAddress(url)) {
        AgentFail("refused upload address '%s': only http and https can store a file\n", url.c_str());
        return false;
    }
    std::string unixPath = platform::UnixPath(localPath);
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(unixPath.c_str(), "rb"), fclose);
    if (!file) {
        AgentFail("cannot open %s for reading\n", unixPath.c_str());
        return false;
    }
    OwnedCurl curl(curl_easy_init());
    if (!curl)
        return false;
    // Set only once the attempt really starts; a failure after this point leaves the status at 1.
    status = 1;
    long httpStatus = 0;
    m_file = file.get();
    int result = PostFile(curl.Get(), httpStatus);
    m_file = nullptr;
    // The handle goes before the file it was reading from, so no callback can meet a closed file.
    curl.Reset();
    file.reset();
    AgentWrite("CURLcode = %d\n", result);
    if (result != CURLE_OK) {
        AgentFail("upload of %s to %s failed: %s (HTTP %ld)\n", Utf8(localPath).c_str(), url.c_str(),
                  curl_easy_strerror((CURLcode)result), httpStatus);
        return false;
    }
    // A redirect stored nothing: only a 2xx answer means the server has the file.
    if (httpStatus < 200 || httpStatus > 299) {
        // Redirects are not followed, so a 302 arrives with CURLE_OK and ends here. A 404 has
        // already failed above, because CURLOPT_FAILONERROR turns codes from 400 up into a libcurl
        // error.
        AgentFail("upload of %s to %s answered HTTP %ld: not stored\n", Utf8(localPath).c_str(),
                  url.c_str(), httpStatus);
        return false;
    }
    status = 2;
    progress = 100.0;
    finishTime = Timestamp();
    AgentWrite("下载成功\n");
    return true;
}

// When the form cannot be built, this returns before any request and httpStatus keeps the caller's
// 0.
int CTransferTask::PostFile(CURL* curl, long& httpStatus) {
    m_sentBytes = 0;
    // The file is streamed from disk by the read callback: memory stays flat whatever its size.
    OwnedCurlMime form(curl_mime_init(curl));
    curl_mimepart* part = form ? curl_mime_addpart(form.Get()) : nullptr;
    if (!part || curl_mime_name(part, "file") != CURLE_OK ||
        curl_mime_filename(part, formFileName.empty() ? nullptr : formFileName.c_str()) != CURLE_OK ||
        curl_mime_data_cb(part, fileSize, ReadFile, SeekFile, nullptr, this) != CURLE_OK)
        return CURLE_OUT_OF_MEMORY;
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form.Get());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Uploads run on worker threads, where libcurl must not use signals for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timing.connectTimeoutSec);
    // A stall, not the total time, fails the attempt: a large recording on a slow line may take
    // far longer than any fixed limit and would otherwise never get through.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of 1 byte per second: the attempt fails once the speed has stayed
    // below that for stallTimeoutSec seconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timing.stallTimeoutSec);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardReply);
    CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);  // the form goes before the handle
    return result;
}

// Returning 0 tells libcurl that the data has ended. With fileSize 1000 and a file cut to 600
// bytes, the reads give 600 and then 0; 600 is less than 1000, so the transfer is aborted.
size_t CTransferTask::ReadFile(char* buffer, size_t size, size_t count, void* taskPtr) {
    auto* task = static_cast<CTransferTask*>(taskPtr);
    size_t got = fread(buffer, 1, size * count, task->m_file);
    task->m_sentBytes += (int64_t)got;
    // A file that shrank under us would send a truncated upload as if it were whole.
    if (got == 0 && task->m_sentBytes < task->fileSize)
        return CURL_READFUNC_ABORT;
    return got;
}

// libcurl calls this when it has to send the body again. m_sentBytes takes the new file position,
// so after a rewind to 0 the check in ReadFile counts from the start and not on top of the first
// pass.
int CTransferTask::SeekFile(void* taskPtr, int64_t offset, int origin) {
    auto* task = static_cast<CTransferTask*>(taskPtr);
    if (fseeko(task->m_file, offset, origin) != 0)
        return CURL_SEEKFUNC_FAIL;
    task->m_sentBytes = ftello(task->m_file);
    return CURL_SEEKFUNC_OK;
}

std::string GetFileNameFromUrl(std::string text) {
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

bool IsUploadAddress(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        size_t n = strlen(scheme);
        return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}
