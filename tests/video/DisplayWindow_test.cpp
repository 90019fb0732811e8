// The display settings seen in real panes under Xvfb: fill, kept proportions, a chosen ratio
// and a fixed scale, for both back-ends.
#include "media/ImageWriter.h"
#include "plixplay/plixplay.h"
#include "video/CAVPlayerPLIX.h"
#include "video/CAVPlayerVLC.h"

#include "tests/support/Doctest.h"
#include "tests/video/VideoTestSupport.h"

#include <cstdlib>
#include <cstring>

using namespace videotest;

namespace {

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    explicit Capture(HWND pane) : pixels(CaptureWindow(pane)) {
        RECT rc;
        GetClientRect(pane, &rc);
        width = rc.right;
        height = rc.bottom;
    }
    bool Black(int x, int y) const { return (pixels[size_t(y) * width + x] & 0xFFFFFF) == 0; }
    bool ColumnBlack(int x) const {
        for (int y = 0; y < height; ++y)
            if (!Black(x, y))
                return false;
        return true;
    }
    bool RowBlack(int y) const {
        for (int x = 0; x < width; ++x)
            if (!Black(x, y))
                return false;
        return true;
    }
};

// Waits until the pane has been painted a few times with what was just set.
template <typename Player>
bool PaintedAgain(Player* player) {
    uint32_t painted = player->PaintedFrames();
    return PumpUntil([&] { return player->PaintedFrames() > painted + 3; });
}

// Keeps the panes' pictures side by side as one image for a person to look at.
void SaveSideBySide(const std::vector<Capture>& shots, const char* name) {
    const char* dir = std::getenv("LUMARIS_SCREENSHOTS");
    std::string folder = dir ? std::string(dir) : TempDir("screenshots");
    const int gap = 8;
    media::FramePixels out;
    for (const Capture& c : shots) {
        out.width += c.width + gap;
        out.height = std::max(out.height, c.height);
    }
    out.width -= gap;
    out.bits.assign(size_t(out.width) * out.height * 4, 0xFF);   // white gaps
    int left = 0;
    for (const Capture& c : shots) {
        for (int y = 0; y < c.height; ++y)
            memcpy(&out.bits[(size_t(y) * out.width + left) * 4], &c.pixels[size_t(y) * c.width], size_t(c.width) * 4);
        left += c.width + gap;
    }
    std::string error;
    std::string path = folder + "/" + name + ".png";
    CHECK(media::WriteImageFile(path, out, out.width, out.height, &error));
    MESSAGE("screenshot: " << path);
}

void EnsureVlcForDisplay() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

}  // namespace

TEST_CASE("LibVLC panes fill, keep proportions, keep a chosen ratio and scale the picture") {
    EnsureVlcForDisplay();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    // A pane wider than the camera's 4:3 picture (320x240), so every setting shows.
    TestPane pane(0, 520, 480, 240);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    struct Guard {
        CAVPlayerVLC* p;
        ~Guard() { delete p; }
    } guard{player};
    REQUIRE(player->OpenLive("cam1", CameraUrl(port, "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 5; }));
    std::vector<Capture> shots;

    // As opened: the picture covers the whole pane.
    shots.emplace_back(pane.Hwnd());
    CHECK_FALSE(shots.back().ColumnBlack(2));
    CHECK_FALSE(shots.back().ColumnBlack(477));

    // Kept proportions: 320x240 centred, black bars of 80 pixels left and right.
    player->SetDisplay(0, 0, 0, 1);
    REQUIRE(PaintedAgain(player));
    shots.emplace_back(pane.Hwnd());
    CHECK(shots.back().ColumnBlack(2));
    CHECK(shots.back().ColumnBlack(78));
    CHECK_FALSE(shots.back().ColumnBlack(84));
    CHECK_FALSE(shots.back().ColumnBlack(240));
    CHECK_FALSE(shots.back().ColumnBlack(395));
    CHECK(shots.back().ColumnBlack(402));

    // 16:9 is kept even with fill on: 427x240 at x = 26.
    player->SetDisplay(1, 3, 0, 3);
    REQUIRE(PaintedAgain(player));
    shots.emplace_back(pane.Hwnd());
    CHECK(shots.back().ColumnBlack(20));
    CHECK_FALSE(shots.back().ColumnBlack(32));
    CHECK_FALSE(shots.back().ColumnBlack(446));
    CHECK(shots.back().ColumnBlack(458));

    // Half size at 16:9: 213x120 in the middle, black above and below too.
    player->SetDisplay(0, 3, 1, 6);
    REQUIRE(PaintedAgain(player));
    shots.emplace_back(pane.Hwnd());
    CHECK(shots.back().RowBlack(50));
    CHECK_FALSE(shots.back().RowBlack(120));
    CHECK(shots.back().RowBlack(190));
    CHECK(shots.back().ColumnBlack(125));
    CHECK(shots.back().ColumnBlack(355));
    CHECK(player->DisplayMode().scalePercent == 50);

    // An unknown ratio type ends the call before the scale.
    player->SetDisplay(0, 9, 3, 6);
    CHECK(player->DisplayMode().scalePercent == 50);
    CHECK(player->DisplayMode().aspectWidth == 16);

    // Back to the start: fill, the picture's own ratio, sized to the pane.
    player->SetDisplay(1, 0, 0, 7);
    REQUIRE(PaintedAgain(player));
    Capture back(pane.Hwnd());
    CHECK_FALSE(back.ColumnBlack(2));
    CHECK_FALSE(back.RowBlack(2));
    SaveSideBySide(shots, "video_display_modes");

    // A replay keeps what the operator chose.
    player->SetDisplay(0, 0, 0, 1);
    REQUIRE(player->Replay());
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 5; }));
    REQUIRE(PaintedAgain(player));
    CHECK(Capture(pane.Hwnd()).ColumnBlack(2));
}

TEST_CASE("closed-library panes show the original size and keep proportions") {
    static const char* const lines[] = {"no-audio"};
    CAVPlayerPLIX::InitPlay(1, lines);
    REQUIRE(CAVPlayerPLIX::Instance() != nullptr);
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    TestPane pane(500, 520, 480, 300);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    struct Guard {
        CAVPlayerPLIX* p;
        ~Guard() { delete p; }
    } guard{player};
    REQUIRE(player->OpenLive("cam1", CameraUrl(port, "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
    // The library tells no painted count: a second of stream time means many pictures drawn.
    auto paintedAgain = [&] {
        int64_t at = player->GetTime();
        return PumpUntil([&] { return player->GetTime() > at + 1000; });
    };
    REQUIRE(PumpUntil([&] { return player->GetTime() > 500; }));
    REQUIRE(paintedAgain());
    std::vector<Capture> shots;
    shots.emplace_back(pane.Hwnd());
    CHECK_FALSE(shots.back().ColumnBlack(2));
    CHECK_FALSE(shots.back().RowBlack(2));

    // Scale kind 0 is the original size (100 %), centred in the 480x300 pane: 320x240 at (80, 30).
    player->SetDisplay(1, 0, 0, 4);
    REQUIRE(paintedAgain());
    shots.emplace_back(pane.Hwnd());
    CHECK(shots.back().ColumnBlack(70));
    CHECK_FALSE(shots.back().ColumnBlack(90));
    CHECK(shots.back().RowBlack(20));
    CHECK_FALSE(shots.back().RowBlack(40));
    CHECK(shots.back().RowBlack(280));

    // Sized to the pane again with fit off: proportions kept, 400x300 at x = 40.
    plixplay_video_set_scale(player->VideoHandle(), 0);
    player->SetDisplay(0, 0, 0, 1);
    REQUIRE(paintedAgain());
    shots.emplace_back(pane.Hwnd());
    CHECK(shots.back().ColumnBlack(30));
    CHECK_FALSE(shots.back().ColumnBlack(50));
    CHECK_FALSE(shots.back().RowBlack(2));
    SaveSideBySide(shots, "video_display_plix");

    // A malformed ratio or scale is refused and changes nothing.
    CHECK(plixplay_video_set_aspect_ratio(player->VideoHandle(), "16/9") == -1);
    CHECK(plixplay_video_set_scale(player->VideoHandle(), -5) == -1);
    CHECK(plixplay_video_set_aspect_fit(0x7fffffff, 1) == -1);
}

TEST_CASE("a pane destroyed under a playing stream leaves the player able to draw elsewhere") {
    EnsureVlcForDisplay();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    auto* first = new TestPane(1000, 520, 320, 240);
    CAVPlayerVLC* player = AllocPlayerVLC(first->Hwnd(), nullptr);
    REQUIRE(player);
    struct Guard {
        CAVPlayerVLC* p;
        ~Guard() { delete p; }
    } guard{player};
    REQUIRE(player->OpenLive("cam1", CameraUrl(port, "cam1").c_str(), first->Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 5; }));
    delete first;   // the pane goes first, with the drawing context the player holds for it
    int64_t at = player->GetTime();
    REQUIRE(PumpUntil([&] { return player->GetTime() > at + 1000; }));   // pictures keep coming, drawn nowhere
    CHECK(player->IsPlayingNow(true));

    TestPane second(1000, 520, 320, 240);
    REQUIRE(player->OpenLive("cam1", CameraUrl(port, "cam1").c_str(), second.Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 5; }));
    Capture shot(second.Hwnd());
    CHECK_FALSE(shot.ColumnBlack(160));
}
