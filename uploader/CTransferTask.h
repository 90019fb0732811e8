#pragma once
// One file upload with libcurl: one multipart POST of the local file in a part named "file",
// streamed from disk. One task belongs to one thread.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/CString.h"
#include "uploader/UploadTiming.h"

class CTransferTask {
public:
    CTransferTask();
    CTransferTask(const CTransferTask&) = delete;
    CTransferTask& operator=(const CTransferTask&) = delete;

    // Sends the file at localPath to url. True only when an http or https server answered 2xx;
    // every other outcome (no file, empty file, refused address, network failure, time-out,
    // 3xx, 4xx, 5xx) is false and leaves the file alone.
    bool Upload();
    // Size in bytes of the file at localPath, -1 when there is no such file.
    int64_t LocalFileSize() const;
    // Local time as "YYYY-MM-DD hh:mm:ss\n".
    static std::string Timestamp();

    std::string createTime;
    std::string finishTime;
    std::string formFileName;  // UTF-8 file name announced in the multipart part
    std::string url;           // ANSI code page
    CString localPath;         // a Windows path; native calls get it through the path helper
    int64_t fileSize = 0;
    double progress = 0;
    int status = 0;            // 0 new, 1 uploading, 2 done
    UploadTiming timing;

private:
    // Posts the open file on a fresh handle; libcurl's result code.
    int PostFile(void* curl, long& httpStatus);
    static size_t ReadFile(char* buffer, size_t size, size_t count, void* task);
    static int SeekFile(void* task, int64_t offset, int origin);

    FILE* m_file = nullptr;   // borrowed from Upload while the file is posted
    int64_t m_sentBytes = 0;  // bytes handed to libcurl in the current pass over the file
};

// The text after the last "/" (all of it when there is none).
std::string GetFileNameFromUrl(std::string text);
// True for http:// and https:// addresses (any case); nothing else can store an upload.
bool IsUploadAddress(const std::string& url);
