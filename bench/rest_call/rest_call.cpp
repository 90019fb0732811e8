// REST call benchmark: N heartbeat calls through the engine against a stand-in server.
// Run by bench/rest_call.py, which compares it with plain curl doing the same work.
//   rest_call.exe <base url> <calls> <mode>      mode: 0 (queue 0 and wait) or 2 (synchronous)
// Prints one line: calls=<n> ok=<n> seconds=<s> peak_kb=<VmHWM of this process>.
#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/httpRequest_Session.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long PeakKb() {
    FILE* f = fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (f && fgets(line, sizeof(line), f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atol(line + 6);
    if (f)
        fclose(f);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: rest_call <base url> <calls> <mode 0|2>\n");
        return 2;
    }
    g_apiBaseUrl = argv[1];
    const int calls = atoi(argv[2]);
    const int mode = atoi(argv[3]);
    SyncReceiver login;
    auto* request = new httpRequest_Login;
    request->username = "operator";
    request->password = "Op@2024";
    request->tenant = "tn-lumaris-01";
    if (SendRequest(2, request, &login, 1) != 1) {
        fprintf(stderr, "login failed: %s\n", login.Result().code.c_str());
        return 1;
    }
    login.ReleaseAll();

    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    int ok = 0;
    for (int i = 0; i < calls; ++i) {
        auto* beat = new httpRequest_HeartBeat;
        beat->accountId = 42;
        SyncReceiver r;
        SendRequest(mode, beat, &r, 1);
        ok += r.IsSuccess() ? 1 : 0;
    }
    ::QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    printf("calls=%d ok=%d seconds=%.4f peak_kb=%ld\n", calls, ok, seconds, PeakKb());
    return ok == calls ? 0 : 1;
}
