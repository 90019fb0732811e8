// Pictures through the whole display path (LibVLC decoding a clip, the event bridge, the frame
// batch, the pane's drawing) on a real window: no picture may take memory from the system.
#include "media/EventBridge.h"
#include "media/FrameBatch.h"
#include "media/HeapSettings.h"
#include "media/PlaySession.h"

#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <malloc.h>
#include <sys/resource.h>
#include <cstdlib>
#include <string>
#include <vector>
#include <vlc/vlc.h>

namespace {

// Takes every free block of the heap that could serve a picture-sized request, until one
// comes from the system: such requests must then go to the system too, where the page faults
// below see them.
std::vector<void*> HoldFreeLargeBlocks() {
    std::vector<void*> held;
    for (;;) {
        const size_t mapped = mallinfo2().hblks;
        void* block = malloc(64 * 1024);
        if (!block || mallinfo2().hblks != mapped) {
            free(block);
            return held;
        }
        held.push_back(block);
    }
}

// Minor page faults of the calling thread: fresh pages it touched, as a block mapped for one
// picture and unmapped after it costs at every picture.
long ThreadPageFaults() {
    rusage usage = {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

struct Player {
    media::EventBridge bridge;
    std::unique_ptr<media::PlaySession> session;

    static void Sink(void* self, uint32_t, media::SessionEvent event, int64_t) {
        if (event == media::SessionEvent::Frame)
            static_cast<Player*>(self)->bridge.Push({self, 0, int(event), 0});
    }
};

}  // namespace

// Wine's StretchDIBits took a block of the pane's size from the C heap for every picture, and
// pictures were decoded a pixel short of odd pane sizes: with glibc's thresholds fixed low,
// every picture mapped fresh zeroed pages and unmapped them again (video cost 2.5-4 times as
// much). Here the thresholds are lower still, so that any such block shows as page faults.
TEST_CASE("pictures drawn into a pane of any size take no new memory from the system") {
    TempDir dir;
    const std::string clip = dir.UnixPath() + "/clip.mp4";
    const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=640x360:rate=25 -t 30 "
                             "-c:v libx264 -preset ultrafast -pix_fmt yuv420p '" + clip + "'";
    REQUIRE(std::system(make.c_str()) == 0);
    const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    libvlc_instance_t* vlc = libvlc_new(5, args);
    REQUIRE(vlc);

    struct Row {
        const char* what;
        int width, height;             // the pane when the play opens (odd: no even rounding)
        int laterWidth, laterHeight;   // resized while playing: the picture is fitted to it
    };
    const Row rows[] = {
        {"decoded at the pane's size", 393, 197, 393, 197},
        {"enlarged after a resize", 393, 197, 611, 345},
        {"shrunk after a resize", 393, 197, 201, 115},
    };
    for (const Row& row : rows) {
        const doctest::String what(row.what);
        CAPTURE(what);
        HWND pane = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, row.width, row.height,
                                      nullptr, nullptr, nullptr, nullptr);
        REQUIRE(pane);
        Player player;
        REQUIRE(player.bridge.Start([&](const media::BridgeEvent&) { player.session->RequestPaint(); },
                                    &media::FrameBatch::FlushAll, media::FrameBatch::kFlushGapMs));
        media::SessionOptions options;
        options.url = clip;
        options.isFile = true;
        options.live = false;
        options.targetWidth = row.width;
        options.targetHeight = row.height;
        std::string error;
        player.session = media::PlaySession::Create(vlc, options, &Player::Sink, &player, 1, &error);
        REQUIRE_MESSAGE(player.session, error);
        mallopt(M_MMAP_THRESHOLD, 64 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024);
        REQUIRE(player.session->AttachWindow(pane));
        REQUIRE(player.session->Play());
        auto painted = [&] { return player.session->PaintedFrames(); };
        REQUIRE(testsupport::WaitUntil([&] { return painted() >= 5; }, testsupport::kVideoDeadlineMs));
        ::SetWindowPos(pane, nullptr, 0, 0, row.laterWidth, row.laterHeight, SWP_NOMOVE | SWP_NOZORDER);
        // Past the first pictures at the new size (its buffers are made once).
        const uint32_t warm = painted() + 5;
        REQUIRE(testsupport::WaitUntil([&] { return painted() >= warm; }, testsupport::kVideoDeadlineMs));
        std::vector<void*> held = HoldFreeLargeBlocks();
        const long faults = ThreadPageFaults();
        const uint32_t from = painted();
        REQUIRE(testsupport::WaitUntil([&] { return painted() >= from + 50; }, testsupport::kVideoDeadlineMs));
        const double perPicture = double(ThreadPageFaults() - faults) / double(painted() - from);
        CAPTURE(perPicture);
        // A picture of the smallest pane fills 23 pages; a block for each would fault them all.
        CHECK(perPicture < 2.0);

        for (void* block : held)
            free(block);
        player.session->Stop();
        player.bridge.Stop();
        player.session.reset();
        ::DestroyWindow(pane);
        mallopt(M_MMAP_THRESHOLD, media::kMapAloneBytes);
        mallopt(M_TRIM_THRESHOLD, media::kTrimBytes);
    }
    libvlc_release(vlc);
}
