// The playback widgets: the time ruler with recordings and what was played, the flat tab
// strip, a tab panel with pages and the camera control pad.
#include "tools/gallery/GalleryPage.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixCameraControl.h"
#include "widgets/plixFlatTabCtrl.h"
#include "widgets/plixTabPanel.h"
#include "widgets/plixTimeRuler.h"
#include "widgets/timeRulerContext.h"

#include <cstdlib>

namespace {

// Two recordings of one morning, as a record search gives them.
class GalleryContext : public timeRulerContext {
public:
    GalleryContext() {
        const int64_t start = 1765501200;  // 2025-12-12 01:00 UTC
        m_rangeStart = start;
        m_rangeEnd = start + 7200;
        m_viewStart = start;
        // The records count seconds from m_rangeStart, not epoch time: 7200 equals m_rangeEnd -
        // m_rangeStart, so the second recording runs to the end of the range. Between 2400 and
        // 3000 lies a gap of ten minutes, 01:40 to 01:50 UTC.
        m_records = {{0, 2400}, {3000, 7200}};
        m_zoomLevel = 3;
    }
};

// A page of a tab panel: a plain dark window with a line of text.
class SamplePage : public CWnd {
protected:
    // CPaintDC validates the update region; without it WM_PAINT would keep coming. The whole
    // client area is filled here because AddPage registers the window class without a background
    // brush.
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        CBrush brush;
        brush.CreatePatternBrush(SkinTheme.hbmWndBg);
        dc.FillRect(&r, &brush);
        WCHAR text[64];
        // The line of text is the window title that AddPage gave to CreateEx, cut to 63 characters
        // and the terminator.
        GetWindowText(text, 64);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(SkinTheme.clrText);
        r.DeflateRect(16, 16);
        dc.DrawText(text, -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SamplePage, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class RulerPage : public GalleryPage {
public:
    // Lays the widgets out from the top left of a with fixed sizes; y is the running top edge and
    // grows after each section. Each widget is also put into a telling state (played, hovered,
    // scrolled), so the order of creation, filling and simulated mouse input matters.
    void Build(CWnd* host, const CRect& a) override {
        using namespace gallery;
        int x = a.left, y = a.top;
        Caption(m_store, host, CRect(x, y, x + 700, y + 22), L"时间轴：录像段、已播放、悬停时间");
        y += 28;
        HWND stat = ::CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, x, y, 1080, 76, host->m_hWnd, nullptr,
                                    nullptr, nullptr);
        // From here on the plain STATIC window's messages go to m_ruler, so this must precede the
        // mouse message sent below.
        m_ruler.SubclassWindow(stat);
        m_ruler.SetContext(&m_context);
        m_ruler.UpdateWindow();
        // Feeds 940 play times two seconds apart, 120 to 1998 seconds after the start, as running
        // playback would. All of them fall inside the first recording, which ends at 2400.
        for (int64_t t = m_context.m_rangeStart + 120; t < m_context.m_rangeStart + 2000; t += 2) m_ruler.SetPlayTime(t);
        CRect hit = m_ruler.HitBand();
        m_ruler.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(610, hit.CenterPoint().y));
        y += 96;

        Caption(m_store, host, CRect(x, y, x + 500, y + 22), L"标签条：选中、悬停、关闭按钮、滚动箭头");
        y += 28;
        m_tabs.Create(WS_CHILD | WS_VISIBLE | FTS_TOOLTIPS | FTS_CLOSEIMAGES, CRect(x, y, x + 560, y + 32), host, 7001);
        for (LPCWSTR t : {L"实时视频", L"录像回放", L"电子地图", L"报警管理"}) m_tabs.InsertItem(m_tabs.GetItemCount(), t);
        m_tabs.SetCurSel(1);
        m_tabs.m_hotTracking = true;
        CRect third;
        // Item 2 is the third tab while item 1 is selected, so selection and hover show on
        // different tabs.
        m_tabs.GetItemRect(2, &third);
        m_tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(third.CenterPoint().x, 10));
        ::ReleaseCapture();
        // Eight tabs go into a strip only 260 pixels wide, to give the scroll arrows something to
        // do.
        m_overflow.Create(WS_CHILD | WS_VISIBLE | FTS_ARROWS | FTS_CLOSEIMAGES, CRect(x + 600, y, x + 860, y + 32), host,
                          7002);
        for (int i = 1; i <= 8; ++i) {
            WCHAR name[16];
            wsprintfW(name, L"通道%d", i);
            m_overflow.InsertItem(i - 1, name);
        }
        m_overflow.SetCurSel(2);
        y += 52;

        Caption(m_store, host, CRect(x, y, x + 500, y + 22), L"标签面板");
        y += 28;
        m_panel.Create(WS_CHILD | WS_VISIBLE | FTS_CLOSEIMAGES, CRect(x, y, x + 760, y + 32), host, 7003);
        m_panel.SetWindowPos(nullptr, x, y, 760, 330, SWP_NOZORDER);
        const wchar_t* titles[] = {L"设备列表", L"分组", L"收藏夹"};
        for (int i = 0; i < 3; ++i) AddPage(titles[i]);
        // AddPage activates the page it has just added, so after the loop the last one is active;
        // this goes back to the first.
        m_panel.SetActivePage(0);

        // y already stands below the caption row, so this caption is lifted by 28 to line up with
        // the one of the tab panel.
        Caption(m_store, host, CRect(x + 820, y - 28, x + 1000, y - 6), L"云台控制");
        HWND padWnd = ::CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE, x + 820, y, 200, 330, host->m_hWnd,
                                      reinterpret_cast<HMENU>(7004), nullptr, nullptr);
        m_pad.SubclassWindow(padWnd);
        struct Glyph { int key; LPCWSTR name; };
        // Pairs a button key of the pad with the stem of its two image files: key 1 loads
        // skin\ptz_up.png for normal and skin\ptz_up_on.png for pressed.
        const Glyph glyphs[] = {{1, L"up"},       {3, L"left"},     {7, L"right"},     {10, L"zoomin"},  {4, L"down"},
                                {12, L"zoomout"}, {13, L"focusnear"}, {14, L"zoomstop"}, {15, L"focusfar"}};
        for (const Glyph& g : glyphs) {
            CString normal, pressed;
            normal.Format(L"skin\\ptz_%s.png", g.name);
            pressed.Format(L"skin\\ptz_%s_on.png", g.name);
            m_pad.SetButtonImage(g.key, LoadGdiPlusImage(normal), LoadGdiPlusImage(pressed));
        }
        m_pad.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(70, 130));
    }

    // Runs before the members are destroyed, so each page window goes while its SamplePage object
    // and the panel still exist. The handle is null where the window has already gone with its
    // parent.
    ~RulerPage() override {
        for (auto& p : m_pages) {
            if (p->m_hWnd) p->DestroyWindow();
        }
    }

private:
    void AddPage(LPCWSTR title) {
        auto page = std::make_unique<SamplePage>();
        // Created without WS_VISIBLE and with a token size of 10 by 10: the page stays hidden
        // until it is shown and sized.
        page->CreateEx(0, AfxRegisterWndClass(0), title, WS_CHILD, CRect(0, 0, 10, 10), &m_panel, 0);
        // calloc leaves the fields not set below at zero. The block comes from the C heap, so it
        // must be released with free, not delete.
        auto* rec = static_cast<TabPageRecord*>(std::calloc(1, sizeof(TabPageRecord)));
        lstrcpynW(rec->title, title, 64);
        rec->ownerFlag = 1;
        rec->page = page.get();
        m_panel.Strip().InsertItem(m_panel.Strip().GetItemCount(), title, -1, reinterpret_cast<LPARAM>(rec));
        m_panel.SetActivePage(m_panel.GetPageCount() - 1);
        // The record holds a bare pointer to the page, while m_pages owns it. Moving the
        // unique_ptr, or a later growth of the vector, does not move the SamplePage itself, so
        // that pointer stays valid.
        m_pages.push_back(std::move(page));
    }

    gallery::WidgetStore m_store;
    // Declared before m_ruler, which received its address: members are destroyed in reverse order,
    // so the context outlives the ruler.
    GalleryContext m_context;
    plixTimeRuler m_ruler;
    plixFlatTabCtrl m_tabs;
    plixFlatTabCtrl m_overflow;
    plixTabPanel m_panel;
    plixCameraControl m_pad;
    std::vector<std::unique_ptr<SamplePage>> m_pages;
};

}  // namespace

REGISTER_GALLERY_PAGE(RulerPage, "ruler", L"时间轴、标签与云台", 60);
