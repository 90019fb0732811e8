// Built as "lumaris.exe" (the agent reads hand-off blocks from the process of that name): runs
// the client's pending talk-storage scan and hand-off against a real upload agent, scan after
// scan, until it is ended from outside.
//   lumaris.exe <storage root> <upload address prefix> <scan ms> <re-hand ms>
// Each file is sent to <prefix><file name>. Prints "agent <id>" when the agent changes and
// "handed <path>" per hand-off.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "common/TextConvert.h"
#include "shell/TalkTask.h"
#include "shell/UploadToolControl.h"

int main() {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc != 5) {
        fprintf(stderr, "usage: lumaris.exe <root> <address prefix> <scan ms> <re-hand ms>\n");
        return 2;
    }
    WCHAR module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString folder(module);
    folder = folder.Left(folder.ReverseFind(L'\\') + 1);
    CString root = argv[1];
    CString prefix = argv[2];
    DWORD scanMs = DWORD(atoi(WideToAnsi(argv[3])));
    TalkHandOffMemory memory(ULONGLONG(atoi(WideToAnsi(argv[4]))));
    UploadToolControl control;
    if (!control.StartUploadTool(folder)) {
        fprintf(stderr, "the agent did not start\n");
        return 1;
    }
    DWORD lastAgent = 0;
    for (;;) {
        std::vector<std::pair<CString, CString>> found;
        HandPendingTalkUploads(root, [&](const PendingTalkFile& file, int) { return prefix + file.fileName; },
                               [&](const CString& path, const CString& address) {
                                   found.emplace_back(path, address);
                                   return true;
                               });
        HandTalkFiles(found, memory, [&] { return control.ProcessId(); },
                      [&](const CString& path, const CString& address) {
                          bool ok = control.PostUploadInfo(path, address);
                          if (ok)
                              printf("handed %s\n", WideToUtf8(path));
                          return ok;
                      },
                      ::GetTickCount64());
        if (control.ProcessId() != lastAgent) {
            lastAgent = control.ProcessId();
            printf("agent %lu\n", (unsigned long)lastAgent);
        }
        fflush(stdout);
        ::Sleep(scanMs);
    }
}
