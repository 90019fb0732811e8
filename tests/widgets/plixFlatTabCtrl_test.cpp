/*
 * Tests a flat tab strip placed on a host window that the tests share. Each fixture creates its
 * own strip, adds tabs and sends it mouse or command messages; the results are read from the
 * strip's selection and item rectangles, from the notices recorded by the host, or from pixels.
 * Click positions are worked out from the current item rectangles, so they follow changes of width
 * and scrolling. The fixture changes the current folder for its lifetime and puts it back at the
 * end.
 */
#include "widgets/plixFlatTabCtrl.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"

namespace {

constexpr UINT kStripId = 2001;

struct StripFixture {
    TestHost& host = SharedHost();
    plixFlatTabCtrl strip;

    explicit StripFixture(int widthPx = 540, DWORD style = FTS_TOOLTIPS | FTS_ARROWS | FTS_CLOSEIMAGES) {
        // The strip loads "skin\tab-close.png" from the current folder, as the program does.
        ::GetCurrentDirectoryW(MAX_PATH, m_oldDir);
        ::SetCurrentDirectoryW(BuildFolder());
        // The strip is 32 pixels high, from 10 to 42. A width of 0 is a valid case, used by the
        // last test.
        REQUIRE(strip.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + widthPx, 42), &host, kStripId));
        widgettest::Pump();
    }
    ~StripFixture() {
        // The strip window goes first, while its parent, which outlives the fixture, is still
        // there.
        strip.DestroyWindow();
        HideSharedHost();
        ::SetCurrentDirectoryW(m_oldDir);
        widgettest::Pump();
    }
    WCHAR m_oldDir[MAX_PATH] = {};
    void AddTabs(std::initializer_list<LPCWSTR> titles) {
        // The count is read anew for each title, so a second call goes on after the tabs already
        // there, hidden ones included.
        for (LPCWSTR t : titles) strip.InsertItem(strip.GetItemCount(), t);
    }
    void ClickAt(int x) {
        // Only the release is sent, as that is what selects or closes here. The y of 12 lies
        // inside the 32 pixel high strip.
        strip.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 12));
    }
    // x of a point on tab i: its middle, or its close image.
    int TabX(int i, bool onClose) {
        CRect r;
        REQUIRE(strip.GetItemRect(i, &r));
        // The close image is aimed at 8 pixels in from the right edge: a tab from 0 to 120 is
        // clicked at 112 for its image and at 60 for its middle.
        return onClose ? r.right - 8 : r.CenterPoint().x;
    }
};

}  // namespace

TEST_CASE("inserting at the count appends and one past it fails") {
    StripFixture f;
    f.AddTabs({L"实时视频", L"录像回放"});
    CHECK(f.strip.InsertItem(2, L"电子地图") == 2);
    // With three tabs the valid positions are 0 to 3. Position 4 would leave a gap, so it is
    // refused and the count stays at 3.
    CHECK(f.strip.InsertItem(4, L"报警管理") == -1);
    CHECK(f.strip.GetItemCount() == 3);
    CHECK(f.strip.FindItemByText(L"电子地图") == 2);
    CHECK(f.strip.GetItemTip(2) == L"电子地图");
}

TEST_CASE("an invisible tab has no width") {
    StripFixture f;
    f.AddTabs({L"实时视频"});
    // The last argument makes the tab invisible. It still takes index 1, so the tab added next has
    // index 2 and must start where tab 0 ends.
    f.strip.InsertItem(1, L"隐藏", -1, 0, false);
    f.AddTabs({L"录像回放"});
    CRect hidden, next, first;
    REQUIRE(f.strip.GetItemRect(1, &hidden));
    REQUIRE(f.strip.GetItemRect(2, &next));
    REQUIRE(f.strip.GetItemRect(0, &first));
    CHECK(hidden.Width() == 0);
    CHECK(next.left == first.right);
}

TEST_CASE("deleting the selected tab leaves none selected") {
    StripFixture f;
    f.AddTabs({L"一", L"二", L"三"});
    f.strip.SetCurSel(1);
    CHECK(f.strip.DeleteItem(1) == 1);
    // The selection doesn't pass to a neighbour. DeleteItem answers 1 when it removed a tab and 0
    // for an index out of range.
    CHECK(f.strip.GetCurSel() == -1);
    CHECK(f.strip.DeleteItem(7) == 0);
}

TEST_CASE("a veto of the parent keeps the selection") {
    StripFixture f;
    f.AddTabs({L"一", L"二", L"三"});
    f.host.vetoSelChange = 1;
    f.ClickAt(f.TabX(2, false));
    // Tab 0 is selected although no test line chose it, and the refused click leaves it so. The
    // host was asked with TCN_SELCHANGING but must not hear TCN_SELCHANGE.
    CHECK(f.strip.GetCurSel() == 0);
    CHECK(f.host.CountNotices(TCN_SELCHANGING) == 1);
    CHECK(f.host.CountNotices(TCN_SELCHANGE) == 0);
    f.host.vetoSelChange = 0;
    f.ClickAt(f.TabX(2, false));
    CHECK(f.strip.GetCurSel() == 2);
    CHECK(f.host.CountNotices(TCN_SELCHANGE) == 1);
    // In these notices idFrom holds the index of the tab, not the control id of the strip.
    CHECK(f.host.notices.back().idFrom == 2);
}

TEST_CASE("a close click on another tab selects it; on the selected tab it asks to close once") {
    StripFixture f;
    f.AddTabs({L"一", L"二", L"三"});
    f.ClickAt(f.TabX(1, true));
    CHECK(f.strip.GetCurSel() == 1);
    CHECK(f.host.CountNotices(TABN_CLOSE) == 0);
    CHECK(f.host.CountNotices(TCN_SELCHANGE) == 1);
    // The same place is clicked again, but tab 1 is now the selected one, so this time the click
    // counts as a request to close.
    f.ClickAt(f.TabX(1, true));
    CHECK(f.host.CountNotices(TABN_CLOSE) == 1);
    CHECK(f.strip.GetItemCount() == 3);  // the parent removes the tab
    // its tip goes with the tab, once: the neighbours keep theirs
    f.strip.DeleteItem(1);
    CHECK(f.strip.GetItemTip(0) == L"一");
    CHECK(f.strip.GetItemTip(1) == L"三");
}

TEST_CASE("arrows appear when the tabs overflow and scroll them") {
    StripFixture f(260);
    for (int i = 0; i < 8; ++i) f.strip.InsertItem(i, L"通道名称");
    CWnd* left = f.strip.GetDlgItem(ID_TAB_SCROLL_LEFT);
    CWnd* right = f.strip.GetDlgItem(ID_TAB_SCROLL_RIGHT);
    REQUIRE(left);
    REQUIRE(right);
    CHECK(right->IsWindowVisible());
    CHECK(right->IsWindowEnabled());
    // Nothing is hidden on the left before the first scroll, so only the right arrow is enabled.
    CHECK_FALSE(left->IsWindowEnabled());
    CRect before;
    f.strip.GetItemRect(0, &before);
    // The command of the arrow is sent straight to the strip, which leaves the button's own mouse
    // handling out of the test.
    f.strip.SendMessage(WM_COMMAND, ID_TAB_SCROLL_RIGHT, 0);
    CRect after;
    f.strip.GetItemRect(0, &after);
    CHECK(after.left < before.left);
    CHECK(left->IsWindowEnabled());
    // Selecting the last tab must scroll it into view, with its right edge inside the client area.
    f.strip.SetCurSel(7);
    CRect last, client;
    f.strip.GetItemRect(7, &last);
    f.strip.GetClientRect(&client);
    CHECK(last.right <= client.right);
    f.strip.UpdateWindow();
    widgettest::Screenshot("flat_tab_overflow");
}

TEST_CASE("the flat tab strip on screen") {
    StripFixture f(540, FTS_TOOLTIPS | FTS_CLOSEIMAGES);
    f.AddTabs({L"实时视频", L"录像回放", L"电子地图", L"报警管理"});
    f.strip.SetCurSel(1);
    f.strip.m_hotTracking = true;
    f.strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(f.TabX(2, false), 12));
    f.strip.UpdateWindow();
    // Selected, hot and plain tabs are told apart by their fill.
    const COLORREF selected = widgettest::WindowPixel(f.strip.m_hWnd, f.TabX(1, false), 6);
    const COLORREF hot = widgettest::WindowPixel(f.strip.m_hWnd, f.TabX(2, false), 6);
    const COLORREF plain = widgettest::WindowPixel(f.strip.m_hWnd, f.TabX(3, false), 6);
    CHECK(selected != plain);
    CHECK(hot != plain);
    widgettest::Screenshot("flat_tab");
    // The point lies outside the 540 by 32 strip, so the hover isn't left on tab 2.
    f.strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(900, 300));
}

TEST_CASE("a tab is wide enough for its title in the bold selected font") {
    // Measured in the plain font only, a lone selected "设  备" was drawn as "设 ...".
    StripFixture f(540, FTS_TOOLTIPS);
    LOGFONTW normal = {};
    normal.lfHeight = -14;
    normal.lfWeight = FW_NORMAL;
    lstrcpyW(normal.lfFaceName, L"SimSun");
    LOGFONTW bold = normal;
    bold.lfWeight = FW_HEAVY;
    f.strip.SetFonts(normal, bold, normal);
    f.AddTabs({L"设  备"});
    f.strip.SetCurSel(0);
    CRect tab;
    REQUIRE(f.strip.GetItemRect(0, &tab));
    CClientDC dc(&f.strip);
    int widths[2] = {};
    const LOGFONTW* fonts[2] = {&normal, &bold};
    for (int i = 0; i < 2; ++i) {
        CFont font;
        font.CreateFontIndirect(fonts[i]);
        // The guard is declared after the font and is therefore destroyed before it; a font must
        // not be deleted while a device context has it selected.
        CDCSelectGuard select(dc.m_hDC, font.m_hObject);
        widths[i] = dc.GetTextExtent(L"设  备").cx;
    }
    CAPTURE(widths[0]);
    CAPTURE(widths[1]);
    // If the bold title measures 50 pixels, the tab needs at least 50 + 2 * 8 = 66. The plain font
    // is checked too, as either one may be the wider.
    CHECK(tab.Width() >= widths[1] + 2 * 8);   // the title and the side space on both sides
    CHECK(tab.Width() >= widths[0] + 2 * 8);
}

TEST_CASE("a strip made zero wide shows its first tab once it has room") {
    // Selecting in a zero-wide strip scrolled the first tab away, and widening kept it there.
    StripFixture f(0);
    f.AddTabs({L"所有设备", L"报警设备"});
    // The selection has to happen while the strip has no width; making it after the move would not
    // reach the case under test.
    f.strip.SetCurSel(0);
    f.strip.MoveWindow(10, 10, 300, 32);
    widgettest::Pump();
    CRect client;
    f.strip.GetClientRect(&client);
    for (int i = 0; i < 2; ++i) {
        CAPTURE(i);
        CRect tab;
        REQUIRE(f.strip.GetItemRect(i, &tab));
        // Both edges are checked for each tab, so neither may be scrolled out on the left nor cut
        // off on the right.
        CHECK(tab.left >= 0);
        CHECK(tab.right <= client.right);
    }
}
