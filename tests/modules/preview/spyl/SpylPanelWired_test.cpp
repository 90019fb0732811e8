// The video browsing panel with what it hosts: the right pane steering the focused window's
// camera through the panel, the grid's mouse PTZ, and the stream watchdog on real streams
// (stand-in cameras hung, stopped and restarted), on real windows under Xvfb.
#include <json/json.h>

#include "modules/preview/SpylPadLayout.h"
#include "modules/preview/StreamWatchdog.h"
#include "tests/modules/preview/spyl/SpylPanelFixture.h"
#include "video/GridIds.h"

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

// Closes every box with OK and keeps what they said.
struct BoxCloser {
    std::vector<CString> seen;
    ModalDriver driver{[this](HWND dlg) {
        if (!dlg)
            return true;
        CString text = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
        if (text.IsEmpty())
            return true;
        seen.push_back(text);
        ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }};
};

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
    ShortWatch() { CSPYLPanel::SetWatchPeriods(250, 275); }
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
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, 30000));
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
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && PanePlaying(t, 1); }, 30000));
    REQUIRE(PumpUntil([&] { return t.Pane(0)->SecondName().Find(L"(kB/s)") > 0; }, 30000));

    REQUIRE(CameraAction("hang", kCam1));
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, spyl::StarvedText(false)); }, 30000));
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

TEST_CASE("the watchdog: a camera that stays down ends with the reconnect failure and its tear-down") {
    ShortWatch periods;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    CHECK(f.Play(cam, nullptr, CMD_WATCH_PLAY, spyl::kParamOpenFlag) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && t.Pane(0)->SecondName().Find(L"(kB/s)") > 0; }, 30000));
    t.Binding(0)->watch.counter.Reset(1);   // the last attempt left; the steps are the same
    int teardowns = apitest::Server().CountRequests("/api/dict/mediaTeardown");
    REQUIRE(CameraAction("stop", kCam1));
    bool failed = PumpUntil([&] { return PaneSays(t, 0, L"视频再连接失败"); }, 90000);
    REQUIRE_MESSAGE(failed, Utf8(t.Pane(0)->SecondName()));
    CHECK(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaTeardown") > teardowns; }, 30000));
    CHECK((t.Binding(0) == nullptr || t.Binding(0)->device == nullptr));
    CHECK(t.Pane(0)->GetAVPlayer() == nullptr);
    REQUIRE(CameraAction("restart", kCam1));
}
