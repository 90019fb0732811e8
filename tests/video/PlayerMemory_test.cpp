// What a playing stream keeps in memory, read where LibVLC allocates it.
#include "video/CAVPlayerVLC.h"

#include "tests/support/Doctest.h"
#include "tests/video/VideoTestSupport.h"

#include <pthread.h>
#include <cstdarg>
#include <cstdio>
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

}  // namespace

// LibVLC's prefetch buffer took 16 MiB per stream and filled up with bytes already played, at
// the camera's bit rate: the client grew by 16 MiB per stream in its first minutes of video.
TEST_CASE("a live stream keeps at most 1 MiB before LibVLC's demuxer") {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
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
