#include "platform/Thread.h"
#include "tests/support/Doctest.h"

#include <atomic>

TEST_CASE("threads from StartThread can call Win32 and be joined") {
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
