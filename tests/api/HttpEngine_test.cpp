#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "api/HttpEngine.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Session.h"
#include "tests/api/ApiFixture.h"

#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <memory>
#include <vector>

using apitest::Ansi;
using apitest::HeartBeat;

namespace {

// WM_APP starts the range kept for an application's own messages, so this number cannot clash with
// a system message.
constexpr UINT kDoneMsg = WM_APP + 7;
constexpr int kDeviceUpdateCode = 8;
constexpr int kUserInfoCode = 64;

Json::Value Fault(const char* kind, const char* path, int count = 1) {
    Json::Value f;
    f["kind"] = kind;
    f["path"] = path;
    f["count"] = count;
    return f;
}

// A predicate for WaitUntil, which calls it repeatedly; it gives up at the first receiver not yet
// notified and is true for an empty list.
bool AllIdle(const std::vector<std::unique_ptr<Receiver>>& receivers) {
    for (const auto& r : receivers)
        if (!apitest::Notified(*r))
            return false;
    return true;
}

// Atomic because a receiver may be destroyed on an engine thread while the test thread polls the
// count. Tests set it to 0 before their first send.
std::atomic<int> g_freed{0};

// Makes self-deletion visible: once a receiver may have freed itself the test cannot touch it, so
// its destructor reports through g_freed. Instances must come from new.
class CountingReceiver : public AnsyncReceiver {
public:
    using AnsyncReceiver::AnsyncReceiver;
    ~CountingReceiver() override { ++g_freed; }
};

// A query-style request whose body is as long as asked.
class LongQuery : public httpRequest {
public:
    explicit LongQuery(size_t bytes) : httpRequest(144, "/api/dict/deviceCtrlZoom", BodyKind::Query), m_bytes(bytes) {}

protected:
    // Digits need no percent-encoding, so the query grows by exactly one character for each byte
    // asked, plus the fixed key.
    void FillBody(Json::Value& body) override { body["deviceid"] = std::string(m_bytes, '7'); }

private:
    size_t m_bytes;
};

}  // namespace

TEST_CASE("mode 0 returns after the reply while the waiting thread keeps dispatching messages") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    HWND sink = static_cast<HWND>(apitest::CreateSinkWindow());
    REQUIRE(sink);
    apitest::SinkMessages().clear();
    Json::Value delay = Fault("delay", "/heartBeat");
    // Keeps the reply back long enough for SendRequest to be really waiting when it handles the
    // posted message.
    delay["seconds"] = 0.3;
    server.Fault(delay);
    SyncReceiver receiver;
    // Posted before the send and not dispatched by the test itself, so it can reach the sink only
    // if the wait inside SendRequest runs a message loop.
    REQUIRE(::PostMessageW(sink, kDoneMsg, 1, 2));
    CHECK(SendRequest(0, HeartBeat(42), &receiver, 1) == 1);
    CHECK(receiver.IsSuccess());
    REQUIRE(apitest::SinkMessages().size() == 1);  // dispatched during the wait
    ::DestroyWindow(sink);
}

TEST_CASE("modes 1, 3 and 4 post the receiver to its owner window") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    HWND sink = static_cast<HWND>(apitest::CreateSinkWindow());
    for (int mode : {1, 3, 4}) {
        CAPTURE(mode);
        apitest::SinkMessages().clear();
        // The last argument differs by mode, for example 103 for mode 3, so a message left from
        // another round would fail the lParam check.
        auto* receiver = new AnsyncReceiver(sink, kDoneMsg, 100 + mode);
        CHECK(SendRequest(mode, HeartBeat(42), receiver, 1) == 1);
        // Required, not checked, because the next line takes element 0.
        REQUIRE(apitest::WaitUntil([] { return !apitest::SinkMessages().empty(); }));
        const apitest::PostedMessage& m = apitest::SinkMessages()[0];
        CHECK(m.message == kDoneMsg);
        CHECK(m.wParam == reinterpret_cast<uintptr_t>(receiver));
        CHECK(m.lParam == 100 + mode);
        CHECK_FALSE(receiver->IsBusy());
        // The heartbeat has no result on the one-shot thread; on the queues it succeeds.
        CHECK(receiver->Result().code == (mode == 4 ? "-1" : "1"));
        // Once the message has been delivered, the receiver belongs to whoever handled it, here
        // the test. The next test covers the case with no window to take it over.
        delete receiver;
    }
    ::DestroyWindow(sink);
}

// Covers both ways to have no owner, a destroyed handle and a null one, over the three
// asynchronous modes. No pointer is kept, since the engine has to do the freeing.
TEST_CASE("a receiver whose owner window is gone frees itself") {
    apitest::FreshServer();
    HWND gone = static_cast<HWND>(apitest::CreateSinkWindow());
    ::DestroyWindow(gone);
    g_freed = 0;
    SendRequest(1, HeartBeat(1), new CountingReceiver(gone, kDoneMsg), 1);
    SendRequest(3, HeartBeat(2), new CountingReceiver(nullptr, kDoneMsg), 1);
    SendRequest(4, HeartBeat(3), new CountingReceiver(gone, kDoneMsg), 1);
    CHECK(apitest::WaitUntil([] { return g_freed == 3; }));
}

TEST_CASE("mode 2 returns 1 exactly when the code is 1") {
    struct Row {
        const char* fault;
        int result;
        const char* code;
    };
    // The return value folds failures together: code "0" from the server and "-1" from a broken
    // reply both return -1. Only Result().code tells them apart.
    const Row rows[] = {{nullptr, 1, "1"}, {"code0", -1, "0"}, {"nonjson", -1, "-1"}, {"close", -1, "-1"}};
    for (const Row& row : rows) {
        CAPTURE(row.fault ? row.fault : "none");
        testsupport::StandIn& server = apitest::FreshServer();
        REQUIRE(apitest::LoginOperator());
        if (row.fault)
            server.Fault(Fault(row.fault, "/device/update"));
        Receiver receiver;
        CHECK(SendRequest(2, CreateRequest(kDeviceUpdateCode), &receiver, 5) == row.result);
        CHECK(receiver.Result().code == row.code);
    }
}

TEST_CASE("each queue performs its requests in the order they were sent") {
    for (int mode : {1, 3}) {
        CAPTURE(mode);
        testsupport::StandIn& server = apitest::FreshServer();
        REQUIRE(apitest::LoginOperator());
        server.Reset();
        // The engine keeps raw pointers to the receivers, so they are allocated one by one:
        // growing the vector moves the unique_ptrs and leaves the receivers where they are.
        std::vector<std::unique_ptr<Receiver>> receivers;
        // The account id doubles as a sequence number, so request i in the server's list must
        // carry id i.
        for (int i = 0; i < 12; ++i) {
            receivers.emplace_back(new Receiver);
            SendRequest(mode, HeartBeat(i), receivers.back().get(), 1);
        }
        REQUIRE(apitest::WaitUntil([&] { return AllIdle(receivers); }));
        Json::Value got = server.Requests();
        REQUIRE(got.size() == 12);
        for (int i = 0; i < 12; ++i)
            CHECK(got[i]["json"]["accountId"].asInt() == i);
    }
}

TEST_CASE("a slow call on queue 1 does not hold up queue 0") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    server.Fault(Fault("hang", "/device/update"));
    Receiver slow, quick;
    SendRequest(3, CreateRequest(kDeviceUpdateCode), &slow, 1);
    // Makes sure that the slow call is really under way on queue 1 before queue 0 is tried;
    // otherwise the test could pass without any overlap.
    REQUIRE(apitest::WaitUntil([&] { return server.Requests().size() == 1; }));
    SendRequest(1, HeartBeat(42), &quick, 1);
    REQUIRE(apitest::WaitUntil([&] { return apitest::Notified(quick); }));
    CHECK(quick.IsSuccess());
    // Read after the quick call has finished, this proves the overlap: queue 0 completed while
    // queue 1 was still occupied.
    CHECK(slow.IsBusy());
    server.Release();
    // The receiver is a local variable, so the test must not end while the engine can still write
    // to it.
    REQUIRE(apitest::WaitUntil([&] { return apitest::Notified(slow); }));
    CHECK(slow.Result().code == "-1");
}

TEST_CASE("forty requests sent while the server stalls all complete and notify") {
    // A fixed ring of 32 slots dropped the requests beyond 31 and left their callers waiting.
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    server.Fault(Fault("hang", "/heartBeat"));
    std::vector<std::unique_ptr<Receiver>> receivers;
    receivers.emplace_back(new Receiver);
    SendRequest(1, HeartBeat(0), receivers[0].get(), 1);
    // The worker has now taken the first request off the queue and is stuck in it, which makes the
    // count below exact: 40 waiting and not 41.
    REQUIRE(apitest::WaitUntil([&] { return server.Requests().size() == 1; }));
    for (int i = 1; i <= 40; ++i) {
        receivers.emplace_back(new Receiver);
        SendRequest(1, HeartBeat(i), receivers.back().get(), 1);
    }
    CHECK(HttpEngine::instance().pending(0) == 40);
    server.Release();
    // Given a longer limit than the default because 41 calls run one after another on a single
    // queue.
    REQUIRE(apitest::WaitUntil([&] { return AllIdle(receivers); }, 60000));
    for (const auto& r : receivers)
        CHECK(r->GetTick() != 0);  // notified
    CHECK(server.Requests().size() == 41);
    // No request object is left, so each one was destroyed after its call.
    CHECK(httpRequest::LiveCount() == 0);
}

TEST_CASE("every send mode accepts a null receiver") {
    // The engine dereferenced a missing receiver.
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    for (int mode : {0, 1, 2, 3, 4})
        CHECK(SendRequest(mode, HeartBeat(mode), nullptr, 1) == 1);
    // Without a receiver nothing reports completion, so the test watches the server and the live
    // count. Both are needed: a request can reach the server before its object is destroyed.
    CHECK(apitest::WaitUntil([&] { return server.Requests().size() == 5 && httpRequest::LiveCount() == 0; }));
}

TEST_CASE("transport failures give their codes and texts") {
    struct Row {
        const char* fault;
        bool closedPort;
        int mode;
        const char* code;
        const char* subMsg;
    };
    // Mode 2 gives a time-out and a failed connection their own codes, -11 and -12. The one-shot
    // thread reports the same closed port as -1 with the general text.
    const Row rows[] = {
        {"hang", false, 2, "-11", "服务器处理超时！"},
        {nullptr, true, 2, "-12", "服务器连接失败"},
        {"nonjson", false, 2, "-1", "服务器无法连接或数据返回错误"},
        {nullptr, true, 4, "-1", "服务器无法连接或数据返回错误"},
        {"nonjson", false, 4, "-1", "服务器无法连接或数据返回错误"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.code);
        CAPTURE(row.mode);
        testsupport::StandIn& server = apitest::FreshServer();
        if (row.fault)
            server.Fault(Fault(row.fault, "*"));
        // Port 1 on the loopback address is expected to have no listener, so connecting fails at
        // once. Nothing here puts the address back; later rows count on FreshServer for that.
        if (row.closedPort)
            g_apiBaseUrl = "http://127.0.0.1:1";
        SyncReceiver receiver;
        // The login is the one call with a result on the one-shot thread.
        auto* request = new httpRequest_Login;
        request->username = "operator";
        SendRequest(row.mode, request, &receiver, 2);
        if (row.mode == 4)
            receiver.Wait(-1);
        CHECK(receiver.Result().code == row.code);
        CHECK(receiver.Result().msg == Ansi("调用失败"));
        CHECK(receiver.Result().subMsg == Ansi(row.subMsg));
        server.Release();
    }
}

TEST_CASE("a reply with code 0 carries the server's message") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Json::Value f = Fault("code0", "/device/update");
    // Sent as UTF-8 and expected in the ANSI code page, in both msg and subMsg. The sub-code stays
    // a text, so "07" keeps its leading zero.
    f["message"] = "设备不存在";
    f["subCode"] = "07";
    server.Fault(f);
    Receiver receiver;
    CHECK(SendRequest(2, CreateRequest(kDeviceUpdateCode), &receiver, 1) == -1);
    CHECK(receiver.Result().code == "0");
    CHECK(receiver.Result().msg == Ansi("设备不存在"));
    CHECK(receiver.Result().subMsg == Ansi("设备不存在"));
    CHECK(receiver.Result().subCode == "07");
}

TEST_CASE("a body or address that does not fit fails the call instead of being cut") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    struct Row {
        int mode;
        size_t bytes;
        const char* code;
    };
    // A length of 1000 fits on both paths, 140000 is too long for mode 2 and 20000 already for
    // mode 4. The exact limits are not fixed here.
    const Row rows[] = {{2, 1000, "1"}, {2, 140000, "-1"}, {4, 1000, "-1"}, {4, 20000, "-1"}};
    for (const Row& row : rows) {
        CAPTURE(row.mode);
        CAPTURE(row.bytes);
        SyncReceiver receiver;
        SendRequest(row.mode, new LongQuery(row.bytes), &receiver, 5);
        // Also needed for the request count at the end: without it a one-shot thread could still
        // be sending when the server is asked.
        if (row.mode == 4)
            receiver.Wait(-1);
        CHECK(receiver.Result().code != "");
        if (row.mode == 2)
            CHECK(receiver.Result().code == row.code);
    }
    // Only the two bodies that fit reached the server (the one-shot thread has no result
    // for this call, so both of its rows end in "-1").
    CHECK(server.Requests().size() == 2);
}

namespace {

std::atomic<int> g_fieldsFreed{0};

// Its destructor runs only if the request is destroyed as its full class, so the counter shows
// whether the derived part was reached.
struct CountedField {
    ~CountedField() { ++g_fieldsFreed; }
};

class RequestWithField : public httpRequest {
public:
    RequestWithField() : httpRequest(81, "/device/update", BodyKind::JsonEnvelope) {}
    CountedField field;
};

// Runs fn with the process's standard output sent to a file; returns what was written.
template <typename Fn>
std::string CaptureStdout(Fn fn) {
    // Writes out text buffered so far while descriptor 1 is still the real output; otherwise it
    // would land in the file and count as printed by fn.
    fflush(stdout);
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the six
    // X characters.
    char path[] = "/tmp/api-stdout-XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    // Redirecting the descriptor rather than a C++ stream also catches what a C library such as
    // libcurl prints.
    dup2(fd, 1);
    fn();
    // Must come before the descriptor is restored, or fn's buffered text would go to the real
    // output and be missed.
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    char buffer[4096];
    // The duplicate descriptors share one file position, which stands at the end after the
    // writing; without going back to the start, read would return nothing.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    unlink(path);
    return text;
}

}  // namespace

TEST_CASE("a request is destroyed as its own class") {
    // Deleted through a base without a virtual destructor, its own fields were never freed.
    apitest::FreshServer();
    g_fieldsFreed = 0;
    Receiver r;
    // One send on the synchronous path and one on a queue, so a count of 2 means that both places
    // destroy the request properly.
    SendRequest(2, new RequestWithField, &r, 5);
    SendRequest(1, new RequestWithField, &r, 5);
    CHECK(apitest::WaitUntil([] { return g_fieldsFreed == 2; }));
}

TEST_CASE("a fire-and-forget call prints nothing") {
    // Without a write callback libcurl printed every such reply to standard output.
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    server.Reset();
    // Keep CHECK out of this lambda: doctest reports failures on standard output, so the report
    // would be captured as well.
    std::string printed = CaptureStdout([] {
        Receiver r;
        SendRequest(2, HeartBeat(42), &r, -1);
        SendRequest(2, CreateRequest(kDeviceUpdateCode), &r, -1);
    });
    // Shows that both calls really went out, so the empty output is not due to nothing having been
    // sent.
    CHECK(server.Requests().size() == 2);
    CHECK(printed.empty());
}

TEST_CASE("path segments are percent-encoded") {
    // Pasted raw, a user id with a blank or a slash broke the address.
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    // In the second id the blank becomes %20 and the slash %2F, so the id stays one path segment.
    // The raw path is compared because decoding would hide the difference.
    const char* const ids[][2] = {{"u-1001", "/api/mobrix/userInfo/u-1001"},
                                  {"a b/c", "/api/mobrix/userInfo/a%20b%2Fc"}};
    for (const auto& id : ids) {
        CAPTURE(id[0]);
        server.Reset();
        auto* request = static_cast<httpRequest_getUserInfo*>(CreateRequest(kUserInfoCode));
        request->userId = id[0];
        Receiver r;
        SendRequest(2, request, &r, 5);
        r.ReleaseAll();
        REQUIRE(server.Requests().size() == 1);
        CHECK(server.Requests()[0]["rawPath"].asString() == id[1]);
    }
}

TEST_CASE("send modes outside the table are synchronous; mode 0 never waits on an asynchronous receiver") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Receiver direct;
    CHECK(SendRequest(7, HeartBeat(42), &direct, 1) == 1);
    CHECK(direct.IsSuccess());
    CHECK(direct.GetTick() == 0);  // the synchronous path notifies nobody
    server.Reset();
    server.Fault(Fault("hang", "/heartBeat"));
    g_freed = 0;
    // Returns 0 while the server still holds the call, so there is no result yet. The receiver has
    // no window and must free itself later, which the last check waits for.
    CHECK(SendRequest(0, HeartBeat(42), new CountingReceiver(nullptr, kDoneMsg), 1) == 0);
    // Release comes only after the request has arrived, so that there is a held call for it to let
    // go.
    REQUIRE(apitest::WaitUntil([&] { return server.Requests().size() == 1; }));
    server.Release();
    CHECK(apitest::WaitUntil([] { return g_freed == 1; }));
}

TEST_CASE("a time-out on the one-shot thread gives -1") {
    // The one-shot thread allows 60 seconds whatever the caller asked: this test waits them out.
    testsupport::StandIn& server = apitest::FreshServer();
    Json::Value hang = Fault("hang", "/s/login");
    // Longer than the thread's 60 seconds, so the engine's own limit ends the call and not the
    // server. The 2 passed below has no effect on this path.
    hang["seconds"] = 90;
    server.Fault(hang);
    SyncReceiver receiver;
    auto* request = new httpRequest_Login;
    request->username = "operator";
    CHECK(SendRequest(4, request, &receiver, 2) == 1);
    receiver.Wait(-1);
    CHECK(receiver.Result().code == "-1");
    // The code is the same -1 as for other failures on this thread; only this text shows that it
    // was a time-out.
    CHECK(receiver.Result().subMsg == Ansi("服务器处理超时！"));
    server.Release();
}

namespace {

class ThrowingRequest : public httpRequest {
public:
    ThrowingRequest() : httpRequest(81, "/device/update", BodyKind::JsonEnvelope) {}

protected:
    // The engine asks for the body while performing the request, so in modes 1, 3 and 4 this
    // throws on an engine thread, where an exception that escaped would end the program.
    void FillBody(Json::Value&) override { throw std::runtime_error("no body"); }
};

}  // namespace

TEST_CASE("a request that throws fails alone and its queue keeps serving") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    for (int mode : {1, 3, 4}) {
        CAPTURE(mode);
        Receiver failed, next;
        SendRequest(mode, new ThrowingRequest, &failed, 1);
        // A one-shot thread takes no second request, so for mode 4 the follow-up goes to queue 0.
        // For modes 1 and 3 it uses the same queue, which shows that the worker survived.
        SendRequest(mode == 4 ? 1 : mode, HeartBeat(42), &next, 1);
        REQUIRE(apitest::WaitUntil([&] { return apitest::Notified(failed) && apitest::Notified(next); }));
        CHECK(failed.Result().code == "-1");
        CHECK(next.IsSuccess());
    }
    Receiver direct;
    // On the synchronous path the exception does not reach the caller either; it becomes the
    // return value -1 and the code "-1".
    CHECK(SendRequest(2, new ThrowingRequest, &direct, 1) == -1);
    CHECK(direct.Result().code == "-1");
    CHECK(httpRequest::LiveCount() == 0);
}
