// The video browsing panel on real windows under Xvfb, against the stand-in platform and its
// RTSP cameras: plays, stale address answers, stop, hiding, a full player pool.
#include "modules/preview/CSPYLPanel.h"

#include "resources/preview_res.h"
#include "tests/modules/preview/spyl/SpylPanelFixture.h"
#include "tests/widgets/WindowTestKit.h"

using namespace widgettest;

// Runs the video panel end to end: a play asks the server for an address, the answer opens a
// player in a pane, and stop, hide or the pane menu act on that player. Answers and player reports
// arrive as messages, so a case must pump until the awaited state shows before checking what
// depends on it. REQUIRE guards what later lines dereference. Recorders are declared before the
// fixture and so destroyed after it, which keeps them alive while the panel can still report.
TEST_CASE("a play opens the camera, the reflector hears it playing, stop tears it down") {
    Recorder reflect;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    CHECK(f.Play(cam, &reflect, CMD_WATCH_PLAY, spyl::kParamFromTree) == 0);
    CHECK(PaneSays(t, 0, L"获取播放地址中..."));
    CHECK(f.panel->UrlWaiting() == 1);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    CHECK(reflect.Saw(3));
    CHECK(f.panel->UrlWaiting() == 0);
    CHECK(apitest::Server().CountRequests("/api/dict/mediaPlay") == 1);
    REQUIRE(t.Binding(0));
    CHECK(t.Pane(0)->GetAVPlayer() == t.Binding(0));
    // Only the difference counts: the server may already hold teardown requests from earlier, so
    // the stop must add exactly one to the number read here.
    int teardowns = apitest::Server().CountRequests("/api/dict/mediaTeardown");
    CHECK(f.panel->MainView().SendPlainCommand(CMD_WATCH_STOP, 0, reinterpret_cast<LPARAM>(t.Pane(0))) == 0);
    CHECK(PaneSays(t, 0, L"视频已关闭"));
    CHECK(reflect.Saw(5));
    CHECK(t.Pane(0)->GetAVPlayer() == nullptr);
    // The stop closes the pane at once, but its teardown request reaches the server later, so this
    // count is awaited while the checks above are immediate.
    CHECK(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaTeardown") == teardowns + 1; },
                    kPlayMs));
    // Reports still queued for the stopped play find no record to touch.
    Pump();
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
}

TEST_CASE("two quick plays into one window: only the second address opens a stream") {
    Recorder first, second;
    Fixture f;
    SpylPanelTest t(*f.panel);
    Json::Value fault;
    fault["kind"] = "delay";
    fault["path"] = "/api/dict/mediaPlay";
    fault["seconds"] = 1;
    // Both address requests are held back for a second, so the second play is sent while the first
    // is still unanswered.
    fault["count"] = 2;
    REQUIRE(apitest::Server().Fault(fault));
    DeviceInfo a = Camera(kCam1, L"东街口大门");
    DeviceInfo b = Camera(kCam2, L"南后街口");
    // Both within one tick: the old code matched answers by GetTickCount and opened both.
    CHECK(f.Play(a, &first) == 0);
    CHECK(f.Play(b, &second) == 0);
    // Two plays went out but one wait is left: the second takes the first one's place in the
    // window instead of adding to the count.
    CHECK(f.panel->UrlWaiting() == 1);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    // Both requests do reach the server, so the first play is dropped by ignoring its answer and
    // not by cancelling its request.
    CHECK(PumpUntil([&] { return apitest::Server().CountRequests("/api/dict/mediaPlay") == 2; }, kPlayMs));
    REQUIRE(t.Binding(0));
    REQUIRE(t.Binding(0)->device);
    CHECK(t.Binding(0)->device->value == kCam2);
    CHECK(second.Saw(3));
    CHECK_FALSE(first.Saw(3));
    CHECK(f.panel->UrlWaiting() == 0);
}

TEST_CASE("an offline device and a failing address say so; the layout is free again") {
    Recorder reflect;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo offline = Camera("34020000001320000002", L"东街停车场");
    CHECK(f.Play(offline, &reflect) == 0);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"设备已离线"); }, 20000));
    CHECK(reflect.Saw(15));
    DeviceInfo failing = Camera("34020000001320000006", L"文儒坊");
    CHECK(f.Play(failing, &reflect) == 0);
    REQUIRE(PumpUntil([&] { return PaneSays(t, 0, L"获取播放地址失败"); }, 20000));
    CHECK(f.panel->UrlWaiting() == 0);
    // Either outcome is accepted, no binding or one without a message record; the null test comes
    // first so that the second half never dereferences null.
    CHECK((t.Binding(0) == nullptr || t.Binding(0)->record == nullptr));
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
    // Every window stopped (停止轮测 does so): the failed one closes too, it kept its failure.
    CHECK(f.panel->MainView().SendCommand(CMD_SPYL_STOP_ALL, 0, spyl::kParamUnlockAfter, nullptr) == 0);
    CHECK(PaneSays(t, 0, L"视频已关闭"));
}

TEST_CASE("hiding pauses the playing windows and showing resumes exactly those") {
    Recorder r0, r1;
    Fixture f;
    SpylPanelTest t(*f.panel);
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows, taken by the grid
    DeviceInfo a = Camera(kCam1, L"东街口大门");
    DeviceInfo b = Camera(kCam2, L"南后街口");
    t.Select(0);
    CHECK(f.Play(a, &r0) == 0);
    t.Select(1);
    CHECK(f.Play(b, &r1) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0) && PanePlaying(t, 1); }, kPlayMs));
    // Window 1 has played a while: its player reports its seconds, no longer "playing".
    REQUIRE(PumpUntil([&] { return t.Binding(0)->player->GetState() == E_AV_State_Position; }, kPlayMs));
    // The operator paused window 2 before the module was hidden.
    t.Binding(1)->player->Pause();
    // Pausing is asynchronous. Hiding before it has settled could find window 2 still playing and
    // so put it among those to resume.
    REQUIRE(PumpUntil([&] { return t.Binding(1)->player->GetState() == E_AV_State_Pausing; }, kPlayMs));
    f.panel->ShowPanel(false);
    // Without this wait the one after the show could be met by the play state from before the
    // hide, and the resume would go unproved.
    REQUIRE(PumpUntil([&] { return t.Binding(0)->player->GetState() == E_AV_State_Pausing; }, kPlayMs));
    f.panel->ShowPanel(true);
    // A toggle would have started window 2 again while hidden; it stays paused.
    REQUIRE(PumpUntil([&] { return IsPlayState(t.Binding(0)->player->GetState()); }, kPlayMs));
    Pump();
    CHECK(t.Binding(1)->player->GetState() == E_AV_State_Pausing);
    Screenshot("spyl_panel_two_windows");
}

TEST_CASE("a stream replayed again and again while hidden is remembered once and resumes on show") {
    Recorder reflect;
    Fixture f;
    SpylPanelTest t(*f.panel);
    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    CHECK(f.Play(cam, &reflect) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    PlayerBinding* b = t.Binding(0);
    REQUIRE(b);
    f.panel->ShowPanel(false);
    REQUIRE(PumpUntil([&] { return b->player->GetState() == E_AV_State_Pausing; }, kPlayMs));
    // Player and generation must both match, so an entry for an earlier opening of the same player
    // does not pass for the current one.
    auto remembered = [&] {
        for (const auto& e : t.PausedWhileHidden())
            if (e.first == b->player && e.second == b->generation)
                return true;
        return false;
    };
    // A flaky camera: the watchdog reopens it while the module stays hidden; each open that
    // shows pictures is paused again at once.
    for (int round = 0; round < 4; ++round) {
        REQUIRE(b->player->Replay());
        // The test itself brings the binding up to the player's generation, because remembered()
        // compares the entries with the binding's number.
        b->generation = b->player->Generation();
        REQUIRE(PumpUntil([&] { return remembered() && b->player->GetState() == E_AV_State_Pausing; },
                          kPlayMs));
    }
    // The hide and the four replays make five pauses of one player, yet one entry remains.
    CHECK(t.PausedWhileHidden().size() == 1);
    f.panel->ShowPanel(true);
    CHECK(PumpUntil([&] { return IsPlayState(b->player->GetState()); }, kPlayMs));
    CHECK(t.PausedWhileHidden().empty());
}

TEST_CASE("a full player pool gives the operator the error and no player") {
    Fixture f;
    SpylPanelTest t(*f.panel);
    std::vector<CAVPlayerPLIX*> taken;
    while (CAVPlayerPLIX* p = AllocPlayerPLIX(nullptr, nullptr))
        taken.push_back(p);
    CString shown;
    {
        // Installed before the play, because the error box runs its own message loop inside Play
        // and something must close it from there. Returning true keeps waiting for a dialog, false
        // ends the watch once OK is posted.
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
    // Hand the players back, or the cases after this one would find the pool still empty.
    for (CAVPlayerPLIX* p : taken)
        delete p;
    CHECK(shown == L"获取播放器失败！");
    CHECK(t.Binding(0) == nullptr);
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
}

TEST_CASE("the pane menu: only over a playing window; its lock entry follows the lock; close stops") {
    InstallMenuHook();
    Recorder reflect;
    Fixture f;
    SpylPanelTest t(*f.panel);
    auto has = [](const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    CHECK(MenuIds([&] { t.PaneMenu(0); }).empty());

    DeviceInfo cam = Camera(kCam1, L"东街口大门");
    REQUIRE(f.Play(cam, &reflect, CMD_WATCH_PLAY, spyl::kParamFromTree) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    t.Select(0);
    std::vector<UINT> ids = MenuIds([&] { t.PaneMenu(0); });
    CHECK(has(ids, IDM_VIDEO_Snapshot));
    CHECK(has(ids, IDM_VIDEO_Close));
    CHECK(has(ids, IDM_VIDEO_LockWindows));
    CHECK_FALSE(has(ids, IDM_VIDEO_UnlockWindows));
    CHECK(has(ids, IDM_VIDEO_Playback));   // the hand-over to recording playback

    // The menu's lock locks every window; the entry then offers the unlock.
    f.panel->SendMessage(WM_COMMAND, IDM_VIDEO_LockWindows, 0);
    // The menu is collected again after each lock change because its entries are chosen when it
    // opens.
    ids = MenuIds([&] { t.PaneMenu(0); });
    CHECK(has(ids, IDM_VIDEO_UnlockWindows));
    CHECK_FALSE(has(ids, IDM_VIDEO_LockWindows));
    f.panel->SendMessage(WM_COMMAND, IDM_VIDEO_UnlockWindows, 0);
    CHECK(has(MenuIds([&] { t.PaneMenu(0); }), IDM_VIDEO_LockWindows));

    f.panel->SendMessage(WM_COMMAND, IDM_VIDEO_Close, 0);
    CHECK(PaneSays(t, 0, L"视频已关闭"));
    CHECK(MenuIds([&] { t.PaneMenu(0); }).empty());
    Pump();
    CHECK(PanelMessagePool::InUse() == f.recordsBefore);
}
