#include "webview/CdpSession.h"

#include "tests/support/Doctest.h"

#include <cstdlib>
#include <string>

namespace {

std::string PipeBrowser() {
    const char* source = std::getenv("LUMARIS_SOURCE");
    return std::string(source ? source : "../..") + "/tests/data/webview/pipe_browser.py";
}

}  // namespace

// Replies nobody waits for used to stay: one per frame acknowledged, mouse move and key sent
// without waiting, and one per call that timed out and was answered late.
TEST_CASE("the session holds no reply that no call waits for") {
    webview::CdpSession session(nullptr, 0);
    std::string error;
    REQUIRE(session.Start(PipeBrowser(), &error));
    for (int i = 0; i < 50; ++i) CHECK(session.Send("Page.screencastFrameAck", Json::Value(), "s") > 0);
    Json::Value result;
    // Answered in order: when this call has its reply, so have the sends before it.
    REQUIRE(session.Call("Test.fast", Json::Value(), "s", &result, 20000, &error));
    CHECK(result["echo"].asString() == "Test.fast");
    CHECK(session.HeldReplies() == 0);

    // The slow reply comes only with the next command, long after its call gave up.
    CHECK_FALSE(session.Call("Test.slow", Json::Value(), "s", &result, 50, &error));
    CHECK(error == "Test.slow: no reply in time");
    REQUIRE(session.Call("Test.fast", Json::Value(), "s", &result, 20000, &error));
    CHECK(result["echo"].asString() == "Test.fast");   // not the late reply of the slow call
    CHECK(session.HeldReplies() == 0);
    session.Stop();
}
