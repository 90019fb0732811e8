// The video browsing panel on real windows under Xvfb, against the stand-in platform and its
// RTSP cameras: plays, stale address answers, stop, hiding, a full player pool.
#include "modules/preview/CSPYLPanel.h"

#include <memory>

#include "api/Records_Device.h"
#include "common/TextConvert.h"
#include "modules/preview/SPYLWndMain.h"
#include "modules/preview/SpylIds.h"
#include "resources/widgets_res.h"
#include "shell/MainFrameHost.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"
#include "tests/api/ApiFixture.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayer.h"
#include "video/CAVPlayerPLIX.h"
#include "video/CAVPlayerVLC.h"
#include "video/plixVideoView.h"

using namespace widgettest;

constexpr const char* kCam1 = "34020000001320000001";
constexpr const char* kCam2 = "34020000001320000004";

// Reaches the panel's insides the way its own handlers do.
class SpylPanelTest {
public:
    explicit SpylPanelTest(CSPYLPanel& panel) : p(panel) {}
    plixVideoView* Pane(int window) { return p.PaneOfWindow(window); }
    PlayerBinding* Binding(int window) { return p.m_bindings.OfPane(Pane(window)); }
    void Select(int window) {
        CGridCell* cell = p.m_grid->FindCellByView(Pane(window));
        REQUIRE(cell);
        p.m_grid->SetFocusCell(cell->row, cell->column);
    }
    CSPYLPanel& p;
};

namespace {

class Recorder : public viewMsgCB {
public:
    void OnCommandResult(int state, void*, int) override { states.push_back(state); }
    bool Saw(int state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
    std::vector<int> states;
};

DeviceInfo Camera(const char* number, const wchar_t* name) {
    DeviceInfo d;
    d.value = number;
    d.name = WideToAnsi(name);
    d.deviceType = 131;
    d.online = 1;
    return d;
}

struct Fixture {
    CWnd stage;
    SessionState state;
    std::unique_ptr<CWnd> window;
    CSPYLPanel* panel = nullptr;
    int recordsBefore = PanelMessagePool::InUse();

    Fixture() {
        EnsureSkin();
        static const char* const vlcArgs[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
        REQUIRE(CAVPlayerVLC::InitPlay(5, vlcArgs));
        static const char* const plixLines[] = {"no-audio"};
        CAVPlayerPLIX::InitPlay(1, plixLines);
        apitest::FreshServer();
        REQUIRE(apitest::LoginOperator());
        state.userName = L"operator";
        SetCurrentSession(&state, nullptr);
        REQUIRE(stage.CreateEx(0, AfxRegisterWndClass(0), L"spyl", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                               CRect(0, 0, 1000, 700), nullptr, 0));
        window.reset(CreateModulePanel<CSPYLPanel>(&stage, 4001));
        REQUIRE(window);
        panel = static_cast<CSPYLPanel*>(window.get());
        panel->MoveWindow(0, 0, 1000, 700);
        Pump();
    }
    ~Fixture() {
        if (window && window->m_hWnd)
            window->DestroyWindow();
        window.reset();
        stage.DestroyWindow();
        SetCurrentSession(nullptr, nullptr);
    }
    int Play(const DeviceInfo& device, viewMsgCB* reflector, int code = CMD_WATCH_PLAY, LPARAM param = 0) {
        return panel->MainView().SendCommand(code, reinterpret_cast<UINT_PTR>(&device), param, reflector);
    }
};

bool PaneSays(SpylPanelTest& t, int window, const wchar_t* text) {
    return t.Pane(window) && t.Pane(window)->SecondName() == text;
}

}  // namespace

TEST_CASE("a play opens the camera, the reflector hears it playing, stop tears it down") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    Recorder reflect;
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    CHECK(f.Play(cam, &reflect, CMD_WATCH_PLAY, spyl::kParamFromTree) == 0);
    CHECK(PaneSays(t, 0, L"获取播放地址中..."));
    CHECK(f.panel->UrlWaiting() == 1);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"视频播放中..."); }, 30000));
    CHECK(reflect.Saw(3));
    CHECK(f.panel->UrlWaiting() == 0);
    CHECK(apitest::Server().CountRequests("/api/dict/mediaPlay") == 1);
    REQUIRE(t.Binding(0));
    CHECK(t.Pane(0)->GetAVPlayer() == t.Binding(0));
    int teardowns = apitest::Server().CountRequests("/api/dict/mediaTeardown");
    CHECK(f.panel->MainView().SendPlainCommand(CMD_WATCH_STOP, 0, reinterpret_cast<LPARAM>(t.Pane(0))) == 0);
    CHECK(PaneSays(t, 0, L"视频已关闭"));
    CHECK(reflect.Saw(5));
    CHECK(t.Pane(0)->GetAVPlayer() == nullptr);
    CHECK(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaTeardown") == teardowns + 1; }, 30000));
    // Reports still queued for the stopped play find no record to touch.
    Pump();
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
}

TEST_CASE("two quick plays into one window: only the second address opens a stream") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    Json::Value fault;
    fault["kind"] = "delay";
    fault["path"] = "/api/dict/mediaPlay";
    fault["seconds"] = 1;
    fault["count"] = 2;
    REQUIRE(apitest::Server().Fault(fault));
    Recorder first, second;
    DeviceInfo a = Camera(kCam1, L"东街口大门");
    DeviceInfo b = Camera(kCam2, L"南后街口");
    // Both within one tick: the old code matched answers by GetTickCount and opened both.
    CHECK(f.Play(a, &first) == 0);
    CHECK(f.Play(b, &second) == 0);
    CHECK(f.panel->UrlWaiting() == 1);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"视频播放中..."); }, 30000));
    CHECK(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaPlay") == 2; }, 30000));
    REQUIRE(t.Binding(0));
    REQUIRE(t.Binding(0)->device);
    CHECK(t.Binding(0)->device->value == kCam2);
    CHECK(second.Saw(3));
    CHECK_FALSE(first.Saw(3));
    CHECK(f.panel->UrlWaiting() == 0);
}

TEST_CASE("an offline device and a failing address say so; the layout is free again") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    Recorder reflect;
    DeviceInfo offline = Camera("34020000001320000002", L"东街停车场");
    CHECK(f.Play(offline, &reflect) == 0);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"设备已离线"); }, 20000));
    CHECK(reflect.Saw(15));
    DeviceInfo failing = Camera("34020000001320000006", L"文儒坊");
    CHECK(f.Play(failing, &reflect) == 0);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"获取播放地址失败"); }, 20000));
    CHECK(f.panel->UrlWaiting() == 0);
    CHECK((t.Binding(0) == nullptr || t.Binding(0)->record == nullptr));
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
}

TEST_CASE("hiding pauses the playing windows and showing resumes exactly those") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows, taken by the grid
    Recorder r0, r1;
    DeviceInfo a = Camera(kCam1, L"东街口大门");
    DeviceInfo b = Camera(kCam2, L"南后街口");
    t.Select(0);
    CHECK(f.Play(a, &r0) == 0);
    t.Select(1);
    CHECK(f.Play(b, &r1) == 0);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"视频播放中...") && PaneSays(t, 1, L"视频播放中..."); }, 30000));
    // The operator paused window 2 before the module was hidden.
    t.Binding(1)->player->Pause();
    REQUIRE(PumpUntil([&] { return t.Binding(1)->player->GetState() == E_AV_State_Pausing; }, 30000));
    f.panel->ShowPanel(false);
    REQUIRE(PumpUntil([&] { return t.Binding(0)->player->GetState() == E_AV_State_Pausing; }, 30000));
    f.panel->ShowPanel(true);
    // A toggle would have started window 2 again while hidden; it stays paused.
    REQUIRE(PumpUntil([&] { return t.Binding(0)->player->GetState() == E_AV_State_Playing; }, 30000));
    Pump();
    CHECK(t.Binding(1)->player->GetState() == E_AV_State_Pausing);
    Screenshot("spyl_panel_two_windows");
}

TEST_CASE("a full player pool gives the operator the error and no player") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    std::vector<CAVPlayerPLIX*> taken;
    while (CAVPlayerPLIX* p = AllocPlayerPLIX(nullptr, nullptr))
        taken.push_back(p);
    CString shown;
    {
        ModalDriver close([&](HWND dialog) {
            if (!dialog)
                return true;
            shown = WindowText(::GetDlgItem(dialog, IDC_MSG_TEXT));
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return false;
        });
        DeviceInfo cam = Camera(kCam1, L"东街口大门");
        CHECK(f.Play(cam, nullptr) == -1);
    }
    for (CAVPlayerPLIX* p : taken)
        delete p;
    CHECK(shown == L"获取播放器失败！");
    CHECK(t.Binding(0) == nullptr);
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
}
