// Recording playback's grid tools on real windows: the command bar above the grid changes
// layouts (refused while a window beyond the new count plays), the tool bar shows over the
// clicked playing window and its buttons change the speed and take a snapshot, the volume
// triangle follows clicks, the window menu follows the window's state, and a local clip is
// recorded into the chosen folder. Every panel message goes back to the pool.
#include "modules/playback/PlaybackPanel.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "platform/Path.h"
#include "resources/playback_res.h"
#include "resources/widgets_res.h"
#include "modules/playback/PlaybackDownloadPage.h"
#include "modules/playback/PlaybackRecordList.h"
#include "modules/playback/PlaybackTreePage.h"
#include "tests/modules/playback/PlaybackStage.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CImageFocusDlg.h"
#include "video/CWatchCmdBar.h"
#include "video/PlaybackGridWnd.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "widgets/CommonDialogs.h"

using namespace widgettest;
using playbacktest::CountFiles;
using playbacktest::LocalBinding;
using playbacktest::MakeClip;
using playbacktest::kPlayMs;
using Stage = playbacktest::Stage<CLXHFPanel>;

namespace {

constexpr UINT kBarFourWindows = 1038;
constexpr UINT kBarOneWindow = 1039;

// Presses a command bar button as a click does.
void PressBar(CWatchCmdBar* bar, UINT id) {
    plixButton* button = bar->Button(id);
    REQUIRE(button);
    ::SendMessageW(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
    Pump();
}

// Presses a tool bar item as its label does.
void PressTool(PlaybackGridWnd* grid, UINT id) {
    CWnd* item = grid->Tool().ItemWindow(id);
    REQUIRE(item);
    ::SendMessageW(grid->Tool().m_hWnd, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(item->m_hWnd));
    Pump();
}

void ClickPane(plixVideoView* view) {
    CRect rect;
    view->GetClientRect(&rect);
    LPARAM at = MAKELPARAM(rect.Width() / 2, rect.Height() / 2);
    ::SendMessageW(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(view->m_hWnd, WM_LBUTTONUP, 0, at);
    // No pump here: the tool bar hides after five idle seconds, and pumping a playing window's
    // frames on a busy machine can outlast them before the caller looks.
}

std::vector<CString> MenuTexts(CMenu* menu) {
    std::vector<CString> texts;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        WCHAR text[64] = {};
        ::GetMenuStringW(menu->m_hMenu, i, text, 64, MF_BYPOSITION);
        if (text[0]) texts.push_back(text);
    }
    return texts;
}

bool Has(const std::vector<CString>& texts, LPCWSTR text) {
    for (const CString& t : texts)
        if (t == text) return true;
    return false;
}

bool Greyed(CMenu* menu, UINT id) {
    return (::GetMenuState(menu->m_hMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Answers every message box with OK, keeping the last text shown.
struct AnswerMessages {
    CString last;
    ModalDriver driver{[this](HWND dlg) {
        if (dlg && ::GetDlgItem(dlg, IDC_MSG_TEXT)) {
            last = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
            ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        }
        return true;
    }};
};

}  // namespace

TEST_CASE("the command bar changes layouts and refuses one that would hide a playing window") {
    TempDir dir;
    std::string clip = MakeClip(dir, "bar.mp4", "testsrc");
    int inUse = PanelMessagePool::InUse();
    {
        Stage stage;
        PlaybackPanel& panel = *stage.panel;
        CWatchCmdBar* bar = panel.CommandBar();
        REQUIRE(bar);
        CHECK(bar->IsWindowVisible());
        // The module starts on four windows, its button selected.
        CHECK(bar->SelectedButton() == kBarFourWindows);
        CHECK(panel.Grid()->Layout() == 1);
        PressBar(bar, kBarOneWindow);
        CHECK(panel.Grid()->Layout() == 0);
        CHECK(bar->SelectedButton() == kBarOneWindow);
        PressBar(bar, kBarFourWindows);
        CHECK(panel.Grid()->Layout() == 1);
        CHECK(bar->SelectedButton() == kBarFourWindows);

        // Window 2 plays: going back to one window is refused with its number, the button
        // selection stays.
        RecordBindingRef one = LocalBinding(clip, "bar");
        panel.Command(kCmdPlayLocal, 0, 0);     // no payload: refused, nothing opens
        CHECK_FALSE(panel.WindowPlays(0));
        panel.Grid()->SetFocusCell(0, 1);
        REQUIRE(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(one.get()), kPlayNoContinuous | kPlayIntoFocused) == 0);
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(1); }, kPlayMs));
        Screenshot("lxhf_command_bar_four");
        {
            AnswerMessages answers;
            PressBar(bar, kBarOneWindow);
            PumpUntil([&] { return !answers.last.IsEmpty(); });
            CHECK(answers.last == L"当前第2个窗口在播放视频，请关闭视频后再切换");
        }
        CHECK(panel.Grid()->Layout() == 1);
        CHECK(bar->SelectedButton() == kBarFourWindows);

        // The close-all button stops it; then the layout may change.
        PressBar(bar, 1040);
        CHECK_FALSE(panel.WindowPlays(1));
        PressBar(bar, kBarOneWindow);
        CHECK(panel.Grid()->Layout() == 0);
    }
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("a maximised window refuses layout changes; Ctrl keys reach the command bar; the window mask "
          "and a stop request for an unknown download") {
    int inUse = PanelMessagePool::InUse();
    {
        Stage stage;
        PlaybackPanel& panel = *stage.panel;
        CWatchCmdBar* bar = panel.CommandBar();
        REQUIRE(bar);
        REQUIRE(panel.Grid()->Layout() == 1);
        // Ctrl+1 is the bar's one-window button, as in video browsing.
        MSG key{panel.m_hWnd, WM_KEYDOWN, '1', 0};
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        CHECK(panel.PreTranslateMessage(&key));
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        Pump();
        CHECK(panel.Grid()->Layout() == 0);
        PressBar(bar, kBarFourWindows);
        REQUIRE(panel.Grid()->Layout() == 1);
        // The grid's mask of the four windows in use.
        CHECK(panel.Command(kCmdWindowMask, 0, 0) == static_cast<int>(panel.Grid()->GetWindowMask(false)));

        // Window 1 maximised: a layout change is refused with the text and the grid stays.
        panel.Grid()->ToggleMaximiseWindow(0);
        REQUIRE(panel.Grid()->HasMaximisedWindow());
        {
            AnswerMessages answers;
            PressBar(bar, kBarOneWindow);
            PumpUntil([&] { return !answers.last.IsEmpty(); });
            CHECK(answers.last == L"请先双击退出当前播放窗口最大化，再切换分屏模式！");
        }
        CHECK(panel.Grid()->Layout() == 1);
        panel.Grid()->ToggleMaximiseWindow(0);
        CHECK_FALSE(panel.Grid()->HasMaximisedWindow());

        // Command 55: the download list stops the task of an address, or says it has none.
        {
            AnswerMessages answers;
            CHECK(panel.Command(kCmdDownloadText, reinterpret_cast<UINT_PTR>("http://127.0.0.1/none.mp4"), 0) == 0);
            PumpUntil([&] { return !answers.last.IsEmpty(); });
            CHECK(answers.last == L"该录像文件尚未加入下载中");
        }
    }
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("the tool bar shows over the clicked playing window and its buttons act on it") {
    TempDir dir;
    std::string clip = MakeClip(dir, "tool.mp4", "smptebars");
    GetSaveFolderSettings() = SaveFolderSettings{};
    lstrcpynW(GetSaveFolderSettings().folders[0], dir.File(L"snap\\"), 260);
    GetSaveFolderSettings().dontAsk[0] = 1;
    int inUse = PanelMessagePool::InUse();
    {
        Stage stage;
        PlaybackPanel& panel = *stage.panel;
        PlaybackGridWnd* grid = panel.PlaybackGrid();
        RecordBindingRef binding = LocalBinding(clip, "tool");
        REQUIRE(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(binding.get()), kPlayNoContinuous) == 0);
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(0); }, kPlayMs));

        plixVideoView* view = grid->GetViewByIndex(0);
        // The tool bar shows over a window bound to its player, which happens when the panel
        // takes the queued "playing" report: on a loaded machine that comes after the player
        // itself says it plays.
        REQUIRE(PumpUntil([&] { return view->GetAVPlayer() != nullptr; }, kPlayMs));
        ClickPane(view);
        CWnd* tool = grid->GetMiniTool();
        REQUIRE(tool);
        REQUIRE(PumpUntil([&] { return tool->IsWindowVisible() != FALSE; }, kPlayMs));
        CRect toolRect, viewRect;
        tool->GetWindowRect(&toolRect);
        view->GetWindowRect(&viewRect);
        CHECK(toolRect.top == viewRect.top);
        CHECK(toolRect.right == viewRect.right);
        CHECK(grid->Tool().Pane() == view);
        CHECK(grid->Tool().ItemWindow(kPlaybackToolVolume) != nullptr);
        Screenshot("lxhf_tool_bar");

        CAVPlayer* player = panel.PlayerOf(0);
        REQUIRE(player);
        PressTool(grid, kPlaybackToolFaster);
        CHECK(player->GetRate() > 1.5f);
        PressTool(grid, kPlaybackToolNormal);
        CHECK(std::fabs(player->GetRate() - 1.0f) < 0.01f);
        PressTool(grid, kPlaybackToolSlower);
        CHECK(player->GetRate() < 0.9f);

        // The snapshot goes into the chosen folder and opens in the client's viewer.
        PressTool(grid, kPlaybackToolSnapshot);
        CString snap = dir.File(L"snap\\");
        REQUIRE(PumpUntil([&] { return CountFiles(snap, L".jpg") == 1; }, kPlayMs));
        CHECK(CImageFocusDlg::Current() != nullptr);
        if (CImageFocusDlg* viewer = CImageFocusDlg::Current()) viewer->DestroyWindow();
        Pump();

        // The volume triangle: a click at the right edge's foot is full volume, one at the
        // bottom-left corner silence, one above the diagonal changes nothing.
        SoundLabel1* volume = grid->Volume();
        REQUIRE(volume);
        CHECK(volume->Level() == 50);
        CRect label;
        volume->GetClientRect(&label);
        ::SendMessageW(volume->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(label.right, label.bottom));
        CHECK(volume->Level() == 0);
        ::SendMessageW(volume->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(label.left + 1, label.top + 1));
        CHECK(volume->Level() == 0);
        ::SendMessageW(volume->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(label.Width() / 2, label.bottom));
        CHECK(volume->Level() == 50);
        Screenshot("lxhf_tool_bar_volume");
    }
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("the window menu follows the window: lock, recording, pieces") {
    TempDir dir;
    std::string clip = MakeClip(dir, "menu.mp4", "testsrc2");
    GetSaveFolderSettings() = SaveFolderSettings{};
    lstrcpynW(GetSaveFolderSettings().folders[1], dir.File(L"clips\\"), 260);
    GetSaveFolderSettings().dontAsk[1] = 1;
    int inUse = PanelMessagePool::InUse();
    {
        Stage stage;
        PlaybackPanel& panel = *stage.panel;
        {
            CMenu none;
            CHECK(panel.BuildWindowMenu(none, 0) == nullptr);    // nothing plays: no menu
        }
        RecordBindingRef binding = LocalBinding(clip, "menu");
        REQUIRE(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(binding.get()), kPlayNoContinuous) == 0);
        REQUIRE(PumpUntil([&] { return panel.WindowPlays(0); }, kPlayMs));
        {
            CMenu menu;
            CMenu* sub = panel.BuildWindowMenu(menu, 0);
            REQUIRE(sub);
            auto texts = MenuTexts(sub);
            for (LPCWSTR t : {L"快速播放", L"正常播放", L"慢速播放", L"本地抓图", L"启动本地录制", L"媒体信息",
                              L"关闭", L"锁定视频窗口"})
                CHECK(Has(texts, t));
            CHECK(Greyed(sub, ID_PLAYBACK_CONTINUOUS));
            CHECK(Greyed(sub, ID_PLAYBACK_NEXT_PIECE));     // a single local file has no pieces
            CHECK(Greyed(sub, ID_PLAYBACK_PREV_PIECE));
        }

        // Lock through the menu: the menu then offers the unlock, and a play into the locked
        // window asks first; "no" leaves it as it is.
        panel.SendMessage(WM_COMMAND, ID_PLAYBACK_LOCK, 0);
        CHECK(panel.WindowLocked(0));
        {
            CMenu menu;
            CHECK(Has(MenuTexts(panel.BuildWindowMenu(menu, 0)), L"解锁视频窗口"));
        }
        {
            CString question;
            ModalDriver no([&](HWND dlg) {
                if (!dlg || !::GetDlgItem(dlg, IDC_MSG_TEXT)) return true;
                question = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
                ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
                return false;
            });
            RecordBindingRef other = LocalBinding(clip, "other");
            CHECK(panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(other.get()), kPlayIntoFocused) == -1);
            CHECK(question == L"本视频窗口被其他视频锁占用，是否继续");
        }
        panel.SendMessage(WM_COMMAND, ID_PLAYBACK_UNLOCK, 0);
        CHECK_FALSE(panel.WindowLocked(0));

        // A local clip: started from the menu into the chosen folder, the menu then offers the
        // stop, and the stopped clip is a file there.
        {
            AnswerMessages answers;
            panel.SendMessage(WM_COMMAND, ID_PLAYBACK_RECORD, 0);
            PumpUntil([&] { return !answers.last.IsEmpty(); });
            CHECK(panel.WindowRecords(0));
            CMenu menu;
            CHECK(Has(MenuTexts(panel.BuildWindowMenu(menu, 0)), L"停止本地录制"));
            // Frames reach the clip before it stops.
            CHECK(PumpUntil([&] { return CountFiles(dir.File(L"clips\\"), L".mp4") == 1; }, kPlayMs));
            answers.last.Empty();
            panel.SendMessage(WM_COMMAND, ID_PLAYBACK_RECORD_STOP, 0);
            PumpUntil([&] { return !answers.last.IsEmpty(); });
            CHECK(answers.last == L"menu");
        }
        CHECK_FALSE(panel.WindowRecords(0));
        CHECK(PumpUntil([&] { return CountFiles(dir.File(L"clips\\"), L".mp4") == 1; }, kPlayMs));

        // "连续播放" (no menu offers it enabled) turns the window's continuous play on.
        CHECK_FALSE(panel.WindowContinuous(0));
        panel.SendMessage(WM_COMMAND, ID_PLAYBACK_CONTINUOUS, 0);
        CHECK(panel.WindowContinuous(0));

        // "Close all" with the lock bit locks each window it stops (the bits were ignored).
        REQUIRE(panel.WindowPlays(0));
        REQUIRE_FALSE(panel.WindowLocked(0));
        CHECK(panel.Command(kCmdStopAll, 0, kPlayLock) == 0);
        CHECK_FALSE(panel.WindowPlays(0));
        CHECK(panel.WindowLocked(0));
    }
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("a released side bar pops its pane out into a window of its own and takes it back") {
    Stage stage;
    PlaybackPanel& panel = *stage.panel;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    // The record list (right) and the device tree (left); the ruler's bar does not collapse.
    for (int side : {3, 1}) {
        CAPTURE(side);
        plixDockBar* bar = panel.Bar(side);
        REQUIRE(bar);
        CWnd* pane = bar->Pane();
        REQUIRE(pane);
        CRect before;
        pane->GetWindowRect(&before);
        // The pointer enters the release strip and lets go there, as the operator's click does.
        CRect strip = bar->ReleaseRect();
        REQUIRE_FALSE(strip.IsRectEmpty());
        CPoint at = strip.CenterPoint();
        bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
        // The pane used to go nowhere: the bar collapsed over it and it stayed hidden there.
        CWnd* popup = pane->GetParent();
        REQUIRE(popup);
        CHECK(bar->Pane() == nullptr);
        CHECK(WindowText(popup->m_hWnd) == L"弹出窗口");
        CHECK(popup->IsWindowVisible());
        CHECK(pane->IsWindowVisible());
        CRect placed;
        popup->GetWindowRect(&placed);
        CHECK(placed.Width() == before.Width());
        CHECK(placed.top == before.top);
        if (side == 3) CHECK(placed.right == screenWidth);
        else CHECK(placed.left == before.left);
        if (side == 3) Screenshot("lxhf_record_list_popped_out");
        popup->SendMessage(WM_CLOSE);
        REQUIRE(PumpUntil([&] { return bar->Pane() == pane; }));
        CHECK(pane->GetParent() == bar);
    }
}

TEST_CASE("the panes stand on the skin's window pattern") {
    Stage stage;
    PlaybackPanel& panel = *stage.panel;
    PlaybackTreePage* tree = playbacktest::TreePageOf(panel);
    PlaybackDownloadPage* downloads = playbacktest::DownloadPageOf(panel);
    REQUIRE(tree);
    REQUIRE(downloads);
    REQUIRE(panel.RecordList());
    // They answered with the system's grey: the tree's lower part and the download list's
    // page bar stood out of the skin around them.
    for (CWnd* pane : std::vector<CWnd*>{tree, downloads, panel.RecordList()}) {
        HDC dc = ::GetDC(pane->m_hWnd);
        for (UINT message : {WM_CTLCOLORDLG, WM_CTLCOLORSTATIC}) {
            CAPTURE(message);
            auto brush = reinterpret_cast<HBRUSH>(pane->SendMessage(message, reinterpret_cast<WPARAM>(dc),
                                                                    reinterpret_cast<LPARAM>(pane->m_hWnd)));
            LOGBRUSH seen{};
            REQUIRE(::GetObjectW(brush, sizeof(seen), &seen) == sizeof(seen));
            CHECK(seen.lbStyle == BS_PATTERN);
        }
        ::ReleaseDC(pane->m_hWnd, dc);
    }
    Pump();
    Screenshot("lxhf_panes_on_skin");
}

TEST_CASE("the main window's module keys pass the playback panel; its bar keeps the keys no module uses") {
    // Ctrl+D split the grid into a pop-out window and Ctrl+T closed every window, so those
    // modules could not be opened from playback.
    Stage stage;
    PlaybackPanel& panel = *stage.panel;
    HWND grid = panel.PlaybackGrid()->m_hWnd;
    auto press = [&](UINT key) {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_CONTROL] = 0x80;
        ::SetKeyboardState(state);
        MSG msg = {grid, WM_KEYDOWN, key, 1};
        BOOL taken = panel.PreTranslateMessage(&msg);
        state[VK_CONTROL] = 0;
        ::SetKeyboardState(state);
        Pump();
        return taken != FALSE;
    };
    for (UINT key : {'S', 'L', 'J', 'R', 'T', 'K', 'D', 'G'}) {
        CAPTURE(static_cast<char>(key));
        CHECK_FALSE(press(key));
        CHECK(panel.PlaybackGrid()->ViewCount() == 4);
        CHECK(::GetAncestor(grid, GA_ROOT) == stage.host.m_hWnd);   // not popped out
    }
    // The bar's own: Ctrl+1 one window.
    CHECK(press('1'));
    CHECK(testsupport::WaitUntil([&] {
        Pump();
        return panel.PlaybackGrid()->ViewCount() == 1;
    }));
}
