// The stream watchdog on real streams: LibVLC players on the stand-in's cameras, the rate and
// replay ticks driven by window timers with a shortened period, cameras hung, stopped and
// restarted at the stand-in.
#include "modules/preview/StreamWatchdog.h"

#include <json/json.h>

#include "api/Receiver.h"
#include "api/httpRequest_Device.h"
#include "tests/api/ApiFixture.h"
#include "tests/support/Doctest.h"
#include "tests/video/VideoTestSupport.h"
#include "video/CAVPlayerVLC.h"

using namespace spyl;

namespace {

constexpr UINT kTestRateMs = 250;     // the rate tick, shortened for the test
constexpr UINT kTestReplayMs = 275;
// Handed to the ReplayTicker as the wait between slow tries once a stream stands by.
constexpr UINT kTestStandByMs = 3000;
constexpr char kHungCamera[] = "34020000001320000001";
constexpr char kHealthyCamera[] = "34020000001320000004";

// Gives an empty string for every kind of failure, which is what the callers test for. The
// receiver is released on both paths.
std::string PlayAddress(const char* device) {
    SyncReceiver r;
    std::string url;
    if (ApiGetDevUrl(0, device, 0, 0, &r, 30) == 1 && r.IsSuccess())
        url = r.GetText();
    r.ReleaseAll();
    return url;
}

bool Camera(const char* action, const char* device) {
    Json::Value body;
    body["camera"] = std::string("live/") + device;
    body["action"] = action;
    std::string text = Json::writeString(Json::StreamWriterBuilder(), body);
    bool ok = false;
    std::string reply = apitest::Server().Exchange("/standin/camera", &text, &ok);
    return ok && reply.find("\"code\": 1") != std::string::npos;
}

// One pane with its LibVLC player, as the panel lends it to the watchdog.
class PlayerStream : public WatchedStream {
public:
    PlayerStream(const char* device, int x) : m_device(device), m_pane(x, 0) {
        m_player = AllocPlayerVLC(m_pane.Hwnd(), nullptr);
    }
    // The body runs before the members are destroyed, so the player goes while the pane it draws
    // in still exists.
    ~PlayerStream() override { delete m_player; }

    // Asks for an address on each call. False covers a missing address, a missing player and a
    // failed open alike.
    bool Open() {
        std::string url = PlayAddress(m_device.c_str());
        return !url.empty() && m_player && m_player->OpenLive("cam", url.c_str(), m_pane.Hwnd(), nullptr, true, 1, 0, 0);
    }
    CAVPlayerVLC* Player() { return m_player; }

    bool HasPlayer() const override { return m_player != nullptr; }
    bool HasPane() const override { return true; }
    bool IsPhone() const override { return false; }
    std::string DeviceId() const override { return m_device; }
    // Three outcomes: a read that fails with delta at -1 means no figure yet, another failure
    // means Failed, and success is Fresh. `bytes` is written only for Fresh, so the caller must
    // not use it otherwise.
    StatsRead ReadReceivedBytes(int64_t& bytes) override {
        int delta = 0;
        AVStats block = {};
        if (!m_player->GetStats(true, &delta, nullptr, &block))
            return delta == -1 ? StatsRead::NotYet : StatsRead::Failed;
        bytes = delta;
        return StatsRead::Fresh;
    }
    // Keeps every text in order, so a test can look for one that has been replaced since. The
    // low-rate count is noted at the first starved text only; 0 stands for "not warned yet", and
    // later warnings leave the noted value alone.
    void ShowSecondName(const CString& text) override {
        names.push_back(text);
        if (text == StarvedText(false) && firstWarningAt == 0)
            firstWarningAt = state.lowRateCount;
    }
    void LogStreamEvent(LPCWSTR) override {}
    // Counted before the outcome is known, so failed attempts count too. ReopenWith adds to the
    // same counter, which lets the tests see the slow tries as further replays.
    bool Replay() override {
        ++replays;
        return m_player->Replay();
    }
    bool ReopenWith(const std::string& url) override {
        ++replays;
        return m_player->OpenLive("cam", url.c_str(), m_pane.Hwnd(), nullptr, true, 1, 0, 0);
    }
    // Answers 1 and -3, two of the results FetchNewPlayAddress gives: an address, and a refusal of
    // no special kind.
    int FetchNewAddress(std::string& url) override {
        url = PlayAddress(m_device.c_str());
        return url.empty() ? -3 : 1;
    }
    int CheckPhoneStream() override { return 1; }
    void HangUpVoiceCall() override {}
    void StopPlayer() override { m_player->Stop(true, true); }
    // The flag is never cleared, so it tells whether the stream has stood by at any time, not
    // whether it does now.
    void StandBy() override {
        standingBy = true;
        m_player->Stop(true, true);
    }

    WatchState state;
    std::vector<CString> names;
    int replays = 0;
    int firstWarningAt = 0;
    bool standingBy = false;

private:
    std::string m_device;
    videotest::TestPane m_pane;
    CAVPlayerVLC* m_player = nullptr;
};

// The panel's two timers, on a message window of their own.
class WatchTimers {
public:
    explicit WatchTimers(std::vector<WatchEntry> entries) : m_entries(std::move(entries)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"WatchTimersTest";
        // The result is ignored on purpose of reuse: the second test case finds the class
        // registered already, and creating the window works either way.
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Set before the timers start, so each tick finds its object. Messages sent during
        // creation arrive with a null pointer and fall through to DefWindowProcW.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetTimer(m_hwnd, kRateTimerId, kTestRateMs, nullptr);
        SetTimer(m_hwnd, kReplayTimerId, kTestReplayMs, nullptr);
        // Still ahead of the first tick, although the timers are running: WM_TIMER is only
        // delivered once this thread pumps messages.
        m_replay.SetStandByRetryMs(kTestStandByMs);
    }
    // Destroying the window ends its timers. The tests declare the WatchTimers after the streams,
    // so it is destroyed first and no tick reaches a stream that is gone.
    ~WatchTimers() { DestroyWindow(m_hwnd); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<WatchTimers*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_TIMER && self) {
            int64_t now = GetTickCount();
            if (wp == kRateTimerId)
                RateTick(self->m_entries, now);
            else if (wp == kReplayTimerId)
                self->m_replay.Tick(self->m_entries, now);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wp, lp);
    }

    std::vector<WatchEntry> m_entries;
    ReplayTicker m_replay;
    HWND m_hwnd = nullptr;
};

// Both cases call this, so InitPlay has to succeed again when LibVLC is already set up. The 5 is
// the number of entries in args and must follow it.
void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

// Looks at the latest text only, so a warning shown after a rate makes this false again. Find has
// to give more than 0: -1 means the unit is absent, 0 that no figure stands before it. A rate of
// zero does not count as playing.
bool ShowsRate(const PlayerStream& s) {
    return !s.names.empty() && s.names.back().Find(L"(kB/s)") > 0 && s.names.back() != RateText(0);
}

}  // namespace

TEST_CASE("watchdog on real streams: a hung camera warns, replays and comes back; a healthy one never replays") {
    EnsureVlc();
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    PlayerStream hung(kHungCamera, 0);
    PlayerStream healthy(kHealthyCamera, 330);
    REQUIRE(hung.Open());
    REQUIRE(healthy.Open());
    // Both pictures have to be moving before the watch begins, or the start-up of a player would
    // be measured as a starved stream.
    REQUIRE(videotest::PumpUntil([&] { return hung.Player()->PaintedFrames() > 5 && healthy.Player()->PaintedFrames() > 5; }));
    OnStreamPlaying(hung.state);
    OnStreamPlaying(healthy.state);
    WatchTimers timers({{&hung.state, &hung}, {&healthy.state, &healthy}});
    // The wait has to pump messages, since the ticks arrive as WM_TIMER on this same thread.
    REQUIRE(videotest::PumpUntil([&] { return ShowsRate(hung) && ShowsRate(healthy); }));
    CHECK(hung.state.lowRateCount == 0);

    REQUIRE(Camera("hang", kHungCamera));
    REQUIRE(videotest::PumpUntil([&] { return hung.firstWarningAt > 0; }));
    // The count noted at the first warning equals the threshold, so the warning came neither an
    // interval early nor late.
    CHECK(hung.firstWarningAt == kWarnAfterIntervals);
    REQUIRE(videotest::PumpUntil([&] { return hung.replays > 0; }, 60000));
    // Searches the whole history, as another text may have replaced this one by now.
    CHECK(std::find(hung.names.begin(), hung.names.end(), ReconnectingText(1)) != hung.names.end());

    REQUIRE(Camera("restart", kHungCamera));
    // The frames painted before the hang are in this count already, so only growth beyond it shows
    // that the picture is back.
    uint32_t painted = hung.Player()->PaintedFrames();
    REQUIRE(videotest::PumpUntil([&] { return hung.Player()->PaintedFrames() > painted + 10; }, 60000));
    REQUIRE(videotest::PumpUntil([&] { return ShowsRate(hung) && hung.state.lowRateCount == 0; }));
    CHECK_FALSE(hung.standingBy);

    // The healthy camera, watched all along, was never replayed. (A short window of a period
    // eight times shorter than the panel's may read below the starved mark now and then; it
    // never lasts long enough to mark the stream.)
    CHECK(healthy.replays == 0);
    CHECK_FALSE(healthy.state.replayNeeded);
    CHECK(std::find(healthy.names.begin(), healthy.names.end(), ReconnectingText(1)) == healthy.names.end());
}

TEST_CASE("watchdog on real streams: a camera down past the attempts stands by and plays when it returns") {
    EnsureVlc();
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    PlayerStream down(kHungCamera, 0);
    REQUIRE(down.Open());
    REQUIRE(videotest::PumpUntil([&] { return down.Player()->PaintedFrames() > 5; }));
    OnStreamPlaying(down.state);
    // Set after OnStreamPlaying and before the timers, so the first tick already works with two
    // attempts.
    down.state.counter.Reset(2);   // two attempts keep the test short; the steps are the same
    WatchTimers timers({{&down.state, &down}});
    REQUIRE(Camera("stop", kHungCamera));
    REQUIRE(videotest::PumpUntil([&] { return down.standingBy; }, 90000));
    // Exactly the two attempts were used when the stream gave up. replayNeeded stays set in
    // standby, and the slow tries go on from there.
    CHECK(down.replays == 2);
    CHECK(down.names.back() == CString(L"视频再连接失败"));
    CHECK(down.state.replayNeeded);
    // Still down at the slow tries: they reopen a new address each period and keep waiting.
    REQUIRE(videotest::PumpUntil([&] { return down.replays >= 3; }, 60000));
    // The test never opens the stream again itself; the picture can only come back through one of
    // the ticker's slow tries.
    REQUIRE(Camera("restart", kHungCamera));
    uint32_t painted = down.Player()->PaintedFrames();
    REQUIRE(videotest::PumpUntil([&] { return down.Player()->PaintedFrames() > painted + 10; }, 60000));
}
