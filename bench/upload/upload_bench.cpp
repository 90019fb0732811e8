// Sends one file through the agent's transfer code, as a worker would, and prints the time
// and the process's peak memory:  upload_bench.exe <local Windows path> <upload address>
#include <windows.h>

#include <cstdio>

#include "common/TextConvert.h"
#include "uploader/CTransferTask.h"

namespace {

long PeakKb() {
    FILE* status = fopen("/proc/self/status", "r");  // VmHWM: the resident peak
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof(line), status))
        if (sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    fclose(status);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: upload_bench.exe <local path> <upload address>\n");
        return 2;
    }
    CTransferTask task;
    task.localPath = AnsiToWide(argv[1]);
    task.url = argv[2];
    task.formFileName = "bench.bin";
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    bool sent = task.Upload();
    ::QueryPerformanceCounter(&end);
    printf("ok=%d seconds=%.3f peak_kb=%ld\n", sent ? 1 : 0,
           double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart), PeakKb());
    return sent ? 0 : 1;
}
