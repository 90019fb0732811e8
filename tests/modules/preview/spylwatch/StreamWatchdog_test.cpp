/*
 * Drives the stream watchdog with scripted byte readings and a clock the tests set by hand, so no
 * test waits for real time. RateTick turns readings into rate texts and, after enough starved
 * ones, sets replayNeeded; ReplayTicker::Tick acts on that mark, spends attempts from the state's
 * counter and puts the window on standby once they are gone. OnStreamPlaying gives the attempts
 * back and OnStreamStopped ends the retries. FakeStream records each call and text in order, which
 * is what most checks compare.
 */
#include "tests/support/Doctest.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>

#include "common/RunLog.h"
#include "modules/preview/StreamWatchdog.h"
#include "tests/api/ApiFixture.h"

using namespace spyl;

namespace {

constexpr int64_t kNotYet = -2;   // a reading: too soon after the last one

// A binding whose readings, answers and calls the test scripts and records.
class FakeStream : public WatchedStream {
public:
    bool HasPlayer() const override { return player; }
    bool HasPane() const override { return pane; }
    bool IsPhone() const override { return phone; }
    std::string DeviceId() const override { return "34020000001320000001"; }
    // Hands out one scripted reading per call. An empty script yields a fresh read of zero bytes,
    // which the watchdog counts as starved, so a test about healthy streams has to script enough
    // readings.
    StatsRead ReadReceivedBytes(int64_t& bytes) override {
        if (readings.empty()) {
            bytes = 0;
            return StatsRead::Fresh;
        }
        int64_t next = readings.front();
        readings.pop_front();
        // Negative entries are outcomes, not byte counts. Both leave a large number in bytes, so
        // code that used it without looking at the result would show a healthy rate and fail the
        // table below.
        if (next < 0) {
            bytes = 123456;   // what a failed read leaves behind
            return next == kNotYet ? StatsRead::NotYet : StatsRead::Failed;
        }
        bytes = next;
        return StatsRead::Fresh;
    }
    void ShowSecondName(const CString& text) override { names.push_back(text); }
    void LogStreamEvent(LPCWSTR event) override { events.push_back(event); }
    bool Replay() override {
        // Recorded before the hook runs, so whatever the hook sets off comes after this entry in
        // calls.
        calls.push_back("replay");
        if (onReplay)
            onReplay();
        return replayOk;
    }
    bool ReopenWith(const std::string& url) override {
        calls.push_back("reopen " + url);
        return true;
    }
    int FetchNewAddress(std::string& url) override {
        calls.push_back("fetch");
        if (onFetch)
            onFetch();
        // The address is filled in even when fetchResult reports a failure, so the tests show that
        // the result decides whether it is used. It is set after the hook, as a real answer would
        // arrive after the messages pumped meanwhile.
        url = fetchedUrl;
        return fetchResult;
    }
    int CheckPhoneStream() override {
        calls.push_back("check");
        return check;
    }
    void HangUpVoiceCall() override { calls.push_back("hangup"); }
    void StopPlayer() override { calls.push_back("stop"); }
    void StandBy() override { calls.push_back("standby"); }

    bool player = true;
    bool pane = true;
    bool phone = false;
    bool replayOk = true;
    int check = 1;
    int fetchResult = 1;
    std::string fetchedUrl = "rtsp://127.0.0.1:9/live/new";
    std::deque<int64_t> readings;     // -1: the read fails; kNotYet: too soon
    std::vector<CString> names;
    std::vector<CString> events;
    std::vector<std::string> calls;
    std::function<void()> onReplay;
    std::function<void()> onFetch;    // what happens while the address is asked for (it pumps)
};

// Reads in binary so the code page bytes and line feeds are compared as written. A file that
// cannot be opened gives an empty string, which then fails the caller's search.
std::string ReadRunLogFile() {
    std::ifstream in("log/appRun.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CString Last(const FakeStream& s) {
    return s.names.empty() ? CString() : s.names.back();
}

}  // namespace

TEST_CASE("watchdog: the replay counter steps at most once a second and runs out after ten") {
    ReplayCounter c;
    CHECK(c.Step(5000) == 0);   // never reset: no attempts
    c.Reset(kReplayAttempts);
    // The first step after a reset counts at once. 5500 is 500 ms later and keeps the count at 1;
    // 6001 is 1001 ms after 5000 and moves it to 2.
    CHECK(c.Step(5000) == 1);
    CHECK(c.Step(5500) == 1);   // within the second: same count
    CHECK(c.Step(6001) == 2);
    int64_t now = 6001;
    int last = 0;
    // Steps 1001 ms apart each use up an attempt, so the count climbs from 3 to the limit and then
    // turns to 0. The bound of 20 ends the loop even if the counter never ran out.
    for (int i = 0; i < 20; ++i) {
        now += 1001;
        int a = c.Step(now);
        if (a == 0)
            break;
        last = a;
    }
    CHECK(last == kReplayAttempts);
    // Waiting longer does not bring attempts back; a spent counter stays at 0.
    CHECK(c.Step(now + 5000) == 0);
}

TEST_CASE("watchdog: rate tick texts, warnings and the replay mark by readings") {
    // Each row feeds its readings one per 2000 ms tick and checks the last text, the starved count
    // and the mark. 4000 bytes over 2 s show as 2.0 kB/s. Up to 5000 bytes a reading counts as
    // starved, while 9000 clears the count. From the third starved reading the warning replaces
    // the rate, and the fifteenth sets the mark.
    struct Row {
        const char* name;
        std::vector<int64_t> readings;
        bool phone;
        bool stopped;
        const wchar_t* lastText;
        int lowRate;
        bool replayNeeded;
    };
    const std::vector<int64_t> fifteenStarved(15, 0);
    std::vector<int64_t> fourteen(14, 4000);
    const Row rows[] = {
        {"healthy stream", {200000, 200000}, false, false, L"100.0(kB/s)", 0, false},
        {"4 KB a tick shows 2.0 kB/s twice", {4000, 4000}, false, false, L"2.0(kB/s)", 2, false},
        {"third starved tick warns", {4000, 4000, 4000}, false, false, L"视频无法正常播放,请检查网络是否正常", 3, false},
        {"phone warning", {0, 0, 0}, true, false, L"视频无法正常播放，可能当前网络差或对方手机网络差", 3, false},
        {"recovery clears the count", {0, 0, 0, 9000}, false, false, L"4.5(kB/s)", 0, false},
        {"exactly 5000 is starved", {5000}, false, false, L"2.5(kB/s)", 1, false},
        {"fourteen starved: not yet marked", fourteen, false, false, L"视频无法正常播放,请检查网络是否正常", 14, false},
        {"fifteenth starved: marked", fifteenStarved, false, false, L"视频无法正常播放,请检查网络是否正常", 15, true},
        {"failed reads count as starved", {-1, -1, -1}, false, false, L"视频无法正常播放,请检查网络是否正常", 3, false},
        {"failed read shows zero rate", {-1}, false, false, L"0.0(kB/s)", 1, false},
        {"stopped and silent: no rate text", {0}, false, true, nullptr, 1, false},
        // A tick bunched behind a modal box showed "0.0(kB/s)" on every healthy stream.
        {"a read too soon shows and counts nothing", {200000, kNotYet}, false, false, L"100.0(kB/s)", 0, false},
        {"too-soon reads never starve", {kNotYet, kNotYet, kNotYet}, false, false, nullptr, 0, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        FakeStream s;
        s.phone = row.phone;
        s.readings.assign(row.readings.begin(), row.readings.end());
        WatchState st;
        OnStreamPlaying(st);
        // Set after OnStreamPlaying, so the ticks see the row's value whatever that call resets.
        st.stopped = row.stopped;
        int64_t now = 0;
        for (size_t i = 0; i < row.readings.size(); ++i)
            RateTick({{&st, &s}}, now += 2000);
        // A null lastText means that no text at all may have been shown, not even an empty one.
        if (row.lastText)
            CHECK(Last(s) == CString(row.lastText));
        else
            CHECK(s.names.empty());
        CHECK(st.lowRateCount == row.lowRate);
        CHECK(st.replayNeeded == row.replayNeeded);
    }
}

TEST_CASE("watchdog: a starved stream is marked once, at its fifteenth interval") {
    FakeStream s;
    // Thirty starved ticks are twice the limit of fifteen. Nothing replays the stream here, so a
    // count that marked again at every fifteenth reading would log a second event.
    s.readings.assign(30, 0);
    WatchState st;
    OnStreamPlaying(st);
    int64_t now = 0;
    for (int i = 0; i < 30; ++i)
        RateTick({{&st, &s}}, now += 2000);
    CHECK(s.events.size() == 1);
    CHECK(s.events[0] == CString(L"零K Replay"));
}

TEST_CASE("watchdog: replay tick attempts, texts and standing by once they are spent") {
    FakeStream s;
    s.replayOk = false;   // the camera stays down
    WatchState st;
    OnStreamPlaying(st);
    int64_t now = 100000;
    ReplayTicker ticker;
    std::vector<CString> attempts;
    for (int i = 0; i < 30; ++i) {
        // Marked again before each tick, standing in for a stream that is still starved after its
        // failed replay. The 2200 ms step is over the counter's one second, so each tick spends a
        // fresh attempt.
        st.replayNeeded = true;
        ticker.Tick({{&st, &s}}, now += 2200);
        attempts.push_back(Last(s));
        if (!s.calls.empty() && s.calls.back() == "standby")
            break;
    }
    // One text per attempt plus that of the tick that found none left and stood by. With ten
    // attempts that makes eleven entries, the last being the failure text.
    REQUIRE(attempts.size() == kReplayAttempts + 1);
    for (int i = 0; i < kReplayAttempts; ++i)
        CHECK(attempts[i] == ReconnectingText(i + 1));
    CHECK(attempts.back() == CString(L"视频再连接失败"));
    CHECK(std::count(s.calls.begin(), s.calls.end(), "replay") == kReplayAttempts);
    // The window keeps its device: it was dropped for good, and a camera that rebooted (away
    // longer than the attempts last) never came back by itself.
    CHECK(st.standingBy);
    CHECK(st.replayNeeded);
    CHECK(st.lowRateCount == 0);
}

TEST_CASE("watchdog: a window standing by tries a new address every slow period until it plays or closes") {
    FakeStream s;
    WatchState st;
    OnStreamPlaying(st);
    ReplayTicker ticker;
    int64_t now = 100000;
    // With no attempts left, the next tick goes straight to standby without a replay. That tick's
    // time starts the slow period.
    st.counter.Reset(0);
    st.replayNeeded = true;
    ticker.Tick({{&st, &s}}, now);
    REQUIRE(s.calls == std::vector<std::string>{"standby"});
    REQUIRE(st.standingBy);

    // Nothing before the slow period is over, however often the timer ticks.
    for (int i = 0; i < 13; ++i)
        ticker.Tick({{&st, &s}}, now + 2200 * (i + 1));
    CHECK(s.calls.size() == 1);
    CHECK(Last(s) == CString(L"视频再连接失败"));

    // A try that gets no address shows the failure again and waits for the next period.
    s.fetchResult = -3;
    ticker.Tick({{&st, &s}}, now += kStandByRetryMs);
    CHECK(s.calls == std::vector<std::string>{"standby", "fetch"});
    CHECK(Last(s) == CString(L"视频再连接失败"));
    // Only 1000 ms after the failed try: a fetch that got no address also starts a new period.
    ticker.Tick({{&st, &s}}, now + 1000);
    CHECK(s.calls.size() == 2);

    // The next one reopens the new address, and says so while it connects.
    s.fetchResult = 1;
    ticker.Tick({{&st, &s}}, now += kStandByRetryMs);
    CHECK(s.calls.back() == "reopen rtsp://127.0.0.1:9/live/new");
    // The number runs on past the prompt attempts. This is the second slow try, so it shows
    // kReplayAttempts + 2, which is 12 when there are ten attempts.
    CHECK(s.names.back() == ReconnectingText(kReplayAttempts + 2));
    // Its stream fails again: it stands by for the next period.
    OnStandByFailed(st);
    CHECK(st.standingBy);
    CHECK(st.replayNeeded);
    // A stream standing by shows no rate or warning over its failure text.
    s.readings.assign(5, 0);
    size_t shown = s.names.size();
    for (int i = 0; i < 5; ++i)
        RateTick({{&st, &s}}, now + 2000 * (i + 1));
    CHECK(s.names.size() == shown);

    // Pictures again: the attempts are back and the standing by ends.
    OnStreamPlaying(st);
    CHECK_FALSE(st.standingBy);
    CHECK(st.counter.Left() == kReplayAttempts);
    CHECK_FALSE(st.replayNeeded);

    // The operator closes a window standing by: no try after.
    st.counter.Reset(0);
    st.replayNeeded = true;
    ticker.Tick({{&st, &s}}, now += 1000);
    REQUIRE(st.standingBy);
    OnStreamStopped(st, true);
    size_t calls = s.calls.size();
    // Ten whole periods later a retry would be long overdue, so an unchanged call count shows that
    // the stop ended the retries.
    ticker.Tick({{&st, &s}}, now += 10 * kStandByRetryMs);
    CHECK(s.calls.size() == calls);
    CHECK_FALSE(st.standingBy);
}

TEST_CASE("watchdog: a window the operator stops while its new address is asked for stays stopped") {
    // The address request pumps messages: the operator's stop of the window can run inside it,
    // and the window lost its device then (reopening it read a device that was gone).
    struct Row {
        const char* name;
        bool phone;
        bool standingBy;
    };
    const Row rows[] = {
        {"a camera standing by", false, true},
        {"a phone in its prompt replay", true, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        FakeStream s;
        s.phone = row.phone;
        s.check = 0;   // the phone's stream is gone: a new address is asked for
        WatchState st;
        OnStreamPlaying(st);
        ReplayTicker ticker;
        int64_t now = 100000;
        st.replayNeeded = true;
        // The standby row needs one tick to enter standby and a full period before its next try is
        // due. The phone row skips this, since its first prompt attempt already asks for an
        // address.
        if (row.standingBy) {
            st.counter.Reset(0);
            ticker.Tick({{&st, &s}}, now);
            REQUIRE(st.standingBy);
            now += kStandByRetryMs;
        }
        // Runs inside FetchNewAddress, which still returns success and a usable address. So the
        // window's changed state is all that can keep the tick from reopening it; state read
        // before the fetch is out of date afterwards.
        s.onFetch = [&] {
            s.player = false;
            OnStreamStopped(st, true);
        };
        ticker.Tick({{&st, &s}}, now);
        // Without this the loop below would also pass if the tick had never asked for an address.
        REQUIRE(std::find(s.calls.begin(), s.calls.end(), "fetch") != s.calls.end());
        for (const std::string& call : s.calls) {
            CAPTURE(call);
            // The recorded entry carries the address after the word, so this tests for the prefix
            // and not for equality.
            CHECK(call.rfind("reopen", 0) != 0);
            CHECK(call != "replay");
        }
    }
}

TEST_CASE("watchdog: the rate is taken over the time since the last read, however late the tick") {
    // Every row must come to 70.0 kB/s. 420000 bytes over 6 s give 70, where a fixed 2 s would
    // give 210. A skipped read leaves its time to the next one: 900 + 3100 = 4000 ms for 280000
    // bytes. The first read has no earlier one to measure from and is taken over 2 s, although its
    // tick comes at 4000 ms.
    struct Row {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> reads;   // (ms since the last tick, bytes)
        const wchar_t* lastText;
    };
    const Row rows[] = {
        {"on time", {{2000, 140000}, {2000, 140000}}, L"70.0(kB/s)"},
        // Behind three message boxes a tick came 6 s after the last read: 212.9 against 70.
        {"a tick 6 s late", {{2000, 140000}, {6000, 420000}}, L"70.0(kB/s)"},
        {"a read skipped as too soon", {{2000, 140000}, {900, kNotYet}, {3100, 280000}}, L"70.0(kB/s)"},
        {"the first read after playing", {{4000, 140000}}, L"70.0(kB/s)"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        FakeStream s;
        WatchState st;
        OnStreamPlaying(st);
        int64_t now = 100000;
        for (const auto& read : row.reads) {
            s.readings.push_back(read.second);
            RateTick({{&st, &s}}, now += read.first);
        }
        CHECK(Last(s) == CString(row.lastText));
    }
}

TEST_CASE("watchdog: the replay tick skips what it must not touch") {
    // The first row is the one that replays. Each of the others differs from it in a single field,
    // so every condition is shown to hold the replay back by itself.
    struct Row {
        const char* name;
        bool player, pane, needed, byUser, running;
        bool replayed;
    };
    const Row rows[] = {
        {"marked", true, true, true, false, false, true},
        {"not marked", true, true, false, false, false, false},
        {"no player", false, true, true, false, false, false},
        {"no pane record", true, false, true, false, false, false},
        {"stopped by the operator", true, true, true, true, false, false},
        {"already replaying", true, true, true, false, true, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        FakeStream s;
        s.player = row.player;
        s.pane = row.pane;
        WatchState st;
        OnStreamPlaying(st);
        // These fields are written after OnStreamPlaying so that the row's values are the ones the
        // tick meets.
        st.replayNeeded = row.needed;
        st.stoppedByUser = row.byUser;
        st.replayRunning = row.running;
        ReplayTicker ticker;
        ticker.Tick({{&st, &s}}, 50000);
        CHECK((std::count(s.calls.begin(), s.calls.end(), "replay") == 1) == row.replayed);
    }
}

TEST_CASE("watchdog: a phone replay reopens with the newly fetched address, never the old one") {
    // The voice call is hung up before the stream is checked. A stream that is gone, or the third
    // attempt whatever the check says, needs a new address; otherwise the old one is replayed,
    // also when the check itself failed. A fetch answering -2 or -3 stops the player, each with
    // its own text.
    struct Row {
        const char* name;
        int check;
        int attemptsBefore;     // earlier attempts this play
        int fetchResult;
        std::vector<std::string> calls;
        const wchar_t* text;
    };
    const Row rows[] = {
        {"stream still there, attempt 1", 1, 0, 1, {"hangup", "check", "replay"}, L"视频重连中_1"},
        {"stream gone: new address", 0, 0, 1, {"hangup", "check", "fetch", "reopen rtsp://127.0.0.1:9/live/new"},
         L"视频重连中_1"},
        {"every third attempt fetches", 1, 2, 1, {"hangup", "check", "fetch", "reopen rtsp://127.0.0.1:9/live/new"},
         L"视频重连中_3"},
        {"check failed, attempt 2", -1, 1, 1, {"hangup", "check", "replay"}, L"视频重连中_2"},
        {"phone offline", 0, 0, -2, {"hangup", "check", "fetch", "stop"}, L"对方手机已离线"},
        {"address failed", 0, 0, -3, {"hangup", "check", "fetch", "stop"}, L"重新获取播放地址失败"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        FakeStream s;
        s.phone = true;
        s.check = row.check;
        s.fetchResult = row.fetchResult;
        WatchState st;
        OnStreamPlaying(st);
        int64_t now = 100000;
        // Steps of 1500 ms are over the counter's one second, so each uses an attempt. With two
        // made before, the tick below makes the third.
        for (int i = 0; i < row.attemptsBefore; ++i)
            st.counter.Step(now += 1500);
        st.replayNeeded = true;
        ReplayTicker ticker;
        ticker.Tick({{&st, &s}}, now += 1500);
        // Comparing the whole list fixes the order and also shows that no replay of the old
        // address slipped in beside a reopen.
        CHECK(s.calls == row.calls);
        CHECK(Last(s) == CString(row.text));
        // The mark is cleared on every path, also where the player was stopped, so the next tick
        // does not start over by itself.
        CHECK_FALSE(st.replayNeeded);
    }
}

TEST_CASE("watchdog: a replay tick arriving inside a running one does nothing") {
    FakeStream a;
    FakeStream b;
    WatchState sa;
    WatchState sb;
    OnStreamPlaying(sa);
    OnStreamPlaying(sb);
    sa.replayNeeded = sb.replayNeeded = true;
    ReplayTicker ticker;
    // The hook and the outer tick share these entries, so the nested tick could reach both streams
    // if it were let in.
    std::vector<WatchEntry> entries = {{&sa, &a}, {&sb, &b}};
    int nestedRuns = 0;
    // The replay pumps messages, and the timer fires again meanwhile.
    a.onReplay = [&] {
        CHECK(ticker.Running());
        // The nested tick comes 100 s later on the clock, so the one-second limit of the counter
        // cannot be what holds it back; the running tick is.
        ticker.Tick(entries, 200000);
        ++nestedRuns;
    };
    ticker.Tick(entries, 100000);
    CHECK(nestedRuns == 1);
    CHECK(a.calls == std::vector<std::string>{"replay"});
    CHECK(b.calls == std::vector<std::string>{"replay"});   // once, by the outer tick
    // The flag has to drop when the outer tick ends, or every later tick would be turned away.
    CHECK_FALSE(ticker.Running());
}

TEST_CASE("watchdog: a quiet playing stream forgets its replay stamp after ten seconds") {
    FakeStream s;
    // Healthy readings throughout, so the stamp is cleared by the passing of time and not by a
    // starved count or a replay.
    s.readings.assign(10, 100000);
    WatchState st;
    OnStreamPlaying(st);
    st.counter.Step(10000);
    REQUIRE(st.counter.StampMs() == 10000);
    RateTick({{&st, &s}}, 15000);
    // 5000 ms after the stamp it is still kept; at exactly 10000 ms, on the tick below, it goes to
    // 0.
    CHECK(st.counter.StampMs() == 10000);
    RateTick({{&st, &s}}, 20000);
    CHECK(st.counter.StampMs() == 0);
}

TEST_CASE("watchdog: phone replays and starved readings reach the run log in its code page") {
    // The check's result picks the wording: stream there, stream gone, or check failed, which also
    // puts an E before the attempt number. All three are a first attempt and end in 1.
    struct Row {
        int check;
        const char* line;
    };
    const Row rows[] = {
        {1, "34020000001320000001 流还存在，手机视频重新连接中_1\n"},
        {0, "34020000001320000001 流不存在，手机视频重新连接中_1\n"},
        {-1, "34020000001320000001 CheckPhoneStreamValid接口执行失败，手机视频重新连接中E_1\n"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.check);
        REQUIRE(OpenRunLog());
        FakeStream s;
        s.phone = true;
        s.check = row.check;
        WatchState st;
        OnStreamPlaying(st);
        st.replayNeeded = true;
        ReplayTicker ticker;
        ticker.Tick({{&st, &s}}, 100000);
        // The expected line is converted from the source's UTF-8 to the log's code page before the
        // byte search; the plain literal would not match its Chinese text.
        CHECK(ReadRunLogFile().find(apitest::Ansi(row.line)) != std::string::npos);
    }
    REQUIRE(OpenRunLog());
    FakeStream s;
    s.readings = {4000};
    WatchState st;
    // 4000 bytes are under the starved limit, so this first reading is logged with count 1 and its
    // byte count.
    RateTick({{&st, &s}}, 100000);
    CHECK(ReadRunLogFile().find(apitest::Ansi("速度小于5，dev = 34020000001320000001,第 1 次, rbytes = 4000\n")) !=
          std::string::npos);
}
