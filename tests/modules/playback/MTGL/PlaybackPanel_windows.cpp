// The playback panel on real windows: local recordings play in the first idle window, hiding
// the module pauses only the players that play and showing it resumes exactly those, a full
// player pool refuses with a message, and every panel message goes back to the pool.
#include "modules/playback/PlaybackPanel.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <commctrl.h>

#include "common/TextConvert.h"
#include "platform/Path.h"
#include "resources/widgets_res.h"
#include "shell/MainFrameHost.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayerVLC.h"

using namespace widgettest;

namespace {

constexpr DWORD kPlayMs = 30000;

void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

// A short H.264 clip made with Debian's ffmpeg; its Windows path in the ANSI code page.
std::string MakeClip(const TempDir& dir, const char* name, const char* source) {
    CString path = dir.File(CString(AnsiToWide(name)));
    std::string unix = platform::UnixPath(path);
    std::string cmd = std::string("ffmpeg -loglevel error -y -f lavfi -i '") + source +
                      "=size=320x240:rate=25' -t 20 -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" + unix + "'";
    REQUIRE(std::system(cmd.c_str()) == 0);
    return std::string(WideToAnsi(path));
}

RecordBindingRef LocalBinding(const std::string& path, const char* name) {
    auto binding = std::make_shared<RecordBinding>();
    binding->current.httpUri = path;
    binding->current.name = name;
    binding->hasCurrent = true;
    binding->servedFile = true;
    return binding;
}

struct Stage {
    CWnd host;
    PlaybackPanel* panel = nullptr;
    Stage() {
        EnsureSkin();
        EnsureVlc();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"stage", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 1280, 800), nullptr, 0));
        panel = static_cast<PlaybackPanel*>(CreateModulePanel<CMTGLPanel>(&host, 4006));
        REQUIRE(panel);
        panel->MoveWindow(0, 0, 1280, 800);
        Pump();
    }
    ~Stage() {
        panel->DestroyWindow();
        delete panel;
        host.DestroyWindow();
        Pump();
    }
    int State(int window) const {
        CAVPlayer* player = panel->PlayerOf(window);
        return player ? player->GetState() : -1;
    }
};

}  // namespace

TEST_CASE("recordings go to the first idle window; hiding pauses only the playing ones") {
    TempDir dir;
    std::string first = MakeClip(dir, "clip1.mp4", "testsrc");
    std::string second = MakeClip(dir, "clip2.mp4", "smptebars");
    int inUse = PanelMessagePool::InUse();
    {
        Stage stage;
        PlaybackPanel& panel = *stage.panel;
        RecordBindingRef one = LocalBinding(first, "clip1");
        RecordBindingRef two = LocalBinding(second, "clip2");
        REQUIRE(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(one.get()), kPlayNoContinuous) == 0);
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(0); }, kPlayMs));
        // The focused window plays: the next recording takes the first idle one.
        REQUIRE(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(two.get()), kPlayNoContinuous) == 0);
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(1); }, kPlayMs));
        CHECK(panel.FocusedWindow() == 1);
        Screenshot("playback_panel_two_windows");

        // Window 2 paused by the operator stays paused across hide and show.
        panel.Command(kCmdPause, 0, 0);
        REQUIRE(PumpUntil([&] { return stage.State(1) == E_AV_State_Pausing; }, kPlayMs));
        panel.ShowWindow(SW_HIDE);
        REQUIRE(PumpUntil([&] { return stage.State(0) == E_AV_State_Pausing; }, kPlayMs));
        panel.ShowWindow(SW_SHOW);
        REQUIRE(PumpUntil([&] { return stage.State(0) == E_AV_State_Playing; }, kPlayMs));
        Pump();
        CHECK(stage.State(1) == E_AV_State_Pausing);

        // Stop all: nothing plays, and the tree binding still lives after its windows let go.
        std::weak_ptr<RecordBinding> watch = one;
        panel.Command(kCmdStopAll, 0, 0);
        CHECK_FALSE(panel.WindowPlays(0));
        CHECK_FALSE(panel.WindowPlays(1));
        one.reset();
        CHECK(watch.expired() == false);      // window 1's slot keeps it until its next open
    }
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("a full player pool refuses with a message and builds nothing") {
    TempDir dir;
    std::string clip = MakeClip(dir, "clip3.mp4", "testsrc2");
    Stage stage;
    std::vector<CAVPlayerVLC*> taken;
    while (CAVPlayerVLC* p = AllocPlayerVLC(stage.host.m_hWnd, nullptr)) taken.push_back(p);
    CString text;
    {
        ModalDriver answer([&](HWND dlg) {
            if (!dlg || !::GetDlgItem(dlg, IDC_MSG_TEXT)) return true;
            text = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
            return false;
        });
        RecordBindingRef binding = LocalBinding(clip, "clip3");
        CHECK(stage.panel->Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(binding.get()), kPlayNoContinuous) == -1);
        Pump();
    }
    CHECK(text == L"没有空闲的播放器，请关闭其他视频后重试");
    CHECK(stage.panel->PlayerOf(0) == nullptr);
    for (CAVPlayerVLC* p : taken) delete p;
}

namespace {
BOOL CALLBACK FindVisibleTree(HWND w, LPARAM lp) {
    if (::GetDlgCtrlID(w) != 1055 || !::IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(lp) = w;
    return FALSE;
}
}  // namespace

TEST_CASE("keys reach the device tree") {
    Stage stage;
    HWND tree = nullptr;
    ::EnumChildWindows(stage.panel->m_hWnd, FindVisibleTree, reinterpret_cast<LPARAM>(&tree));
    REQUIRE(tree);
    ::PostMessageW(tree, WM_KEYDOWN, VK_HOME, 1);
    ::PostMessageW(tree, WM_KEYUP, VK_HOME, 0xC0000001);
    Pump();
    CHECK(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) != 0);
}
