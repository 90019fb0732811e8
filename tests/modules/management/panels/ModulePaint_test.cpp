// Each management module's panel opened where another module was shown, as the main view
// switches them: the panel and its children must paint every pixel of their area, so nothing of
// the module before remains (the TV wall kept the map's "所有设备", the report the "设 备" tab).
#include "tests/support/Doctest.h"

#include <string>

#include "modules/management/CTVWallPanel.h"
#include "modules/management/DdbgReport.h"
#include "modules/management/JbglPanel.h"
#include "modules/management/MapPanel.h"
#include "modules/management/RzglModule.h"
#include "modules/management/YwglPanel.h"
#include "shell/MainFrameHost.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "tests/widgets/WindowTestKit.h"

namespace {

// A colour no skin uses: any of it left on screen was painted by the module before.
constexpr COLORREF kPrevious = RGB(255, 0, 255);
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// The main view: paints nothing where a page stands, as CMainView does.
class ModuleHost : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message == WM_ERASEBKGND) return TRUE;
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
};

// The module shown before: every pixel of it in the one colour.
class PreviousModule : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        if (message == WM_ERASEBKGND) return TRUE;
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            HBRUSH brush = ::CreateSolidBrush(kPrevious);
            ::FillRect(dc, &ps.rcPaint, brush);
            ::DeleteObject(brush);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
};

using Factory = CWnd* (*)(CWnd*, UINT);

struct Row {
    const char* name;
    Factory factory;
};

// Opens the module over the previous one and answers how many of its pixels still show it.
int LeftoverPixels(const Row& row) {
    ModuleHost host;
    REQUIRE(host.CreateEx(0, AfxRegisterWndClass(0), L"modules", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                          CRect(0, 0, kWidth, kHeight), nullptr, 0));
    PreviousModule previous;
    REQUIRE(previous.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                              CRect(0, 0, kWidth, kHeight), &host, 1));
    previous.UpdateWindow();
    widgettest::Pump();
    REQUIRE(CountWindowPixels(host.m_hWnd, kPrevious) > kWidth * kHeight / 2);

    CWnd* panel = row.factory(&host, 4000);
    REQUIRE(panel);
    panel->ShowWindow(SW_HIDE);
    panel->MoveWindow(0, 0, kWidth, kHeight);
    // As the tab panel switches pages: the old page hides, the new one shows.
    previous.ShowWindow(SW_HIDE);
    panel->ShowWindow(SW_SHOW);
    // Its first paint: whatever is queued, then every window's pending paint at once.
    widgettest::Pump();
    host.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    int left = CountWindowPixels(host.m_hWnd, kPrevious);
    SaveWindowImage(host.m_hWnd, (std::string("after_other_module_") + row.name).c_str());
    panel->DestroyWindow();
    delete panel;
    previous.DestroyWindow();
    host.DestroyWindow();
    return left;
}

}  // namespace

TEST_CASE("a module opened after another paints all of its area") {
    widgettest::EnsureSkin();
    const Row rows[] = {
        {"tvwall", CreateModulePanel<CTVWallPanel>},
        {"report", CreateModulePanel<CDDBGPanel>},
        {"map", CreateModulePanel<CMapPanel>},
        {"business", CreateModulePanel<CYWGLPanel>},
        {"alarms", CreateModulePanel<CJBGLPanel>},
        {"logs", CreateRZGLModule},
    };
    for (const Row& row : rows) {
        std::string name = row.name;
        CAPTURE(name);
        CHECK(LeftoverPixels(row) == 0);
    }
}
