/*
 * Tests the heartbeat thread in three steps: the arithmetic of the pause, a run with a callback in
 * place of the network, and a run against a local server after a real login. Sending happens on
 * another thread, so the tests share atomics with it and wait for a condition instead of sleeping
 * for a fixed time.
 */
#include "tests/support/Doctest.h"

#include <atomic>

#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/httpRequest_Session.h"
#include "platform/Handles.h"
#include "shell/Heartbeat.h"
#include "tests/shell/FrameWait.h"
#include "tests/support/StandIn.h"

TEST_CASE("the next heartbeat waits for the rest of the 8 seconds") {
    struct Row {
        DWORD tookMs;
        DWORD waitMs;
    };
    // The pause is 8000 minus the time taken, so 3000 leaves 5000. From 8000 on it is 0; an
    // unsigned subtraction for 10000 would wrap to a huge wait.
    const Row rows[] = {{0, 8000}, {3000, 5000}, {7999, 1}, {8000, 0}, {10000, 0}};
    for (const Row& row : rows) {
        CAPTURE(row.tookMs);
        CHECK(HeartbeatDelayMs(row.tookMs) == row.waitMs);
    }
}

TEST_CASE("heartbeats carry the account id until stopped, and stop ends the thread") {
    Heartbeat heartbeat;
    std::atomic<int> sent{0};
    std::atomic<int> wrongId{0};
    std::atomic<DWORD> threadId{0};
    REQUIRE(heartbeat.Start(4711, [&](int id) {
        if (id != 4711)
            ++wrongId;
        threadId = ::GetCurrentThreadId();
        ++sent;
    }));
    CHECK(frametest::WaitUntil([&] { return sent >= 1; }));
    // Opened while the thread still runs: the handle stays valid after the thread ends, whereas
    // its id could be reused.
    platform::OwnedHandle thread(::OpenThread(SYNCHRONIZE, FALSE, threadId));
    REQUIRE(thread.Get());
    heartbeat.Stop();
    CHECK_FALSE(heartbeat.IsRunning());
    // Joined: the thread has ended by the time Stop returns, so nothing sends after it.
    CHECK(::WaitForSingleObject(thread.Get(), 0) == WAIT_OBJECT_0);
    CHECK(wrongId == 0);
}

TEST_CASE("the heartbeat reaches the platform server with the logged-in account") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    g_apiBaseUrl = server.BaseUrl();
    g_tenantBaseUrl = server.BaseUrl();
    Receiver login;
    auto* request = new httpRequest_Login;
    request->username = "operator";
    request->password = "Op@2024";
    request->tenant = "tn-lumaris-01";
    REQUIRE(SendRequest(2, request, &login, 1) == 1);
    const AccountInfo* account = login.Entity<AccountInfo>();
    REQUIRE(account);
    // Copied out before ReleaseAll, because account points into data held by the receiver.
    int accountId = account->accountId;
    login.ReleaseAll();

    Heartbeat heartbeat;
    REQUIRE(heartbeat.Start(accountId));
    auto heartbeatSeen = [&] {
        for (const auto& r : server.Requests())
            if (r["path"].asString() == "/heartBeat" &&
                r["body"].asString().find(std::to_string(accountId)) != std::string::npos)
                return true;
        return false;
    };
    CHECK(frametest::WaitUntil(heartbeatSeen));
    heartbeat.Stop();
    CHECK_FALSE(heartbeat.IsRunning());
}
