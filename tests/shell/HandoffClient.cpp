// Built as "lumaris.exe" (the agent reads hand-off blocks from the process of that name): starts
// the upload agent beside it as the client does, ends it again, and hands jobs over, so the
// hand-off has to bring the agent back and wait for its queue.
//   lumaris.exe <local path> <upload address> [<local path> <upload address>]...
// Prints "posted N" and stays (the blocks must stay readable) until it is ended from outside.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "shell/UploadToolControl.h"

int main() {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 3 || (argc - 1) % 2 != 0) {
        fprintf(stderr, "usage: lumaris.exe (<local> <upload>)...\n");
        return 2;
    }
    WCHAR module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString folder(module);
    folder = folder.Left(folder.ReverseFind(L'\\') + 1);
    UploadToolControl control;
    if (!control.StartUploadTool(folder)) {
        fprintf(stderr, "the agent did not start\n");
        return 1;
    }
    if (EndProcessesByName(L"plixUpload.exe") != 1) {
        fprintf(stderr, "the agent could not be ended\n");
        return 1;
    }
    int posted = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (control.PostUploadInfo(argv[i], argv[i + 1])) ++posted;
    }
    printf("posted %d\n", posted);
    fflush(stdout);
    ::Sleep(INFINITE);
    return 0;
}
