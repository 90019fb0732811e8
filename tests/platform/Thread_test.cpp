/*
 * Checks that threads from StartThread can call Win32, that an exception reaching a thread's entry
 * is logged, and that started threads are counted per starting thread. The thread bodies capture
 * locals by reference, so a join must finish before the test reads or leaves them.
 */
#include "platform/Thread.h"
#include "tests/support/CaughtLines.h"
#include "tests/support/Doctest.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

TEST_CASE("threads from StartThread can call Win32 and be joined") {
    // Atomic because eight threads may add to it at the same time.
    std::atomic<int> done{0};
    platform::OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    platform::OwnedHandle threads[8];
    for (auto& t : threads) {
        t = platform::StartThread([&] {
            ::SetEvent(event.Get());  // a Win32 call: crashes on a thread Wine did not make
            done++;
        });
        REQUIRE(t);
    }
    for (auto& t : threads)
        CHECK(platform::JoinThread(t, 30000));
    CHECK(done == 8);
    CHECK(::WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0);
}

using testsupport::RecordCaught;

// The thread entry swallowed exceptions without a word: a thread could die with no trace.
TEST_CASE("an exception that reaches a thread's entry is logged with what was caught") {
    struct Row {
        std::function<void()> work;
        const char* line;
    };
    const Row rows[] = {
        {[] { throw std::runtime_error("camera gone"); }, "thread entry: camera gone"},
        {[] { throw 42; }, "thread entry: an exception that is not a std::exception"},
    };
    platform::SetCaughtLog(&RecordCaught);
    for (const Row& row : rows) {
        CAPTURE(row.line);
        testsupport::CaughtLines().clear();
        platform::OwnedHandle t = platform::StartThread(row.work);
        REQUIRE(t);
        REQUIRE(platform::JoinThread(t, 30000));
        std::lock_guard<std::mutex> hold(testsupport::CaughtLock());
        // The whole list is compared, so a second line for the same exception would fail as well.
        CHECK(testsupport::CaughtLines() == std::vector<std::string>{row.line});
    }
    // Takes the recorder out again, so that later cases do not log into this list.
    platform::SetCaughtLog(nullptr);
}

TEST_CASE("a thread counts the threads it started, not the ones other threads start") {
    // Earlier cases may have started threads from this same thread, so only the difference counts.
    // Two threads start below, but this one started just outer and gets before + 1; outer started
    // inner and sees 1.
    const unsigned before = platform::ThreadsStartedHere();
    unsigned seenInside = 0;
    platform::OwnedHandle outer = platform::StartThread([&] {
        platform::OwnedHandle inner = platform::StartThread([] {});
        platform::JoinThread(inner, 60000);
        seenInside = platform::ThreadsStartedHere();
    });
    REQUIRE(outer);
    REQUIRE(platform::JoinThread(outer, 60000));
    CHECK(seenInside == 1);
    CHECK(platform::ThreadsStartedHere() == before + 1);
}
