#include "tests/support/Doctest.h"

#include <deque>
#include <functional>
#include <map>

#include <windows.h>

#include "modules/preview/PtzSequencer.h"
#include "tests/api/ApiFixture.h"

using namespace spyl;

namespace {

struct Prompts : PtzPrompts {
    // onAsk runs before the answer is returned, so whatever it submits reaches the sequencer while
    // the question is still open.
    bool AskInterruptCruise() override {
        asked.push_back("interrupt");
        if (onAsk)
            onAsk();
        return answer;
    }
    // Information and errors go into one list, so a test can check their order too. An error is
    // recorded as "title|text", an information as its bare text.
    void ShowInfo(const CString& text) override { shown.push_back(text); }
    void ShowError(const CString& title, const CString& text) override { shown.push_back(title + L"|" + text); }
    bool answer = true;
    std::function<void()> onAsk;
    std::vector<std::string> asked;
    std::vector<CString> shown;
};

// Records each call as "kind op speed force"; runs the script step for that call while it
// "waits" (as the real call pumps messages) and answers the scripted reply.
struct FakeTransport : PtzTransport {
    PtzReply Send(const std::string&, const PtzCommand& c, bool force) override {
        // Indexed by the numeric value of the command's kind, so the words must stay in the order
        // of that enumeration.
        static const char* kinds[] = {"move", "zoom", "iris"};
        char line[64];
        snprintf(line, sizeof line, "%s %d %d%s", kinds[int(c.kind)], c.operation, c.speed, force ? " force" : "");
        // The index is taken before the call is recorded, so the first call is 0. Recording comes
        // before the callback, which therefore sees its own call in `sent` and would notice a
        // nested one as a second entry.
        int index = int(sent.size());
        sent.push_back(line);
        auto during = whileWaiting.find(index);
        if (during != whileWaiting.end())
            during->second();
        // A call succeeds unless its index has an entry in `replies`, which then supplies the
        // failing sub-code.
        PtzReply reply;
        reply.ok = true;
        auto r = replies.find(index);
        if (r != replies.end()) {
            reply.ok = false;
            reply.subCode = r->second;
            reply.subMsg = L"平台拒绝";
        }
        return reply;
    }
    std::vector<std::string> sent;
    std::map<int, std::function<void()>> whileWaiting;   // by call index
    std::map<int, std::string> replies;                  // call index -> failing subCode
};

const char kCam[] = "34020000001320000001";

}  // namespace

TEST_CASE("ptz: each code's call, operation and speed") {
    struct Row {
        int code;
        const char* call;
    };
    // Moves and zooms carry speed 63, while stops and all iris codes carry 0. Codes 5 and 19 send
    // the same "move 0 0"; they differ in what the operator is told, which the next case checks.
    const Row rows[] = {
        {1, "move 7 63"}, {2, "move 1 63"}, {3, "move 9 63"}, {4, "move 3 63"}, {5, "move 0 0"},
        {6, "move 4 63"}, {7, "move 8 63"}, {8, "move 2 63"}, {9, "move 10 63"}, {10, "zoom 2 63"},
        {11, "zoom 0 0"}, {12, "zoom 1 63"}, {13, "iris 2 0"}, {14, "iris 0 0"}, {15, "iris 1 0"},
        {16, "iris 3 0"}, {17, "iris 9 0"}, {18, "iris 6 0"}, {19, "move 0 0"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.code);
        FakeTransport t;
        Prompts p;
        PtzSequencer s(t, p);
        s.Submit(kCam, row.code);
        CHECK(t.sent == std::vector<std::string>{row.call});
    }
    FakeTransport t;
    Prompts p;
    PtzSequencer s(t, p);
    // 0 and 20 lie just outside the valid codes 1 to 19 and are dropped without a call.
    s.Submit(kCam, 0);
    s.Submit(kCam, 20);
    s.Submit("", 2);   // a pane without a device
    CHECK(t.sent.empty());
}

TEST_CASE("ptz: commands arriving while a call is out are sent after it, latest kept, in order") {
    struct Row {
        const char* name;
        int first;
        std::vector<int> duringFirst;      // codes submitted while the first call waits
        std::map<int, std::string> failures;
        std::vector<std::string> expected;
        std::vector<CString> shown;
    };
    const CString controlError = CString(L"云台控制发生错误|错误消息：平台拒绝");
    // Only one command waits at a time, and a newer one replaces it. With 2 out and 5, 4, 5
    // arriving, the 4 is overwritten, so "move 3 63" is never sent and one stop follows. If the
    // press itself is refused there is nothing to stop, and the waiting release is dropped.
    const Row rows[] = {
        {"release during the press: stop after the press", 2, {5}, {}, {"move 1 63", "move 0 0"}, {}},
        {"press, release, press, release: only the last stop waits", 2, {5, 4, 5}, {},
         {"move 1 63", "move 0 0"}, {}},
        {"a new press during a stop runs after it", 5, {6}, {}, {"move 0 0", "move 4 63"}, {}},
        {"zoom in then stop", 10, {11}, {}, {"zoom 2 63", "zoom 0 0"}, {}},
        {"refused press: its release sends nothing", 2, {5}, {{0, "01"}}, {"move 1 63"}, {controlError}},
        {"cruise stop tells the operator", 19, {}, {}, {"move 0 0"}, {CString(L"巡航已中止")}},
        {"iris failure", 16, {}, {{0, "01"}}, {"iris 3 0"},
         {CString(L"光圈/聚焦控制发生错误|错误消息：平台拒绝")}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        FakeTransport t;
        Prompts p;
        PtzSequencer s(t, p);
        t.replies = row.failures;
        // Attached to call 0 only, so the command sent afterwards runs without further
        // interference.
        t.whileWaiting[0] = [&] {
            CHECK(s.InFlight());
            for (int code : row.duringFirst)
                s.Submit(kCam, code);
            CHECK(t.sent.size() == 1);   // nothing sent nested
        };
        // Returns only after the waiting command has been sent as well, so the whole sequence can
        // be compared at once and InFlight is false again.
        s.Submit(kCam, row.first);
        CHECK(t.sent == row.expected);
        CHECK(p.shown == row.shown);
        CHECK_FALSE(s.InFlight());
    }
}

TEST_CASE("ptz: a camera in automatic cruise asks, interrupts forced, and refuses meanwhile") {
    SUBCASE("yes: a forced stop, a refusal while it is out, and the release sends nothing") {
        FakeTransport t;
        Prompts p;
        PtzSequencer s(t, p);
        // Sub-code "07" is the answer that makes the sequencer ask. Call 0 is the press; after a
        // yes, call 1 is the forced stop. The release submitted during the question adds no call
        // of its own.
        t.replies[0] = "07";
        p.onAsk = [&] { s.Submit(kCam, 5); };      // the operator let go of the button meanwhile
        t.whileWaiting[1] = [&] {
            CHECK(s.Interrupting());
            // A press during the forced stop is turned away with a message and not kept for later,
            // so "move 3 63" does not appear in `sent`.
            s.Submit(kCam, 4);
        };
        s.Submit(kCam, 2);
        CHECK(p.asked.size() == 1);
        CHECK(t.sent == std::vector<std::string>{"move 1 63", "move 0 0 force"});
        CHECK(p.shown == std::vector<CString>{CString(L"自动巡航中断中，请稍候再试！"),
                                              CString(L"自动巡航已中断，请重新开始控制云台")});
        // Control works again afterwards.
        s.Submit(kCam, 6);
        s.Submit(kCam, 5);
        // Two calls from the interruption plus the new press and its release. The release is sent
        // this time because its press was accepted.
        CHECK(t.sent.size() == 4);
        CHECK(t.sent[3] == "move 0 0");
    }
    SUBCASE("yes but the interruption fails") {
        FakeTransport t;
        Prompts p;
        PtzSequencer s(t, p);
        t.replies[0] = "07";
        // Index 1 is the forced stop, so here the question is answered with yes and the
        // interruption itself is refused. The interrupting state has to end on this path too, or
        // later presses would go on being turned away.
        t.replies[1] = "01";
        s.Submit(kCam, 8);
        CHECK(p.shown == std::vector<CString>{CString(L"中断巡航发生错误|错误消息：平台拒绝")});
        CHECK_FALSE(s.Interrupting());
    }
    SUBCASE("no: nothing more is sent") {
        FakeTransport t;
        Prompts p;
        p.answer = false;
        PtzSequencer s(t, p);
        t.replies[0] = "07";
        s.Submit(kCam, 2);
        // The release of a press that never took effect needs no stop, so it is swallowed
        // silently.
        s.Submit(kCam, 5);
        CHECK(t.sent == std::vector<std::string>{"move 1 63"});
        CHECK(p.shown.empty());
    }
}

namespace {

// The platform's calls, counted as the sequencer starts them: what the stand-in has received
// at a given moment also depends on how far the network has got.
struct CountingTransport : PtzTransport {
    PtzReply Send(const std::string& deviceId, const PtzCommand& command, bool force) override {
        // Counted before the call is passed on, so a call still waiting for its answer is
        // included.
        ++started;
        return platform.Send(deviceId, command, force);
    }
    PlatformPtzTransport platform;
    int started = 0;
};

// The release arrives as a window message while the press waits for its slow answer.
PtzSequencer* g_sequencer = nullptr;
CountingTransport* g_transport = nullptr;
// Stays -1 if the release was never handled, which tells that apart from a release handled before
// the press had started its call.
int g_startedAtRelease = -1;
bool g_inFlightAtRelease = false;
constexpr UINT kReleaseMessage = WM_APP + 7;

// A window procedure gets no context of its own here, hence the globals. InFlight is read before
// Submit, the number of started calls after it: if Submit sent the stop at once, the count would
// be 2.
LRESULT CALLBACK ReleaseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReleaseMessage) {
        g_inFlightAtRelease = g_sequencer->InFlight();
        g_sequencer->Submit(kCam, 5);
        g_startedAtRelease = g_transport->started;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives "operator/speed" for each move call in the order received, so code 2 appears as "1/63" and
// a stop as "0/0". Other paths, such as the zoom's, are left out.
std::vector<std::string> Operators(const Json::Value& requests) {
    std::vector<std::string> out;
    for (const Json::Value& r : requests)
        if (r["path"].asString() == "/api/dict/deviceCtrlPtz")
            out.push_back(r["queryArgs"]["operator"].asString() + "/" + r["queryArgs"]["speed"].asString());
    return out;
}

}  // namespace

TEST_CASE("ptz against the stand-in: a slowly answered press is still stopped after it") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    // One delay only: the press is held for 0.6 seconds, the stop after it is answered normally.
    Json::Value delay;
    delay["kind"] = "delay";
    delay["path"] = "/api/dict/deviceCtrlPtz";
    delay["seconds"] = 0.6;
    delay["count"] = 1;
    REQUIRE(server.Fault(delay));

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReleaseProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PtzReleaseSink";
    RegisterClassW(&wc);
    HWND sink = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                nullptr);
    REQUIRE(sink);

    CountingTransport transport;
    Prompts prompts;
    PtzSequencer sequencer(transport, prompts);
    g_sequencer = &sequencer;
    g_transport = &transport;
    // Posted before the press, yet not handled until this thread pumps messages. That happens
    // inside Submit while it waits for the delayed answer, which places the release in the middle
    // of the press.
    PostMessageW(sink, kReleaseMessage, 0, 0);
    sequencer.Submit(kCam, 2);

    CHECK(g_inFlightAtRelease);
    CHECK(g_startedAtRelease == 1);   // the stop waited for the press's answer
    CHECK(Operators(server.Requests()) == std::vector<std::string>{"1/63", "0/0"});
    CHECK(prompts.shown.empty());
    // The window goes before the pointers are cleared, because ReleaseProc uses both without
    // testing them.
    DestroyWindow(sink);
    g_sequencer = nullptr;
    g_transport = nullptr;
}

TEST_CASE("ptz against the stand-in: a cruising camera answers 07, is asked and stopped forced") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    PlatformPtzTransport transport;
    Prompts prompts;
    PtzSequencer sequencer(transport, prompts);
    sequencer.Submit("34020000001320000007", 4);
    sequencer.Submit("34020000001320000007", 5);
    CHECK(prompts.asked.size() == 1);
    CHECK(Operators(server.Requests()) == std::vector<std::string>{"3/63", "0/0"});
    CHECK(prompts.shown == std::vector<CString>{CString(L"自动巡航已中断，请重新开始控制云台")});

    // A refused call reports the server's message.
    Json::Value refuse;
    refuse["kind"] = "code0";
    refuse["path"] = "/api/dict/deviceCtrlZoom";
    refuse["message"] = "设备离线";
    refuse["subCode"] = "02";
    REQUIRE(server.Fault(refuse));
    // The earlier message is dropped so that the comparison below sees only what the zoom
    // produced.
    prompts.shown.clear();
    sequencer.Submit(kCam, 10);
    // The zoom in was refused, so its stop is not sent either. The count of 1 below therefore
    // covers the refused call alone.
    sequencer.Submit(kCam, 11);
    CHECK(prompts.shown == std::vector<CString>{CString(L"云台控制发生错误|错误消息：设备离线")});
    CHECK(server.CountRequests("/api/dict/deviceCtrlZoom") == 1);
}
