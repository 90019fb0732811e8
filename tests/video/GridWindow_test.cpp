// The grid, its panes and the pop-out as real windows under Xvfb, with the stand-in cameras.
#include "tests/support/CurrentDir.h"
#include "tests/support/Doctest.h"
#include "tests/video/GridTestSupport.h"
#include "tests/video/VideoTestSupport.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "video/CAVPlayerVLC.h"
#include "video/CDlgForGridWnd.h"
#include "video/GridIds.h"
#include "video/GridToolWnd.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"
#include "widgets/plixTreeCtrl.h"

#include <cstdlib>
#include <memory>

using namespace gridtest;

namespace {

// Limit for waits on window events, such as a notice, a closing window or a captured pointer.
// Waits for new frames or play time use kPictures instead.
constexpr DWORD kDeadline = 20000;
// Pictures and play times: on a loaded 2-core machine four cameras' first pictures come late.
constexpr DWORD kPictures = testsupport::kVideoDeadlineMs;

// A skinned host window with a grid filling the same rectangle inside it. The host is declared
// first, so the grid is destroyed before the window that owns it. The REQUIREs in the constructor
// end a test at once when either window can't be created, so no test goes on with a null handle.
struct GridFixture {
    GridHost host;
    plixGridWnd grid;
    explicit GridFixture(int width = 640, int height = 520) {
        widgettest::EnsureSkin();
        ::OleInitialize(nullptr);
        // The host must exist before the grid, which is created as its child and sends its notices
        // there.
        REQUIRE(host.CreateHost(0, 0, width, height));
        REQUIRE(grid.Create(CRect(0, 0, width, height), &host, 4101, 0, TRUE));
        widgettest::Pump();
    }
    plixVideoView* View(int window) { return grid.GetViewByIndex(window); }
    // The centre is in screen coordinates, as SetCursorPos expects, not in the pane's own.
    CPoint PaneCentre(int window) {
        CRect r;
        View(window)->GetWindowRect(&r);
        return r.CenterPoint();
    }
};

// Each test that plays a camera calls this before it allocates a player; a failed start ends the
// test there. The count passed to InitPlay must match the number of strings in args.
void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

// Deletes the player even when a failed REQUIRE leaves the test early. Declare a guard after the
// fixture, so the player goes before the window it paints into. A test that deletes the player
// itself must set the pointer to null.
struct PlayerGuard {
    CAVPlayerVLC* player = nullptr;
    ~PlayerGuard() { delete player; }
};

// A press on one pane and a move past the drag distance with the cursor over another: Wine's
// drag loop sees no button held and drops where the cursor is.
void DragPane(GridFixture& f, int from, int to) {
    // The cursor is put over the target before the press, because the drop is decided by where the
    // cursor stands and not by the messages sent below.
    CPoint target = f.PaneCentre(to);
    ::SetCursorPos(target.x, target.y);
    plixVideoView* source = f.View(from);
    // The points are client coordinates of the source pane and don't depend on the real cursor.
    // From (20, 20) to (60, 60) is 40 pixels each way, enough to turn the press into a drag.
    source->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    source->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 60));
    widgettest::Pump();
}

}  // namespace

TEST_CASE("grid: layouts outside the table are refused and the current one changes nothing") {
    GridFixture f;
    // SetLayout answers 1 when it changed the layout, 0 when the layout was already the current
    // one and -1 when it refused the code.
    REQUIRE(f.grid.SetLayout(1) == 1);
    plixVideoView* first = f.View(0);
    for (int code : {15, 16, 11, -1, 1000}) {
        CAPTURE(code);
        CHECK(f.grid.SetLayout(code) == -1);
        CHECK(f.grid.Layout() == 1);
        // The same pointer shows that a refused code didn't rebuild the panes and put back an
        // equal layout.
        CHECK(f.View(0) == first);
    }
    CHECK(f.grid.SetLayout(1) == 0);
    CHECK(f.grid.ViewCount() == 4);
}

TEST_CASE("grid: 8 -> 1 keeps windows 0-3, and the records of the others hear before their panes go") {
    GridFixture f;
    REQUIRE(f.grid.SetLayout(8) == 1);
    REQUIRE(f.grid.ViewCount() == 16);
    // The pointers are kept to tell a surviving pane from a new one at the same index. After the
    // layout shrinks only the first four are compared; the others belong to windows that have
    // gone.
    std::vector<plixVideoView*> before;
    for (int n = 0; n < 16; ++n)
        before.push_back(f.View(n));
    TestRecord record("dev5");
    bool heard = false;
    bool windowAlive = false;
    before[5]->SetAVPlayer(&record, L"cam");
    // The callback runs inside SetLayout(1), since the checks follow it without pumping messages.
    // Both flags start false, so a callback that never comes fails the test as surely as one that
    // comes after the window is destroyed.
    before[5]->SetUnbindCallback([&](plixVideoView* view, PaneRecord* r) {
        heard = view == before[5] && r == &record;
        windowAlive = ::IsWindow(view->m_hWnd) != FALSE;
    });
    REQUIRE(f.grid.SetLayout(1) == 1);
    CHECK(heard);
    CHECK(windowAlive);
    CHECK(f.grid.ViewCount() == 4);
    for (int n = 0; n < 4; ++n)
        CHECK(f.View(n) == before[size_t(n)]);
    // Growing again must add twelve panes behind the four kept ones and not rebuild them all.
    REQUIRE(f.grid.SetLayout(8) == 1);
    CHECK(f.grid.ViewCount() == 16);
    for (int n = 0; n < 4; ++n)
        CHECK(f.View(n) == before[size_t(n)]);
    // Sixteen low bits are set, as many as there are views.
    CHECK(f.grid.GetWindowMask(false) == 0xFFFFu);
}

TEST_CASE("pane: its tip shows in the centre zone only") {
    // The tip was on everywhere and covered the edges the operator steers the camera with.
    GridFixture f;
    plixVideoView* pane = f.View(0);
    CRect client;
    pane->GetClientRect(&client);
    struct Row {
        const char* where;
        CPoint at;
        bool active;
    };
    // The order matters: every row uses the same pane, so the tip has to go off at an edge, come
    // back in the centre and go off again. The edge points lie 3 pixels inside the pane.
    const Row rows[] = {{"centre", client.CenterPoint(), true},
                        {"top edge", CPoint(client.CenterPoint().x, 3), false},
                        {"top-left corner", CPoint(3, 3), false},
                        {"centre again", client.CenterPoint(), true},
                        {"right edge", CPoint(client.right - 3, client.CenterPoint().y), false}};
    for (const Row& row : rows) {
        CAPTURE(row.where);
        // SendMessage returns after the pane has handled the move, so the tip's state can be read
        // straight away.
        pane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(row.at.x, row.at.y));
        CHECK(pane->TipActive() == row.active);
    }
}

TEST_CASE("pane: PTZ presses send -14 with speed and zone, releases send 5, nothing without a record") {
    GridFixture f(400, 400);
    plixVideoView* pane = f.View(0);
    // The presses below use the pane's own coordinates, so the offset of 3 doesn't enter into the
    // expected speeds.
    pane->MoveWindow(CRect(3, 3, 303, 303));   // zones of 100 x 100
    widgettest::Pump();
    // Press and release fall on the same point, so one call should yield both PTZ notices when
    // steering is possible.
    auto press = [&](int x, int y) {
        pane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    // PTZ mode alone isn't enough. Without a record the press is still reported as GRID_NM_PRESS,
    // but no steering value goes out.
    pane->SetPtzMode(true);
    f.host.Reset();
    press(150, 0);
    CHECK(f.host.Count(GRID_NM_PTZ) == 0);
    CHECK(f.host.Count(GRID_NM_PRESS) == 1);

    TestRecord record("34020000001320000001");
    pane->SetAVPlayer(&record, L"cam1");
    // The speed falls with the distance from the outer edge. In the upper zone y = 0 gives 100 and
    // y = 99 gives 1. On the right, x = 299 lies 99 pixels into a zone that starts at 200, so it
    // gives 99: the last pixel is one short of the full width.
    struct Row {
        int x, y;
        unsigned speed, zone;
    } rows[] = {{150, 0, 100, 2}, {150, 99, 1, 2}, {0, 150, 100, 4}, {299, 150, 99, 6}, {150, 299, 99, 8}};
    for (const Row& row : rows) {
        CAPTURE(row.x);
        CAPTURE(row.y);
        // Clearing the notices for every row lets the checks read the press at index 0 and the
        // release at index 1.
        f.host.Reset();
        press(row.x, row.y);
        REQUIRE(f.host.Count(GRID_NM_PTZ) == 2);
        // The speed sits in the high word and the zone in the low one: 100 in zone 2 is 0x640002.
        // The release keeps the speed and replaces the zone with 5, giving 0x640005.
        CHECK(f.host.notices[0].value == ((row.speed << 16) | row.zone));
        CHECK(f.host.notices[1].value == ((row.speed << 16) | 5u));
    }
    f.host.Reset();
    // The low word holds the Ctrl key and the high word one wheel notch, 120. A wheel turn has no
    // release, so a single notice is expected.
    pane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
    REQUIRE(f.host.Count(GRID_NM_PTZ) == 1);
    CHECK(f.host.notices[0].value == ((10u << 16) | 10u));
    // The record is still bound here, so the silence that follows comes from the mode alone.
    pane->SetPtzMode(false);
    f.host.Reset();
    press(150, 0);
    CHECK(f.host.Count(GRID_NM_PTZ) == 0);
    // The record is declared after the fixture and is destroyed before it, so the pane lets go of
    // it while it still exists.
    pane->SetAVPlayer(nullptr, nullptr);
}

TEST_CASE("pane: the loading animation plays in a centred 4:3 box") {
    CurrentDir here(CString(L"."));
    GridFixture f(400, 300);
    plixVideoView* pane = f.View(0);
    // Showing and hiding are checked here; the sizes of the box are worked through in
    // PaneZones_test.cpp.
    REQUIRE(pane->ShowLoadingGif(true));
    CHECK(pane->LoadingShown());
    pane->ShowLoadingGif(false);
    CHECK_FALSE(pane->LoadingShown());
}

TEST_CASE("grid: four cameras play, swap by a GRID: drag, take a TREE: drop and survive 4 -> 1 -> 4") {
    EnsureVlc();
    int port = videotest::SharedCameraPort();
    REQUIRE(port > 0);
    GridFixture f;
    REQUIRE(f.grid.SetLayout(1) == 1);
    f.grid.SetCaption(L"视频浏览");
    // Declared after the fixture, so the players are deleted while their panes still exist.
    PlayerGuard players[4];
    TestRecord records[4] = {TestRecord("dev1"), TestRecord("dev2"), TestRecord("dev3"), TestRecord("dev4")};
    const char* cams[] = {"cam1", "cam2", "cam3", "cam4"};
    for (int n = 0; n < 4; ++n) {
        HWND pane = f.View(n)->m_hWnd;
        players[n].player = AllocPlayerVLC(pane, nullptr);
        REQUIRE(players[n].player);
        REQUIRE(players[n].player->OpenLive(cams[n], videotest::CameraUrl(port, cams[n]).c_str(), pane, nullptr,
                                            true, 1, 0, MSG_PLAYER_NOTIFY));
        f.View(n)->SetAVPlayer(&records[n], CString(cams[n]));
        f.View(n)->SetVideoNames(CString(cams[n]), L"", 1);
        f.View(n)->RefreshTitle();
    }
    // Waits until every player has painted `more` frames beyond its own count at the call. A
    // player at 12 with `more` at 5 must reach 17, so one stalled camera fails the wait however
    // fast the other three run.
    auto allPainting = [&](uint32_t more) {
        uint32_t at[4];
        for (int n = 0; n < 4; ++n)
            at[n] = players[n].player->PaintedFrames();
        return widgettest::PumpUntil([&] {
            for (int n = 0; n < 4; ++n)
                if (players[n].player->PaintedFrames() < at[n] + more)
                    return false;
            return true;
        }, kPictures);
    };
    // The first shot waits for frames in all four panes; otherwise an empty pane that fills later
    // would pass as a moving picture.
    REQUIRE(allPainting(5));
    ScreenShot first = Capture(f.grid.m_hWnd);
    int64_t t0 = players[0].player->GetTime();
    // The play time has to advance by more than 1000 between the shots, so the pictures have had
    // time to change.
    REQUIRE(widgettest::PumpUntil([&] { return players[0].player->GetTime() > t0 + 1000; }, kPictures));
    REQUIRE(allPainting(3));
    ScreenShot second = Capture(f.grid.m_hWnd);
    CHECK(Save(second, "video_grid_four"));
    for (int n = 0; n < 4; ++n) {
        CAPTURE(n);
        CRect pane;
        f.View(n)->GetWindowRect(&pane);
        // The shot covers the grid's client area, so the pane's screen rectangle is converted
        // before the two are compared.
        f.grid.ScreenToClient(&pane);
        // More than one pixel in a hundred must differ, which a frozen picture doesn't reach.
        CHECK(second.Differs(first, pane) > 0.01);
    }

    // Drag window 0 onto window 1: the panes, their streams and their titles change places.
    plixVideoView* view0 = f.View(0);
    plixVideoView* view1 = f.View(1);
    f.host.Reset();
    DragPane(f, 0, 1);
    CHECK(f.host.Count(GRID_NM_DRAG_BEGIN) == 1);
    // The pane objects themselves change places in the grid; their contents are not copied from
    // one to the other.
    CHECK(f.View(0) == view1);
    CHECK(f.View(1) == view0);
    CHECK(f.grid.Cell(0, 0)->firstText == L"cam2");
    CHECK(f.grid.Cell(0, 1)->firstText == L"cam1");
    // The player still paints into the window it was opened with. That window now stands at index
    // 1, which is why the stream needs no reopening.
    CHECK(players[0].player->GetView() == view0->m_hWnd);
    REQUIRE(allPainting(3));
    // The focus follows the dragged pane to row 0, column 1, which is window 1 in a 2 x 2 grid.
    CHECK(f.grid.FocusRow() == 0);
    CHECK(f.grid.FocusColumn() == 1);

    // A leaf dragged from a real tree lands as the target pane's drop text.
    plixTreeCtrl tree;
    // The tree is a child of the host, so its notifications go to the host. It can be tiny because
    // the drag is started by a message and not by the pointer.
    REQUIRE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 10, 10), &f.host, 4100));
    HTREEITEM root = tree.InsertItem(L"东区");
    HTREEITEM leaf = tree.InsertItem(L"仓库", root);
    tree.Expand(root, TVE_EXPAND);
    tree.SelectItem(leaf);
    REQUIRE(tree.GetSelectedItem() == leaf);
    CPoint target = f.PaneCentre(3);
    ::SetCursorPos(target.x, target.y);
    // A hand-made drag notice takes the place of a real one and goes to the tree's parent. The
    // cursor already stands over window 3, where the drop is to land.
    NMTREEVIEWW nm{};
    nm.hdr = {tree.m_hWnd, 4100, static_cast<UINT>(TVN_BEGINDRAGW)};
    nm.itemNew.hItem = leaf;
    f.host.SendMessage(WM_NOTIFY, 4100, reinterpret_cast<LPARAM>(&nm));
    widgettest::Pump();
    // The text is the prefix and the leaf's own name, without the name of its parent.
    CHECK(f.View(3)->DropText() == L"TREE:仓库");
    tree.DestroyWindow();

    // 4 -> 1 -> 4: window 0's pane and its stream live on, never reopened.
    plixVideoView* zero = f.View(0);
    // Layout 0 leaves one window, so window 0 is the one pane that can be followed through the
    // whole round.
    REQUIRE(f.grid.SetLayout(0) == 1);
    CHECK(f.View(0) == zero);
    REQUIRE(f.grid.SetLayout(1) == 1);
    CHECK(f.View(0) == zero);
    CAVPlayerVLC* zeroPlayer = players[1].player;   // window 0 shows cam2 since the swap
    CHECK(zeroPlayer->GetView() == zero->m_hWnd);
    // Counting from here shows that frames still arrive after the layout changes; the total alone
    // would include those painted before.
    uint32_t painted = zeroPlayer->PaintedFrames();
    REQUIRE(widgettest::PumpUntil([&] { return zeroPlayer->PaintedFrames() > painted + 5; }, kPictures));
    CHECK(zeroPlayer->IsPlayingNow(true));
    // The streams stop while the panes still exist; the guards delete the players afterwards.
    for (auto& p : players)
        p.player->Stop(false, true);
}

TEST_CASE("pane: a player's notice keeps the last picture and a stop notice drops it") {
    EnsureVlc();
    int port = videotest::SharedCameraPort();
    REQUIRE(port > 0);
    GridFixture f(400, 300);
    plixVideoView* pane = f.View(0);
    PlayerGuard guard;
    guard.player = AllocPlayerVLC(pane->m_hWnd, nullptr);
    REQUIRE(guard.player);
    REQUIRE(guard.player->OpenLive("cam1", videotest::CameraUrl(port, "cam1").c_str(), pane->m_hWnd, nullptr, true,
                                   1, 0, MSG_PLAYER_NOTIFY));
    // The pane can copy a picture only once the player has painted one, so the notice waits for
    // the first frames.
    REQUIRE(widgettest::PumpUntil([&] { return guard.player->PaintedFrames() > 5; }, kPictures));
    guard.player->NotifyOwner();
    REQUIRE(widgettest::PumpUntil([&] { return pane->HasLastPicture(); }, kDeadline));
    delete guard.player;   // stops quietly enough for the pane to keep what it copied
    // Without this the guard's destructor would delete the same player again.
    guard.player = nullptr;
    // Messages left over from the player's end are handled first, so the two notices sent below
    // are what the checks measure.
    widgettest::Pump();
    // The last argument decides: 1 keeps the stored picture and 0 drops it.
    pane->SendMessage(MSG_PLAYER_NOTIFY, 0, 1);
    CHECK(pane->HasLastPicture());
    pane->SendMessage(MSG_PLAYER_NOTIFY, 0, 0);
    CHECK_FALSE(pane->HasLastPicture());
}

TEST_CASE("pop-out: keys 1-6 maximise, Esc closes, the owner hears and the cursor comes back") {
    widgettest::EnsureSkin();
    GridHost owner;
    REQUIRE(owner.CreateHost(700, 0, 100, 100));
    // The counter is compared with this value and not with 0, since its starting point depends on
    // the machine and on earlier tests.
    int cursorBefore = CursorCount();
    plixGridWnd grid;
    CDlgForGridWnd* popout = CDlgForGridWnd::Open(&grid, &owner, CRect(100, 100, 740, 580), true);
    REQUIRE(popout);
    // After Esc the test asks about this saved handle and no longer touches the popout pointer.
    HWND popoutWnd = popout->m_hWnd;
    REQUIRE(grid.m_hWnd);
    // Layout 2 has six windows, one for each of the keys 1 to 6.
    REQUIRE(grid.SetLayout(2) == 1);
    widgettest::Pump();
    for (UINT key = '1'; key <= '6'; ++key) {
        CAPTURE(key);
        int window = int(key - '1');
        int r, c;
        // The cell is looked up from the window number, as the maximised flag is kept on the cell.
        // Key '1' means window 0 and '6' means window 5.
        REQUIRE(grid.Cells().CellOfWindow(window, &r, &c));
        // Posted and not sent, so the key passes through the message loop as a real one does.
        grid.PostMessage(WM_KEYDOWN, key, 0);
        widgettest::Pump();
        CHECK((grid.Cell(r, c)->state & CGridCell::kMaximised) != 0);
        CHECK(grid.GetViewByIndex(window)->IsWindowVisible());
        // One neighbour stands for the hidden windows; the remainder wraps window 5 round to
        // window 0.
        CHECK_FALSE(grid.GetViewByIndex((window + 1) % 6)->IsWindowVisible());
        grid.PostMessage(WM_KEYDOWN, key, 0);   // again: back to the grid
        widgettest::Pump();
        CHECK((grid.Cell(r, c)->state & CGridCell::kMaximised) == 0);
    }
    grid.PostMessage(WM_KEYDOWN, VK_LEFT, 0);     // no record bound: no PTZ command
    widgettest::Pump();
    CHECK(popout->LastPtzCommand() == video::kPtzCmdNone);

    // The cursor is hidden only over a maximised pop-out. The ticks are sent by hand, so the test
    // needn't wait for the timer.
    popout->ShowWindow(SW_MAXIMIZE);
    for (int tick = 0; tick < 7; ++tick)
        popout->SendMessage(WM_TIMER, TIMER_POPUP_CURSOR, 0);
    CHECK(popout->CursorHidden());
    // Seven ticks lower the counter by one and no more. ShowCursor counts its calls, so hiding
    // again on later ticks would need as many calls to undo.
    CHECK(CursorCount() == cursorBefore - 1);
    widgettest::Screenshot("video_grid_popout");
    grid.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // The result isn't used, because the check below fails anyway if the window is still there
    // when the time is up.
    widgettest::PumpUntil([&] { return !::IsWindow(popoutWnd); }, kDeadline);
    CHECK_FALSE(::IsWindow(popoutWnd));
    REQUIRE(owner.popupsClosed.size() == 1);
    // The message carries the grid's address, which tells the owner whose pop-out has closed.
    CHECK(owner.popupsClosed[0] == reinterpret_cast<WPARAM>(&grid));
    CHECK(CursorCount() == cursorBefore);
    owner.DestroyWindow();
}

namespace {

// What the window's surface holds now, with no repaint first (a repaint would draw our frame
// over whatever the system painted).
COLORREF SurfacePixel(HWND wnd, int x, int y) {
    // A window DC starts at the window's outer corner, so x and y count from there and reach the
    // frame and caption, which a client DC leaves out.
    HDC dc = ::GetWindowDC(wnd);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(wnd, dc);
    return c;
}

}  // namespace

// Wine drew its own caption and frame over the pop-out: the caption set after the window showed
// was painted by the system's default handling.
TEST_CASE("pop-out: the skinned frame, caption band and glyphs, with the maximise box and sizing border") {
    widgettest::EnsureSkin();
    GridHost owner;
    REQUIRE(owner.CreateHost(700, 0, 300, 200));
    plixGridWnd grid;
    REQUIRE(grid.Create(CRect(0, 0, 200, 150), &owner, 4201, 0, FALSE));
    // Starts as null and receives the pop-out's handle from Toggle; the pixel checks below read
    // through it.
    HWND popOutWnd = nullptr;
    CDlgForGridWnd* popout = CDlgForGridWnd::Toggle(&grid, popOutWnd, L"录像回放显示弹出窗口", CRect(100, 100, 740, 580),
                                                    false, false);
    REQUIRE(popout);
    // Comparing with the whole mask demands both styles; a plain non-zero test would accept either
    // one.
    CHECK((popout->GetStyle() & (WS_MAXIMIZEBOX | WS_THICKFRAME)) == (WS_MAXIMIZEBOX | WS_THICKFRAME));
    CRect w;
    popout->GetWindowRect(&w);
    // The client area's corner on the screen, less the window's corner, gives the thickness of the
    // left border and of the caption.
    CPoint origin(0, 0);
    popout->ClientToScreen(&origin);
    CHECK(origin.x - w.left == plixDialog::kBorder);
    CHECK(origin.y - w.top == plixDialog::kCaptionHeight);
    CHECK(popout->Button(0).id == kCaptionClose);
    CHECK(popout->Button(1).id == kCaptionMaximize);
    // Button 0 is the rightmost. The second button's right edge meets its left edge, so there is
    // no gap between them.
    CHECK(popout->Button(1).x + popout->Button(1).width == popout->Button(0).x);
    const COLORREF frame = SkinTheme.clrBorderLight;
    struct Point {
        const char* where;
        int x, y;
    };
    // As the pop-out stands once opened (the system painted its own over it then), and after
    // whatever repaints come later.
    for (const char* when : {"opened", "later"}) {
        // The first round must read the pixels before any message is pumped, or a later repaint
        // could hide what was painted at opening.
        if (std::string(when) == "later")
            widgettest::Pump();
        // The points are offsets from the window's corner, taken from its real size. The last
        // column and row are Width() - 1 and Height() - 1.
        for (Point p : {Point{"caption band", w.Width() - 80, 6}, Point{"caption band", w.Width() - 80, 24},
                        Point{"left border", 0, w.Height() / 2}, Point{"bottom border", w.Width() / 2, w.Height() - 1},
                        Point{"right border", w.Width() - 1, w.Height() / 2}}) {
            CAPTURE(std::string(when));
            CAPTURE(std::string(p.where));
            CAPTURE(p.x);
            CAPTURE(p.y);
            CHECK(SurfacePixel(popOutWnd, p.x, p.y) == frame);
        }
    }
    widgettest::Screenshot("video_grid_popout_skinned");
    ::DestroyWindow(popOutWnd);
    owner.DestroyWindow();
}

namespace {

// Real pointer input, as the operator's hand gives it: the pointer moves, then the button.
void PointerTo(CPoint screen) {
    ::SetCursorPos(screen.x, screen.y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the screen. Dividing by the width less one puts
    // the last pixel at the very end: on a screen 1024 wide, 1023 becomes 65535 and 512 becomes
    // 32799.
    in.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(in));
}

// The event carries no position and acts wherever the pointer is, so PointerTo has to come first.
void LeftButton(bool down) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
}

// How many pixels of column x (client coordinates of the host), over the pane rows y0..y1,
// have the colour c.
int ColumnPixels(const ScreenShot& shot, int x, int y0, int y1, uint32_t c) {
    // Row y1 is not counted, so a full column gives y1 - y0. At() clears the top byte, so c must
    // have it clear too.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        n += shot.At(x, y) == c ? 1 : 0;
    return n;
}

}  // namespace

TEST_CASE("grid: a dragged splitter shows its line above the panes, and the size changes on release") {
    // The line was drawn on the grid, under the panes, so nothing showed while dragging.
    GridFixture f;
    REQUIRE(f.grid.SetLayout(1) == 1);     // 2 x 2
    widgettest::Pump();
    CRect left, right;
    f.View(0)->GetWindowRect(&left);
    f.View(1)->GetWindowRect(&right);
    int widthBefore = left.Width();
    // Midway between the two panes, in screen coordinates, which is where the splitter can be
    // caught.
    CPoint bar((left.right + right.left) / 2, left.CenterPoint().y);
    CPoint to(bar.x - 120, bar.y);
    CPoint hostOrigin(0, 0);
    f.host.ClientToScreen(&hostOrigin);
    // The shots are of the host's client area, so the column and rows are moved from screen to
    // host coordinates. The rows stop 10 pixels short of the pane's top and bottom.
    int lineX = to.x - hostOrigin.x;
    int y0 = left.top + 10 - hostOrigin.y, y1 = left.bottom - 10 - hostOrigin.y;
    // A COLORREF has red in its lowest byte, while a BGRX pixel read as a number has blue there.
    // RGB(255, 128, 0) is 0x0080FF as a COLORREF and has to be looked for as 0xFF8000.
    const uint32_t line = uint32_t(GetBValue(SkinTheme.clrHoverText)) |
                          uint32_t(GetGValue(SkinTheme.clrHoverText)) << 8 |
                          uint32_t(GetRValue(SkinTheme.clrHoverText)) << 16;
    // The column must be free of this colour beforehand, or the later counts would prove nothing
    // about the line.
    CHECK(ColumnPixels(Capture(f.host.m_hWnd), lineX, y0, y1, line) == 0);

    PointerTo(bar);
    widgettest::Pump();
    LeftButton(true);
    // The grid must have taken the capture before the pointer moves on; an earlier move wouldn't
    // count as a drag.
    REQUIRE(widgettest::PumpUntil([&] { return ::GetCapture() == f.grid.m_hWnd; }, kDeadline));
    PointerTo(to);
    // The line stands over pane 0, at the pointer, for all of the pane's height.
    CHECK(widgettest::PumpUntil(
        [&] { return ColumnPixels(Capture(f.host.m_hWnd), lineX, y0, y1, line) == y1 - y0; }, kDeadline));
    ScreenShot during = Capture(f.host.m_hWnd);
    Save(during, "video_grid_splitter_line");
    CHECK(ColumnPixels(during, lineX - 3, y0, y1, line) == 0);       // two pixels wide, no more
    f.View(0)->GetWindowRect(&left);
    CHECK(left.Width() == widthBefore);                               // nothing resized yet

    LeftButton(false);
    // The bar moved 120 pixels to the left; asking for more than 100 leaves room for rounding in
    // the layout.
    CHECK(widgettest::PumpUntil([&] {
        f.View(0)->GetWindowRect(&left);
        return left.Width() < widthBefore - 100;
    }, kDeadline));
    CHECK(widgettest::PumpUntil(
        [&] { return ColumnPixels(Capture(f.host.m_hWnd), lineX, y0, y1, line) == 0; }, kDeadline));
    CHECK(::GetCapture() == nullptr);
}

// A pane's tool bar stayed drawn over window 1 while the pointer was on window 3 (right-clicked
// there after the module came back).
TEST_CASE("grid tool bar: it leaves a pane with the pointer, at a click on another pane, and in time while hidden") {
    widgettest::EnsureSkin();
    GridHost owner;
    REQUIRE(owner.CreateHost(0, 0, 800, 600));
    static const GridToolSetup setup = {nullptr, 0, 4990, L"test grid", L"pop-out", false, false, false, 0};
    GridToolWnd grid(setup, nullptr);
    REQUIRE(grid.Create(CRect(0, 0, 800, 600), &owner, 4201, 0, FALSE));
    grid.SetLayout(1);   // four windows
    widgettest::Pump();
    TestRecord cam1("cam1"), cam3("cam3");
    plixVideoView* first = grid.GetViewByIndex(0);
    // The names count windows from 1, so window 3 is index 2.
    plixVideoView* third = grid.GetViewByIndex(2);
    REQUIRE(first);
    REQUIRE(third);
    first->SetAVPlayer(&cam1, L"cam1");
    third->SetAVPlayer(&cam3, L"cam3");
    CWnd* tool = grid.GetMiniTool();
    REQUIRE(tool);
    // Reads the bar's own style bit. IsWindowVisible would also answer false whenever a parent is
    // hidden, and one of the rows hides the owner.
    auto shown = [&] { return (tool->GetStyle() & WS_VISIBLE) != 0; };
    auto centre = [](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        return r.CenterPoint();
    };
    // A left click on window 1: its owner places the bar there, and the click shows it.
    auto clickFirst = [&] {
        grid.PlaceMiniTool(first);
        grid.PaneMouse(first, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(10, 10));
        grid.PaneMouse(first, WM_LBUTTONUP, 0, CPoint(10, 10));
        REQUIRE(shown());
        REQUIRE(grid.MiniToolPane() == first);
    };
    struct Row {
        const char* what;
        bool stays;
    };
    // Every row begins with a click on window 1, so the bar is known to be up and no row depends
    // on the one before.
    for (Row row : {Row{"right click on window 3", false}, Row{"pointer on window 3", false},
                    Row{"pointer onto the bar", true}, Row{"five seconds hidden", false}}) {
        CAPTURE(std::string(row.what));
        clickFirst();
        const std::string what = row.what;
        if (what == "right click on window 3") {
            grid.PaneMouse(third, WM_RBUTTONDOWN, MK_RBUTTON, CPoint(10, 10));
        } else if (what == "five seconds hidden") {
            owner.ShowWindow(SW_HIDE);
            // The ticks are sent by hand while the owner is hidden, five of them standing for five
            // seconds.
            for (int tick = 0; tick < 5; ++tick)
                grid.SendMessage(WM_TIMER, TIMER_GRID_MINITOOL, 0);
            // The owner is shown again before the check, and the next use of the grid finds it
            // visible.
            owner.ShowWindow(SW_SHOW);
        } else {
            // The cursor is placed before the leave message, because both rows send the same
            // message and differ only in where the pointer went. Over the bar it stays up; over
            // another pane it goes.
            CPoint to = what == "pointer on window 3" ? centre(third) : centre(tool);
            ::SetCursorPos(to.x, to.y);
            first->SendMessage(WM_MOUSELEAVE, 0, 0);
        }
        CHECK(shown() == row.stays);
    }
    owner.DestroyWindow();
}
