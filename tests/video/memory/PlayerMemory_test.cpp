// What playing streams keep in memory: read where LibVLC allocates it, and in the process's
// resident memory before and after. A program of its own, so that no earlier test's streams
// are in its figures.
#include "video/CAVPlayerVLC.h"

#include "tests/support/Doctest.h"
#include "tests/video/VideoTestSupport.h"

#include <pthread.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <vlc/vlc.h>

using namespace videotest;

namespace {

// LibVLC's log, read on its own threads: the largest stream buffer any input announced.
struct BufferLog {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    size_t largest = 0;
    int inputs = 0;

    static void Line(void* self, int, const libvlc_log_t*, const char* format, va_list args) {
        char text[256];
        vsnprintf(text, sizeof(text), format, args);
        size_t bytes = 0;
        if (sscanf(text, "using %zu bytes buffer", &bytes) != 1)
            return;
        auto* log = static_cast<BufferLog*>(self);
        pthread_mutex_lock(&log->lock);
        log->largest = std::max(log->largest, bytes);
        ++log->inputs;
        pthread_mutex_unlock(&log->lock);
    }
    int Inputs() {
        pthread_mutex_lock(&lock);
        int n = inputs;
        pthread_mutex_unlock(&lock);
        return n;
    }
};

void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

long AnonymousKb() {
    FILE* f = fopen("/proc/self/status", "r");
    REQUIRE(f);
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof(line), f))
        if (strncmp(line, "RssAnon:", 8) == 0)
            kb = atol(line + 8);
    fclose(f);
    return kb;
}

// Plays the cameras at once until each painted frames pictures, then closes them all.
void PlayAndClose(const std::vector<const char*>& cameras, uint32_t frames) {
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    std::vector<std::unique_ptr<TestPane>> panes;
    std::vector<CAVPlayerVLC*> players;
    for (const char* camera : cameras) {
        panes.push_back(std::make_unique<TestPane>(int(panes.size()) * 40, 0));
        CAVPlayerVLC* player = AllocPlayerVLC(panes.back()->Hwnd(), nullptr);
        REQUIRE(player);
        players.push_back(player);
        CHECK(player->OpenLive(camera, CameraUrl(port, camera).c_str(), panes.back()->Hwnd(), nullptr, true, 1, 0, 0));
    }
    CHECK(PumpUntil([&] {
        for (CAVPlayerVLC* player : players)
            if (player->PaintedFrames() < frames)
                return false;
        return true;
    }));
    for (CAVPlayerVLC* player : players)
        delete player;
}

}  // namespace

// Each stream's threads malloc in arenas of their own and glibc kept what they freed: after
// every stream was closed the client stayed about 45 MB above its figure for 4 streams.
TEST_CASE("closing every stream gives back the memory the streams took") {
    EnsureVlc();
    PlayAndClose({"cam1"}, 10);   // what the first stream loads stays: LibVLC's modules, codec tables
    const long before = AnonymousKb();
    PlayAndClose({"cam1", "cam2", "cam3", "cam4"}, 100);
    const long after = AnonymousKb();
    CAPTURE(before);
    CAPTURE(after);
    CHECK(after - before < 12 * 1024);   // 27 MB more without the fix, 5 MB with it
}

// LibVLC's prefetch buffer took 16 MiB per stream and filled up with bytes already played, at
// the camera's bit rate: the client grew by 16 MiB per stream in its first minutes of video.
TEST_CASE("a live stream keeps at most 1 MiB before LibVLC's demuxer") {
    EnsureVlc();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    BufferLog log;
    libvlc_log_set(CAVPlayerVLC::Instance(), &BufferLog::Line, &log);
    TestPane pane(0, 0);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    REQUIRE(player->OpenLive("cam1", CameraUrl(port, "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
    CHECK(PumpUntil([&] { return player->PaintedFrames() > 5 && log.Inputs() > 0; }));
    delete player;
    libvlc_log_unset(CAVPlayerVLC::Instance());
    CHECK(log.Inputs() > 0);
    CHECK(log.largest > 0);
    CHECK(log.largest <= 1024 * 1024);
}
