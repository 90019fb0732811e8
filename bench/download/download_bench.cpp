// Download benchmark: one file through DownloadJob. Run by bench/download.py, which compares
// it with `curl -o` on the same file from the same server.
//   download_bench.exe <url> <target path (Windows)>
// Prints one line: bytes=<n> seconds=<s> status=<job status>.
#include "api/DownloadJob.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: download_bench.exe <url> <target>\n");
        return 2;
    }
    DownloadJob job;
    job.url = argv[1];
    job.targetPath = argv[2];
    job.resume = false;
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (!job.Start()) return 1;
    while (job.IsRunning()) ::Sleep(5);     // a benchmark may poll; the job has no owner window
    ::QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    printf("bytes=%lld seconds=%.4f status=%d\n", (long long)job.totalSize.load(), seconds, job.status.load());
    return job.status == DownloadJob::kDone ? 0 : 1;
}
