// The alarm pop-up on real windows against the stand-in: polling, what it shows and when, the
// forced logout.
#include "tests/support/Doctest.h"

#include <fstream>
#include <sstream>
#include <string>

#include <json/json.h>

#include "api/ApiGlobals.h"
#include "platform/Path.h"
#include "shell/CAlarmNtcDlg.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionCaches.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/StandIn.h"
#include "resources/frame_res.h"
#include "resources/widgets_res.h"

using namespace dialogtest;

namespace {

constexpr const char* kPollPath = "/alarm/getAlarm";

Json::Value Feed() {
    std::ifstream in(testsupport::SourceDir() + "/tests/data/shell/alarm_feed.json");
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    REQUIRE(Json::parseFromStream(builder, in, &v, &errors));
    return v;
}

bool SetState(const testsupport::StandIn& server, const Json::Value& state) {
    std::string body = Json::writeString(Json::StreamWriterBuilder(), state);
    bool ok = false;
    server.Exchange("/__standin/state", &body, &ok);
    return ok;
}

// Adds a step's alarms to the stand-in's feed.
void Grow(const testsupport::StandIn& server, Json::Value& fed, const Json::Value& alarms) {
    for (const Json::Value& a : alarms) fed.append(a);
    Json::Value state;
    state["alarmFeed"] = fed;
    REQUIRE(SetState(server, state));
}

// The startTime of every poll the stand-in received, in order.
std::vector<std::string> PollStarts(const testsupport::StandIn& server) {
    std::vector<std::string> out;
    for (const Json::Value& r : server.Requests())
        if (r["path"].asString() == kPollPath) out.push_back(r["json"]["startTime"].asString());
    return out;
}

// The notice pop-up with a session of the stand-in's operator, polling fast.
struct NoticeFixture {
    testsupport::StandIn& server = apitest::FreshServer();
    Json::Value feed = Feed();
    Json::Value fed{Json::arrayValue};
    CLumarisApp app;
    CWnd owner;
    HWND frame = nullptr;
    CAlarmNtcDlg notice;

    explicit NoticeFixture(bool loadSubscriptions = true) {
        widgettest::EnsureSkin();
        REQUIRE(apitest::LoginOperator());
        Json::Value state;
        state["alarmFeed"] = Json::Value(Json::arrayValue);
        state["alarmOrder"] = "";
        state["subscriptions"] = feed["subscriptions"];
        REQUIRE(SetState(server, state));
        app.State().loginTime = feed["loginTime"].asString();
        app.State().loginTickMs = 0;
        if (loadSubscriptions) {
            REQUIRE(app.Caches().LoadSubscriptions() == 1);
            REQUIRE(apitest::WaitUntil([&] { return app.Caches().IsSubscriptionLoaded(); }));
        }
        REQUIRE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        frame = static_cast<HWND>(apitest::CreateSinkWindow());
        apitest::SinkMessages().clear();
        notice.SetFrameWnd(frame);
        REQUIRE(notice.Create(&owner));
        AlarmNoticeTiming timing;
        timing.pollMs = 150;
        timing.staleMs = 1500;
        timing.graceMs = 0;
        notice.SetTiming(timing);
    }
    ~NoticeFixture() {
        if (::IsWindow(notice.m_hWnd)) notice.DestroyWindow();
        if (::IsWindow(owner.m_hWnd)) owner.DestroyWindow();
        ResumePlatformTraffic();   // a forced logout ended it for the process
    }
    void Grow(const char* step) { ::Grow(server, fed, feed["steps"][step]); }
    int Polls() const { return server.CountRequests(kPollPath); }
    // Waits until the stand-in has answered n more polls.
    bool PollsPass(int n) {
        int target = Polls() + n;
        return apitest::WaitUntil([&] { return Polls() >= target; });
    }
    bool FrameToldOfLogout() const {
        for (const auto& m : apitest::SinkMessages())
            if (m.message == MSG_FORCED_LOGOUT) return true;
        return false;
    }
};

}  // namespace

TEST_CASE("alarm pop-up: a subscribed alarm shows once at the bottom right; the next poll starts at it") {
    NoticeFixture f;
    REQUIRE(f.PollsPass(2));
    CHECK(f.notice.ShownCount() == 0);
    CHECK(PollStarts(f.server).front() == "2030-01-01 08:00:00");   // from the login time
    CHECK_FALSE(f.notice.IsWindowVisible());

    f.Grow("first");
    REQUIRE(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9001; }));
    CHECK(f.notice.IsWindowVisible());
    CHECK(Text(f.notice.m_hWnd, IDC_ALARM_NUMBER) == L"9001");
    CHECK(Text(f.notice.m_hWnd, IDC_ALARM_DEVICE) == L"东街口大门");
    CHECK(Text(f.notice.m_hWnd, IDC_ALARM_TIME) == L"2030-01-01 08:00:05");
    CHECK(Text(f.notice.m_hWnd, IDC_ALARM_CONTENT) == L"东街口大门 设备报警");
    CRect work, rect;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    f.notice.GetWindowRect(&rect);
    CHECK(rect.BottomRight() == work.BottomRight());
    CHECK((f.notice.GetExStyle() & WS_EX_TOPMOST) != 0);
    widgettest::Screenshot("alarm_popup");

    REQUIRE(f.PollsPass(3));
    CHECK(PollStarts(f.server).back() == "2030-01-01 08:00:05");
    CHECK(f.notice.ShownCount() == 1);                          // never shown twice

    // A second alarm in the same second comes with the next polls and is shown as well.
    f.Grow("same second");
    REQUIRE(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9002; }));
    CHECK(Text(f.notice.m_hWnd, IDC_ALARM_DEVICE) == L"未知设备");   // no name, no tree
    CHECK(f.notice.ShownCount() == 2);

    // Neither an unsubscribed device nor an alarm whose method the device is not subscribed for.
    f.Grow("unsubscribed");
    REQUIRE(apitest::WaitUntil([&] { return f.notice.SinceTime() == "2030-01-01 08:00:06"; }));
    REQUIRE(f.PollsPass(2));
    CHECK(f.notice.ShownCount() == 2);

    // A reply oldest first: the since-time still moves to the newest alarm.
    Json::Value order;
    order["alarmOrder"] = "oldest";
    REQUIRE(SetState(f.server, order));
    f.Grow("oldest first");
    REQUIRE(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9005; }));
    REQUIRE(f.PollsPass(2));
    CHECK(f.notice.SinceTime() == "2030-01-01 08:00:09");
    CHECK(PollStarts(f.server).back() == "2030-01-01 08:00:09");
    CHECK(f.notice.ShownCount() == 3);
}

TEST_CASE("alarm pop-up: alarms that come before the subscriptions are held, not dropped") {
    // They used to fail the subscription test while the since-time moved past them.
    NoticeFixture f(false);
    Json::Value hold;
    hold["kind"] = "hang";
    hold["path"] = "/subscription/getSubscription";
    REQUIRE(f.server.Fault(hold));
    REQUIRE(f.app.Caches().LoadSubscriptions() == 1);
    f.Grow("first");
    REQUIRE(f.PollsPass(3));
    CHECK(f.notice.ShownCount() == 0);
    CHECK(f.notice.SinceTime() == "2030-01-01 08:00:00");
    REQUIRE(f.server.Release());                                // the load fails and is tried again
    REQUIRE(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9001; }));
}

TEST_CASE("alarm pop-up: a stalled poll does not stop polling") {
    // A poll that never completed used to leave the idle flag clear for good.
    NoticeFixture f;
    Json::Value hang;
    hang["kind"] = "hang";
    hang["path"] = kPollPath;
    REQUIRE(f.server.Fault(hang));
    REQUIRE(f.PollsPass(1));                                    // the held one
    REQUIRE(f.PollsPass(2));                                    // given up on, then polling again
    f.Grow("first");
    CHECK(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9001; }));
    REQUIRE(f.server.Release());
}

TEST_CASE("alarm pop-up: forced logouts end the session, a login elsewhere within the grace does not") {
    struct Row {
        const char* subCode;
        unsigned long long graceMs;
        const wchar_t* notice;      // null: ignored, polling goes on
    };
    const Row rows[] = {
        {"-2", 3600000, nullptr},
        {"-7", 0, nullptr},
        {"-2", 0, L"此账户在其它终端登录，您已被强制退出！"},
        {"-5", 3600000, L"此用户已被禁用，请使用其它用户重新登录"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.subCode);
        CAPTURE(row.graceMs);
        NoticeFixture f;
        f.app.State().loginTickMs = ::GetTickCount64();
        AlarmNoticeTiming timing;
        timing.pollMs = 150;
        timing.graceMs = row.graceMs;
        f.notice.SetTiming(timing);
        Json::Value fault;
        fault["kind"] = "code0";
        fault["path"] = kPollPath;
        fault["subCode"] = row.subCode;
        fault["message"] = "forced";
        REQUIRE(f.server.Fault(fault));
        if (!row.notice) {
            REQUIRE(f.PollsPass(3));
            CHECK_FALSE(f.notice.PollingStopped());
            CHECK_FALSE(f.FrameToldOfLogout());
            CHECK_FALSE(PlatformTrafficEnded());
            continue;
        }
        CString seen;
        Script answer({[&](HWND box) {
            if (!::GetDlgItem(box, IDC_MSG_TEXT)) return false;
            seen = Text(box, IDC_MSG_TEXT);
            widgettest::Screenshot("alarm_forced_logout");
            PostClick(box, IDOK);
            return true;
        }});
        REQUIRE(apitest::WaitUntil([&] { return f.FrameToldOfLogout(); }));
        CHECK(seen == row.notice);
        CHECK(f.notice.PollingStopped());
        // Ended where the answer was read, before the UI thread got to it (a download starting
        // meanwhile sent its first request after the platform's answer). This frame is a sink:
        // the frame's own ending of the traffic never comes.
        CHECK(PlatformTrafficEnded());
    }
}

TEST_CASE("alarm pop-up: a restarted platform that no longer knows the token logs the operator out") {
    NoticeFixture f;
    REQUIRE(f.PollsPass(1));
    testsupport::StandIn restarted;
    REQUIRE(restarted.Running());
    g_apiBaseUrl = restarted.BaseUrl();
    CString seen;
    Script answer({[&](HWND box) {
        if (!::GetDlgItem(box, IDC_MSG_TEXT)) return false;
        seen = Text(box, IDC_MSG_TEXT);
        PostClick(box, IDOK);
        return true;
    }});
    REQUIRE(apitest::WaitUntil([&] { return f.FrameToldOfLogout(); }));
    CHECK(seen == L"此账户在其它终端登录，您已被强制退出！");
    CHECK(f.notice.PollingStopped());
    CHECK(restarted.CountRequests(kPollPath) == 1);
    g_apiBaseUrl = f.server.BaseUrl();
}

TEST_CASE("alarm pop-up: its level's sound; it hides after its time, never under the pointer") {
    NoticeFixture f;
    const CString wav = platform::DosPath((testsupport::SourceDir() + "/tests/data/shell/alarm_level2.wav").c_str());
    f.app.State().settings.sounds[0].priority = 2;
    f.app.State().settings.sounds[0].path = wav;
    f.app.State().settings.soundCount = 1;
    AlarmNoticeTiming timing;
    timing.pollMs = 150;
    timing.staleMs = 1500;
    timing.graceMs = 0;
    timing.hideMs = 200;
    f.notice.SetTiming(timing);

    // Level 2 plays the operator's file; the pop-up goes by itself.
    f.Grow("first");
    REQUIRE(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9001; }));
    CHECK(f.notice.LastSound() == wav);
    CHECK(apitest::WaitUntil([&] { return !f.notice.IsWindowVisible(); }));

    // Level 0 stops the sound. While the pointer rests on the pop-up the hide tick leaves it
    // open; leaving it starts the shorter wait.
    timing.hideMs = 600000;
    timing.leaveHideMs = 200;
    f.notice.SetTiming(timing);
    f.Grow("same second");
    REQUIRE(apitest::WaitUntil([&] { return f.notice.ShownAlarmId() == 9002 && f.notice.IsWindowVisible(); }));
    CHECK(f.notice.LastSound().IsEmpty());
    f.notice.SendMessage(WM_MOUSEHOVER, 0, 0);
    f.notice.SendMessage(WM_TIMER, kTimerAlarmHide, 0);
    REQUIRE(f.PollsPass(2));
    CHECK(f.notice.IsWindowVisible());
    f.notice.SendMessage(WM_MOUSELEAVE, 0, 0);
    CHECK(apitest::WaitUntil([&] { return !f.notice.IsWindowVisible(); }));
}

TEST_CASE("alarm pop-up: 查看更多 asks the frame for the alarm module's bar position") {
    NoticeFixture f;
    Click(f.notice.m_hWnd, IDC_ALARM_MORE);
    int position = -1;
    REQUIRE(apitest::WaitUntil([&] {
        for (const auto& m : apitest::SinkMessages())
            if (m.message == MSG_SELECT_BAR_POSITION) position = (int)m.wParam;
        return position != -1;
    }));
    CHECK(position == 2);
}
