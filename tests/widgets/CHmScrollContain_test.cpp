/*
 * Checks the container that wraps a report list and draws its own scroll bar: identity, border,
 * notices to the parent, the thumb, the repeating arrow and teardown. ContainFixture creates the
 * host, then the list, hooks the list's window procedure and attaches the container last. The hook
 * puts WM_VSCROLL codes into g_listScrolls, which is global because a window procedure has no
 * object, so only one fixture may live at a time. Tests redraw the bar before they read its thumb,
 * as they check what was drawn.
 */
#include "widgets/CHmScrollContain.h"
#include "widgets/plixReportCtrl.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/support/Doctest.h"

#include <vector>

namespace {

std::vector<int> g_listScrolls;     // WM_VSCROLL codes the wrapped list received
// The procedure the list had before RecordScrolls took its place; it still does the real work.
WNDPROC g_listProc = nullptr;

// Only listens: every message goes on to the former procedure, so the list really scrolls. The low
// word holds the scroll code, the high word a thumb position that is not needed here.
LRESULT CALLBACK RecordScrolls(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_VSCROLL)
        g_listScrolls.push_back(LOWORD(wp));
    return ::CallWindowProcW(g_listProc, hwnd, msg, wp, lp);
}

class ContainHost : public CWnd {
public:
    std::vector<int> codes;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
        codes.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lp)->code));
        return CWnd::OnNotify(wp, lp, result);
    }
};

struct ContainFixture {
    ContainHost host;
    plixReportCtrl list;
    CHmScrollContain contain;
    explicit ContainFixture(int rows) {
        liststest::EnsureTestSkin();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(740, 440, 1040, 700), CWnd::FromHandle(liststest::Stage()), 0));
        REQUIRE(list.Create(CRect(10, 10, 290, 250), &host));
        // The border is set before Attach, because the container is expected to take it over.
        // SWP_FRAMECHANGED makes the list recalculate its frame for the new style.
        list.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
        const wchar_t* names[] = {L"名称"};
        list.SetColumns(names, nullptr, 1);
        for (int i = 0; i < rows; ++i) {
            WCHAR text[32];
            ::wsprintfW(text, L"第 %d 行", i);
            list.InsertItem(i, text);
        }
        // Drops codes left by an earlier test. The hook goes in after the rows, so filling the
        // list is not recorded.
        g_listScrolls.clear();
        g_listProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(list.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordScrolls)));
        REQUIRE(contain.Attach(&list, 2));
        liststest::PumpPending();
    }
    // Destroying the host window takes its child windows along while the list and container
    // objects still exist.
    ~ContainFixture() {
        if (host.m_hWnd)
            host.DestroyWindow();
    }
    CSkinScroll& Bar() { return contain.VerticalBar(); }
    CRect BarRect() {
        CRect r;
        Bar().GetClientRect(&r);
        return r;
    }
    void Redraw() {
        Bar().RedrawWindow();
        liststest::PumpPending();
    }
};

}  // namespace

TEST_CASE("scroll container: takes the control's id and border, notices still reach the parent") {
    ContainFixture f(60);
    // The list no longer answers to its id directly under the host; the container must stand in
    // for it, so code that looks the list up by id gets the container.
    CWnd* byId = f.host.GetDlgItem(kReportListId);
    REQUIRE(byId != nullptr);
    CHECK(byId->m_hWnd == f.contain.m_hWnd);
    CHECK((f.contain.GetStyle() & WS_BORDER) != 0);
    CHECK((f.list.GetStyle() & WS_BORDER) == 0);
    CRect container;
    f.contain.GetClientRect(&container);
    // The list was created 290 - 10 = 280 px wide. The container takes that place and loses one
    // border on each side, which leaves 278 with 1 px borders.
    CHECK(container.Width() == 280 - 2 * ::GetSystemMetrics(SM_CXBORDER));
    CRect row;
    f.list.GetItemRect(1, &row, LVIR_BOUNDS);
    // The release is posted before the press is sent. A list control waits in its own message loop
    // during the press, so the release must already be queued or the send would hang.
    f.list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 20, row.CenterPoint().y));
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 20, row.CenterPoint().y));
    liststest::PumpPending();
    bool clicked = false;
    for (int c : f.host.codes)
        clicked |= c == NM_CLICK;
    CHECK(clicked);
}

TEST_CASE("scroll container: scrolling the control moves the drawn thumb; the thumb is never thin") {
    ContainFixture f(1000);
    f.Redraw();
    RECT before = f.Bar().ThumbRect();
    REQUIRE(before.bottom > before.top);
    // A proportional thumb would be tiny: with 20 px rows a 240 px list shows 12 of 1000, about 3
    // px of thumb. The minimum size has to step in.
    CHECK(before.bottom - before.top >= 16);
    f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA * 5), 0);
    f.list.EnsureVisible(500, FALSE);
    // Each try redraws first, since the thumb rectangle is compared as last drawn.
    CHECK(liststest::PumpUntil([&] {
        f.Redraw();
        return f.Bar().ThumbRect().top > before.top;
    }));
}

TEST_CASE("scroll container: no thumb while there is nothing to scroll; a full-track drag does nothing") {
    ContainFixture f(3);
    f.Redraw();
    RECT thumb = f.Bar().ThumbRect();
    // Equal top and bottom mean an empty rectangle, the sign that no thumb is drawn.
    CHECK(thumb.bottom == thumb.top);
    // Press in the middle of the track and drag: the thumb, if any, fills the track.
    CRect bar = f.BarRect();
    // Three rows leave no scroll range, so the 30 px drag has nothing to map to and the list must
    // stay at row 0.
    f.Bar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, bar.Height() / 2));
    f.Bar().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, bar.Height() / 2 + 30));
    f.Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, bar.Height() / 2 + 30));
    CHECK(f.list.GetTopIndex() == 0);
}

TEST_CASE("scroll container: the down arrow sends a line at once and repeats, the list follows") {
    ContainFixture f(100);
    f.Redraw();
    CRect bar = f.BarRect();
    POINT arrow{bar.Width() / 2, bar.bottom - 5};
    // The sent press carries client coordinates only. The real cursor is moved to the same point,
    // so code that asks for the cursor position agrees with the message.
    POINT screen = arrow;
    f.Bar().ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    f.Bar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
    // Nothing has been pumped since the press, so this one code was sent during it; the later ones
    // need the message loop.
    REQUIRE(g_listScrolls.size() == 1);
    CHECK(g_listScrolls[0] == SB_LINEDOWN);
    CHECK(liststest::PumpUntil([] { return g_listScrolls.size() >= 3; }));
    f.Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(arrow.x, arrow.y));
    for (int code : g_listScrolls)
        CHECK(code == SB_LINEDOWN);
    // Counted after the release, when no more may come. Each code moves the list one row from row
    // 0, so three codes must give top index 3 and bar position 3.
    size_t lines = g_listScrolls.size();
    CHECK(f.list.GetTopIndex() == static_cast<int>(lines));
    CHECK(f.Bar().CurrentPosition() == static_cast<int>(lines));
    // KillTimer fails when the timer does not exist, which shows that it is already gone.
    CHECK_FALSE(f.Bar().KillTimer(kContainArrowRepeatTimer));   // release stopped the repeat
}

TEST_CASE("scroll container: destroying the control gives it back and removes the container") {
    ContainFixture f(10);
    // The handles are saved first, because the objects lose theirs when the windows are destroyed.
    HWND container = f.contain.m_hWnd;
    HWND list = f.list.m_hWnd;
    f.list.DestroyWindow();
    CHECK_FALSE(::IsWindow(list));
    CHECK_FALSE(::IsWindow(container));
    CHECK(f.host.GetDlgItem(kReportListId) == nullptr);
}

TEST_CASE("scroll container screenshot") {
    ContainFixture f(200);
    f.list.EnsureVisible(60, FALSE);
    // The wait only prepares the picture; its result is not checked.
    liststest::PumpUntil([&] { f.Redraw(); return f.Bar().CurrentPosition() > 0; });
    f.host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    liststest::PumpPending();
    CRect r;
    f.host.GetWindowRect(&r);
    CHECK(liststest::SaveScreen("scroll_container", r));
}
