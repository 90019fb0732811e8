// The video browsing panel with what it hosts: the right pane steering the focused window's
// camera through the panel, the grid's mouse PTZ, and the stream watchdog on real streams
// (stand-in cameras hung, stopped and restarted), on real windows under Xvfb.
#include <fstream>
#include <iterator>

#include <json/json.h>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/preview/CSPYLDlgLeft_Equipment.h"
#include "modules/preview/SpylPadLayout.h"
#include "modules/preview/StreamWatchdog.h"
#include "modules/preview/talk/SpylTalkCalls.h"
#include "resources/channelfind_res.h"
#include "resources/preview_res.h"
#include "resources/talk_res.h"
#include "shell/AppWorker.h"
#include "shell/LeftTabPanel.h"
#include "shell/SessionCaches.h"
#include "widgets/plixTabPanel.h"
#include "resources/spylright_res.h"
#include "tests/modules/preview/spyl/SpylPhoneStage.h"
#include "tests/modules/preview/spyl/SpylTreeStage.h"
#include "tests/support/TempDir.h"
#include "tests/video/SippPeer.h"
#include "video/GridIds.h"
#include "video/SipAgent.h"

using namespace widgettest;

namespace {

// The PTZ calls the stand-in received, as "kind device operator/speed".
std::vector<std::string> PtzCalls() {
    std::vector<std::string> out;
    for (const Json::Value& r : apitest::Server().Requests()) {
        std::string path = r["path"].asString();
        if (path.rfind("/api/dict/deviceCtrl", 0) == 0)
            out.push_back(path.substr(20) + " " + r["queryArgs"]["deviceid"].asString() + " " +
                          r["queryArgs"]["operator"].asString() + "/" + r["queryArgs"]["speed"].asString());
    }
    return out;
}

std::string Call(const char* kind, const char* device, const char* operation) {
    return std::string(kind) + " " + device + " " + operation;
}

void PressRelease(SpylPtzPad& pad, int area) {
    POINT p = pad.AreaCentre(area);
    pad.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    pad.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// The grid's mouse PTZ notification for a pane, as the grid sends it to the panel.
void MousePtz(SpylPanelTest& t, int window, int zone) {
    NMGRIDCELL nm = {};
    nm.hdr.hwndFrom = t.p.Grid()->m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(t.p.Grid()->GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(GRID_NM_PTZ);
    nm.view = t.Pane(window);
    nm.value = (63u << 16) | static_cast<unsigned>(zone);
    t.p.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

bool CameraAction(const char* action, const char* device) {
    Json::Value body;
    body["camera"] = std::string("live/") + device;
    body["action"] = action;
    std::string text = Json::writeString(Json::StreamWriterBuilder(), body);
    bool ok = false;
    std::string reply = apitest::Server().Exchange("/standin/camera", &text, &ok);
    return ok && reply.find("\"code\": 1") != std::string::npos;
}

std::string Utf8(const CString& text) {
    char buf[512] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, sizeof(buf) - 1, nullptr, nullptr);
    return buf;
}

bool SecondNameStarts(SpylPanelTest& t, int window, const wchar_t* prefix) {
    return t.Pane(window) && t.Pane(window)->SecondName().Find(prefix) == 0;
}

// Periods of the watchdog shortened for the tests; the panel's and the camera restored after.
struct ShortWatch {
    ShortWatch() { CSPYLPanel::SetWatchPeriods(250, 275, kStandByMs); }
    static constexpr UINT kStandByMs = 4000;
    ~ShortWatch() {
        CSPYLPanel::SetWatchPeriods(spyl::kRateTimerMs, spyl::kReplayTimerMs);
        CameraAction("restart", kCam1);
    }
};

}  // namespace

TEST_CASE("the right pane steers the focused window's camera through the panel; the grid's mouse too") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(t.Right());
    REQUIRE(t.Right()->IsWindowVisible());
    SpylPtzPad& pad = t.Right()->Cloud().Pad();
    REQUIRE(pad.IsWindowVisible());
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    cam.isSupportPtz = 1;
    t.Select(0);
    CHECK(f.Play(cam, nullptr) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    t.Select(0);

    apitest::Server().Reset();
    PressRelease(pad, 1);    // up
    PressRelease(pad, 10);   // zoom in
    PressRelease(pad, 7);    // right
    CHECK(PtzCalls() == std::vector<std::string>{Call("Ptz", kCam1, "1/63"), Call("Ptz", kCam1, "0/0"),
                                                 Call("Zoom", kCam1, "2/63"), Call("Ptz", kCam1, "0/0"),
                                                 Call("Ptz", kCam1, "4/63"), Call("Ptz", kCam1, "0/0")});

    apitest::Server().Reset();
    MousePtz(t, 0, 8);       // the lower zone of the pane: down
    MousePtz(t, 0, 5);       // released: stop
    MousePtz(t, 1, 2);       // an empty pane: nothing
    CHECK(PtzCalls() == std::vector<std::string>{Call("Ptz", kCam1, "2/63"), Call("Ptz", kCam1, "0/0")});

    // The preset goes to the focused window's device; an empty window has none.
    {
        BoxCloser closer;
        PressRelease(pad, spyl::kAreaSetPreset);
        t.Select(1);
        PressRelease(pad, spyl::kAreaSetPreset);
        PressRelease(pad, 1);
        CHECK(closer.seen == std::vector<CString>{L"创建预置点成功", L"当前无预览设备"});
    }
    CHECK(apitest::Server().CountRequests("/device/setPreset") == 1);
    // Letting go of the preset area stops the focused camera; the empty window sends nothing.
    CHECK(PtzCalls() == std::vector<std::string>{Call("Ptz", kCam1, "2/63"), Call("Ptz", kCam1, "0/0"),
                                                 Call("Ptz", kCam1, "0/0")});
    t.Select(0);
    Pump();
    Screenshot("spyl_panel_right_pane");
}

TEST_CASE("the watchdog: a hung camera warns, reconnects and plays again; a healthy one is left alone") {
    ShortWatch periods;
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);
    DeviceInfo hung = Camera(kCam1, L"东街口大门");
    DeviceInfo healthy = Camera(kCam2, L"南后街口");
    t.Select(0);
    // LibVLC players: their statistics can be read at the shortened period.
    CHECK(f.Play(hung, nullptr, CMD_WATCH_PLAY, spyl::kParamOpenFlag) == 0);
    t.Select(1);
    CHECK(f.Play(healthy, nullptr, CMD_WATCH_PLAY, spyl::kParamOpenFlag) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && PanePlaying(t, 1); }, kPlayMs));
    REQUIRE(PumpUntil([&] { return t.Pane(0)->SecondName().Find(L"(kB/s)") > 0; }, kPlayMs));

    REQUIRE(CameraAction("hang", kCam1));
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, spyl::StarvedText(false)); }, kPlayMs));
    bool reconnecting = PumpUntil([&] { return SecondNameStarts(t, 0, L"视频重连中_"); }, 60000);
    REQUIRE_MESSAGE(reconnecting, Utf8(t.Pane(0)->SecondName()));
    REQUIRE(CameraAction("restart", kCam1));
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && t.Binding(0)->watch.lowRateCount == 0; }, 60000));
    REQUIRE(t.Binding(0));
    CHECK(t.Binding(0)->device);
    Screenshot("spyl_panel_watchdog_back");

    // Watched all along, the healthy camera was never counted for a replay.
    REQUIRE(t.Binding(1));
    CHECK(t.Binding(1)->watch.counter.Left() == spyl::kReplayAttempts);
    CHECK_FALSE(t.Binding(1)->watch.replayNeeded);
    CHECK(t.Binding(1)->device);
}

TEST_CASE("the watchdog: a stopped camera is marked for replay at once and plays again when it returns") {
    ShortWatch periods;
    Recorder tree;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    CHECK(f.Play(cam, &tree, CMD_WATCH_PLAY, spyl::kParamOpenFlag) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && t.Pane(0)->SecondName().Find(L"(kB/s)") > 0; },
                      kPlayMs));

    REQUIRE(CameraAction("stop", kCam1));
    // Lost went to the watchdog as a plain hiccup: the replay waited for fifteen starved
    // intervals while the pane said the stream had ended and the tree showed nothing.
    bool sawReconnecting = false;
    bool markedBeforeStarved = false;
    bool replayed = PumpUntil([&] {
        PlayerBinding* b = t.Binding(0);
        if (PaneSays(t, 0, L"重新连接中2"))
            sawReconnecting = true;
        if (b && b->watch.replayNeeded && b->watch.lowRateCount < spyl::kReplayAfterIntervals)
            markedBeforeStarved = true;
        return sawReconnecting && markedBeforeStarved && SecondNameStarts(t, 0, L"视频重连中_");
    }, 60000);
    REQUIRE_MESSAGE(replayed, Utf8(t.Pane(0)->SecondName()));
    CHECK(markedBeforeStarved);
    CHECK(tree.Saw(13));   // the tree's "预览丢包 "
    CHECK(spyl::TreeReflectOf(13).text == CString(L"预览丢包 "));
    CHECK_FALSE(tree.Saw(6));

    REQUIRE(CameraAction("restart", kCam1));
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && t.Binding(0) && t.Binding(0)->watch.counter.Left() ==
                                                                            spyl::kReplayAttempts; }, 60000));
    CHECK(t.Binding(0)->device);
    CHECK(tree.states.back() == 3);
}

namespace {

// The rate a pane shows ("%0.1f(kB/s)"), or -1 while it shows something else.
double RateShown(SpylPanelTest& t, int window) {
    CString text = t.Pane(window)->SecondName();
    int unit = text.Find(L"(kB/s)");
    return unit > 0 ? _wtof(text.Left(unit)) : -1;
}

// The next rate the pane shows after the one it shows now.
double NextRate(SpylPanelTest& t, int window) {
    CString now = t.Pane(window)->SecondName();
    double rate = -1;
    PumpUntil([&] {
        CString text = t.Pane(window)->SecondName();
        if (text == now)
            return false;
        now = text;
        rate = RateShown(t, window);
        return rate >= 0;
    }, 30000);
    return rate;
}

}  // namespace

TEST_CASE("the rate after ticks held up by a modal box or a layout switch stays the stream's own") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    t.Select(0);
    CHECK(f.Play(cam, nullptr) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && RateShown(t, 0) > 0; }, 30000));
    double before = 0;
    for (int i = 0; i < 3; ++i)
        before += NextRate(t, 0) / 3;
    REQUIRE(before > 0);
    MESSAGE("rate before: " << before);
    // A box held the panel's timer for about six seconds: the next read covered three periods
    // and showed three times the rate (212.9 against about 70 kB/s).
    f.panel->KillTimer(TIMER_SPYL_WATCH);
    PumpUntil([] { return false; }, 6000);
    f.panel->SetTimer(TIMER_SPYL_WATCH, spyl::kRateTimerMs, nullptr);
    for (int i = 0; i < 2; ++i) {
        double after = NextRate(t, 0);
        CAPTURE(after);
        CHECK(after <= before * 1.5);
        CHECK(after >= before / 1.5);
    }
    // A layout switch and back, with the pane's stream kept.
    REQUIRE(f.panel->MainView().SendCommand(7, 0, 0, nullptr) == -1);   // nine windows
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);
    for (int i = 0; i < 2; ++i) {
        double after = NextRate(t, 0);
        CAPTURE(after);
        CHECK(after <= before * 1.5);
        CHECK(after >= before / 1.5);
    }
}

TEST_CASE("a camera replaced in its window is stopped, not lost; a pane waiting for its address shows no rate") {
    ShortWatch periods;
    Recorder first, second;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo a = Camera(kCam1, L"东街口大门");
    DeviceInfo b = Camera(kCam2, L"南后街口");
    t.Select(0);
    CHECK(f.Play(a, &first) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    Json::Value fault;
    fault["kind"] = "delay";
    fault["path"] = "/api/dict/mediaPlay";
    fault["seconds"] = 3;
    REQUIRE(apitest::Server().Fault(fault));
    t.Select(0);
    CHECK(f.Play(b, &second) == 0);
    // The replaced camera read "异常停止" in the tree, as if it had failed.
    CHECK(first.Saw(5));
    CHECK_FALSE(first.Saw(6));
    // While the address is awaited the watchdog has no stream to measure: the rate and the
    // network warning came before the stream existed.
    bool quiet = true;
    REQUIRE(PumpUntil([&] {
        if (t.Pane(0)->SecondName().Find(L"(kB/s)") > 0 || PaneSays(t, 0, spyl::StarvedText(false)))
            quiet = quiet && !(f.panel->UrlWaiting() > 0);
        return second.Saw(3);
    }, kPlayMs));
    CHECK(quiet);
}

TEST_CASE("the watchdog: a camera down past the attempts keeps its window and plays again when it returns") {
    ShortWatch periods;
    Recorder tree;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    CHECK(f.Play(cam, &tree, CMD_WATCH_PLAY, spyl::kParamOpenFlag) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && t.Pane(0)->SecondName().Find(L"(kB/s)") > 0; },
                      kPlayMs));
    t.Binding(0)->watch.counter.Reset(1);   // the last attempt left; the steps are the same
    int teardowns = apitest::Server().CountRequests("/api/dict/mediaTeardown");
    REQUIRE(CameraAction("stop", kCam1));
    bool failed = PumpUntil([&] { return PaneSays(t, 0, L"视频再连接失败"); }, 90000);
    REQUIRE_MESSAGE(failed, Utf8(t.Pane(0)->SecondName()));
    CHECK(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaTeardown") > teardowns; },
                    kPlayMs));
    // The window kept its camera: the stream was dropped for good, and the camera never came
    // back by itself once it returned.
    REQUIRE(t.Binding(0));
    CHECK(t.Binding(0)->device);
    CHECK(t.Binding(0)->watch.standingBy);
    CHECK(t.Pane(0)->GetAVPlayer() != nullptr);
    CHECK_FALSE(tree.Saw(5));
    // The slow tries meanwhile ask for a new address and leave the failure text between them.
    int asked = apitest::Server().CountRequests("/api/dict/mediaPlay");
    REQUIRE(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaPlay") > asked; }, 60000));
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"视频再连接失败"); }, 60000));

    REQUIRE(CameraAction("restart", kCam1));
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && t.Binding(0)->watch.counter.Left() == spyl::kReplayAttempts; },
                      90000));
    CHECK_FALSE(t.Binding(0)->watch.standingBy);
    CHECK(tree.states.back() == 3);
}

namespace {

// Stands in for the talk window's call path: keeps the commands it gets and answers a call as a
// connected one, as the real path reports it through the panel's state.
struct RecordingCalls : spyl::TalkCalls {
    RecordingCalls(spyl::TalkState& s, std::function<void()> c) : state(s), changed(std::move(c)) {}
    int PhoneCommand(int command, const spyl::PhonePane& pane) override {
        const DeviceInfo& phone = pane.phone;
        seen->push_back(std::to_string(command) + " " + phone.value);
        if (command == CMD_SPYL_VOICE_CALL) {
            callPlayer = pane.player;
            state.peer = phone.value;
            state.state = 2;
            changed();
        }
        return 0;
    }
    void PlayerReleased(CAVPlayer* player) override {
        if (player == callPlayer)
            seen->push_back("released");
    }
    void EndCall() override {
        seen->push_back("end");
        state = spyl::TalkState{};
        changed();
    }
    static inline std::vector<std::string>* seen = nullptr;
    CAVPlayer* callPlayer = nullptr;
    spyl::TalkState& state;
    std::function<void()> changed;
};

std::unique_ptr<spyl::TalkCalls> MakeRecordingCalls(const spyl::TalkHost& host) {
    return std::make_unique<RecordingCalls>(host.state, host.changed);
}

// A call path put in for one test, taken out at its end; what it is told goes to seen.
struct CallsInstalled {
    explicit CallsInstalled(spyl::TalkCallsFactory factory) {
        RecordingCalls::seen = &seen;
        spyl::SetTalkCallsFactory(factory);
    }
    ~CallsInstalled() {
        spyl::SetTalkCallsFactory(nullptr);
        RecordingCalls::seen = nullptr;
    }
    std::vector<std::string> seen;
};

void Click(SpylPanelTest& t, UINT id) {
    ::SendMessageW(t.Right()->Cloud().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

}  // namespace

TEST_CASE("phone buttons: the panel's talk state on the right pane, refused without a call path") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(t.Right());
    const spyl::TalkState* talk = nullptr;
    CHECK(f.panel->MainView().SendCommand(CMD_SPYL_TALK_STATE, reinterpret_cast<UINT_PTR>(&talk), 0, nullptr) == 0);
    REQUIRE(talk);
    CHECK(talk->peer.empty());
    PlayPhone(f, t);
    CHECK(t.Right()->Cloud().Mode() == spyl::PaneMode::Phone);
    CHECK_FALSE(t.Right()->Cloud().Pad().IsWindowVisible());
    CHECK(Button(t, IDC_SPYL_VOICE) == L"语音呼叫");
    CHECK(Button(t, IDC_SPYL_FLAG) == L"设置标志");
    // A voice module that failed to start, or a failed registration, keeps the pad for the phone.
    for (int failed : {-1, -2}) {
        CAPTURE(failed);
        f.state.voiceState = failed;
        t.Right()->SendMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
        CHECK(t.Right()->Cloud().Mode() == spyl::PaneMode::Ptz);
        CHECK(t.Right()->Cloud().Pad().IsWindowVisible());
        CHECK_FALSE(::IsWindowVisible(::GetDlgItem(t.Right()->Cloud().m_hWnd, IDC_SPYL_VOICE)));
    }
    f.state.voiceState = 0;
    t.Right()->SendMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
    CHECK(t.Right()->Cloud().Mode() == spyl::PaneMode::Phone);
    for (int command : {CMD_SPYL_VOICE_CALL, CMD_SPYL_TEXT_CHAT, CMD_SPYL_MARK, CMD_SPYL_TALK_STORAGE})
        CHECK(f.panel->MainView().SendCommand(command, 0, 0, nullptr) == -1);
    Click(t, IDC_SPYL_VOICE);
    Pump();
    CHECK(Button(t, IDC_SPYL_VOICE) == L"语音呼叫");
    // Hanging up reaches the platform for the focused phone; a camera window has no phone.
    apitest::Server().Reset();
    CHECK(f.panel->MainView().SendCommand(CMD_SPYL_TALK_STOP, 0, 0, nullptr) == 0);
    // The stop of talk storage (nothing sent it) for the focused phone, told either way.
    {
        BoxCloser closer;
        CHECK(f.panel->MainView().SendCommand(CMD_SPYL_TALK_STORAGE_STOP, 0, 0, nullptr) == 0);
        Json::Value refuse;
        refuse["kind"] = "code0";
        refuse["path"] = "/device/stopTalkStorage";
        refuse["message"] = "x";
        refuse["subCode"] = "01";
        REQUIRE(apitest::Server().Fault(refuse));
        CHECK(f.panel->MainView().SendCommand(CMD_SPYL_TALK_STORAGE_STOP, 0, 0, nullptr) == -1);
        CHECK(closer.seen == std::vector<CString>{L"停止存储成功", L"停止存储失败"});
        CHECK(apitest::Server().CountRequests("/device/stopTalkStorage") == 2);
    }
    t.Select(0);
    CHECK(f.panel->MainView().SendCommand(CMD_SPYL_TALK_STOP, 0, 0, nullptr) == -1);
    CHECK(apitest::Server().CountRequests("/api/dict/talkStop") == 1);
    t.Right()->SendMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
    CHECK(t.Right()->Cloud().Mode() == spyl::PaneMode::Ptz);
}

TEST_CASE("phone buttons: a call path gets the focused phone's commands and its state shows") {
    CallsInstalled calls(MakeRecordingCalls);
    std::vector<std::string>& seen = calls.seen;
    {
        Fixture f;
        SpylPanelTest t(*f.panel);
        REQUIRE(t.Right());
        PlayPhone(f, t);
        Click(t, IDC_SPYL_VOICE);
        // The state changed: the panel posts the refresh, and the pane shows the call.
        REQUIRE(PumpUntil([&] { return Button(t, IDC_SPYL_VOICE) == L"语音挂断"; }, 10000));
        Click(t, IDC_SPYL_FLAG);
        Click(t, IDC_SPYL_TEXT_MESSAGE);
        Click(t, IDC_SPYL_MORE);
        Pump();
        Screenshot("spyl_panel_phone_call");
        const std::string p = std::string(" ") + kPhone;
        // The flag button marks (52) and the text button opens the chat (51): they were crossed.
        CHECK(seen == std::vector<std::string>{"50" + p, "52" + p, "51" + p, "57" + p});
        // The pane menu's phone entries (they did nothing) act on the selected phone the same way.
        seen.clear();
        for (UINT id : {IDM_VIDEO_Chat, IDM_VIDEO_Mark, IDM_VIDEO_TalkStore, IDM_VIDEO_Call})
            f.panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        CHECK(seen == std::vector<std::string>{"51" + p, "52" + p, "57" + p, "50" + p});
        // Another phone while the call runs: refused before window 3's stream is touched.
        {
            BoxCloser closer;
            DeviceInfo other = Camera("34020000001370000202", L"巡逻员李明");
            other.deviceType = DeviceInfo::kPhoneType;
            SetCarriedAddress(other, t.Binding(0)->url);
            CHECK(f.Play(other, nullptr, CMD_SPYL_PLAY_WINDOW, 2) == -1);
            CHECK(closer.seen == std::vector<CString>{L"请先关闭语音流"});
            CHECK(t.Binding(2) == nullptr);
        }
        // Stopping the phone's window in the call goes through the call path (it only cut the video).
        t.Select(1);
        CHECK(f.panel->MainView().SendCommand(CMD_WATCH_STOP, 0, 0, nullptr) == 0);
        CHECK(seen.back() == "released");
        // Stopping every window ends the call, and the pane is idle again.
        CHECK(f.panel->MainView().SendCommand(CMD_SPYL_STOP_ALL, 0, 0, nullptr) == 0);
        CHECK(seen.back() == "end");
        REQUIRE(OpenRunLog());
        CHECK(f.panel->MainView().SendCommand(CMD_SPYL_VOICE_CALL, 0, 0, nullptr) == -1);   // no phone focused
        std::ifstream in("log/appRun.log", std::ios::binary);
        std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CHECK(log.find(std::string(WideToAnsi(L"尝试语音对讲操作时，未获取到用户信息\n"))) != std::string::npos);
        CHECK(PanelMessagePool::InUse() == f.recordsBefore);
    }
    CHECK(seen.back() == "end");   // the panel going away ends the call too
}

namespace {

// The call path as the panel tells it of a phone's streams ending; a call it is told is over
// leaves the panel idle, as the real path's reset does.
struct EndingCalls : RecordingCalls {
    using RecordingCalls::RecordingCalls;
    void TalkEnded(CAVPlayer* player) override { Over(player, "talk ended"); }
    void TalkFailed(CAVPlayer* player) override { Over(player, "talk failed"); }
    void PhoneVideoEnded(CAVPlayer* player) override { Over(player, "video ended"); }
    void PlayerReleased(CAVPlayer* player) override { Over(player, "released"); }
    bool CallRunsOn(CAVPlayer* player) const override { return player == callPlayer && !hangingUp; }
    void Over(CAVPlayer* player, const char* what) {
        if (player != callPlayer)
            return;
        seen->push_back(what);
        callPlayer = nullptr;
        state = spyl::TalkState{};
        changed();
    }
    static inline bool hangingUp = false;
};

std::unique_ptr<spyl::TalkCalls> MakeEndingCalls(const spyl::TalkHost& host) {
    return std::make_unique<EndingCalls>(host.state, host.changed);
}

}  // namespace

// The voice line has its own tests of what a lost talk or a phone's hang-up does; these reports
// reach it only through the panel, which sends each end of a phone's stream to the call path.
TEST_CASE("a phone's streams ending reach its call through the panel; the phone's hang-up closes its window") {
    CallsInstalled calls(MakeEndingCalls);
    std::vector<std::string>& seen = calls.seen;
    {
        Fixture f;
        SpylPanelTest t(*f.panel);
        PlayPhone(f, t);
        const std::string url = t.Binding(1)->url;
        enum class Call { Running, HangingUp, Over };   // the call when the report comes
        struct Row {
            int state;
            bool talk;
            Call call;
            const char* told;   // what the call path hears
            bool closes;        // the window stops with "视频已关闭"
        };
        const Row rows[] = {
            {E_AV_State_Lost, true, Call::Running, "talk failed", false},
            {E_AV_State_PlayErr, true, Call::Running, "talk failed", false},
            {E_AV_State_End, true, Call::Running, "talk ended", true},
            {11, true, Call::Running, "talk ended", true},
            {E_AV_State_End, true, Call::HangingUp, "talk ended", false},
            {E_AV_State_End, true, Call::Over, "", false},   // the end of a hang-up already done
            {E_AV_State_Stop, false, Call::Running, "video ended", false},
            {E_AV_State_End, false, Call::Running, "video ended", false},
        };
        for (const Row& row : rows) {
            CAPTURE(row.state);
            CAPTURE(row.talk);
            CAPTURE(static_cast<int>(row.call));
            // The phone plays afresh in window 2, in a call.
            t.Select(1);
            if (t.Binding(1) && t.Binding(1)->playing)
                REQUIRE(f.panel->MainView().SendCommand(CMD_WATCH_STOP, 0, 0, nullptr) == 0);
            DeviceInfo phone = Camera(kPhone, L"巡逻员王强");
            phone.deviceType = DeviceInfo::kPhoneType;
            SetCarriedAddress(phone, url);
            REQUIRE(f.Play(phone, nullptr, CMD_SPYL_PLAY_WINDOW, 1) == 0);
            REQUIRE(PumpUntil([&] { return PanePlaying(t, 1); }, kPlayMs));
            REQUIRE(f.panel->MainView().SendCommand(CMD_SPYL_VOICE_CALL, 0, 0, nullptr) == 0);
            if (row.call == Call::Over)
                t.Report(1, E_AV_State_Stop, true);   // the operator's hang-up, done
            seen.clear();
            EndingCalls::hangingUp = row.call == Call::HangingUp;
            t.Report(1, row.state, row.talk);
            EndingCalls::hangingUp = false;
            CHECK(seen == (*row.told ? std::vector<std::string>{row.told} : std::vector<std::string>{}));
            REQUIRE(t.Binding(1));
            CHECK(t.Binding(1)->playing != row.closes);
            if (row.closes)
                CHECK(PaneSays(t, 1, L"视频已关闭"));
        }
        CHECK(f.panel->MainView().SendCommand(CMD_SPYL_STOP_ALL, 0, 0, nullptr) == 0);
        CHECK(PanelMessagePool::InUse() == f.recordsBefore);
    }
}

namespace {

int ClientHeight(CWnd* window) {
    CRect r;
    window->GetClientRect(&r);
    return window->IsWindowVisible() ? r.Height() : 0;
}

// The stand-in's last call of the phone, or null.
Json::Value CallOf(const char* phone) {
    Json::Value last, log = VoiceLog();
    for (const Json::Value& call : log["calls"])
        if (call["phone"].asString() == phone)
            last = call;
    return last;
}

bool SawTalkMessage(const std::string& utf8) {
    Json::Value log = VoiceLog();
    for (const Json::Value& entry : log["log"])
        if (entry["kind"].asString() == "message" && entry["body"].asString().find(utf8) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST_CASE("a phone call from the right pane: answered, audio both ways, a chat line out, hung up") {
    VoiceReady voice;
    TempDir dir;
    RegisterSpylTalk();
    {
        Fixture f([&](Fixture& x) {
            x.state.voiceState = 1;
            x.state.voice.account = kVoiceAccount;
            x.state.programFolder = dir.Path() + L"\\";
        });
        SpylPanelTest t(*f.panel);
        REQUIRE(t.Right());
        REQUIRE(t.Bottom());
        CHECK(ClientHeight(t.Bottom()) == 0);   // the chat is folded until a call opens it
        PlayPhone(f, t);
        auto* player = dynamic_cast<CAVPlayerPLIX*>(t.Binding(1)->player);
        REQUIRE(player);   // with voice ready a phone plays on the closed library

        // The call: talk start at the platform, the phone's INVITE answered by this window's player.
        Click(t, IDC_SPYL_VOICE);
        REQUIRE(PumpUntil([&] { return Button(t, IDC_SPYL_VOICE) == L"语音挂断"; }, kPlayMs));
        CHECK(apitest::Server().CountRequests("/api/dict/talkStart") == 1);
        REQUIRE(PumpUntil([&] { return player->IsPlaying(false); }, 20000));
        uint32_t sent = 0, received = 0;
        REQUIRE(PumpUntil([&] { return player->TalkCounters(&sent, &received) && sent >= 25 && received >= 25; }, 20000));
        bool reached = PumpUntil([&] { return CallOf(kPhone)["received"].asInt() >= 25; }, 20000);
        REQUIRE_MESSAGE(reached, Json::FastWriter().write(VoiceLog()));
        CHECK(CallOf(kPhone)["state"].asString() == "up");

        // A text from the phone while the chat is folded: the pane's text button blinks.
        const spyl::TalkState* talk = nullptr;
        REQUIRE(f.panel->MainView().SendCommand(CMD_SPYL_TALK_STATE, reinterpret_cast<UINT_PTR>(&talk), 0, nullptr) == 0);
        std::string phoneText = Utf8(L"收到，马上到");
        REQUIRE(static_cast<bool>(player->OnTalkMessage));
        player->OnTalkMessage(player, false, &phoneText[0]);   // as the voice agent's thread reports it
        REQUIRE(PumpUntil([&] { return talk->messageWaiting; }, 10000));

        // The chat of the call opens in the bottom view with the phone's text; a line goes to the
        // phone as a talk message.
        Click(t, IDC_SPYL_TEXT_MESSAGE);
        REQUIRE(PumpUntil([&] { return ClientHeight(t.Bottom()) > 50; }, 10000));
        CHECK_FALSE(talk->messageWaiting);
        HWND chat = t.Bottom()->m_hWnd;
        CHECK(WindowText(::GetDlgItem(chat, IDC_TALK_HISTORY)).Find(L"收到，马上到") >= 0);
        ::SetDlgItemTextW(chat, IDC_TALK_INPUT, L"请到东门集合");
        ::SendMessageW(chat, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        CHECK(WindowText(::GetDlgItem(chat, IDC_TALK_HISTORY)).Find(L"请到东门集合") >= 0);
        CHECK(WindowText(::GetDlgItem(chat, IDC_TALK_INPUT)).IsEmpty());
        bool out = PumpUntil([&] { return SawTalkMessage(Utf8(L"请到东门集合")); }, 20000);
        REQUIRE_MESSAGE(out, Json::FastWriter().write(VoiceLog()["log"]));
        // With the camera's window selected the line still goes to the phone whose conversation
        // the chat shows (it went over the selected window and, on a camera, nowhere).
        t.Select(0);
        ::SetDlgItemTextW(chat, IDC_TALK_INPUT, L"东门见");
        ::SendMessageW(chat, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        CHECK(WindowText(::GetDlgItem(chat, IDC_TALK_INPUT)).IsEmpty());
        out = PumpUntil([&] { return SawTalkMessage(Utf8(L"东门见")); }, 20000);
        REQUIRE_MESSAGE(out, Json::FastWriter().write(VoiceLog()["log"]));
        t.Select(1);
        Screenshot("spyl_panel_voice_call");

        // Hang-up: talk stop at the platform, the call ends at the phone, the pane offers a call again.
        Click(t, IDC_SPYL_VOICE);
        REQUIRE(PumpUntil([&] { return Button(t, IDC_SPYL_VOICE) == L"语音呼叫"; }, kPlayMs));
        REQUIRE(PumpUntil([&] { return CallOf(kPhone)["state"].asString() == "ended"; }, 20000));
        CHECK(apitest::Server().CountRequests("/api/dict/talkStop") == 2);   // before the call, and this
        CHECK_FALSE(player->IsPlaying(false));
        CHECK(CAVPlayerPLIX::Agent()->Calls().empty());

        // Another call, from the pane menu's 语音呼叫 (it did nothing), then a camera played into
        // the phone's window: the call ends at the platform and the phone as a hang-up would.
        f.panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_VIDEO_Call, 0), 0);
        REQUIRE(PumpUntil([&] { return Button(t, IDC_SPYL_VOICE) == L"语音挂断"; }, kPlayMs));
        REQUIRE(PumpUntil([&] { return CallOf(kPhone)["state"].asString() == "up"; }, 20000));
        int stops = apitest::Server().CountRequests("/api/dict/talkStop");
        DeviceInfo camera = Camera(kCam1, L"东街口大门");
        SetCarriedAddress(camera, t.Binding(0)->url);
        REQUIRE(f.Play(camera, nullptr, CMD_SPYL_PLAY_WINDOW, 1) == 0);
        CHECK(apitest::Server().CountRequests("/api/dict/talkStop") == stops + 1);
        REQUIRE(PumpUntil([&] { return CallOf(kPhone)["state"].asString() == "ended"; }, 20000));
        CHECK(CAVPlayerPLIX::Agent()->Calls().empty());
    }
    spyl::SetTalkCallsFactory(nullptr);
}

namespace {

struct FindById {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK MatchId(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindById*>(p);
    if (::GetDlgCtrlID(w) != f->id)
        return TRUE;
    f->found = w;
    return FALSE;
}

HWND DescendantWithId(HWND root, int id) {
    FindById find{id};
    ::EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

}  // namespace


TEST_CASE("a double click on a channel search result plays the camera in video browsing") {
    TreeSession session;
    {
        Fixture f([&](Fixture& x) { session.Load(x); });
        SpylPanelTest t(*f.panel);
        HWND list = DescendantWithId(f.panel->m_hWnd, IDC_CF_LIST);
        REQUIRE(list);
        HWND page = ::GetParent(list);
        ::SendMessageW(page, MSG_TAB_SELECTED, 0, 0);
        ::SetDlgItemTextW(page, IDC_CF_KEYWORD, L"东街口大门");
        ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_CF_SEARCH, BN_CLICKED), 0);
        REQUIRE(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1);

        RECT row = {LVIR_BOUNDS};
        REQUIRE(::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
        LPARAM at = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(list, WM_LBUTTONUP, 0, at);
        ::SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageW(list, WM_LBUTTONUP, 0, at);
        // The device goes through the application's active device node to the device page,
        // which plays it as its own tree's double click would.
        REQUIRE(PumpUntil([&] { return t.Binding(0) && t.Binding(0)->device && PanePlaying(t, 0); },
                          kPlayMs));
        CHECK(t.Binding(0)->device->value == kCam1);
    }
}


TEST_CASE("a camera dragged from the device tree onto window 3 plays in window 3") {
    ::OleInitialize(nullptr);   // before the grid registers its panes as drop targets
    TreeSession session;
    {
        Fixture f([&](Fixture& x) { session.Load(x); });
        SpylPanelTest t(*f.panel);
        REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows
        t.Select(0);
        CSPYLDlgLeft_Equipment* page = EquipmentPage(f.panel->m_hWnd);
        REQUIRE(page);
        HWND treeWnd = page->Tree().m_hWnd;
        REQUIRE(PumpUntil([&] { return page->FindDeviceItem(kCam2) != nullptr; }, 20000));
        page->Tree().SelectItem(page->FindDeviceItem(kCam2));
        Pump();
        // A real OLE drag: the tree starts it, Wine's drag loop sees no button held and drops
        // where the cursor is, on window 3.
        CRect pane;
        t.Pane(3)->GetWindowRect(&pane);
        ::SetCursorPos(pane.CenterPoint().x, pane.CenterPoint().y);
        NMTREEVIEWW nm{};
        nm.hdr = {treeWnd, static_cast<UINT_PTR>(IDC_SPYL_TREE), static_cast<UINT>(TVN_BEGINDRAGW)};
        nm.itemNew.hItem = page->Tree().GetSelectedItem();
        // The tree's drag-done notice was ignored: the drop selected the window and nothing played.
        int asked = apitest::Server().CountRequests("/api/dict/mediaPlay");
        ::SendMessageW(::GetParent(treeWnd), WM_NOTIFY, IDC_SPYL_TREE, reinterpret_cast<LPARAM>(&nm));
        REQUIRE(PumpUntil([&] { return t.Binding(3) && t.Binding(3)->device && PanePlaying(t, 3); },
                          kPlayMs));
        CHECK(t.Binding(3)->device->value == kCam2);
        CHECK(apitest::Server().CountRequests("/api/dict/mediaPlay") == asked + 1);
        CHECK(t.Binding(0) == nullptr);
        Screenshot("spyl_panel_tree_drag");
        // The tree menu's business group entry (it had none) waits for the session's groups.
        BoxCloser closer;
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDM_TREE_BUSINESS_GROUP, 0), 0);
        CHECK(closer.seen == std::vector<CString>{L"业务分组获取中，请稍候再试！"});
    }
}

namespace {

// The tree's pixels as the screen shows them.
std::vector<uint32_t> TreePixels(HWND tree) {
    CRect r;
    ::GetClientRect(tree, &r);
    HDC screen = ::GetDC(tree);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.Width(), -r.Height(), 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, r.Width(), r.Height(), screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + r.Width() * r.Height());
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(dib);
    ::ReleaseDC(tree, screen);
    return pixels;
}

}  // namespace

TEST_CASE("the device tree with a very long name selected draws every row as a full repaint does") {
    TreeSession session;
    {
        Json::Value rename;
        rename["deviceNum"] = kCam2;
        rename["newName"] = Utf8(CString(L"南后街口") + CString(L'长', 120));
        Fixture f([&](Fixture& x) {
            REQUIRE(apitest::Server().OperatorCall("/district/renameDevice", rename)["code"].asInt() == 1);
            session.Load(x);
        });
        CSPYLDlgLeft_Equipment* page = EquipmentPage(f.panel->m_hWnd);
        REQUIRE(page);
        HWND treeWnd = page->Tree().m_hWnd;
        REQUIRE(PumpUntil([&] { return page->FindDeviceItem(kCam2) != nullptr; }, 20000));
        HTREEITEM item = page->FindDeviceItem(kCam2);
        // As the search does: select the long name and bring it into view.
        page->Tree().SelectItem(item);
        page->Tree().EnsureVisible(item);
        ::UpdateWindow(treeWnd);
        Pump();
        std::vector<uint32_t> shown = TreePixels(treeWnd);
        ::InvalidateRect(treeWnd, nullptr, TRUE);
        ::UpdateWindow(treeWnd);
        Pump();
        // The control scrolled sideways by moving old pixels beside rows painted unscrolled:
        // rows were blank, cut or overlapping until repainted.
        CHECK(::GetScrollPos(treeWnd, SB_HORZ) == 0);
        CHECK(shown == TreePixels(treeWnd));
        Screenshot("spyl_panel_tree_long_name");
    }
}

// The tree showed a camera's new name within its refresh; the window playing it kept the old one.
TEST_CASE("a camera renamed at the platform: its window takes the new name, from a merged change or a reload") {
    TreeSession session;
    Fixture f([&](Fixture& x) { session.Load(x); });
    SpylPanelTest t(*f.panel);
    REQUIRE(f.Play(Camera(kCam1, L"东街口大门"), nullptr) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    struct Row {
        bool merged;   // else the session's whole tree loaded again
        const wchar_t* name;
    };
    for (Row row : {Row{true, L"东街口大门北侧"}, Row{false, L"东街口南门"}}) {
        CAPTURE(row.merged);
        Json::Value rename;
        rename["deviceNum"] = kCam1;
        rename["newName"] = Utf8(CString(row.name));
        REQUIRE(apitest::Server().OperatorCall("/district/renameDevice", rename)["code"].asInt() == 1);
        if (row.merged) {
            // As the change poll merges a rename it found.
            DeviceInfo renamed;
            REQUIRE(session.caches->FindDevice(kCam1, renamed));
            renamed.name = WideToAnsi(row.name);
            DeviceChanges changes;
            changes.devices.push_back(renamed);
            REQUIRE(session.caches->MergeDeviceChanges(changes) == 1);
        } else {
            session.caches->RefreshDeviceTree(nullptr);
        }
        REQUIRE(PumpUntil([&] { return t.Pane(0)->FirstName() == row.name; }, 20000));
        CHECK(t.Binding(0)->device->name == std::string(WideToAnsi(row.name)));
        CHECK(PanePlaying(t, 0));
    }
    Screenshot("spyl_panel_renamed_camera");
}
