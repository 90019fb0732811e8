// REST call benchmark: heartbeat calls through the engine against a stand-in server.
// Run by bench/rest_call.py, which alternates batches of it with plain curl doing the same work.
//   rest_call.exe <base url>
// Logs in, prints "ready", then for each line "<mode> <calls>" on stdin (mode 0: queue 0 and
// wait, 2: synchronous) performs the calls and prints one line:
//   calls=<n> ok=<n> seconds=<s> curl_seconds=<s> peak_kb=<VmHWM of this process>
// curl_seconds is libcurl's own clock over the same calls (its total time per transfer, as
// plain curl's %{time_total} shows it): seconds minus curl_seconds is the engine's own part.
// An empty line or end of input ends it.
#include "api/ApiGlobals.h"
#include "api/CurlExchange.h"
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

// One batch of heartbeat calls; returns the successful ones, the seconds taken and the seconds
// libcurl counted inside its transfers.
int RunBatch(int mode, int calls, double& seconds, double& curlSeconds) {
    const int64_t curlStart = CurlTransferMicros();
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
    seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    curlSeconds = double(CurlTransferMicros() - curlStart) / 1e6;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: rest_call <base url>, then \"<mode 0|2> <calls>\" lines on stdin\n");
        return 2;
    }
    g_apiBaseUrl = argv[1];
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
    printf("ready\n");
    fflush(stdout);
    char line[64];
    int mode = 0, calls = 0;
    while (fgets(line, sizeof(line), stdin) && sscanf(line, "%d %d", &mode, &calls) == 2) {
        double seconds = 0, curlSeconds = 0;
        int ok = RunBatch(mode, calls, seconds, curlSeconds);
        printf("calls=%d ok=%d seconds=%.6f curl_seconds=%.6f peak_kb=%ld\n", calls, ok, seconds, curlSeconds,
               PeakKb());
        fflush(stdout);
    }
    return 0;
}
