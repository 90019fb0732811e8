#pragma once
// The video browsing panel on a stage, logged in at a fresh stand-in with its cameras, as the
// program builds it (right pane and left pages included), and a way into its insides for the checks.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "api/Records_Device.h"
#include "common/TextConvert.h"
#include "modules/preview/CSPYLPanel.h"
#include "modules/preview/SPYLDlgRight.h"
#include "modules/preview/SPYLWndMain.h"
#include "modules/preview/SpylIds.h"
#include "modules/preview/SpylLeftPages.h"
#include "modules/preview/SpylRightPane.h"
#include "resources/widgets_res.h"
#include "shell/CChannelFindDlg.h"
#include "shell/MainFrameHost.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"
#include "tests/api/ApiFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayer.h"
#include "video/CAVPlayerPLIX.h"
#include "video/CAVPlayerVLC.h"
#include "video/plixVideoView.h"

inline constexpr const char* kCam1 = "34020000001320000001";
inline constexpr const char* kCam2 = "34020000001320000004";
// Waits on a camera's pictures, its player's states and what the pane says of them.
inline constexpr DWORD kPlayMs = testsupport::kVideoDeadlineMs;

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
    SPYLDlgRight* Right() { return static_cast<SPYLDlgRight*>(p.m_right.GetWnd()); }
    CWnd* Bottom() { return p.m_bottom.GetWnd(); }
    // The window's menu, as a right click over it opens it (blocks while it is tracked).
    void PaneMenu(int window) { p.ShowPaneMenu(Pane(window), CPoint()); }
    // A report of the window's player as its event thread queues it (talk: its talk stream's),
    // handled as the panel's wake-up handles it.
    void Report(int window, int state, bool talk) {
        PlayerBinding* b = Binding(window);
        REQUIRE(b);
        REQUIRE(b->player);
        p.m_events.Push({reinterpret_cast<uint64_t>(b->player), b->generation, talk ? state | spyl::kTalkStream : state});
        p.OnPlayerEvents();
    }
    // The players hiding paused, as the panel remembers them for the next show.
    const std::vector<std::pair<CAVPlayer*, uint32_t>>& PausedWhileHidden() const { return p.m_pausedWhileHidden; }
    CSPYLPanel& p;
};

// The reflector a play is given, as the tree is. The panel reflects its players' last states
// while it closes, so a case declares its recorders before the Fixture: they outlive the panel.
class Recorder : public viewMsgCB {
public:
    void OnCommandResult(int state, void*, int) override { states.push_back(state); }
    bool Saw(int state) const { return std::find(states.begin(), states.end(), state) != states.end(); }
    std::vector<int> states;
};

inline DeviceInfo Camera(const char* number, const wchar_t* name) {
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

    SessionCaches* caches = nullptr;   // the session's caches, when setup gives some

    // setup: fills the session (state, caches) before the panel is made, which takes its voice
    // account and listens to the caches then.
    explicit Fixture(const std::function<void(Fixture&)>& setup = nullptr) {
        widgettest::EnsureSkin();
        static const char* const vlcArgs[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
        REQUIRE(CAVPlayerVLC::InitPlay(5, vlcArgs));
        static const char* const plixLines[] = {"no-audio"};
        CAVPlayerPLIX::InitPlay(1, plixLines);
        apitest::FreshServer();
        REQUIRE(apitest::LoginOperator());
        state.userName = L"operator";
        if (setup)
            setup(*this);
        SetCurrentSession(&state, caches);
        // As the application: a new registration goes through the closed library's voice agent.
        InstallVoiceReadiness(&state, [] { return CAVPlayerPLIX::SipRegister() ? 1 : 0; });
        RegisterSpylRightPane();
        RegisterSpylLeftPages();
        RegisterChannelFindPage();
        REQUIRE(stage.CreateEx(0, AfxRegisterWndClass(0), L"spyl", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                               CRect(0, 0, 1000, 700), nullptr, 0));
        window.reset(CreateModulePanel<CSPYLPanel>(&stage, 4001));
        REQUIRE(window);
        panel = static_cast<CSPYLPanel*>(window.get());
        panel->MoveWindow(0, 0, 1000, 700);
        widgettest::Pump();
    }
    ~Fixture() {
        if (window && window->m_hWnd)
            window->DestroyWindow();
        window.reset();
        stage.DestroyWindow();
        SetCurrentSession(nullptr, nullptr);
        InstallVoiceReadiness(nullptr, nullptr);
    }
    int Play(const DeviceInfo& device, viewMsgCB* reflector, int code = CMD_WATCH_PLAY, LPARAM param = 0) {
        return panel->MainView().SendCommand(code, reinterpret_cast<UINT_PTR>(&device), param, reflector);
    }
};

inline bool PaneSays(SpylPanelTest& t, int window, const wchar_t* text) {
    return t.Pane(window) && t.Pane(window)->SecondName() == text;
}

// The pane shows its play running: the playing text, or a rate above zero once the watchdog
// measured it.
inline bool PanePlaying(SpylPanelTest& t, int window) {
    plixVideoView* pane = t.Pane(window);
    if (!pane)
        return false;
    CString second = pane->SecondName();
    return second == L"视频播放中..." || (second.Find(L"(kB/s)") > 0 && second != spyl::RateText(0));
}
