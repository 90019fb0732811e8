// The one queue that carries player reports from the players' threads to a panel.
#include "video/PlayerEventQueue.h"

#include <vector>

#include "platform/Thread.h"
#include "tests/support/Doctest.h"

namespace {

constexpr UINT kWake = WM_APP + 7;

HWND MakeSink() {
    return ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

int TakeWakes(HWND sink) {
    MSG m;
    int wakes = 0;
    while (::PeekMessageW(&m, sink, kWake, kWake, PM_REMOVE))
        ++wakes;
    return wakes;
}

}  // namespace

TEST_CASE("player reports queue one item each, in order, with one wake-up per burst") {
    HWND sink = MakeSink();
    REQUIRE(sink);
    video::PlayerEventQueue queue;
    queue.SetTarget(sink, kWake);
    // Every state survives, even when the next report comes before the first was handled.
    const int states[] = {1, 2, 3, 4, 3, 5};
    for (int s : states)
        queue.Push({1, 9, s});
    CHECK(TakeWakes(sink) == 1);
    std::vector<video::PlayerEvent> got = queue.Drain();
    REQUIRE(got.size() == 6);
    for (size_t i = 0; i < got.size(); ++i) {
        CHECK(got[i].state == states[i]);
        CHECK(got[i].generation == 9u);
    }
    queue.Push({1, 10, 6});
    CHECK(TakeWakes(sink) == 1);
    CHECK(queue.Pending() == 1);
    ::DestroyWindow(sink);
}

TEST_CASE("reports from several player threads arrive whole, each thread's in order, with one wake") {
    HWND sink = MakeSink();
    REQUIRE(sink);
    video::PlayerEventQueue queue;
    queue.SetTarget(sink, kWake);
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<platform::OwnedHandle> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(platform::StartThread([&queue, t] {
            for (int i = 0; i < kEach; ++i)
                queue.Push({static_cast<uint64_t>(t), 1, i});
        }));
        REQUIRE(threads.back());
    }
    for (auto& thread : threads)
        REQUIRE(platform::JoinThread(thread, 60000));
    CHECK(TakeWakes(sink) == 1);
    std::vector<int> next(kThreads, 0);
    std::vector<video::PlayerEvent> got = queue.Drain();
    CHECK(got.size() == size_t(kThreads * kEach));
    for (const video::PlayerEvent& e : got) {
        REQUIRE(e.source < uint64_t(kThreads));
        CHECK(e.state == next[e.source]++);
    }
    ::DestroyWindow(sink);
}

TEST_CASE("a report queued while no window listens still wakes the window that comes later") {
    HWND sink = MakeSink();
    REQUIRE(sink);
    video::PlayerEventQueue queue;
    queue.Push({1, 1, 3});                 // no target yet: queued, nothing posted
    queue.SetTarget(sink, kWake);
    queue.Push({1, 1, 4});
    // Once it counted the target-less push as a posted wake, and never woke anyone again.
    CHECK(TakeWakes(sink) == 1);
    CHECK(queue.Drain().size() == 2);

    ::DestroyWindow(sink);                 // a failed post leaves the next report to try again
    queue.Push({1, 1, 5});
    HWND second = MakeSink();
    REQUIRE(second);
    queue.SetTarget(second, kWake);
    queue.Push({1, 1, 6});
    CHECK(TakeWakes(second) == 1);
    CHECK(queue.Drain().size() == 2);
    ::DestroyWindow(second);
}
