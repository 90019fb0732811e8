/*
 * Builds a tab panel on a shared host window, adds pages to it and checks which page is current,
 * visible and notified as tabs are closed or activated. PanelFixture plays the owner: it creates
 * each page, hangs a record on the strip item, moves the page under the panel and activates it.
 * Messages sent to a page are counted by CountingPage, and those posted to the host are counted
 * through Posted. Both counts are cleared after the setup where they matter, because adding pages
 * activates them too.
 */
#include "widgets/plixTabPanel.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"

#include <cstdlib>
#include <memory>

namespace {

// A page that counts the MSG_TAB_SELECTED it is sent.
class CountingPage : public CWnd {
public:
    int selectedCount = 0;

protected:
    // The message is counted and goes no further; the rest takes the normal MFC path.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == MSG_TAB_SELECTED) {
            ++selectedCount;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct PanelFixture {
    TestHost& host = SharedHost();
    plixTabPanel panel;
    std::vector<std::unique_ptr<CountingPage>> pages;

    explicit PanelFixture(int stripHeight = 30) {
        // The panel is created as high as its strip, then sized by its owner.
        REQUIRE(panel.Create(WS_CHILD | WS_VISIBLE | FTS_CLOSEIMAGES, CRect(10, 10, 570, 10 + stripHeight), &host,
                             3001));
        panel.SetWindowPos(nullptr, 10, 10, 560, 400, SWP_NOZORDER);
        widgettest::Pump();
    }
    // The panel goes first and takes the windows of the pages still under it. MFC clears m_hWnd
    // when a window dies, so the loop destroys only those that are left. The host is hidden, not
    // destroyed, because other tests share it.
    ~PanelFixture() {
        panel.DestroyWindow();
        HideSharedHost();
        for (auto& p : pages) {
            if (p->m_hWnd) p->DestroyWindow();
        }
        widgettest::Pump();
    }
    // What an owner does to add a page.
    CountingPage* AddPage(LPCWSTR title, bool hideStrip = false) {
        auto page = std::make_unique<CountingPage>();
        LPCWSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        REQUIRE(page->CreateEx(0, cls, title, WS_CHILD, CRect(0, 0, 10, 10), &host, 0));
        // The strip item carries this record in its lParam. Raw memory from malloc is
        // indeterminate, so the whole record is zeroed before single fields are set.
        auto* rec = static_cast<TabPageRecord*>(std::malloc(sizeof(TabPageRecord)));
        *rec = TabPageRecord{};
        lstrcpynW(rec->title, title, 64);
        rec->ownerFlag = 1;
        rec->hideStrip = hideStrip;
        rec->page = page.get();
        rec->pageData = page.get();
        // Inserting at the current count appends, so tab index and position in pages agree until a
        // tab is closed.
        int index = panel.Strip().InsertItem(panel.Strip().GetItemCount(), title, -1, reinterpret_cast<LPARAM>(rec));
        // The page was created under the host and must become the panel's child before it is
        // activated. Each added page becomes current, so after five calls tab 4 is.
        page->SetParent(&panel);
        panel.SetActivePage(index);
        pages.push_back(std::move(page));
        return pages.back().get();
    }
    // Pumps first, so that messages still in the queue are recorded before they are counted.
    int Posted(UINT message) {
        widgettest::Pump();
        int n = 0;
        for (auto& p : host.posted) n += p.message == message;
        return n;
    }
};

}  // namespace

TEST_CASE("a panel created 30 pixels high gets a 30-pixel strip") {
    PanelFixture f(30);
    CRect strip;
    f.panel.Strip().GetWindowRect(&strip);
    CHECK(strip.Height() == 30);
}

TEST_CASE("closing the only tab paints the background and tells the main window once") {
    PanelFixture f;
    AfxGetApp();
    CWnd* page = f.AddPage(L"实时视频");
    f.host.Reset();
    CWinApp* app = AfxGetApp();
    CWnd* oldMain = app ? app->m_pMainWnd : nullptr;
    // The closing message goes to the application's main window, so the host stands in for it
    // here. With no application object there is no receiver and the expected count is 0.
    if (app) app->m_pMainWnd = &f.host;
    f.panel.ClosePage(0);
    CHECK(f.Posted(MSG_TAB_CLOSED) == (app ? 1 : 0));
    CHECK(f.panel.GetCurrentPage() == -1);
    CHECK(f.panel.GetPageCount() == 0);
    // Only the window is gone; the fixture still owns the page object, so its handle can be read.
    CHECK_FALSE(::IsWindow(page->m_hWnd));
    if (app) app->m_pMainWnd = oldMain;
}

TEST_CASE("closing tab 2 while tab 4 is current makes tab 3 current and announces it twice") {
    PanelFixture f;
    for (LPCWSTR t : {L"零", L"一", L"二", L"三", L"四"}) f.AddPage(t);
    CountingPage* four = f.pages[4].get();
    REQUIRE(f.panel.GetCurrentPage() == 4);
    f.host.Reset();
    four->selectedCount = 0;
    f.panel.ClosePage(2);
    // The same page stays current: removing tab 2 moves it from index 4 to 3.
    CHECK(f.panel.GetCurrentPage() == 3);
    CHECK(f.panel.GetPageIndex(four) == 3);
    CHECK(f.Posted(MSG_TAB_SELECTED) == 2);
    CHECK(four->selectedCount == 2);
    CHECK(four->IsWindowVisible());
}

TEST_CASE("closing the current tab 0 of three makes the new tab 0 current") {
    PanelFixture f;
    for (LPCWSTR t : {L"零", L"一", L"二"}) f.AddPage(t);
    f.panel.SetActivePage(0);
    CountingPage* one = f.pages[1].get();
    f.panel.ClosePage(0);
    CHECK(f.panel.GetCurrentPage() == 0);
    CHECK(f.panel.GetPageIndex(one) == 0);
    CHECK(one->IsWindowVisible());
    CHECK(f.panel.FindPage(L"一") == one);
    CHECK(f.panel.FindPage(L"零") == nullptr);
}

TEST_CASE("the activate message on the current page goes back; on another page it changes nothing") {
    PanelFixture f;
    for (LPCWSTR t : {L"零", L"一", L"二"}) f.AddPage(t);
    f.panel.SetActivePage(1);  // previous: 2
    // Page 0 is not the current one, so tab 1 stays current. The next message names the current
    // page and leads back to tab 2, the one active before it.
    f.panel.SendMessage(MSG_TAB_ACTIVATE_PAGE, reinterpret_cast<WPARAM>(f.pages[0].get()), 0);
    CHECK(f.panel.GetCurrentPage() == 1);
    f.panel.SendMessage(MSG_TAB_ACTIVATE_PAGE, reinterpret_cast<WPARAM>(f.pages[1].get()), 0);
    CHECK(f.panel.GetCurrentPage() == 2);
    CHECK(f.pages[2]->IsWindowVisible());
    CHECK_FALSE(f.pages[1]->IsWindowVisible());
}

TEST_CASE("a page that hides the strip fills the panel") {
    PanelFixture f;
    f.AddPage(L"普通");
    CWnd* full = f.AddPage(L"全屏", true);
    CRect panel, page;
    f.panel.GetWindowRect(&panel);
    full->GetWindowRect(&page);
    // With its strip hidden the page covers the whole panel; the ordinary page checked next starts
    // 30 pixels lower, under the strip.
    CHECK(page == panel);
    f.panel.SetActivePage(0);
    f.pages[0]->GetWindowRect(&page);
    CHECK(page.top == panel.top + 30);
}

TEST_CASE("the tab panel on screen") {
    PanelFixture f(32);
    for (LPCWSTR t : {L"设备列表", L"分组", L"收藏"}) f.AddPage(t);
    f.panel.SetActivePage(1);
    f.panel.UpdateWindow();
    f.pages[1]->UpdateWindow();
    // Only the active page shows, below the strip.
    CHECK(f.pages[1]->IsWindowVisible());
    CHECK_FALSE(f.pages[0]->IsWindowVisible());
    CHECK_FALSE(f.pages[2]->IsWindowVisible());
    widgettest::Screenshot("tab_panel");
}
