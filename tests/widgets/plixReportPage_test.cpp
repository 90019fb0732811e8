/*
 * Runs a report page in a real child window and checks what it shows, what it asks of its subclass
 * and what reaches its parent. TestPage records page requests and PageHost records notification
 * codes, so a test sends input and then reads what came out. PageFixture builds a new host and
 * page for each test. Rows are added first and the totals set after them; the refresh that some
 * tests then call comes before they read the list or its buttons. Input goes in as window
 * messages, followed by a pump of the queue.
 */
#include "widgets/plixReportPage.h"
#include "tests/widgets/ListsTestSupport.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/plixFlatEdit.h"
#include "tests/support/Doctest.h"

#include <string>
#include <vector>

using namespace widgets;

namespace {

class TestPage : public plixReportPage {
public:
    struct Request { int page; int size; };
    std::vector<Request> requests;
    // Accepts the request without loading anything, so a test has to add the next page's rows
    // itself with FillPage.
    bool RequestPage(int page, int pageSize) override {
        requests.push_back({page, pageSize});
        return true;
    }
};

class PageHost : public CWnd {
public:
    std::vector<int> codes;
    // The code is noted before the base class sees the message, so it is recorded whatever the
    // base does with it.
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
        codes.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lp)->code));
        return CWnd::OnNotify(wp, lp, result);
    }
};

struct PageFixture {
    PageHost host;
    TestPage page;
    // The host must exist before the page, which is created as its child and covers its full 600
    // by 400 pixels.
    PageFixture() {
        liststest::EnsureTestSkin();
        REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(460, 20, 1060, 420), CWnd::FromHandle(liststest::Stage()), 0));
        REQUIRE(page.Create(kPageTitle | kPageTopBar | kPageBottomBar, CRect(0, 0, 600, 400), &host, 5001,
                            L"报警记录", nullptr));
        const wchar_t* names[] = {L"序号", L"设备", L"时间"};
        int widths[] = {60, 200, 140};
        page.SetColumns(names, widths, 3);
    }
    // Destroying the host takes the page's window with it while both C++ objects are still alive;
    // the members go afterwards, page before host.
    ~PageFixture() { host.DestroyWindow(); }
    // Appends 50 rows, one full page. The texts come from the index AddRow returns, not from i, so
    // a second call goes on with rows 50 to 99 instead of repeating the first texts.
    void FillPage() {
        for (int i = 0; i < 50; ++i) {
            int row = page.AddRow();
            REQUIRE(row >= 0);
            WCHAR text[32];
            ::wsprintfW(text, L"%d", row + 1);
            page.SetItemText(row, 0, text);
            ::wsprintfW(text, L"设备 %d", row);
            page.SetItemText(row, 1, text);
            page.SetItemText(row, 2, L"2026-12-12 11:20:00");
        }
    }
    CString BarText(InnerBottom& bar, UINT id) {
        CString t;
        bar.GetItemText(id, t);
        return t;
    }
    // An item that is absent or is not a ToolLabel also reads as disabled.
    bool Enabled(UINT id) {
        auto* label = dynamic_cast<ToolLabel*>(page.TopBar().ItemWindow(id));
        return label && label->IsClickable();
    }
    // Press and release land on the same point inside the button. Both are sent, so they are
    // handled at once; the pump then delivers whatever they posted.
    void Click(UINT id) {
        CWnd* w = page.TopBar().ItemWindow(id);
        w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        w->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        liststest::PumpPending();
    }
    void Jump(LPCWSTR typed) {
        CWnd* edit = page.BottomBar().ItemWindow(kPagerJumpEdit);
        edit->SetWindowText(typed);
        // Return is posted, not sent, so it comes out of the queue like a typed key; a sent
        // message would go straight to the window procedure.
        edit->PostMessage(WM_KEYDOWN, VK_RETURN, 1);
        liststest::PumpPending();
    }
};

}  // namespace

TEST_CASE("report page: 120 rows make 3 pages; next asks the subclass for the following page") {
    PageFixture f;
    f.FillPage();
    // At 50 rows a page, 120 rows need 50 + 50 + 20, so three pages.
    f.page.SetTotalCount(120);
    f.page.SetPageCount(f.page.GetPageCount());
    f.page.RefreshPage();
    CHECK(f.page.GetPageCount() == 3);
    CHECK(f.BarText(f.page.BottomBar(), kPagerPageCount) == L"共 3 页");
    CHECK(f.BarText(f.page.BottomBar(), kPagerTotal) == L"120");
    CHECK(f.page.List().GetItemCount() == 50);
    CHECK(f.page.List().GetItemText(7, 1) == L"设备 7");     // through the list's own text request
    REQUIRE(f.Enabled(kPagerNext));
    f.Click(kPagerNext);
    REQUIRE(f.page.requests.size() == 1);
    // Pages count from 0 in the code and from 1 on the label: index 1 is shown as page 2.
    CHECK(f.page.requests[0].page == 1);
    CHECK(f.page.CurrentPage() == 1);
    CHECK(f.BarText(f.page.TopBar(), kPagerPageLabel) == L"第2页");
    f.FillPage();
    f.page.RefreshPage();
    // The list counts rows within the shown page, so its row 3 on page index 1 is stored row 50 +
    // 3 = 53. The page's own GetItemText takes the stored index and still finds row 3.
    CHECK(f.page.List().GetItemText(3, 1) == L"设备 53");     // texts right on the second page
    CHECK(f.page.GetItemText(3, 1) == L"设备 3");
    // This click reaches index 2, the last of three pages, so there is a way back but none
    // forward.
    f.Click(kPagerNext);
    REQUIRE(f.page.requests.size() == 2);
    CHECK(f.page.requests[1].page == 2);
    CHECK(f.page.requests[1].size == 50);
    CHECK_FALSE(f.Enabled(kPagerNext));
    CHECK(f.Enabled(kPagerPrev));
}

TEST_CASE("report page: jumps to 0 or past the end are ignored, a page in range is shown") {
    PageFixture f;
    f.FillPage();
    f.page.SetTotalCount(120);
    f.page.SetPageCount(3);
    f.Jump(L"0");
    CHECK(f.page.CurrentPage() == 0);
    f.Jump(L"4");
    CHECK(f.page.CurrentPage() == 0);
    // This number does not fit in 32 bits; it must be ignored and not wrap round to some page in
    // range.
    f.Jump(L"99999999999999");
    CHECK(f.page.CurrentPage() == 0);
    f.Jump(L"3");
    CHECK(f.page.CurrentPage() == 2);
    CHECK(f.BarText(f.page.TopBar(), kPagerPageLabel) == L"第3页");
}

TEST_CASE("report page: deleting everything empties the list and disables the page buttons") {
    PageFixture f;
    f.FillPage();
    f.page.SetTotalCount(50);
    f.page.RefreshPage();
    // Passing -1 removes all rows, and the result is how many went.
    CHECK(f.page.DeleteRow(-1) == 50);
    CHECK(f.page.List().GetItemCount() == 0);
    for (UINT id : {kPagerFirst, kPagerPrev, kPagerNext, kPagerLast}) {
        CAPTURE(id);
        CHECK_FALSE(f.Enabled(id));
    }
    CHECK(f.BarText(f.page.BottomBar(), kPagerTotal) == L"0");
    CHECK(f.page.GetItemText(3, 1).IsEmpty());
}

TEST_CASE("report page: cells of 127 and 128 characters read back whole") {
    PageFixture f;
    // A 128-character buffer holds 127 characters and the terminator, so 127 and 128 lie on either
    // side of that limit and 300 far beyond it.
    for (int length : {127, 128, 300}) {
        CAPTURE(length);
        CString text;
        // Running through the alphabet makes a text that was cut or shifted differ from the
        // source.
        for (int i = 0; i < length; ++i)
            text += static_cast<wchar_t>(L'a' + i % 26);
        int row = f.page.AddRow();
        f.page.SetItemText(row, 2, text);
        f.page.SetTotalCount(row + 1);
        CHECK(f.page.GetItemText(row, 2) == text);
        CHECK(f.page.List().GetItemText(row, 2) == text);   // the list lost the last character
    }
}

TEST_CASE("report page: the list keeps its id in a scroll container and its clicks reach the parent") {
    PageFixture f;
    f.FillPage();
    f.page.SetTotalCount(50);
    f.page.RefreshPage();
    CWnd* byId = f.page.GetDlgItem(kReportListId);
    REQUIRE(byId != nullptr);
    CHECK(byId->m_hWnd != f.page.List().m_hWnd);            // the container took its place
    CHECK(::IsChild(byId->m_hWnd, f.page.List().m_hWnd));
    CRect row;
    f.page.List().GetItemRect(2, &row, LVIR_BOUNDS);
    // 30 pixels into the row is the middle of the first column, which is 60 wide.
    f.page.List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 30, row.CenterPoint().y));
    f.page.List().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 30, row.CenterPoint().y));
    liststest::PumpPending();
    bool clicked = false;
    // Other notifications may arrive as well, so the click is looked for among all the codes.
    for (int c : f.host.codes)
        clicked |= c == NM_CLICK;
    CHECK(clicked);
    CHECK(f.BarText(f.page.BottomBar(), kPagerSelected) == L"1/");
}

TEST_CASE("report page: the rows are as tall as the page asks, inside the scroll container too") {
    // The list asked its first parent, the page, which no longer found it among its children:
    // the rows stayed one line whatever height was set.
    PageFixture f;
    f.FillPage();
    f.page.SetTotalCount(50);
    f.page.RefreshPage();
    auto rowRect = [&f](int row) {
        CRect r;
        f.page.List().GetItemRect(row, &r, LVIR_BOUNDS);
        return r;
    };
    struct Case {
        int lineHeight;   // 0: the double-line rows
        int expected;
    };
    // A line height of 30 gives (30 + 2) * 2 = 64 pixels. The double-line case comes again at the
    // end to show that a height set in between does not stick.
    for (Case c : {Case{0, 44}, Case{30, (30 + 2) * 2}, Case{0, 44}}) {
        CAPTURE(c.lineHeight);
        if (c.lineHeight) f.page.SetLineHeight(c.lineHeight);
        else f.page.SetDoubleLineRows();
        liststest::PumpPending();
        CHECK(rowRect(0).Height() == c.expected);
        // The distance between two row tops shows that the rows really stand that far apart, not
        // just that one reports the height.
        CHECK(rowRect(1).top - rowRect(0).top == c.expected);
    }
}

TEST_CASE("report page: its title has a black rule along its bottom, and its jump box the flat frame") {
    // The title lost its bottom border and the jump box had the system edit's sunken frame.
    PageFixture f;
    CWnd* title = f.page.GetDlgItem(kPageTitleId);
    REQUIRE(title);
    // Paints the title now, so that the pixel read below is already drawn.
    title->UpdateWindow();
    CRect r;
    title->GetClientRect(&r);
    CHECK(widgettest::ClientPixel(title->m_hWnd, r.Width() / 2, r.bottom - 1) == RGB(0, 0, 0));
    CHECK(dynamic_cast<plixFlatEdit*>(f.page.BottomBar().ItemWindow(kPagerJumpEdit)) != nullptr);
}

TEST_CASE("report page: painting the page paints a shown cell tip again") {
    // The tip floats over the main window; the page's paint left it covered.
    PageFixture f;
    f.FillPage();
    f.page.List().m_tipsEnabled = 1;
    f.page.List().ShowCellTip(L"设备 3", RECT{500, 80, 620, 100});
    // The tip is a child of the top-level window, not of the list, so it is looked up there by its
    // id.
    HWND tip = ::GetDlgItem(f.page.List().GetTopLevelParent()->m_hWnd, kReportTipId);
    REQUIRE(tip);
    REQUIRE(::IsWindowVisible(tip));
    // Pumping and validating leave the tip with nothing to paint, so an update region found later
    // can only come from the page's redraw.
    liststest::PumpPending();
    ::ValidateRect(tip, nullptr);
    f.page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT dirty{};
    CHECK(::GetUpdateRect(tip, &dirty, FALSE));
    f.page.List().ShowCellTip(CString(), RECT{});
}

TEST_CASE("report page screenshot") {
    PageFixture f;
    f.FillPage();
    f.page.SetTotalCount(120);
    f.page.SetPageCount(3);
    f.page.RefreshPage();
    f.page.SelectRow(3);
    f.host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    // The condition is never true, so this waits the full 600 ms; the second redraw then captures
    // the settled scroll bars.
    liststest::PumpUntil([] { return false; }, 600);       // the scroll bars catch up (500 ms)
    f.host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    CRect r;
    f.host.GetWindowRect(&r);
    CHECK(liststest::SaveScreen("report_page", r));
}
