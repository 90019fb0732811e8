// The main frame with its bar, view, module table, saved layout, keyboard switch, alarm
// pop-up and exit, on real windows with a stand-in application state.
#include "shell/CMainFrame.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/PumpWait.h"
#include "resources/frame_res.h"
#include "resources/widgets_res.h"
#include "shell/CMainDlgBar.h"
#include "shell/MainFrameHost.h"
#include "shell/PlayerSyncDraw.h"
#include "shell/SessionContext.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"
#include "video/CDlgForGridWnd.h"
#include "video/plixGridWnd.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"
#include "widgets/plixLabel.h"

namespace {

// The application object the frame's windows expect (the main window, the quit).
CWinApp g_app(L"lumaris.frame.test");

// A module panel that counts its instances, for the factories the tests install.
class FakePanel : public CWnd {
public:
    static int alive;
    FakePanel() { ++alive; }
    ~FakePanel() override { --alive; }
    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        LPCWSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
        return CWnd::Create(cls, L"panel", style, rect, parent, id);
    }
};
int FakePanel::alive = 0;

bool HasFactory(int index) { return ModulePanelFactoryOf(index) != nullptr; }

std::vector<int> g_drawModes;
bool g_playerExists = false;

void ResetHost() {
    MainFrameHost& host = TheMainFrameHost();
    host = MainFrameHost();
    host.userName = L"operator";
    host.versionCaption = L"版本：2.1.0";
    host.reportAllowed = true;
    host.sessionIntervalSec = 1800;
    host.exitWatchdogMs = 0;   // the test process must live on after the frame
    for (int i = 0; i < kModuleCount; ++i) SetModulePanelFactory(i, nullptr);
}

CString Text(HWND wnd) { return widgettest::WindowText(wnd); }

HWND BarItem(CMainFrame* frame, int id) { return ::GetDlgItem(frame->Bar().m_hWnd, id); }

int TabCount(CMainFrame* frame) { return frame->View().GetPageCount(); }

// Runs `press` (which blocks in the exit question) and answers the question with `answer`.
void AnswerExitQuestion(CMainFrame* frame, UINT answer, CString* caption) {
    widgettest::ModalDriver driver([&](HWND dlg) {
        if (!dlg || !::GetDlgItem(dlg, IDC_EXIT_CAPTION)) return true;
        *caption = Text(::GetDlgItem(dlg, IDC_EXIT_CAPTION));
        SaveWindowImage(dlg, "exit_question");
        ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, answer));
        return false;
    });
    frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A key pressed in window `to` (the frame's view when none), as the application's message loop
// offers it to the frame first; true when the frame took it.
bool PressCtrl(CMainFrame* frame, UINT key, bool ctrl, HWND to = nullptr, UINT message = WM_KEYDOWN) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(state);
    MSG msg = {to ? to : frame->View().m_hWnd, message, key, 1};
    bool taken = frame->TakeModuleKey(msg);
    if (!taken) ::DispatchMessageW(&msg);
    state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
    return taken;
}

}  // namespace

TEST_CASE("the player library is asked to draw only while its instance exists") {
    g_drawModes.clear();
    InstallPlayerSyncDraw(nullptr, nullptr);
    CHECK_FALSE(SyncPlayerDraw(1));
    InstallPlayerSyncDraw([] { return g_playerExists; }, [](int mode) { g_drawModes.push_back(mode); });
    // The voice start-up failed and the operator went on: no instance, so no call into it.
    g_playerExists = false;
    CHECK_FALSE(SyncPlayerDraw(1));
    CHECK(g_drawModes.empty());
    g_playerExists = true;
    CHECK(SyncPlayerDraw(0));
    CHECK(g_drawModes == std::vector<int>{0});
    InstallPlayerSyncDraw(nullptr, nullptr);
}

TEST_CASE("module factories: only indexes of the table take one") {
    ResetHost();
    SetModulePanelFactory(-1, CreateModulePanel<FakePanel>);
    SetModulePanelFactory(kModuleCount, CreateModulePanel<FakePanel>);
    CHECK_FALSE(HasFactory(-1));
    CHECK_FALSE(HasFactory(kModuleCount));
    SetModulePanelFactory(3, CreateModulePanel<FakePanel>);
    CHECK(HasFactory(3));
    ResetHost();
}

// One frame for the whole session: a top-level window costs Wine seconds to make and destroy.
TEST_CASE("the main frame from creation to exit") {
    widgettest::EnsureSkin();
    ResetHost();
    SetModulePanelFactory(1, CreateModulePanel<FakePanel>);   // video browsing is "built"
    SetModulePanelFactory(2, CreateModulePanel<FakePanel>);
    SetModulePanelFactory(3, CreateModulePanel<FakePanel>);
    int logouts = 0, keptScene = 0;
    TheMainFrameHost().logout = [&] { ++logouts; };
    TheMainFrameHost().keepScene = [&] { ++keptScene; };
    g_drawModes.clear();
    g_playerExists = false;
    InstallPlayerSyncDraw([] { return g_playerExists; }, [](int mode) { g_drawModes.push_back(mode); });

    // The saved layout: playback in front at tab 0, alarms at tab 1.
    REQUIRE(ResetSessionContext(false));
    SessionContextRecord playback, alarms;
    playback.state = MakeContextState(2, true, 0);
    alarms.state = MakeContextState(3, false, 1);
    REQUIRE(WriteSessionContextRecord(2, playback));
    REQUIRE(WriteSessionContextRecord(3, alarms));

    auto* frame = new CMainFrame;   // deletes itself with its window
    REQUIRE(frame->LoadFrame(IDR_MAIN_FRAME));
    g_app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();

    // Creation: bar texts, buttons for this account, the pop-up, the session timer.
    CHECK(Text(BarItem(frame, IDC_BAR_USER)) == L"个人中心（operator）");
    CHECK(Text(BarItem(frame, IDC_BAR_VERSION)) == L"版本：2.1.0");
    CHECK(Text(BarItem(frame, IDC_BAR_VIDEO)) == L"视频浏览(S)");
    struct Shown { int id; bool visible; };
    for (Shown s : {Shown{IDC_BAR_VIDEO, true}, Shown{IDC_BAR_PLAYBACK, true}, Shown{IDC_BAR_ALARM, false},
                    Shown{IDC_BAR_LOGS, false}, Shown{IDC_BAR_MAP, false}, Shown{IDC_BAR_MEDIA, false},
                    Shown{IDC_BAR_BUSINESS, false}, Shown{IDC_BAR_REPORT, true}, Shown{IDC_BAR_TVWALL, false}}) {
        CAPTURE(s.id);
        CHECK((::IsWindowVisible(BarItem(frame, s.id)) != FALSE) == s.visible);
    }
    CHECK(frame->SessionTimerPeriod() == 1620 * 1000);
    REQUIRE(frame->AlarmNotice());
    CHECK(::IsWindow(frame->AlarmNotice()->m_hWnd));
    CHECK_FALSE(frame->AlarmNotice()->IsWindowVisible());
    CHECK(::GetWindow(frame->AlarmNotice()->m_hWnd, GW_OWNER) == frame->m_hWnd);
    CHECK(Text(frame->AlarmNotice()->m_hWnd) == L"新警报");
    CRect window;
    frame->GetWindowRect(&window);
    CHECK(frame->IsZoomed());
    CHECK(window.Width() >= kMainMinWidth);

    // One second after creation the saved layout opens playback, then alarms, then brings
    // playback to the front again.
    REQUIRE(widgettest::PumpUntil([&] { return TabCount(frame) == 2 && frame->Bar().SelectedModule() == 2; }, 10000));
    CHECK(frame->View().GetPageIndex(frame->Entry(2)->panel.get()) == 0);
    CHECK(frame->View().GetPageIndex(frame->Entry(3)->panel.get()) == 1);
    CHECK(frame->View().GetCurrentPage() == 0);
    SaveWindowImage(frame->m_hWnd, "main_frame_restored");

    // Modules without a panel, and indexes outside the table, open nothing.
    for (int index : {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, -100}) {
        CAPTURE(index);
        int result = 5;
        CHECK(frame->SendMessage(MSG_OPEN_MODULE, (WPARAM)index, (LPARAM)&result) == -1);
        CHECK(result == -1);
        CHECK(TabCount(frame) == 2);
    }

    // A bar button: an open module becomes the selected button, a second open only switches.
    frame->Bar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_VIDEO, BN_CLICKED), 0);
    widgettest::Pump();
    REQUIRE(frame->Entry(1)->panel.get());
    CWnd* video = frame->Entry(1)->panel.get();
    CHECK(video->GetDlgCtrlID() == 4001);
    CHECK(::GetParent(video->m_hWnd) == frame->View().m_hWnd);
    CHECK(TabCount(frame) == 3);
    CHECK(frame->Bar().SelectedModule() == 1);
    int panels = FakePanel::alive;
    int result = -1;
    CHECK(frame->OpenModule(1, &result) == 0);
    CHECK(result == 0);
    CHECK(frame->Entry(1)->panel.get() == video);
    CHECK(FakePanel::alive == panels);
    CHECK(TabCount(frame) == 3);

    // A button whose module cannot open keeps the selection (the hidden TV wall's via Ctrl+D).
    PressCtrl(frame, 'D', true);
    widgettest::Pump();
    CHECK(frame->Bar().SelectedModule() == 1);
    CHECK(TabCount(frame) == 3);

    // Ctrl+L switches to playback; Ctrl+Y and a plain S do nothing.
    PressCtrl(frame, 'l', true);
    REQUIRE(widgettest::PumpUntil([&] { return frame->Bar().SelectedModule() == 2; }));
    CHECK(frame->View().GetCurrentPage() == 0);
    PressCtrl(frame, 'Y', true);
    PressCtrl(frame, 'S', false);
    widgettest::Pump();
    CHECK(frame->Bar().SelectedModule() == 2);
    CHECK(TabCount(frame) == 3);

    // Closing a tab deletes its panel; opening again builds a fresh one with the same id.
    int videoTab = frame->View().GetPageIndex(video);
    frame->View().SetActivePage(videoTab);
    widgettest::Pump();
    frame->View().ClosePage(videoTab);
    REQUIRE(widgettest::PumpUntil([&] { return frame->Entry(1)->panel == nullptr; }));
    CHECK(FakePanel::alive == panels - 1);
    CHECK(TabCount(frame) == 2);
    PressCtrl(frame, 'S', true);
    REQUIRE(widgettest::PumpUntil([&] { return frame->Entry(1)->panel != nullptr; }));
    CHECK(frame->Entry(1)->panel->GetDlgCtrlID() == 4001);
    CHECK(FakePanel::alive == panels);
    CHECK(frame->Bar().SelectedModule() == 1);

    // A module key pressed in a window of its own (a grid popped out) opens the module too; with
    // no window focused the key comes as WM_SYSKEYDOWN. Not while a modal dialog holds the frame.
    CWnd popOut;
    REQUIRE(popOut.CreateEx(0, AfxRegisterWndClass(0), L"录像回放显示弹出窗口", WS_POPUP | WS_VISIBLE,
                            CRect(50, 50, 250, 200), nullptr, 0));
    CHECK(PressCtrl(frame, 'L', true, popOut.m_hWnd));
    REQUIRE(widgettest::PumpUntil([&] { return frame->Bar().SelectedModule() == 2; }));
    CHECK(PressCtrl(frame, 'S', true, popOut.m_hWnd, WM_SYSKEYDOWN));
    REQUIRE(widgettest::PumpUntil([&] { return frame->Bar().SelectedModule() == 1; }));
    CHECK_FALSE(PressCtrl(frame, 'F', true, popOut.m_hWnd));     // the command bar's, not a module's
    frame->EnableWindow(FALSE);
    CHECK_FALSE(PressCtrl(frame, 'L', true, popOut.m_hWnd));
    frame->EnableWindow(TRUE);
    popOut.DestroyWindow();
    CHECK(frame->Bar().SelectedModule() == 1);

    // Moving the frame redraws the player library's windows only when it exists.
    frame->SendMessage(WM_MOVE, 0, MAKELPARAM(1, 1));
    CHECK(g_drawModes.empty());
    g_playerExists = true;
    frame->SendMessage(WM_MOVE, 0, MAKELPARAM(1, 1));
    CHECK(g_drawModes == std::vector<int>{1});
    g_drawModes.clear();

    // Logging off asks first; answering no keeps the session and its window.
    CString logOffText;
    {
        widgettest::ModalDriver no([&](HWND dlg) {
            if (!dlg || !::GetDlgItem(dlg, IDC_MSG_TEXT)) return true;
            logOffText = Text(::GetDlgItem(dlg, IDC_MSG_TEXT));
            ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
            return false;
        });
        frame->Bar().SendMessage(WM_COMMAND, ID_USER_LOGOFF, 0);
        REQUIRE(widgettest::PumpUntil([&] { return !logOffText.IsEmpty(); }));
        widgettest::Pump();
    }
    CHECK(logOffText == L"是否确定注销登录？");
    REQUIRE(::IsWindow(frame->m_hWnd));
    CHECK(logouts == 0);

    // The exit question: cancelling and its close button leave everything as it was.
    SaveWindowImage(frame->m_hWnd, "main_frame");
    widgettest::Screenshot("main_frame_screen");
    CString caption;
    AnswerExitQuestion(frame, IDCANCEL, &caption);
    CHECK(caption == L" 退出系统");
    CHECK(g_drawModes == std::vector<int>{0});   // the question redraws the players under it
    widgettest::Pump();
    REQUIRE(::IsWindow(frame->m_hWnd));
    AnswerExitQuestion(frame, IDC_EXIT_CLOSE, &caption);
    widgettest::Pump();
    REQUIRE(::IsWindow(frame->m_hWnd));
    // A close message from outside asks the same question.
    widgettest::ModalDriver cancel([](HWND dlg) {
        if (!dlg || !::GetDlgItem(dlg, IDC_EXIT_CAPTION)) return true;
        ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        return false;
    });
    frame->SendMessage(WM_CLOSE);
    widgettest::Pump();
    REQUIRE(::IsWindow(frame->m_hWnd));
    CHECK(logouts == 0);
    CHECK(keptScene == 0);   // the box stays hidden and unticked

    // The view destroys page windows but leaves the panels to their module entries: it used to
    // delete them too, through the tab records' pointers.
    int open = FakePanel::alive;
    REQUIRE(frame->Entry(2)->panel);
    CWnd* playbackPanel = frame->Entry(2)->panel.get();
    frame->View().DestroyPages();
    CHECK(FakePanel::alive == open);
    CHECK_FALSE(::IsWindow(playbackPanel->m_hWnd));

    // Confirming closes the frame through its destruction: panels gone, logout sent, quit.
    HWND hwnd = frame->m_hWnd;
    AnswerExitQuestion(frame, IDOK, &caption);
    REQUIRE(widgettest::PumpUntil([&] { return !::IsWindow(hwnd); }, 10000));
    CHECK(logouts == 1);
    CHECK(FakePanel::alive == 0);
    CHECK(g_app.m_pMainWnd == nullptr);
    InstallPlayerSyncDraw(nullptr, nullptr);
    ResetHost();
}

TEST_CASE("the bar of an account without the report role, and its selection rules") {
    widgettest::EnsureSkin();
    ResetHost();
    TheMainFrameHost().reportAllowed = false;
    TestHost& host = SharedHost();
    CMainDlgBar bar;
    REQUIRE(bar.Create(&host));
    bar.ShowWindow(SW_SHOW);
    CHECK_FALSE(::IsWindowVisible(::GetDlgItem(bar.m_hWnd, IDC_BAR_REPORT)));
    // Laid out while the bar was still hidden, the shown buttons stand side by side in order.
    CRect video, playback, logo;
    ::GetWindowRect(::GetDlgItem(bar.m_hWnd, IDC_BAR_VIDEO), &video);
    ::GetWindowRect(::GetDlgItem(bar.m_hWnd, IDC_BAR_PLAYBACK), &playback);
    ::GetWindowRect(::GetDlgItem(bar.m_hWnd, IDC_BAR_LOGO), &logo);
    CHECK(video.left == logo.right + 60);
    CHECK(playback.left == video.right + 10);
    CHECK(bar.SelectedModule() == -1);
    bar.SelectButton(2);
    CHECK(bar.SelectedModule() == 2);
    for (int id : {13, -1, 0, 8}) {   // outside the table, or no button: nothing changes
        bar.SelectButton(id);
        CHECK(bar.SelectedModule() == 2);
    }
    bar.ClearSelection();
    CHECK(bar.SelectedModule() == -1);

    // The personal centre opens its menu with the one item "设置".
    InstallMenuHook();
    std::vector<CString> items;
    bool shown = WhileMenuOpen([&] { bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_USER, STN_CLICKED), 0); },
                               [&](HWND wnd) {
                                   HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
                                   for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                                       WCHAR text[64] = {};
                                       MENUITEMINFOW info = {sizeof(info), MIIM_STRING | MIIM_ID};
                                       info.dwTypeData = text;
                                       info.cch = 64;
                                       ::GetMenuItemInfoW(menu, i, TRUE, &info);
                                       items.push_back(text);
                                       CHECK(info.wID == ID_USER_SETTINGS);
                                   }
                               });
    CHECK(shown);
    CHECK(items == std::vector<CString>{L"设置"});
    bar.DestroyWindow();
    HideSharedHost();
    ResetHost();
}

// At the smallest window a 31-character name drew "个人中心（…）" over "督导报告(G)", and the
// watermark was stretched over the whole view into a blurred ellipse.
TEST_CASE("the smallest main window with a long user name: nothing overlaps, the watermark keeps its size") {
    widgettest::EnsureSkin();
    ResetHost();
    const CString name = L"supervisor.of.the.northern.dist";   // 31 characters
    REQUIRE(name.GetLength() == 31);
    TheMainFrameHost().userName = name;
    REQUIRE(ResetSessionContext(false));   // no saved layout: the view shows its watermark
    auto* frame = new CMainFrame;          // deletes itself with its window
    REQUIRE(frame->LoadFrame(IDR_MAIN_FRAME));
    g_app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->MoveWindow(0, 0, kMainMinWidth, kMainMinHeight);
    frame->UpdateWindow();
    widgettest::Pump();

    HWND user = BarItem(frame, IDC_BAR_USER);
    CString shown = Text(user);
    CHECK(shown.Right(2) == L"…）");
    CHECK(shown.Left(5) == L"个人中心（");
    CHECK(static_cast<plixLabel*>(CWnd::FromHandlePermanent(user))->TooltipText() == L"个人中心（" + name + L"）");
    CRect userRect;
    ::GetWindowRect(user, &userRect);
    for (int id : {IDC_BAR_VIDEO, IDC_BAR_PLAYBACK, IDC_BAR_REPORT, IDC_BAR_VERSION}) {
        CAPTURE(id);
        HWND item = BarItem(frame, id);
        REQUIRE(::IsWindowVisible(item));
        CRect r, overlap;
        ::GetWindowRect(item, &r);
        CHECK_FALSE(overlap.IntersectRect(&userRect, &r));
    }
    CRect bar;
    frame->Bar().GetWindowRect(&bar);
    CHECK(userRect.right <= bar.right);

    // The view's middle is the picture pixel for pixel; around it, the picture's edge colour.
    HWND view = frame->View().m_hWnd;
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    BITMAP bm = {};
    REQUIRE(::GetObjectW(SkinTheme.hbmViewBg, sizeof(bm), &bm));
    CRect client;
    ::GetClientRect(view, &client);
    REQUIRE(client.Width() > bm.bmWidth);
    REQUIRE(client.Height() > bm.bmHeight);
    CPoint at((client.Width() - bm.bmWidth) / 2, (client.Height() - bm.bmHeight) / 2);
    CDC picture;
    REQUIRE(picture.CreateCompatibleDC(nullptr));
    CDCSelectGuard select(picture.m_hDC, SkinTheme.hbmViewBg);
    COLORREF edge = ::GetPixel(picture.m_hDC, 0, 0);
    HDC viewDc = ::GetDC(view);
    int same = 0, samples = 0;
    for (int y = 0; y < bm.bmHeight; y += 8)
        for (int x = 0; x < bm.bmWidth; x += 8, ++samples)
            same += ::GetPixel(viewDc, at.x + x, at.y + y) == ::GetPixel(picture.m_hDC, x, y);
    CHECK(same == samples);
    for (CPoint p : {CPoint(2, 2), CPoint(client.right - 3, client.bottom - 3), CPoint(at.x - 40, client.Height() / 2)}) {
        CAPTURE(p.x);
        CHECK(::GetPixel(viewDc, p.x, p.y) == edge);
    }
    ::ReleaseDC(view, viewDc);
    SaveWindowImage(frame->m_hWnd, "main_window_narrow_long_name");

    HWND hwnd = frame->m_hWnd;
    CString caption;
    AnswerExitQuestion(frame, IDOK, &caption);
    REQUIRE(widgettest::PumpUntil([&] { return !::IsWindow(hwnd); }, 10000));
    CHECK(g_app.m_pMainWnd == nullptr);
    ResetHost();
}

namespace {

constexpr COLORREF kOldModule = RGB(255, 0, 255);
constexpr COLORREF kNewModule = RGB(0, 200, 0);

// How many pixels of the screen (the X screen, not a window's own surface) inside g_sampled
// have the old module's colour, and how many the new one's.
struct ScreenSample {
    int oldPixels = 0;
    int newPixels = 0;
};

RECT g_sampled = {};
std::vector<ScreenSample> g_samples;

ScreenSample SampleScreen() {
    const int w = g_sampled.right - g_sampled.left, h = g_sampled.bottom - g_sampled.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(bi.bmiHeader), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, g_sampled.left, g_sampled.top, SRCCOPY);
    ::GdiFlush();
    ScreenSample s;
    auto rgb = [](COLORREF c) { return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c); };
    const auto* px = static_cast<const DWORD*>(bits);
    for (int i = 0; i < w * h; ++i) {
        s.oldPixels += (px[i] & 0xFFFFFF) == rgb(kOldModule);
        s.newPixels += (px[i] & 0xFFFFFF) == rgb(kNewModule);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return s;
}

LPCWSTR SolidClass(COLORREF colour) { return AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(colour)); }

// The module shown before: one window in one colour.
class OldModulePanel : public CWnd {
public:
    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        static const LPCWSTR cls = SolidClass(kOldModule);
        return CWnd::Create(cls, L"old", style, rect, parent, id);
    }
};

// One of the new module's windows. Painting a real module's windows takes longer than Wine
// waits before it copies them to the screen; here each one is copied at once, and the screen
// is sampled right after.
class NewModulePiece : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
        LRESULT done = CWnd::WindowProc(message, wParam, lParam);
        PresentPainted();
        g_samples.push_back(SampleScreen());
        return done;
    }
};

// The new module: four windows laid out over its whole area whenever its size changes.
class NewModulePanel : public CWnd {
public:
    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        static const LPCWSTR cls = SolidClass(RGB(0, 0, 0)), pieceCls = SolidClass(kNewModule);
        if (!CWnd::Create(cls, L"new", style, rect, parent, id)) return FALSE;
        for (int i = 0; i < 4; ++i)
            if (!m_pieces[i].Create(pieceCls, L"", WS_CHILD | WS_VISIBLE, CRect(), this, 100 + i))
                return FALSE;
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE) {
            const int w = LOWORD(lParam), h = HIWORD(lParam);
            for (int i = 0; i < 4; ++i) {
                const int x = i % 2 * w / 2, y = i / 2 * h / 2;
                m_pieces[i].MoveWindow(x, y, i % 2 ? w - x : w / 2, i / 2 ? h - y : h / 2);
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    NewModulePiece m_pieces[4];
};

}  // namespace

// Media management's windows reached the screen one by one over video browsing's: Wine copies
// painted windows to the screen while a long paint goes on, and the screen showed both
// modules mixed.
TEST_CASE("opening a module: the screen shows the module before whole, then the new one whole") {
    widgettest::EnsureSkin();
    ResetHost();
    SetModulePanelFactory(1, CreateModulePanel<OldModulePanel>);
    SetModulePanelFactory(6, CreateModulePanel<NewModulePanel>);
    REQUIRE(ResetSessionContext(false));   // no saved layout: video browsing opens alone
    auto* frame = new CMainFrame;          // deletes itself with its window
    REQUIRE(frame->LoadFrame(IDR_MAIN_FRAME));
    g_app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    REQUIRE(widgettest::PumpUntil([&] { return frame->Entry(1)->panel != nullptr; }, 10000));

    // The page's place on the screen, all of it the old module once the screen shows it.
    CRect page, view;
    frame->Entry(1)->panel->GetWindowRect(&page);
    frame->View().GetWindowRect(&view);
    page.IntersectRect(&page, &view);
    g_sampled = page;
    const int area = page.Width() * page.Height();
    REQUIRE(area > 0);
    REQUIRE(widgettest::PumpUntil([&] { return SampleScreen().oldPixels == area; }, 10000));

    g_samples.clear();
    int result = -1;
    CHECK(frame->OpenModule(6, &result) == 0);
    CHECK(result == 0);
    const size_t whilePainting = g_samples.size();
    CHECK(whilePainting >= 4);
    REQUIRE(widgettest::PumpUntil([&] {
        g_samples.push_back(SampleScreen());
        return g_samples.back().newPixels == area;
    }, 10000));
    for (size_t i = 0; i < g_samples.size(); ++i) {
        CAPTURE(i);
        const ScreenSample& s = g_samples[i];
        CAPTURE(s.oldPixels);
        CAPTURE(s.newPixels);
        const bool before = s.oldPixels == area && s.newPixels == 0;
        const bool after = s.newPixels == area && s.oldPixels == 0;
        CHECK((before || after));
    }
    widgettest::Screenshot("module_opened_whole");
    // The cover shows a fresh picture of the module as it goes: the screen alone cannot tell a
    // cover that stayed, over the module and taking every click meant for it.
    HWND newPanel = frame->Entry(6)->panel->m_hWnd;
    for (CPoint p : {page.CenterPoint(), CPoint(page.left + 5, page.top + 5), CPoint(page.right - 5, page.bottom - 5)}) {
        CAPTURE(p.x);
        CAPTURE(p.y);
        HWND hit = ::WindowFromPoint(p);
        CHECK((hit == newPanel || ::IsChild(newPanel, hit)));
    }

    HWND hwnd = frame->m_hWnd;
    CString caption;
    AnswerExitQuestion(frame, IDOK, &caption);
    REQUIRE(widgettest::PumpUntil([&] { return !::IsWindow(hwnd); }, 10000));
    ResetHost();
}

namespace {

// A module whose building waits pumping, as a web view's browser start does; a Ctrl+L comes
// while it waits.
class SlowPanel : public CWnd {
public:
    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        if (!CWnd::Create(AfxRegisterWndClass(0), L"slow", style, rect, parent, id)) return FALSE;
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_CONTROL] = 0x80;
        ::SetKeyboardState(state);
        ::PostMessageW(m_hWnd, WM_KEYDOWN, 'L', 1);
        MSG key;
        platform::PumpUntil([&] { return !::PeekMessageW(&key, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE); },
                            10000);
        state[VK_CONTROL] = 0;
        ::SetKeyboardState(state);
        return TRUE;
    }
};

// A module with a grid that pops out into a window of its own, as playback's does.
class GridPanel : public CWnd {
public:
    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        if (!CWnd::Create(AfxRegisterWndClass(0), L"grid", style, rect, parent, id)) return FALSE;
        return m_grid.Create(CRect(0, 0, 200, 150), this, 4201, 0, FALSE);
    }
    plixGridWnd& Grid() { return m_grid; }
    HWND m_popOut = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == MSG_POPUP_CLOSED && reinterpret_cast<plixGridWnd*>(wParam) == &m_grid) {
            m_grid.SetParent(this);   // the grid comes home
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    plixGridWnd m_grid;
};

CMainFrame* OpenFrame() {
    auto* frame = new CMainFrame;   // deletes itself with its window
    REQUIRE(frame->LoadFrame(IDR_MAIN_FRAME));
    g_app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    return frame;
}

// A main frame with these modules built by their factories, once video browsing has opened.
CMainFrame* OpenFrameWith(std::initializer_list<std::pair<int, ModulePanelFactory>> modules) {
    widgettest::EnsureSkin();
    ResetHost();
    for (const auto& [index, factory] : modules)
        SetModulePanelFactory(index, factory);
    REQUIRE(ResetSessionContext(false));
    CMainFrame* frame = OpenFrame();
    REQUIRE(widgettest::PumpUntil([&] { return frame->Entry(1)->panel != nullptr; }, 10000));
    return frame;
}

void CloseFrame(CMainFrame* frame) {
    HWND hwnd = frame->m_hWnd;
    CString caption;
    AnswerExitQuestion(frame, IDOK, &caption);
    REQUIRE(widgettest::PumpUntil([&] { return !::IsWindow(hwnd); }, 10000));
    ResetHost();
}

}  // namespace

// Ctrl+D typed while the map opened was lost: the map's building waited pumping, and the key
// went to the window with the focus.
TEST_CASE("a module key typed while a module opens is acted on once it has opened") {
    CMainFrame* frame = OpenFrameWith({{1, CreateModulePanel<FakePanel>},
                                       {2, CreateModulePanel<FakePanel>},
                                       {6, CreateModulePanel<SlowPanel>}});
    int result = -1;
    CHECK(frame->OpenModule(6, &result) == 0);
    CHECK(frame->Bar().SelectedModule() != 2);   // not in the middle of the opening
    REQUIRE(widgettest::PumpUntil([&] { return frame->Bar().SelectedModule() == 2; }, 10000));
    REQUIRE(frame->Entry(2)->panel);
    CHECK(frame->View().GetCurrentPage() == frame->View().GetPageIndex(frame->Entry(2)->panel.get()));
    CHECK(frame->Entry(6)->panel);
    CloseFrame(frame);
}

// The playback grid's pop-out stayed over the next module, and Ctrl+R from the full-screen one
// switched the module hidden behind it.
TEST_CASE("a module's pop-out closes when another module shows, and at a module key typed in it") {
    CMainFrame* frame = OpenFrameWith({{1, CreateModulePanel<FakePanel>},
                                       {2, CreateModulePanel<GridPanel>},
                                       {4, CreateModulePanel<FakePanel>}});
    int result = -1;
    REQUIRE(frame->OpenModule(2, &result) == 0);
    auto* playback = static_cast<GridPanel*>(frame->Entry(2)->panel.get());
    struct Row {
        const char* how;
        bool key;   // a module key typed in the pop-out, else another module opened
        int module;
    };
    for (Row row : {Row{"logs opened", false, 4}, Row{"Ctrl+R in it", true, 4}, Row{"Ctrl+L in it", true, 2}}) {
        CAPTURE(std::string(row.how));
        REQUIRE(frame->OpenModule(2, &result) == 0);
        HWND popOut = nullptr;
        REQUIRE(CDlgForGridWnd::Toggle(&playback->Grid(), popOut, L"录像回放显示弹出窗口", CRect(100, 100, 500, 400),
                                       row.key, false));
        REQUIRE(playback->Grid().GetParent() != playback);
        if (row.key)
            CHECK(PressCtrl(frame, row.module == 4 ? 'R' : 'L', true, popOut));
        else
            REQUIRE(frame->OpenModule(row.module, &result) == 0);
        REQUIRE(widgettest::PumpUntil([&] { return frame->Bar().SelectedModule() == row.module; }, 10000));
        CHECK_FALSE(::IsWindow(popOut));
        CHECK(playback->Grid().GetParent() == playback);
    }
    // Its tab closed: the pop-out goes before the module (and the grid it hosts) does.
    REQUIRE(frame->OpenModule(2, &result) == 0);
    HWND popOut = nullptr;
    REQUIRE(CDlgForGridWnd::Toggle(&playback->Grid(), popOut, L"录像回放显示弹出窗口", CRect(100, 100, 500, 400), false,
                                   false));
    frame->View().ClosePage(frame->View().GetPageIndex(playback));
    CHECK_FALSE(::IsWindow(popOut));
    REQUIRE(widgettest::PumpUntil([&] { return frame->Entry(2)->panel == nullptr; }, 10000));
    CloseFrame(frame);
}
