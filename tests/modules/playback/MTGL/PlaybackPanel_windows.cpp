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
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayerVLC.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"

using namespace widgettest;

using playbacktest::EnsureVlc;
using playbacktest::LocalBinding;
using playbacktest::MakeClip;
using playbacktest::kPlayMs;
using Stage = playbacktest::Stage<CMTGLPanel>;

namespace {

// Two local recordings long enough to play on however slowly the steps after their start run.
struct TwoClips {
    TempDir dir;
    RecordBindingRef one = LocalBinding(MakeClip(dir, "clip1.mp4", "testsrc", 180), "clip1");
    RecordBindingRef two = LocalBinding(MakeClip(dir, "clip2.mp4", "smptebars", 180), "clip2");
};

// Plays a local recording without continuous play; true once window plays it.
bool PlayLocal(PlaybackPanel& panel, const RecordBindingRef& binding, int window) {
    return panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(binding.get()), kPlayNoContinuous) == 0 &&
           PumpUntil([&] { return panel.WindowPlays(window) && panel.WindowBinding(window) == binding.get(); },
                     kPlayMs);
}

}  // namespace

TEST_CASE("recordings go to the first idle window; hiding pauses only the playing ones") {
    // Window 1 must still be playing when the module shows again: a clip that ended while the
    // steps before ran would never turn back to playing.
    TwoClips clips;
    RecordBindingRef& one = clips.one;
    int inUse = PanelMessagePool::InUse();
    {
        Stage stage;
        PlaybackPanel& panel = *stage.panel;
        REQUIRE(PlayLocal(panel, one, 0));
        // The focused window plays: the next recording takes the first idle one.
        REQUIRE(PlayLocal(panel, clips.two, 1));
        CHECK(panel.FocusedWindow() == 1);
        Screenshot("playback_panel_two_windows");

        // Window 2 paused by the operator stays paused across hide and show.
        panel.Command(kCmdPause, 0, 0);
        REQUIRE(PumpUntil([&] { return stage.State(1) == E_AV_State_Pausing; }, kPlayMs));
        panel.ShowWindow(SW_HIDE);
        REQUIRE(PumpUntil([&] { return stage.State(0) == E_AV_State_Pausing; }, kPlayMs));
        panel.ShowWindow(SW_SHOW);
        // Playing, or already past it: each position report that follows takes its place.
        REQUIRE(PumpUntil([&] { return IsPlayState(stage.State(0)); }, kPlayMs));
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

// The stop of the stream a reopen replaced came to the panel as the new open's own: the window
// took it for a stop and closed the recording it had just opened.
TEST_CASE("a recording opened over the one the only window plays goes on playing there") {
    TwoClips clips;
    Stage stage;
    PlaybackPanel& panel = *stage.panel;
    REQUIRE(panel.Command(kCmdLayoutFirst + 2, 0, 0) == 0);     // one window
    REQUIRE(PlayLocal(panel, clips.one, 0));
    const bool played = PlayLocal(panel, clips.two, 0);
    const std::string text = WideToUtf8(panel.Grid()->GetViewByIndex(0)->SecondName());
    const int state = stage.State(0);
    CAPTURE(text);
    CAPTURE(state);
    CHECK(played);
    panel.Command(kCmdStopAll, 0, 0);
}

// With the focused window idle, a recording already on screen opened a second time there.
TEST_CASE("a recording already shown elsewhere is played in its window, not again in the idle focused one") {
    TwoClips clips;
    Stage stage;
    PlaybackPanel& panel = *stage.panel;
    REQUIRE(PlayLocal(panel, clips.one, 0));
    REQUIRE(PlayLocal(panel, clips.two, 1));
    panel.Grid()->SetFocusCell(1, 0);                           // window 3, idle
    REQUIRE(panel.FocusedWindow() == 2);
    struct Case { RecordBinding* binding; int window; };
    for (const Case& c : {Case{clips.one.get(), 0}, Case{clips.two.get(), 1}}) {
        CAPTURE(c.window);
        panel.Grid()->SetFocusCell(1, 0);
        REQUIRE(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(c.binding), kPlayNoContinuous) == 0);
        CHECK(panel.WindowBinding(c.window) == c.binding);
        CHECK(panel.WindowBinding(2) == nullptr);
        CHECK(PumpUntil([&] { return panel.WindowPlays(c.window); }, kPlayMs));
    }
    CHECK_FALSE(panel.WindowPlays(2));
    panel.Command(kCmdStopAll, 0, 0);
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
