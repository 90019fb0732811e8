// Plays N camera streams through the LibVLC back-end into N panes of one window and prints
// the steady-state CPU, the painted frame rate, first-picture times and peak memory.
//   bench_video.exe N SECONDS rtsp://127.0.0.1:PORT/cam   (streams cam1..camN)
#include "video/CAVPlayerVLC.h"

#include <windows.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// User and system seconds of this process.
void ProcessCpuSeconds(double* user, double* system) {
    *user = *system = 0;
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f)
        return;
    char text[2048] = {};
    size_t n = fread(text, 1, sizeof(text) - 1, f);
    fclose(f);
    text[n] = '\0';
    const char* p = strrchr(text, ')');
    unsigned long utime = 0, stime = 0;
    // Fields after the command name: state is field 3; utime and stime are fields 14 and 15.
    if (p)
        sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    *user = double(utime) / double(sysconf(_SC_CLK_TCK));
    *system = double(stime) / double(sysconf(_SC_CLK_TCK));
}

long PeakRssKb() {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (fgets(line, sizeof(line), f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atol(line + 6);
    fclose(f);
    return kb;
}

// Runs the message loop for ms, sleeping until a message comes as an application's loop
// does (waking on a short period would count the benchmark's own polling as player cost).
void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    for (DWORD spent = 0; spent < ms; spent = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: bench_video N SECONDS rtsp://127.0.0.1:PORT/cam\n");
        return 2;
    }
    int count = std::clamp(atoi(argv[1]), 1, 32);
    int seconds = std::max(1, atoi(argv[2]));
    std::string base = argv[3];
    const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    if (!CAVPlayerVLC::InitPlay(5, args))
        return 1;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchPane";
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClassW(&wc);
    int columns = count == 1 ? 1 : count <= 4 ? 2 : count <= 9 ? 3 : 4;
    int rows = (count + columns - 1) / columns;
    int width = 1280 / columns, height = 960 / columns;
    HWND grid = CreateWindowExW(0, L"BenchPane", L"grid", WS_POPUP | WS_VISIBLE, 0, 0, 1280, rows * height,
                                nullptr, nullptr, wc.hInstance, nullptr);
    std::vector<HWND> panes;
    std::vector<CAVPlayerVLC*> players;
    std::vector<DWORD> opened, first(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        HWND pane = CreateWindowExW(0, L"BenchPane", L"", WS_CHILD | WS_VISIBLE, (i % columns) * width,
                                    (i / columns) * height, width - 2, height - 2, grid, nullptr, wc.hInstance, nullptr);
        panes.push_back(pane);
        CAVPlayerVLC* player = AllocPlayerVLC(pane, nullptr);
        std::string url = base + std::to_string(i + 1);
        opened.push_back(GetTickCount());
        if (!player || !player->OpenLive("bench", url.c_str(), pane, nullptr, true, 1, 0, 0)) {
            fprintf(stderr, "cannot open %s\n", url.c_str());
            return 1;
        }
        players.push_back(player);
    }
    DWORD deadline = GetTickCount() + 30000;
    for (bool all = false; !all && GetTickCount() < deadline;) {
        Pump(5);
        all = true;
        for (int i = 0; i < count; ++i) {
            if (!first[i] && players[i]->PaintedFrames() > 0)
                first[i] = GetTickCount() - opened[i];
            all = all && first[i] != 0;
        }
    }
    Pump(2000);   // past the start-up
    std::vector<uint32_t> painted0;
    for (CAVPlayerVLC* p : players)
        painted0.push_back(p->PaintedFrames());
    double user0, system0;
    ProcessCpuSeconds(&user0, &system0);
    DWORD t0 = GetTickCount();
    Pump(DWORD(seconds) * 1000);
    double user1, system1;
    ProcessCpuSeconds(&user1, &system1);
    double cpu = (user1 - user0) + (system1 - system0);
    double wall = (GetTickCount() - t0) / 1000.0;
    double fps = 0;
    for (int i = 0; i < count; ++i)
        fps += (players[i]->PaintedFrames() - painted0[size_t(i)]) / wall;
    std::vector<DWORD> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    printf("client streams=%d cpu_core_pct=%.1f painted_fps_per_stream=%.1f first_picture_ms_min=%lu "
           "median=%lu max=%lu peak_rss_mb=%.1f user_pct=%.1f system_pct=%.1f\n",
           count, 100.0 * cpu / wall, fps / count, (unsigned long)sorted.front(),
           (unsigned long)sorted[sorted.size() / 2], (unsigned long)sorted.back(), PeakRssKb() / 1024.0,
           100.0 * (user1 - user0) / wall, 100.0 * (system1 - system0) / wall);
    fflush(stdout);
    for (CAVPlayerVLC* p : players)
        delete p;
    CAVPlayerVLC::ShutdownPlay();
    return 0;
}
