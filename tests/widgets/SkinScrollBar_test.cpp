/*
 * Drives the skinned scroll bar on a real child window and checks what that window is told. Mouse
 * messages go to the window, the skin turns them into WM_VSCROLL or WM_HSCROLL, and the window
 * procedure records them in g_events before moving its position like an ordinary control. The
 * fixture creates the window, installs the skin, pumps pending messages and then clears the
 * record, so a test sees just its own events. Sent messages act at once, while the repeat while a
 * button is held depends on a timer and needs a message loop. The record and the flags are globals
 * shared by the tests.
 */
#include "widgets/SkinScrollBar.h"
#include "widgets/ScrollMath.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/support/Doctest.h"

#include <vector>

using liststest::PumpUntil;

namespace {

// The position is kept as a signed value, since the high word of a scroll message holds 16 bits.
struct ScrollEvent { UINT msg; int code; int pos; };
std::vector<ScrollEvent> g_events;
// Equal to the fixture's default page of 20, so one page step moves the position by one thumb
// length.
int g_pageStep = 20;
bool g_sawNcDestroy = false;

// A window that scrolls like a plain control: lines by 1, pages by g_pageStep.
LRESULT CALLBACK ScrolledProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        // Recorded before the code is examined, so SB_THUMBTRACK and SB_ENDSCROLL also appear in
        // the list although they do not move the position.
        g_events.push_back({msg, LOWORD(wp), static_cast<short>(HIWORD(wp))});
        int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si{sizeof(si), SIF_ALL};
        ::GetScrollInfo(hwnd, bar, &si);
        int pos = si.nPos;
        switch (LOWORD(wp)) {
        case SB_LINEDOWN: pos += 1; break;
        case SB_LINEUP: pos -= 1; break;
        case SB_PAGEDOWN: pos += g_pageStep; break;
        case SB_PAGEUP: pos -= g_pageStep; break;
        case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(wp)); break;
        default: return 0;
        }
        // SIF_POS alone leaves range and page untouched. SetScrollInfo limits the position to the
        // range, so pos may run past either end here.
        SCROLLINFO set{sizeof(set), SIF_POS};
        set.nPos = pos;
        ::SetScrollInfo(hwnd, bar, &set, TRUE);
        return 0;
    }
    if (msg == WM_NCDESTROY)
        g_sawNcDestroy = true;
    // Reached by WM_NCDESTROY as well, because the default procedure still has to finish the
    // window's own clean-up.
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterScrolled() {
    // A second registration of the same class name in this process would fail, so the flag keeps
    // it to one.
    static bool done = false;
    if (done)
        return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ScrolledProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ListsScrolled";
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    ::RegisterClassW(&wc);
    done = true;
}

HWND MakeScrolled(DWORD exStyle, int x, int y, UINT page) {
    RegisterScrolled();
    HWND hwnd = ::CreateWindowExW(exStyle, L"ListsScrolled", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                  x, y, 200, 150, liststest::Stage(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // With range 0..99 and page 20 the highest position is 99 - 20 + 1 = 80. Tests that convert
    // pixels to positions depend on this number.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, page, 0};
    ::SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    // The horizontal page is 0 on purpose: the test of a bar without a thumb uses this bar.
    SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 0, 0};
    ::SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
    return hwnd;
}

// Owns the window but not the bitmap. The destructor does not uninstall the skin first, so the
// skin has to let go during window destruction.
struct Skinned {
    HBITMAP skin = nullptr;     // the theme's scroll-bar atlas, borrowed
    HWND hwnd = nullptr;
    explicit Skinned(DWORD exStyle = 0, UINT page = 20) {
        liststest::EnsureTestSkin();
        skin = SkinTheme.hbmScroll;
        REQUIRE(skin != nullptr);
        hwnd = MakeScrolled(exStyle, 40, 40, page);
        // The scroll information is already set on the window at this point, so the skin starts
        // with a known range and page.
        REQUIRE(InitSkinScrollBar(hwnd, skin));
        liststest::PumpPending();
        g_events.clear();
    }
    ~Skinned() { ::DestroyWindow(hwnd); }
    RECT Window() const { RECT r; ::GetWindowRect(hwnd, &r); return r; }
    // A screen point on the vertical bar, `along` pixels from its top.
    POINT OnVertical(int along) const {
        // Eight pixels in from the right edge is the middle of a bar 16 pixels wide. This does not
        // hold for a window with WS_EX_LEFTSCROLLBAR.
        RECT w = Window();
        return POINT{w.right - 8, w.top + along};
    }
    // Non-client messages carry screen coordinates. The real cursor is moved too, because a later
    // WM_TIMER carries no mouse position.
    void Press(POINT pt, UINT hit = HTVSCROLL) {
        ::SetCursorPos(pt.x, pt.y);
        ::SendMessageW(hwnd, WM_NCLBUTTONDOWN, hit, MAKELPARAM(pt.x, pt.y));
    }
    // The button-up message carries client coordinates, hence the conversion. A point on the bar
    // lies outside the client area, so a coordinate may exceed its size or be negative.
    void Release(POINT pt) {
        ::ScreenToClient(hwnd, &pt);
        ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    int VertPos() const { return ::GetScrollPos(hwnd, SB_VERT); }
};

int Count(int code) {
    int n = 0;
    for (auto& e : g_events)
        n += e.code == code;
    return n;
}

}  // namespace

TEST_CASE("skin scroll bar: installs once, takes the bars' room and answers hit tests") {
    Skinned s;
    // A second installation on the same window is refused, and so is a null window, which also
    // sets the last error.
    CHECK_FALSE(InitSkinScrollBar(s.hwnd, s.skin));
    CHECK_FALSE(InitSkinScrollBar(nullptr, s.skin));
    CHECK(::GetLastError() == ERROR_INVALID_HANDLE);
    RECT client;
    ::GetClientRect(s.hwnd, &client);
    CHECK(client.right == 200 - 16);
    CHECK(client.bottom == 150 - 16);
    RECT w = s.Window();
    CHECK(::SendMessageW(s.hwnd, WM_NCHITTEST, 0, MAKELPARAM(w.right - 8, w.top + 60)) == HTVSCROLL);
    CHECK(::SendMessageW(s.hwnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 60, w.bottom - 8)) == HTHSCROLL);
    // The square where the two bars meet belongs to neither of them.
    CHECK(::SendMessageW(s.hwnd, WM_NCHITTEST, 0, MAKELPARAM(w.right - 8, w.bottom - 8)) == HTSIZE);
    SCROLLINFO si{sizeof(si), SIF_ALL};
    CHECK(GetSkinScrollInfo(s.hwnd, SB_VERT, &si));
    CHECK(si.nMax == 99);
    CHECK(si.nPage == 20);
    // A structure size that is four bytes short must be refused rather than filled.
    SCROLLINFO bad{sizeof(si) - 4, SIF_ALL};
    CHECK_FALSE(GetSkinScrollInfo(s.hwnd, SB_VERT, &bad));
}

TEST_CASE("holding the down arrow repeats SB_LINEDOWN and release ends the scroll") {
    Skinned s;
    // The horizontal bar takes 16 of the 150 pixels, so the vertical bar is 134 long and its last
    // arrow is centred at 126.
    POINT arrow = s.OnVertical(134 - 8);
    s.Press(arrow);
    REQUIRE(g_events.size() == 1);                      // at once, before any timer
    CHECK(g_events[0].code == SB_LINEDOWN);
    CHECK(PumpUntil([] { return Count(SB_LINEDOWN) >= 4; }));
    s.Release(arrow);
    CHECK(g_events.back().code == SB_ENDSCROLL);
    CHECK(Count(SB_ENDSCROLL) == 1);
    for (size_t i = 0; i + 1 < g_events.size(); ++i)
        CHECK(g_events[i].code == SB_LINEDOWN);
    // The position began at 0 and a line step adds 1, so position and event count must agree.
    CHECK(s.VertPos() == Count(SB_LINEDOWN));
    // KillTimer returns zero when the window has no such timer, which makes it a test for a timer
    // that is gone.
    CHECK_FALSE(::KillTimer(s.hwnd, kSkinScrollRepeatTimer));   // release stopped the repeat
}

TEST_CASE("holding the track after the thumb pages down until the thumb reaches the mouse") {
    Skinned s;
    // Track 102 px, thumb 20 px: at position 40 the thumb covers 16 + 60.
    POINT track = s.OnVertical(16 + 60);
    // The press pages from 0 to 20 at once. The first tick pages to 40, where the thumb starts at
    // 16 + 41 = 57 and covers 57..76, so the mouse at 76 is on its last pixel.
    s.Press(track);
    CHECK(Count(SB_PAGEDOWN) == 1);
    // Run repeat ticks until one has come after the thumb reached the mouse.
    int ticksAfter = 0;
    DWORD start = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps, and the limit of ten seconds
    // keeps a lost timer from hanging the run.
    while (ticksAfter < 1 && ::GetTickCount() - start < 10000) {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        bool repeatTick = msg.message == WM_TIMER && msg.hwnd == s.hwnd &&
                          msg.wParam == kSkinScrollRepeatTimer;
        // Read before the dispatch, so the tick that moves the position to 40 is not itself
        // counted as one that came afterwards.
        bool reached = s.VertPos() >= 40;
        ::DispatchMessageW(&msg);
        if (repeatTick && reached)
            ++ticksAfter;
    }
    REQUIRE(ticksAfter == 1);
    CHECK_FALSE(::KillTimer(s.hwnd, kSkinScrollRepeatTimer));   // the repeat stopped itself
    s.Release(track);
    CHECK(Count(SB_PAGEDOWN) == 2);
    CHECK(s.VertPos() == 40);
}

TEST_CASE("dragging the thumb sends SB_THUMBTRACK, then SB_THUMBPOSITION and SB_ENDSCROLL") {
    Skinned s;
    // The thumb covers 16..35 at position 0, so this grabs it five pixels in. The later points
    // keep the same offset, which makes the drag exactly 41 pixels.
    POINT thumb = s.OnVertical(16 + 5);
    s.Press(thumb);
    // Grabbing the thumb alone reports nothing; the first event comes with the movement.
    CHECK(g_events.empty());
    POINT to = s.OnVertical(16 + 5 + 41);
    ::ScreenToClient(s.hwnd, &to);
    ::SendMessageW(s.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    REQUIRE(g_events.size() == 1);
    CHECK(g_events[0].code == SB_THUMBTRACK);
    CHECK(g_events[0].pos == 40);                     // 41 of 82 free pixels over 80 positions
    s.Release(s.OnVertical(16 + 5 + 41));
    REQUIRE(g_events.size() == 3);
    CHECK(g_events[1].code == SB_THUMBPOSITION);
    CHECK(g_events[1].pos == 40);
    CHECK(g_events[2].code == SB_ENDSCROLL);
}

TEST_CASE("a bar whose page is 0 shows no thumb and ignores clicks") {
    Skinned s;
    RECT w = s.Window();
    POINT onHorz{w.left + 100, w.bottom - 8};
    s.Press(onHorz, HTHSCROLL);
    CHECK(g_events.empty());
    // An ignored click must not take the mouse capture either, or later mouse input would go to
    // this window.
    CHECK(::GetCapture() != s.hwnd);
}

TEST_CASE("a left scroll bar puts the vertical bar on the left") {
    Skinned s(WS_EX_LEFTSCROLLBAR);
    RECT w = s.Window();
    POINT origin{0, 0};
    ::ClientToScreen(s.hwnd, &origin);
    // The client area is pushed right by the bar's 16 pixels, and the corner square moves to the
    // bottom left.
    CHECK(origin.x == w.left + 16);
    CHECK(::SendMessageW(s.hwnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 8, w.top + 60)) == HTVSCROLL);
    CHECK(::SendMessageW(s.hwnd, WM_NCHITTEST, 0, MAKELPARAM(w.left + 8, w.bottom - 8)) == HTSIZE);
}

TEST_CASE("removing the skin restores the procedure and the scroll information") {
    liststest::EnsureTestSkin();
    HBITMAP skin = SkinTheme.hbmScroll;
    HWND hwnd = MakeScrolled(0, 40, 40, 20);
    // Taken before the skin is installed, to compare with the procedure in place after removal.
    LONG_PTR before = ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    REQUIRE(InitSkinScrollBar(hwnd, skin));
    ::SendMessageW(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
    CHECK(UninitSkinScrollBar(hwnd));
    CHECK_FALSE(UninitSkinScrollBar(hwnd));
    CHECK(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) == before);
    CHECK(::GetPropW(hwnd, L"SkinScrollBar") == nullptr);
    SCROLLINFO si{sizeof(si), SIF_ALL};
    ::GetScrollInfo(hwnd, SB_VERT, &si);
    CHECK(si.nPos == 1);                              // the stale copy put the position back to 0
    CHECK(si.nPage == 20);
    // Installed again, destroying the window removes it by itself.
    REQUIRE(InitSkinScrollBar(hwnd, skin));
    // Windows of earlier tests share this flag, so it is reset right before the destruction that
    // is being checked.
    g_sawNcDestroy = false;
    ::DestroyWindow(hwnd);
    // The window's own procedure must still receive its last message through the skin.
    CHECK(g_sawNcDestroy);
}

TEST_CASE("skin scroll bar screenshot") {
    Skinned s;
    ::SendMessageW(s.hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
    ::RedrawWindow(s.hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    liststest::PumpPending();
    // Checks that the picture was saved; its pixels are not compared.
    CHECK(liststest::SaveScreen("skin_scroll_bar", s.Window()));
}
