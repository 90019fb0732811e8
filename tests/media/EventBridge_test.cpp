#include "media/EventBridge.h"

#include "platform/Thread.h"
#include "tests/support/CaughtLines.h"
#include "tests/support/Doctest.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using testsupport::RecordCaught;

// A handler that threw lost its event without a word in the log.
TEST_CASE("an event whose handler throws is logged and the next events still arrive") {
    platform::SetCaughtLog(&RecordCaught);
    std::atomic<int> handled{0};
    platform::OwnedHandle lastEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    REQUIRE(lastEvent);
    HANDLE last = lastEvent.Get();
    {
        media::EventBridge bridge;
        REQUIRE(bridge.Start([&](const media::BridgeEvent& event) {
            if (event.kind == 1)
                throw std::runtime_error("player slot gone");
            ++handled;
            if (event.kind == 3)
                SetEvent(last);
        }));
        for (int kind : {1, 2, 3})
            bridge.Push({nullptr, 0, kind, 0});
        REQUIRE(WaitForSingleObject(last, 30000) == WAIT_OBJECT_0);
    }
    platform::SetCaughtLog(nullptr);
    CHECK(handled == 2);
    std::lock_guard<std::mutex> hold(testsupport::CaughtLock());
    CHECK(testsupport::CaughtLines() == std::vector<std::string>{"event bridge: an event was dropped: player slot gone"});
}

// Pictures of many panes go to the window thread in one message: the flush runs once the
// queue is empty, not once per event, and always after the last event.
TEST_CASE("the flush runs after a burst of events once, and again after later events") {
    platform::OwnedHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    platform::OwnedHandle flushed(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    REQUIRE(release);
    REQUIRE(flushed);
    HANDLE releaseHandle = release.Get(), flushedHandle = flushed.Get();
    std::atomic<int> handled{0}, flushes{0}, handledAtFlush{-1};
    media::EventBridge bridge;
    REQUIRE(bridge.Start(
        [&](const media::BridgeEvent& event) {
            if (event.kind == 0)   // holds the bridge until the whole burst is queued
                WaitForSingleObject(releaseHandle, 30000);
            ++handled;
        },
        [&] {
            handledAtFlush = handled.load();
            ++flushes;
            SetEvent(flushedHandle);
        },
        50));
    for (int i = 0; i < 100; ++i)
        bridge.Push({nullptr, 0, i, 0});
    SetEvent(releaseHandle);
    REQUIRE(WaitForSingleObject(flushedHandle, 30000) == WAIT_OBJECT_0);
    CHECK(flushes == 1);
    CHECK(handledAtFlush == 100);

    bridge.Push({nullptr, 0, 100, 0});   // within the gap: it waits, but is flushed
    REQUIRE(WaitForSingleObject(flushedHandle, 30000) == WAIT_OBJECT_0);
    CHECK(flushes == 2);
    CHECK(handledAtFlush == 101);
}
