// Plays N camera streams through the LibVLC back-end into N panes laid out over a WIDTH x
// HEIGHT area in the video grid (1, 2x2 or 4x4 windows) and reports what only the client knows: painted frames per
// stream and first-picture times. CPU and memory of the client, Xvfb and the wineserver are
// read from outside by bench/video.sh between the START and END lines.
//   bench_video.exe N SECONDS rtsp://127.0.0.1:PORT/cam WIDTH HEIGHT [HOLD [one]]   (streams cam1..camN)
// With HOLD (bench/soak.sh) the players are closed after the run and the client stays HOLD
// seconds more, so that what the streams leave behind can be read; "one" plays the N streams
// one after the other, SECONDS each, instead of all at once.
#include "video/CAVPlayerVLC.h"
#include "video/GridLayout.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "platform/Path.h"
#include "widgets/SkinTheme.h"

#include <windows.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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

long StatusKb(const char* field) {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (fgets(line, sizeof(line), f))
        if (strncmp(line, field, strlen(field)) == 0)
            kb = atol(line + strlen(field));
    fclose(f);
    return kb;
}

long PeakRssKb() {
    return StatusKb("VmHWM:");
}

// The panes the players draw into: the video grid's own panes, in the layout of N windows
// over the area, as the modules show them (title strips, splitters and margins included).
struct GridPanes {
    CWnd host;
    plixGridWnd grid;
    std::vector<HWND> panes;
    int paneWidth = 0, paneHeight = 0;
};

int LayoutFor(int count) {
    for (int layout = 0; layout < video::kGridLayoutCount; ++layout)
        if (video::LayoutShape(layout).windows == count)
            return layout;
    return -1;
}

bool MakePanes(GridPanes& g, int count, int width, int height) {
    int layout = LayoutFor(count);
    if (layout < 0)
        return false;
    const std::string build = std::getenv("LUMARIS_BUILD") ? std::getenv("LUMARIS_BUILD") : "../..";
    LoadSkinTheme(platform::DosPath((build + "/skin/").c_str()));   // the grid draws without a skin too
    LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)::GetStockObject(BLACK_BRUSH));
    if (!g.host.CreateEx(0, cls, L"grid", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, height),
                         nullptr, 0) ||
        !g.grid.Create(CRect(0, 0, width, height), &g.host, 4101, 0, FALSE) || g.grid.SetLayout(layout) < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        plixVideoView* view = g.grid.GetViewByIndex(i);
        if (!view)
            return false;
        g.panes.push_back(view->m_hWnd);
    }
    RECT r;
    ::GetClientRect(g.panes[0], &r);
    g.paneWidth = r.right;
    g.paneHeight = r.bottom;
    return true;
}

CAVPlayerVLC* OpenPlayer(HWND pane, const std::string& url) {
    CAVPlayerVLC* player = AllocPlayerVLC(pane, nullptr);
    if (!player || !player->OpenLive("bench", url.c_str(), pane, nullptr, true, 1, 0, 0)) {
        fprintf(stderr, "cannot open %s\n", url.c_str());
        return nullptr;
    }
    return player;
}

// All N streams at once: first-picture times, then painted frames over the run.
bool PlayAll(const std::vector<HWND>& panes, const std::string& base, int seconds, const GridPanes& grid,
             std::vector<CAVPlayerVLC*>* playersOut) {
    const int count = int(panes.size());
    std::vector<CAVPlayerVLC*>& players = *playersOut;
    std::vector<DWORD> opened, first(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        opened.push_back(GetTickCount());
        CAVPlayerVLC* player = OpenPlayer(panes[size_t(i)], base + std::to_string(i + 1));
        if (!player)
            return false;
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
    printf("START pid=%d\n", int(getpid()));
    fflush(stdout);
    DWORD t0 = GetTickCount();
    Pump(DWORD(seconds) * 1000);
    double wall = (GetTickCount() - t0) / 1000.0;
    printf("END\n");
    fflush(stdout);
    double fpsMin = 1e9, fpsSum = 0;
    for (int i = 0; i < count; ++i) {
        double fps = (players[i]->PaintedFrames() - painted0[size_t(i)]) / wall;
        fpsMin = std::min(fpsMin, fps);
        fprintf(stderr, "stream %d: %.1f fps, visible %d\n", i + 1, fps, ::IsWindowVisible(panes[size_t(i)]) ? 1 : 0);
        fpsSum += fps;
    }
    std::vector<DWORD> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    printf("client streams=%d pane=%dx%d fps_mean=%.1f fps_min=%.1f first_ms_median=%lu first_ms_max=%lu peak_rss_mb=%.1f\n", count,
           grid.paneWidth, grid.paneHeight, fpsSum / count,
           fpsMin, (unsigned long)sorted[sorted.size() / 2], (unsigned long)sorted.back(), PeakRssKb() / 1024.0);
    fflush(stdout);
    return true;
}

// The N streams one after the other in the first pane, each for its seconds and closed again:
// what one opening leaves behind, apart from what its frames cost while it plays.
bool PlayOneByOne(HWND pane, const std::string& base, int count, int seconds) {
    printf("START pid=%d\n", int(getpid()));
    fflush(stdout);
    for (int i = 0; i < count; ++i) {
        CAVPlayerVLC* player = OpenPlayer(pane, base + std::to_string(i + 1));
        if (!player)
            return false;
        Pump(DWORD(seconds) * 1000);
        uint32_t painted = player->PaintedFrames();
        delete player;
        Pump(1000);
        printf("CLOSED stream=%d frames=%u rss_kb=%ld\n", i + 1, painted, StatusKb("VmRSS:"));
        fflush(stdout);
    }
    printf("END\n");
    fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: bench_video N SECONDS rtsp://127.0.0.1:PORT/cam WIDTH HEIGHT [HOLD [one]]\n");
        return 2;
    }
    int count = std::clamp(atoi(argv[1]), 1, 32);
    int seconds = std::max(1, atoi(argv[2]));
    std::string base = argv[3];
    int width = std::max(count, atoi(argv[4])), height = std::max(count, atoi(argv[5]));
    int hold = argc > 6 ? std::max(0, atoi(argv[6])) : 0;
    bool oneByOne = argc > 7 && strcmp(argv[7], "one") == 0;
    const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0", "--swscale-mode=0"};
    if (!CAVPlayerVLC::InitPlay(5, args))
        return 1;

    GridPanes grid;
    if (!MakePanes(grid, oneByOne ? 1 : count, width, height)) {
        fprintf(stderr, "no grid of %d windows\n", count);
        return 1;
    }
    Pump(1000);
    printf("BEFORE pid=%d rss_kb=%ld anon_kb=%ld file_kb=%ld\n", int(getpid()), StatusKb("VmRSS:"), StatusKb("RssAnon:"),
           StatusKb("RssFile:"));
    fflush(stdout);
    std::vector<CAVPlayerVLC*> players;
    bool ok = oneByOne ? PlayOneByOne(grid.panes[0], base, count, seconds)
                       : PlayAll(grid.panes, base, seconds, grid, &players);
    for (CAVPlayerVLC* p : players)
        delete p;
    if (ok && hold > 0) {
        Pump(DWORD(hold) * 1000);
        printf("AFTER hold_s=%d rss_kb=%ld anon_kb=%ld file_kb=%ld\n", hold, StatusKb("VmRSS:"), StatusKb("RssAnon:"),
               StatusKb("RssFile:"));
        fflush(stdout);
    }
    CAVPlayerVLC::ShutdownPlay();
    return ok ? 0 : 1;
}
