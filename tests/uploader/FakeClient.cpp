// Built as "lumaris.exe": plays the client's side of the upload hand-off, because the agent reads
// the job block from the process of that name.
//   lumaris.exe <agent thread id> <kind> <local path> <upload address> [<kind> <local> <upload>]...
// kind "job" hands over a normal block; "unreadable" posts an address no process can read.
// The blocks stay readable until the process is ended from outside.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/Crt.h"
#include "sqlite/UploadInfo.h"

namespace {

constexpr DWORD kPostDeadlineMs = 60000;

// The agent's queue exists only once its main thread has started: until then posting fails.
bool PostUntilAccepted(DWORD threadId, LPARAM address) {
    for (DWORD waited = 0; waited < kPostDeadlineMs; waited += 20) {
        if (::PostThreadMessageW(threadId, UPLOAD_INFO_MSG, 0, address))
            return true;
        ::Sleep(20);
    }
    return false;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 5 || (argc - 2) % 3 != 0) {
        fprintf(stderr, "usage: lumaris.exe <thread id> (<kind> <local> <upload>)...\n");
        return 2;
    }
    DWORD threadId = (DWORD)_wtoi(argv[1]);
    for (int i = 2; i + 2 < argc; i += 3) {
        auto* block = static_cast<UploadInfo*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY,
                                                            sizeof(UploadInfo)));
        LPARAM address = reinterpret_cast<LPARAM>(block);
        if (lstrcmpW(argv[i], L"unreadable") == 0) {
            // Kernel space. (Released memory will not do: Wine reads it back as zeros.)
            address = (LPARAM)0xFFFF800000001000ull;
        } else if (!FillUploadInfo(*block, argv[i + 1], argv[i + 2])) {
            fprintf(stderr, "path too long\n");
            return 2;
        }
        if (!PostUntilAccepted(threadId, address)) {
            fprintf(stderr, "the agent's thread %lu takes no messages\n", (unsigned long)threadId);
            return 1;
        }
    }
    ::Sleep(INFINITE);
    return 0;
}
