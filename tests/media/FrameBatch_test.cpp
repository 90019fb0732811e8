#include "media/FrameBatch.h"
#include "media/VideoSurface.h"

#include "tests/support/Doctest.h"

#include <memory>
#include <vector>

namespace {

// Removes the batch messages waiting for this thread; returns how many there were.
int TakePaintMessages(std::vector<MSG>& taken) {
    MSG msg;
    const UINT paint = media::FrameBatch::PaintMessage();
    while (PeekMessageW(&msg, nullptr, paint, paint, PM_REMOVE))
        taken.push_back(msg);
    return int(taken.size());
}

}  // namespace

TEST_CASE("one message paints the new pictures of every pane of a thread, a destroyed pane left out") {
    const int kPanes = 3;
    std::vector<HWND> windows;
    std::vector<std::shared_ptr<media::VideoFrames>> frames;
    std::vector<std::unique_ptr<media::VideoSurface>> surfaces;
    for (int i = 0; i < kPanes; ++i) {
        windows.push_back(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr));
        REQUIRE(windows.back());
        frames.push_back(std::make_shared<media::VideoFrames>(nullptr));
        surfaces.push_back(std::make_unique<media::VideoSurface>(frames.back()));
        REQUIRE(surfaces.back()->Attach(windows.back()));
    }
    for (auto& surface : surfaces)
        surface->RequestPaint();
    surfaces[2].reset();   // the pane goes while its picture waits

    media::FrameBatch::Instance().Flush();
    media::FrameBatch::Instance().Flush();   // a second flush before the paint sends nothing more
    std::vector<MSG> taken;
    REQUIRE(TakePaintMessages(taken) == 1);
    DispatchMessageW(&taken[0]);

    // Painted: each live pane may ask again; the destroyed one was never touched.
    CHECK(frames[0]->MarkPaintPending());
    CHECK(frames[1]->MarkPaintPending());
    CHECK_FALSE(frames[2]->MarkPaintPending());

    // Nothing waits now: a flush sends no message.
    frames[0]->ClearPaintPending();
    frames[1]->ClearPaintPending();
    media::FrameBatch::Instance().Flush();
    taken.clear();
    CHECK(TakePaintMessages(taken) == 0);

    surfaces.clear();
    for (HWND window : windows)
        DestroyWindow(window);
}
