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

// Pictures wake the bridge once per flush, not once each: pushed without a wake they wait for
// the flush already due, or wake the bridge when none is; either way none is left behind.
TEST_CASE("events pushed without a wake are handled before the next flush, due or not") {
    platform::OwnedHandle flushed(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    REQUIRE(flushed);
    HANDLE flushedHandle = flushed.Get();
    std::atomic<int> handled{0}, handledAtFlush{-1};
    media::EventBridge bridge;
    REQUIRE(bridge.Start([&](const media::BridgeEvent&) { ++handled; },
                         [&] {
                             handledAtFlush = handled.load();
                             SetEvent(flushedHandle);
                         },
                         100));
    auto flushedWith = [&](int count) {
        while (WaitForSingleObject(flushedHandle, 30000) == WAIT_OBJECT_0)
            if (handledAtFlush == count)
                return true;
        return false;
    };
    // Nothing due: the first one wakes the bridge by itself.
    bridge.Push({nullptr, 0, 1, 0}, false);
    REQUIRE(flushedWith(1));
    // A flush due within the gap: the silent ones join it.
    bridge.Push({nullptr, 0, 2, 0});
    for (int kind = 3; kind <= 20; ++kind)
        bridge.Push({nullptr, 0, kind, 0}, false);
    CHECK(flushedWith(20));
    CHECK(bridge.Drain(30000));
    CHECK(handled == 20);
}

// A release waits here for the events its handle made before it goes (its stop's among them).
TEST_CASE("a drain returns once the events pushed before it are handled, and never blocks the bridge itself") {
    platform::OwnedHandle hold(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    REQUIRE(hold);
    HANDLE holdHandle = hold.Get();
    std::atomic<int> handled{0};
    std::atomic<int> drainedInside{-1};
    media::EventBridge bridge;
    REQUIRE(bridge.Start([&](const media::BridgeEvent& event) {
        if (event.kind == 0)
            WaitForSingleObject(holdHandle, 30000);
        if (event.kind == 9)   // the bridge's own thread: nothing to wait for
            drainedInside = bridge.Drain(30000) ? 1 : 0;
        ++handled;
    }));
    for (int kind : {0, 1, 2})
        bridge.Push({nullptr, 0, kind, 0});
    CHECK_FALSE(bridge.Drain(50));   // the first event is held
    CHECK(handled == 0);
    SetEvent(holdHandle);
    CHECK(bridge.Drain(30000));
    CHECK(handled == 3);
    bridge.Push({nullptr, 0, 9, 0});
    CHECK(bridge.Drain(30000));
    CHECK(handled == 4);
    CHECK(drainedInside == 1);
}
