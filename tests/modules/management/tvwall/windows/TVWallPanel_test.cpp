// The TV wall panel on real windows under Xvfb against the stand-in and its cameras: the decoder
// tree, channel fetches that do not freeze the window, binding, polling pushes, big-screen play,
// drafts and the mode switch. Screenshots of each mode go to $LUMARIS_SCREENSHOTS.
#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "common/TimerPeriod.h"

#include <json/json.h>

#include <cstdlib>

#include "modules/management/CTVWallPanel.h"
#include "modules/management/TVWallDraftPage.h"
#include "modules/management/TVWallIds.h"
#include "modules/management/TVWallPages.h"
#include "shell/AppWorker.h"
#include "shell/LocalDatabase.h"
#include "shell/MainFrameHost.h"
#include "shell/PanelIds.h"
#include "shell/PanelMessage.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "shell/SessionState.h"
#include "sqlite/CDbSQLite.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/management/tvwall/TVWallTestSupport.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/Deadline.h"
#include "tests/video/VideoTestSupport.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/widgets/WindowTestKit.h"
#include "video/CAVPlayerVLC.h"
#include "video/CImageFocusDlg.h"
#include "video/GridIds.h"
#include "video/plixVideoView.h"
#include "resources/tvwall_res.h"
#include "resources/widgets_res.h"
#include "widgets/plixTabPanel.h"

using dialogtest::Answer;
using widgettest::ModalDriver;

using tvwalltest::Fault;
using tvwalltest::Pushes;

namespace {

constexpr const char* kDecoderA = "34020000001180000001";

bool Wait(const std::function<bool()>& done) { return widgettest::PumpUntil(done, 20000); }

// Handles the thread's messages one at a time until `message` to `window` has been handled,
// so that the caller sees the window just after it.
bool DispatchUntil(HWND window, UINT message) {
    bool handled = false;
    return testsupport::WaitUntil([&] { return handled; }, 20000, [&] {
        MSG msg;
        while (!handled && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            handled = msg.hwnd == window && msg.message == message;
        }
    });
}

// The polling minute, shortened to 300 ms in the working folder's INI as the tests' program
// folders do, or back to its normal length.
void ShortenPollingMinute(bool shorten) {
    REQUIRE(::WritePrivateProfileStringW(kTestTimersSection, L"TvWallMinuteMs", shorten ? L"300" : nullptr,
                                         L".\\Corvane.ini"));
}

HTREEITEM FindText(CTreeCtrl& tree, const CString& prefix, HTREEITEM first) {
    for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i).Find(prefix) == 0) return i;
        if (HTREEITEM found = FindText(tree, prefix, tree.GetChildItem(i))) return found;
    }
    return nullptr;
}

struct Session {
    SessionState state;
    AppWorker worker;
    std::unique_ptr<SessionCaches> caches;
    Session() {
        state.userName = L"operator";
        REQUIRE(worker.Start());
        caches = std::make_unique<SessionCaches>(state, worker);
        caches->RefreshDeviceTree(nullptr);
        std::vector<DistrictInfo> tree;
        REQUIRE(Wait([&] { return caches->LockDeviceTree(tree) == DeviceTreeState::Ready; }));
        SetCurrentSession(&state, caches.get());
    }
    ~Session() {
        SetCurrentSession(nullptr, nullptr);
        caches->End();
        worker.Stop();
    }
};

struct Stage {
    CWnd window;
    CTVWallPanel* panel = nullptr;
    Stage() {
        widgettest::EnsureSkin();
        REQUIRE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1280, 800), nullptr, 0));
        panel = static_cast<CTVWallPanel*>(CreateModulePanel<CTVWallPanel>(&window, 4009));
        REQUIRE(panel);
        panel->MoveWindow(0, 0, 1280, 800);
        widgettest::Pump();
        decoders = PageOf<CTVWallDlgLeft_Decorder>(LeftPageId::TVWall_Decoder);
        devices = PageOf<CTVWallDlgLeft_Equipment>(LeftPageId::TVWall_Equipment);
        drafts = PageOf<CTVWallDlgLeft_Draft>(LeftPageId::TVWall_Draft);
        REQUIRE(decoders);
        REQUIRE(devices);
        REQUIRE(drafts);
        decoderTree = static_cast<CTreeCtrl*>(decoders->GetDlgItem(IDC_TVWALL_DECODER_TREE));
        deviceTree = static_cast<CTreeCtrl*>(devices->GetDlgItem(IDC_TVWALL_TREE));
    }
    CTVWallDlgLeft_Decorder* decoders = nullptr;
    CTVWallDlgLeft_Equipment* devices = nullptr;
    CTVWallDlgLeft_Draft* drafts = nullptr;
    CTreeCtrl* decoderTree = nullptr;
    CTreeCtrl* deviceTree = nullptr;
    ~Stage() {
        if (panel) panel->DestroyWindow();
        delete panel;
        window.DestroyWindow();
    }
    template <typename Page>
    Page* PageOf(LeftPageId id) {
        return dynamic_cast<Page*>(panel->LeftView().TabPanel().Page(id));
    }
};

// An empty local database in the working folder, as the draft page opens it.
void FreshDatabase() {
    ::DeleteFileW(L"lumaris.db");
    CDbSQLite db;
    REQUIRE(db.Open(L"lumaris.db"));
    REQUIRE(LocalDatabase(db).CreateTables());
}

// Fills the draft dialog (the district 东街街道 as its node) and saves; false while its tree is not filled.
bool SubmitDraftDialog(HWND dialog, const wchar_t* name, const wchar_t* interval, int countIndex) {
    ::SetDlgItemTextW(dialog, IDC_TVWALL_DRAFT_NAME, name);
    ::SetDlgItemTextW(dialog, IDC_TVWALL_DRAFT_INTERVAL, interval);
    ::SendDlgItemMessageW(dialog, IDC_TVWALL_DRAFT_COUNT, CB_SETCURSEL, countIndex, 0);
    auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, IDC_TVWALL_TREE)));
    HTREEITEM node = FindText(*tree, L"东街街道", tree->GetRootItem());
    if (!node) return false;
    tree->SelectItem(node);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return true;
}

// A control's notification to its page, as the control sends it.
void Notify(CWnd* page, CWnd& from, UINT code) {
    NMHDR nm{from.m_hWnd, static_cast<UINT_PTR>(from.GetDlgCtrlID()), code};
    page->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Double-clicks an item as the tree reports it: selected, then NM_DBLCLK to the page.
void DoubleClick(CWnd* page, CTreeCtrl& tree, HTREEITEM item) {
    tree.SelectItem(item);
    Notify(page, tree, NM_DBLCLK);
}

struct TextSearch {
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK MatchText(HWND wnd, LPARAM lp) {
    auto* search = reinterpret_cast<TextSearch*>(lp);
    if (widgettest::WindowText(wnd) == search->text) search->found = wnd;
    return TRUE;
}

}  // namespace

TEST_CASE("TV wall panel: decoders, channels, binding, polling, big-screen play and drafts") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    static const char* const vlcArgs[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, vlcArgs));
    FreshDatabase();
    ShortenPollingMinute(true);
    Session session;
    Stage stage;
    CTVWallPanel& panel = *stage.panel;

    auto* decoders = stage.decoders;
    auto* devices = stage.devices;
    auto* drafts = stage.drafts;
    CTreeCtrl& decoderTree = *stage.decoderTree;
    CTreeCtrl& deviceTree = *stage.deviceTree;
    auto* grid = dynamic_cast<plixGridWnd*>(panel.GetDlgItem(4301));
    REQUIRE(grid);
    // Every record that reaches the panel goes back to the pool by the end of the scenario.
    const int poolAtStart = PanelMessagePool::InUse();

    // The decoder list: two of five online.
    REQUIRE(Wait([&] { return FindText(decoderTree, L"用户设备(2/5)", decoderTree.GetRootItem()) != nullptr; }));
    HTREEITEM decoderA = FindText(decoderTree, L"指挥中心解码器", decoderTree.GetRootItem());
    REQUIRE(decoderA);

    // A channel fetch that hangs leaves the window working; a failure leaves the decoder retryable.
    server.Fault(Fault("hang", "/device/decoder/getChannel"));
    DoubleClick(decoders, decoderTree, decoderA);
    REQUIRE(Wait([&] { return server.CountRequests("/device/decoder/getChannel") == 1; }));
    CHECK(decoders->Fetching());
    CHECK(panel.SendMessage(WM_NULL) == 0);   // the UI thread answers while the call waits
    server.Release();
    REQUIRE(Wait([&] { return !decoders->Fetching(); }));
    CHECK(decoderTree.GetChildItem(decoderA) == nullptr);
    server.Fault(Fault("delay", "/device/decoder/getChannel"));
    DoubleClick(decoders, decoderTree, decoderA);
    REQUIRE(Wait([&] { return decoderTree.GetChildItem(decoderA) != nullptr; }));

    // Binding channels 1 and 2 to windows 1 and 2 of four.
    grid->SetLayout(1);
    CHECK(panel.Plan().WindowCount() == 4);
    grid->SetFocusCell(0, 0);
    HTREEITEM channel1 = FindText(decoderTree, L"通道1", decoderA);
    REQUIRE(channel1);
    DoubleClick(decoders, decoderTree, channel1);
    CHECK(grid->GetViewByIndex(0)->Caption() == L"解码器通道:通道1");
    CHECK(decoderTree.GetItemText(channel1).Find(L"窗口1") >= 0);
    // Rebinding asks first; No keeps the binding.
    CString question = Answer([&] { DoubleClick(decoders, decoderTree, FindText(decoderTree, L"通道3", decoderA)); },
                              false);
    CHECK(question == L"此窗口已配置解码通道，是否覆盖");
    CHECK(panel.Plan().Channel(0).channelNum == "1");
    grid->SetFocusCell(0, 1);
    DoubleClick(decoders, decoderTree, FindText(decoderTree, L"通道2", decoderA));
    CHECK(grid->GetViewByIndex(1)->Caption() == L"解码器通道:通道2");

    // A device onto a window without a channel is refused.
    grid->SetFocusCell(1, 0);
    HTREEITEM camera1 = FindText(deviceTree, L"东街口大门", deviceTree.GetRootItem());
    HTREEITEM camera2 = FindText(deviceTree, L"东街停车场", deviceTree.GetRootItem());
    HTREEITEM camera4 = FindText(deviceTree, L"南后街口", deviceTree.GetRootItem());
    REQUIRE(camera1);
    REQUIRE(camera2);
    REQUIRE(camera4);
    CHECK(Answer([&] { DoubleClick(devices, deviceTree, camera1); }) == L"请先设置解码器通道");

    // Devices onto windows 1 (two) and 2 (one), then polling with a short minute.
    grid->SetFocusCell(0, 0);
    DoubleClick(devices, deviceTree, camera1);
    DoubleClick(devices, deviceTree, camera2);
    grid->SetFocusCell(0, 1);
    DoubleClick(devices, deviceTree, camera4);
    // The window is the device's state, beside its item.
    CString side;
    CHECK(stage.devices->Tree().GetItemSideText(camera4, side));
    CHECK(side == L"窗口2");
    // Opening a district with a double click put every device under it into the random list.
    HTREEITEM district = FindText(deviceTree, L"东街街道", deviceTree.GetRootItem());
    REQUIRE(district);
    DoubleClick(devices, deviceTree, district);
    CHECK(panel.Plan().RandomList().empty());

    // The interval table: refusals leave polling off, a number starts it, 0 stops it.
    for (const wchar_t* bad : {L"-3", L"abc", L"99999"}) {
        devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, bad);
        CHECK(Answer([&] { devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0); })
                  .Find(L"轮询间隔") == 0);
        CHECK_FALSE(panel.Polling());
    }
    // Every push is counted at once and answered a second later: slow steps must not overlap,
    // and the pane's rows come only with the answers.
    Json::Value late = Fault("late", "/device/decoder/addDevice", 6);
    late["seconds"] = 1;
    server.Fault(late);
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"3");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    CHECK(panel.Polling());
    // The stand-in counts a push before its answer reaches the panel: wait for the pane's log
    // rows and the window's caption, not for the server's count (which left 4 rows of 6).
    TVWallDlgRight* log = panel.LogPane();
    REQUIRE(log);
    REQUIRE(Wait([&] {
        return Pushes(server).size() >= 6 && log->RowCount() >= 6 &&
               grid->GetViewByIndex(1)->Caption().Find(L"电视墙播放中...") == 0;
    }));
    widgettest::Screenshot("tvwall_wall_mode");
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"0");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    CHECK_FALSE(panel.Polling());
    CHECK(devices->GetDlgItem(IDC_TVWALL_POLL_BUTTON) != nullptr);
    Json::Value pushes = Pushes(server);
    // Steps never overlap: each step's two pushes (window 1, then 2), rotating window 1's list.
    const char* expected[][2] = {{"1", "34020000001320000001"}, {"2", "34020000001320000004"},
                                 {"1", "34020000001320000002"}, {"2", "34020000001320000004"},
                                 {"1", "34020000001320000001"}, {"2", "34020000001320000004"}};
    for (int i = 0; i < 6; ++i) {
        CAPTURE(i);
        CHECK(pushes[i]["decoderNum"].asString() == kDecoderA);
        CHECK(pushes[i]["channelNum"].asString() == expected[i][0]);
        CHECK(pushes[i]["deviceNum"].asString() == expected[i][1]);
    }
    CHECK(grid->GetViewByIndex(1)->Caption().Find(L"电视墙播放中...") == 0);
    // The right pane logs each step's pushes, newest first.
    CHECK(log->RowCount() >= 6);
    CHECK(log->RowText(0, 1).Find(L"窗口") == 0);

    // Only the polling timer makes a step: with a day's interval, foreign timer ids push nothing
    // and the polling timer's own tick pushes once per bound window.
    ShortenPollingMinute(false);
    const Json::ArrayIndex before = Pushes(server).size();
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"1440");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    REQUIRE(Wait([&] { return Pushes(server).size() == before + 2 && !panel.StepRunning(); }));
    for (UINT_PTR id : {UINT_PTR(1), UINT_PTR(57000), UINT_PTR(57002), UINT_PTR(55001), kPollTimerId})
        panel.SendMessage(WM_TIMER, id, 0);
    REQUIRE(Wait([&] { return Pushes(server).size() >= before + 4 && !panel.StepRunning(); }));
    CHECK(Pushes(server).size() == before + 4);
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"0");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    CHECK_FALSE(panel.Polling());

    // A forced logout: the polling's next tick pushes nothing and ends the polling (it kept
    // ticking, each push refused).
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"1440");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    REQUIRE(Wait([&] { return Pushes(server).size() == before + 6 && !panel.StepRunning(); }));
    REQUIRE(panel.Polling());
    EndPlatformTraffic();
    panel.SendMessage(WM_TIMER, kPollTimerId, 0);
    CHECK_FALSE(panel.Polling());
    CHECK_FALSE(panel.StepRunning());
    CHECK_FALSE(panel.KillTimer(kPollTimerId));
    ResumePlatformTraffic();
    CHECK(Pushes(server).size() == before + 6);
    ShortenPollingMinute(true);

    // Big-screen mode: asked because windows are bound; the decoder tree is disabled.
    int cameraPort = videotest::SharedCameraPort();
    REQUIRE(cameraPort > 0);
    Json::Value play = Fault("reply", "/api/dict/mediaPlay", -1);
    play["reply"]["code"] = 1;
    play["reply"]["result"]["rtspuri"] = videotest::CameraUrl(cameraPort, "cam1");
    server.Fault(play);
    CHECK(Answer([&] { panel.SendMessage(MSG_TVWALL_BASE + kTvCmdModeSwitch,
                                         reinterpret_cast<WPARAM>(MakePanelMessage(0, 0)), 0); })
              == L"切换到别的模式将导致原先设置失效,是否继续");
    CHECK_FALSE(panel.WallMode());
    CHECK_FALSE(decoderTree.IsWindowEnabled());

    // A draft over the district of camera 1, two windows, run at once.
    bool saved = false;
    ModalDriver draftDriver([&](HWND dialog) {
        if (!dialog || !::GetDlgItem(dialog, IDC_TVWALL_DRAFT_NAME)) return true;
        if (!SubmitDraftDialog(dialog, L"东街'夜间", L"3", 1)) return true;
        saved = true;
        return false;
    });
    drafts->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_DRAFT_CREATE, BN_CLICKED), 0);
    REQUIRE(saved);
    REQUIRE(drafts->Drafts().size() == 1);
    CHECK(drafts->Drafts()[0].name == L"东街'夜间");
    drafts->SelectRow(0);
    CHECK(drafts->RunSelected() == 1);
    CHECK(panel.Plan().WindowCount() == 2);
    CHECK(panel.Polling());
    // The label as the grid draws it under window 1.
    auto label = [&] {
        CGridCell* cell = grid->FindCellByView(grid->GetViewByIndex(0));
        return cell ? grid->CellLabel(*cell) : CString();
    };
    // The step's result, handled here as it comes: window 1 opens its camera and says so at once
    // (its label showed the name only, as the TV wall's grid copied the pane's first text alone).
    REQUIRE(DispatchUntil(panel.m_hWnd, MSG_TVWALL_STEP));
    REQUIRE_FALSE(panel.Plan().Shown(0).empty());
    CHECK(label().Find(L"  视频连接中...") > 0);   // after the camera's name
    // The operator's own polling afterwards covered only the draft's two windows of four.
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"3");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    CHECK(panel.Plan().WindowCount() == 4);
    // Its first step applied (steps may follow each other without a pause on a busy machine).
    REQUIRE(Wait([&] { return !panel.Plan().Shown(0).empty(); }));

    // The polled cameras play in the panes: the picture moves.
    HWND pane = grid->GetViewByIndex(0)->GetSafeHwnd();
    std::vector<uint32_t> first;
    REQUIRE(Wait([&] {
        first = videotest::CaptureWindow(pane);
        return grid->GetViewByIndex(0)->Caption().GetLength() > 0 && !first.empty();
    }));
    // Stopped after its first step, so the players keep playing for the pictures.
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"0");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    REQUIRE(Wait([&] { return !panel.StepRunning(); }));
    first = videotest::CaptureWindow(pane);
    REQUIRE(Wait([&] { return videotest::CaptureWindow(pane) != first; }));
    // Then it tells that its camera plays.
    CHECK(Wait([&] { return label().Find(L"  视频播放中...") > 0; }));
    widgettest::Screenshot("tvwall_big_screen_mode");
    drafts->DeleteSelected();
    CHECK(drafts->Drafts().empty());

    // Back to wall mode: the help dialog appears and the decoder tree is enabled again.
    CString helpText;
    ModalDriver helpDriver([&](HWND dialog) {
        if (!dialog || !::GetDlgItem(dialog, IDC_TVWALL_HELLO_TEXT)) return true;
        helpText = widgettest::WindowText(::GetDlgItem(dialog, IDC_TVWALL_HELLO_TEXT));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return false;
    });
    panel.SendMessage(MSG_TVWALL_BASE + kTvCmdModeSwitch, reinterpret_cast<WPARAM>(MakePanelMessage(0, 0)), 0);
    CHECK(helpText.Find(L"操作步骤如下") >= 0);
    CHECK(panel.WallMode());
    CHECK(decoderTree.IsWindowEnabled());
    ShortenPollingMinute(false);

    // Command 0 gives the window count and, where its payload points, the layout (it gave the
    // count alone).
    int layout = -1;
    LRESULT count = panel.SendMessage(MSG_TVWALL_BASE + 0,
                                      reinterpret_cast<WPARAM>(MakePanelMessage(0, reinterpret_cast<UINT_PTR>(&layout))), 0);
    CHECK(count == panel.Plan().WindowCount());
    CHECK(layout == grid->Layout());

    // Command 13 writes the command bar's text.
    static const wchar_t topText[] = L"电视墙 1号厅";
    panel.SendMessage(MSG_TVWALL_BASE + kTvCmdTopText,
                      reinterpret_cast<WPARAM>(MakePanelMessage(0, reinterpret_cast<UINT_PTR>(topText))), 0);
    // Any window of the panel (the bar sits in its dock) now carries the text.
    TextSearch search{topText, nullptr};
    ::EnumChildWindows(panel.m_hWnd, MatchText, reinterpret_cast<LPARAM>(&search));
    HWND shown = search.found;
    CHECK(shown != nullptr);
    CHECK(PanelMessagePool::InUse() == poolAtStart);

    // State 12 takes the device's item out of the tree.
    HTREEITEM gone = FindText(deviceTree, L"南后街口", deviceTree.GetRootItem());
    REQUIRE(gone);
    DeviceInfo goneDevice = *static_cast<CEquipmentTree&>(deviceTree).NodeData(gone)->As<DeviceInfo>();
    devices->Reflector().OnCommandResult(kTvCmdBind, &goneDevice, kReflectRemoved);
    CHECK(FindText(deviceTree, L"南后街口", deviceTree.GetRootItem()) == nullptr);

    // The log keeps its newest rows only.
    for (int i = 0; i < TVWallDlgRight::kMaxRows + 20; ++i) log->AddStep(i % 4, L"东街口大门", true);
    CHECK(log->RowCount() == TVWallDlgRight::kMaxRows);
}

namespace {

CPoint ItemCentre(CTreeCtrl& tree, HTREEITEM item) {
    CRect r;
    tree.GetItemRect(item, &r, TRUE);
    CPoint pt = r.CenterPoint();
    tree.ClientToScreen(&pt);
    return pt;
}

}  // namespace

TEST_CASE("TV wall panel: menus, the grid pop-out, the look-up boxes and the draft rows' buttons") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    FreshDatabase();
    InstallMenuHook();
    Session session;
    Stage stage;
    CTVWallPanel& panel = *stage.panel;
    auto* decoders = stage.decoders;
    auto* devices = stage.devices;
    auto* drafts = stage.drafts;
    CTreeCtrl& decoderTree = *stage.decoderTree;
    CTreeCtrl& deviceTree = *stage.deviceTree;
    TVWallWndMain* grid = panel.Grid();
    REQUIRE(grid);
    auto& tabs = panel.LeftView().TabPanel();

    // The look-up boxes find the next matching item, by Enter and by the round button.
    REQUIRE(Wait([&] { return FindText(decoderTree, L"用户设备(2/5)", decoderTree.GetRootItem()) != nullptr; }));
    tabs.SetActivePage(tabs.GetPageIndex(devices));
    // The page's tree fills from the platform.
    REQUIRE(Wait([&] { return FindText(deviceTree, L"南后街", deviceTree.GetRootItem()) != nullptr; }));
    devices->Find().Edit().SetFocus();
    devices->Find().Edit().SetWindowText(L"南后街");
    Notify(devices, devices->Find(), plixLookUpCtrl::kNotifyEnter);
    REQUIRE(deviceTree.GetSelectedItem());
    CHECK(deviceTree.GetItemText(deviceTree.GetSelectedItem()).Find(L"南后街") >= 0);
    tabs.SetActivePage(tabs.GetPageIndex(decoders));
    decoders->Find().Edit().SetFocus();
    decoders->Find().Edit().SetWindowText(L"指挥中心");
    Notify(decoders, decoders->Find(), 0);
    HTREEITEM decoderA = FindText(decoderTree, L"指挥中心解码器", decoderTree.GetRootItem());
    REQUIRE(decoderA);
    CHECK(decoderTree.GetSelectedItem() == decoderA);

    // Window 1 gets channel 1 and two cameras.
    DoubleClick(decoders, decoderTree, decoderA);
    REQUIRE(Wait([&] { return decoderTree.GetChildItem(decoderA) != nullptr; }));
    grid->SetLayout(1);
    grid->SetFocusCell(0, 0);
    DoubleClick(decoders, decoderTree, FindText(decoderTree, L"通道1", decoderA));
    REQUIRE(panel.Plan().Channel(0).channelNum == "1");
    // The strip under the window shows the channel (it once kept "窗口1").
    CHECK(grid->FindCellByView(grid->GetViewByIndex(0))->firstText == L"解码器通道:通道1");
    CHECK(grid->FindCellByView(grid->GetViewByIndex(1))->firstText == L"窗口2");
    HTREEITEM camera1 = FindText(deviceTree, L"东街口大门", deviceTree.GetRootItem());
    HTREEITEM camera2 = FindText(deviceTree, L"东街停车场", deviceTree.GetRootItem());
    REQUIRE(camera1);
    REQUIRE(camera2);
    DoubleClick(devices, deviceTree, camera1);
    DoubleClick(devices, deviceTree, camera2);

    // The decoder tree has no menu; the device tree's menu selects the item under the pointer.
    CHECK(MenuIds([&] { Notify(decoders, decoderTree, NM_RCLICK); }).empty());
    tabs.SetActivePage(tabs.GetPageIndex(devices));
    widgettest::Pump();
    deviceTree.EnsureVisible(camera2);
    ::SetCursorPos(ItemCentre(deviceTree, camera2).x, ItemCentre(deviceTree, camera2).y);
    deviceTree.SelectItem(camera1);
    CHECK(MenuIds([&] { Notify(devices, deviceTree, NM_RCLICK); }) ==
          std::vector<UINT>{ID_TVWALL_PUSH, ID_TVWALL_REMOVE});
    CHECK(deviceTree.GetSelectedItem() == camera2);
    // "推送到电视墙" on a district puts its devices into the random list.
    HTREEITEM district = deviceTree.GetParentItem(camera1);
    REQUIRE(district);
    deviceTree.SelectItem(district);
    devices->SendMessage(WM_COMMAND, ID_TVWALL_PUSH, 0);
    CHECK(panel.Plan().RandomList().size() >= 2);
    CString side;
    CHECK(stage.devices->Tree().GetItemSideText(camera1, side));
    CHECK(side == L"窗口随机");
    CHECK(panel.Plan().WindowList(0).empty());   // they left window 1's list for the random one
    deviceTree.SelectItem(camera1);
    devices->SendMessage(WM_COMMAND, ID_TVWALL_PUSH, 0);
    deviceTree.SelectItem(camera2);
    devices->SendMessage(WM_COMMAND, ID_TVWALL_PUSH, 0);
    CHECK(panel.Plan().WindowList(0).size() == 2);

    // A right click in a grid window opens the window menu; its list item shows that window's cameras.
    HWND pane = grid->GetViewByIndex(0)->GetSafeHwnd();
    CRect paneRect;
    ::GetClientRect(pane, &paneRect);
    LPARAM centre = MAKELPARAM(paneRect.Width() / 2, paneRect.Height() / 2);
    CHECK(MenuIds([&] {
              ::SendMessageW(pane, WM_RBUTTONDOWN, MK_RBUTTON, centre);
              ::SendMessageW(pane, WM_RBUTTONUP, 0, centre);
          }) == std::vector<UINT>{ID_TVWALL_START_DECODE, ID_TVWALL_POLL_LIST});
    std::vector<CString> listed;
    {
        ModalDriver listDriver([&](HWND dialog) {
            if (!dialog || !::GetDlgItem(dialog, IDC_POLL_LIST)) return true;
            HWND list = ::GetDlgItem(dialog, IDC_POLL_LIST);
            for (int i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
                wchar_t text[128] = {};
                ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                listed.push_back(text);
            }
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return false;
        });
        panel.SendMessage(WM_COMMAND, ID_TVWALL_POLL_LIST, 0);
    }
    CHECK(listed == std::vector<CString>{L"东街口大门", L"东街停车场"});
    panel.SendMessage(WM_COMMAND, ID_TVWALL_START_DECODE, 0);   // no action, no dialog

    // The pop-out keeps the windows and their channels, asks nothing, and a second press brings it home.
    CHECK(Answer([&] { grid->SetLayout(video::kGridLayoutPopOutWindow); }).IsEmpty());
    REQUIRE(grid->PoppedOut());
    HWND popOut = grid->PopOutWnd();
    CHECK(::GetParent(grid->m_hWnd) == popOut);
    CHECK(widgettest::WindowText(popOut) == L"视频浏览显示弹出窗口");
    CHECK(panel.Plan().Channel(0).channelNum == "1");
    CHECK(grid->GetViewByIndex(0)->Caption() == L"解码器通道:通道1");
    CHECK(panel.Plan().WindowCount() == 4);
    widgettest::Pump();
    widgettest::Screenshot("tvwall_popout");
    grid->SetLayout(video::kGridLayoutPopOutWindow);
    CHECK_FALSE(grid->PoppedOut());
    CHECK(::GetParent(grid->m_hWnd) == panel.m_hWnd);
    CHECK(panel.Plan().Channel(0).channelNum == "1");

    // Drafts through the dialog: saved; the same name again and "05" are refused with the dialog open.
    auto submit = [&](const wchar_t* name, const wchar_t* interval) {
        CString refusal;
        bool sent = false;
        int stepsOpen = 0;
        ModalDriver driver([&](HWND dialog) {
            if (!dialog) return true;
            if (HWND text = ::GetDlgItem(dialog, IDC_MSG_TEXT)) {   // the refusal over the dialog
                refusal = widgettest::WindowText(text);
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return true;
            }
            if (!::GetDlgItem(dialog, IDC_TVWALL_DRAFT_NAME)) return true;
            if (sent) {
                // A step may come before the posted 保存 is handled (a due timer goes first, at
                // most one per look): the dialog is let go once its refusal has been answered,
                // or when it stays open through many steps without one.
                if (refusal.IsEmpty() && ++stepsOpen < 100) return true;
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return false;
            }
            sent = SubmitDraftDialog(dialog, name, interval, 0);
            return true;
        });
        drafts->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_DRAFT_CREATE, BN_CLICKED), 0);
        return refusal;
    };
    tabs.SetActivePage(tabs.GetPageIndex(drafts));
    CHECK(submit(L"东街巡检", L"5").IsEmpty());
    CHECK(submit(L"东街巡检", L"7") == L"该方案名称已存在");
    CHECK(submit(L"夜间", L"05") == L"随机间隔：请输入大于0的数字");
    REQUIRE(drafts->Drafts().size() == 1);

    // The draft rows: the choice button toggles, the run button runs the draft and shows the decoder page.
    Draft_List& list = drafts->List();
    CRect row;
    REQUIRE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    CRect client;
    list.GetClientRect(&client);
    row.right = std::min(row.right, client.right);
    auto centreOf = [](const RECT& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    CPoint choice = centreOf(DraftButtonRect(row, kDraftChoiceButton));
    CPoint run = centreOf(DraftButtonRect(row, kDraftRunButton));
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(choice.x, choice.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(choice.x, choice.y));
    CHECK(list.Pressed(0, kDraftChoiceButton));
    CHECK_FALSE(panel.Polling());
    widgettest::Pump();
    widgettest::Screenshot("tvwall_draft_rows");
    CHECK(list.ClickAt(choice) == kDraftChoiceButton);
    CHECK_FALSE(list.Pressed(0, kDraftChoiceButton));
    const Json::ArrayIndex pushedBefore = Pushes(server).size();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(run.x, run.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(run.x, run.y));
    CHECK(panel.Polling());
    // The draft's count (1) caps the windows: its first step fills window 1 (channel 1) only.
    REQUIRE(Wait([&] { return Pushes(server).size() > pushedBefore && !panel.StepRunning(); }));
    Json::Value pushed = Pushes(server);
    CHECK(pushed.size() == pushedBefore + 1);
    CHECK(pushed[pushedBefore]["channelNum"].asString() == "1");
    CHECK(list.Pressed(0, kDraftRunButton));
    CHECK(tabs.GetCurrentPage() == tabs.GetPageIndex(decoders));
    CHECK(panel.Plan().RandomList().size() >= 2);
    // Stopping the polling releases the run button.
    devices->SetDlgItemText(IDC_TVWALL_POLL_MINUTES, L"0");
    devices->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_POLL_BUTTON, BN_CLICKED), 0);
    CHECK_FALSE(panel.Polling());
    CHECK_FALSE(list.Pressed(0, kDraftRunButton));
    REQUIRE(Wait([&] { return !panel.StepRunning(); }));

    // Leaving with the grid popped out full screen brings it home first.
    grid->SetLayout(video::kGridLayoutPopOutFull);
    REQUIRE(grid->PoppedOut());
    popOut = grid->PopOutWnd();
    stage.panel->DestroyWindow();
    CHECK_FALSE(::IsWindow(popOut));
    delete stage.panel;
    stage.panel = nullptr;
}

namespace {

// A sender's reflector that keeps what the panel reflects to it.
class ReflectLog : public viewMsgCB {
public:
    std::vector<int> states;
    void OnCommandResult(int, void*, int state) override { states.push_back(state); }
};

struct Box {
    CString caption, text;
};

// Hands a big-screen window's outcome back to the panel as its dispatcher does, answering the
// box it may open; the box seen, if any.
Box Outcome(CTVWallPanel& panel, int code, int window, const wchar_t* text) {
    PanelMessage* record = MakePanelMessage(MSG_TVWALL_BASE + code, 0);
    REQUIRE(record);
    record->param = window;
    record->spare = reinterpret_cast<UINT_PTR>(new CString(text));
    Box box;
    ModalDriver driver([&](HWND dialog) {
        if (!dialog || !::GetDlgItem(dialog, IDC_MSG_TEXT)) return true;
        box.caption = widgettest::WindowText(dialog);
        box.text = widgettest::WindowText(::GetDlgItem(dialog, IDC_MSG_TEXT));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return false;
    });
    panel.SendMessage(MSG_POOL_CALLBACK_WND, reinterpret_cast<WPARAM>(record), 0);
    return box;
}

}  // namespace

TEST_CASE("TV wall panel: a big-screen window's recording and pictures reach the operator") {
    // Nothing showed them: the records went back to the pool unread.
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    FreshDatabase();
    Session session;
    // Polling started by a sender whose reflector hears the window's device states; it outlives
    // the panel, which may still reflect while it closes.
    ReflectLog reflector;
    Stage stage;
    CTVWallPanel& panel = *stage.panel;
    const int poolAtStart = PanelMessagePool::InUse();
    PanelMessage* start = MakePanelMessage(0, 0);
    start->param = 60;
    start->reflector = &reflector;
    panel.SendMessage(MSG_TVWALL_BASE + kTvCmdPolling, reinterpret_cast<WPARAM>(start), 0);
    REQUIRE(panel.Polling());

    Box on = Outcome(panel, kTvOutcomeRecordOn, 0, L"C:\\录像\\东街口大门_20261213.mp4");
    CHECK(on.caption == L"前端录像启动OK");
    CHECK(on.text == L"C:\\录像\\东街口大门_20261213.mp4");
    Box off = Outcome(panel, kTvOutcomeRecordOff, 0, L"");
    CHECK(off.caption == L"前端录像停止OK");
    CHECK(off.text == L"");
    CHECK(reflector.states == std::vector<int>{kReflectRecording, kReflectRecordStopped});

    // A snapshot fills the screen in the snapshot viewer; a still picture opens it as it is.
    std::string photo = std::string(std::getenv("LUMARIS_SOURCE")) + "/tests/data/video/gif/photo.jpg";
    for (char& c : photo) c = c == '/' ? '\\' : c;
    const CString picture = L"Z:" + CString(photo.c_str());
    Box none = Outcome(panel, kTvOutcomeSnapshot, 1, picture);
    CHECK(none.caption.IsEmpty());
    REQUIRE(CImageFocusDlg::Current());
    CHECK(CImageFocusDlg::Current()->PicturePath() == picture);
    auto fullScreen = [] {
        CRect r;
        CImageFocusDlg::Current()->GetWindowRect(&r);
        return r == CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    };
    CHECK(fullScreen());
    widgettest::Screenshot("tvwall_snapshot_full_screen");
    Outcome(panel, kTvOutcomeStill, 1, picture);
    REQUIRE(CImageFocusDlg::Current());
    CHECK_FALSE(fullScreen());
    CImageFocusDlg::Current()->SendMessage(WM_CLOSE);
    widgettest::Pump();
    // A picture that cannot be read opens nothing.
    Outcome(panel, kTvOutcomeStill, 1, L"Z:\\nowhere\\none.jpg");
    CHECK(CImageFocusDlg::Current() == nullptr);
    CHECK(PanelMessagePool::InUse() == poolAtStart);
    panel.SendMessage(MSG_TVWALL_BASE + kTvCmdPolling, reinterpret_cast<WPARAM>(MakePanelMessage(0, 0)), 0);
}

TEST_CASE("TV wall panel: after one draft ran twice, another draft still saves") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    FreshDatabase();
    ShortenPollingMinute(true);
    Session session;
    Stage stage;
    CTVWallPanel& panel = *stage.panel;
    auto* drafts = stage.drafts;
    // Saves a draft through the dialog; the refusal's text, empty when it saved.
    auto save = [&](const wchar_t* name) {
        bool sent = false;
        CString refusal;
        ModalDriver driver([&](HWND dialog) {
            if (!dialog) return true;
            if (HWND label = ::GetDlgItem(dialog, IDC_MSG_TEXT)) {
                refusal = widgettest::WindowText(label);
                ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return true;
            }
            if (!::GetDlgItem(dialog, IDC_TVWALL_DRAFT_NAME)) return true;
            if (!refusal.IsEmpty()) {
                ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return false;
            }
            if (!sent) sent = SubmitDraftDialog(dialog, name, L"1", 1);
            return true;
        });
        drafts->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVWALL_DRAFT_CREATE, BN_CLICKED), 0);
        return refusal;
    };
    CHECK(save(L"早班") == L"");
    REQUIRE(drafts->Drafts().size() == 1);
    for (int run = 0; run < 2; ++run) {
        drafts->SelectRow(0);
        CHECK(drafts->RunSelected() == 1);
        REQUIRE(Wait([&] { return !panel.StepRunning(); }));
    }
    CHECK(save(L"晚班") == L"");
    CHECK(drafts->Drafts().size() == 2);
    ShortenPollingMinute(false);
}

TEST_CASE("TV wall panel: each selection of the decoder page recounts the decoders and keeps fetched channels") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    FreshDatabase();
    Session session;
    Stage stage;
    CTreeCtrl& tree = *stage.decoderTree;
    REQUIRE(Wait([&] { return FindText(tree, L"用户设备(2/5)", tree.GetRootItem()) != nullptr; }));
    HTREEITEM decoderA = FindText(tree, L"指挥中心解码器", tree.GetRootItem());
    REQUIRE(decoderA);
    DoubleClick(stage.decoders, tree, decoderA);
    REQUIRE(Wait([&] { return tree.GetChildItem(decoderA) != nullptr; }));
    auto channelTexts = [&](HTREEITEM decoder) {
        std::vector<CString> texts;
        for (HTREEITEM i = tree.GetChildItem(decoder); i; i = tree.GetNextSiblingItem(i)) texts.push_back(tree.GetItemText(i));
        return texts;
    };
    const std::vector<CString> fetched = channelTexts(decoderA);
    REQUIRE_FALSE(fetched.empty());
    const int lists = server.CountRequests("/device/list");

    // 会商室解码器 comes online: the next selection of the page counts three of five.
    std::string body = R"({"deviceNum":"34020000001180000003","online":1})";
    bool ok = false;
    server.Exchange("/standin/deviceState", &body, &ok);
    REQUIRE(ok);
    stage.decoders->SendMessage(MSG_TAB_SELECTED, 0, 0);
    REQUIRE(Wait([&] { return FindText(tree, L"用户设备(3/5)", tree.GetRootItem()) != nullptr; }));
    CHECK(server.CountRequests("/device/list") == lists + 1);
    // The decoder fetched before keeps its item, its channels and their texts.
    CHECK(FindText(tree, L"指挥中心解码器", tree.GetRootItem()) == decoderA);
    CHECK(channelTexts(decoderA) == fetched);
    CHECK((tree.GetItemState(decoderA, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);

    // A later load that fails leaves the tree as it was.
    server.Fault(Fault("code0", "/device/list"));
    stage.decoders->SendMessage(MSG_TAB_SELECTED, 0, 0);
    REQUIRE(Wait([&] { return server.CountRequests("/device/list") == lists + 2 && !stage.decoders->Loading(); }));
    CHECK(FindText(tree, L"用户设备(3/5)", tree.GetRootItem()) != nullptr);
    CHECK(channelTexts(decoderA) == fetched);
}
