/*
 * Hosts a web page under a narrow bar and loads it anew on request. A click on the bar's button
 * becomes a command record sent through the top view; WindowProc receives it and NavigateReport
 * builds a new address for the browser. The dispatcher is tied to the window and started before
 * the views are filled. The views own the browser and the bar, and the panel's plain pointers to
 * them stay null when creation fails.
 */
#include "modules/management/DdbgReport.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "api/ApiGlobals.h"
#include "api/httpRequest.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/Thread.h"
#include "resources/map_res.h"
#include "shell/PanelIds.h"
#include "shell/SessionState.h"

namespace {

constexpr UINT kReportViewId = 1;
constexpr int kBarButtonWidthPx = 80;
constexpr int kBarMarginPx = 3;

}  // namespace

std::string DdbgReportAddress(const std::string& apiBase, const std::string& token) {
    // The path brings its own leading slash, so the base should end without one. The token is
    // encoded because a character such as & or + would change the query's meaning.
    return apiBase + "/modules/mobrix/supervisionreport?token=" + httpRequest::PercentEncode(token, false);
}

BEGIN_MESSAGE_MAP(DDBGView, CVrnHtmlView)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

DDBGView::DDBGView() {
    // Callable from the page's script; its arguments are ignored. The main window is looked up at
    // each call, and without one nothing happens.
    AddExternal(L"WobbleWnd", [this](const std::vector<CString>&) {
        CWnd* frame = AfxGetMainWnd();
        if (frame) m_wobble.Start(this, frame->m_hWnd);
    });
}

void DDBGView::OnTimer(UINT_PTR id) {
    // A timer that the wobble does not claim belongs to the base class.
    if (!m_wobble.OnTimer(id)) CVrnHtmlView::OnTimer(id);
}

void DDBGView::OnDestroy() {
    // Stopped while the window, and with it the wobble's timer, still exists.
    m_wobble.Stop();
    CVrnHtmlView::OnDestroy();
}

BEGIN_MESSAGE_MAP(CDDBGDlg, SkinnedPage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDDBGDlg::CDDBGDlg(CPanelView* view) : SkinnedPage(IDD_DDBG_BAR), m_view(view) {}

BOOL CDDBGDlg::CreateBar(CWnd* parent) {
    if (!CreatePage(parent)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CDDBGDlg::OnInitDialog() {
    SkinnedPage::OnInitDialog();
    // The header repeats the resource id as a number of its own; the build fails if the two drift
    // apart.
    static_assert(kDdbgRefreshButtonId == IDC_DDBG_REFRESH, "the button is the template's");
    if (!m_refresh.SubclassDlgItem(kDdbgRefreshButtonId, this)) return FALSE;
    m_refresh.SetText(L"刷  新");
    return TRUE;
}

void CDDBGDlg::OnSize(UINT type, int cx, int cy) {
    SkinnedPage::OnSize(type, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has attached the button. A bar 28 high gives a button
    // of 22, and a very low bar still gives 1.
    if (m_refresh.m_hWnd)
        m_refresh.MoveWindow(kBarMarginPx, kBarMarginPx, kBarButtonWidthPx, std::max(cy - 2 * kBarMarginPx, 1));
}

BOOL CDDBGDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kDdbgRefreshButtonId && HIWORD(wParam) == BN_CLICKED) {
        if (!m_busy && m_view) m_view->SendCommand(kDdbgRefreshCommand, 0, 0, nullptr);
        return TRUE;
    }
    return SkinnedPage::OnCommand(wParam, lParam);
}

BEGIN_MESSAGE_MAP(CDDBGPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDDBGPanel::CDDBGPanel() = default;

// Covers a panel whose window was never made. After a normal close this is the second Stop, so
// Stop must bear being repeated.
CDDBGPanel::~CDDBGPanel() { m_dispatcher.Stop(); }

int CDDBGPanel::OnCreate(LPCREATESTRUCT cs) {
    if (plixMiniFrameWnd::OnCreate(cs) == -1) return -1;
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) ::MessageBoxW(m_hWnd, L"FAIL", L"ViewMsgConsumer", MB_OK);
    m_top.SetDispatcher(&m_dispatcher);
    m_main.SetDispatcher(&m_dispatcher);

    auto view = std::make_unique<DDBGView>();
    if (view->Create(this, CRect(0, 0, 0, 0), kReportViewId)) {
        // Kept before ownership moves to m_main. On failure it stays null, and the panel opens
        // with the bar alone.
        m_view = view.get();
        m_main.Adopt(std::move(view));
    } else {
        ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_DDBG_MAIN", MB_OK);
    }
    auto bar = std::make_unique<CDDBGDlg>(&m_top);
    if (bar->CreateBar(this)) {
        m_bar = bar.get();
        m_top.Adopt(std::move(bar));
    } else {
        ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_DDBG_TOP", MB_OK);
    }
    // The height is 28 for a full-screen client area 768 high and grows with it: 1017 gives 37,
    // rounded down.
    int barHeight = ::GetSystemMetrics(SM_CYFULLSCREEN) * 28 / 768;
    if (m_view) SetPane(m_view, 0, 0, 0, 0, FALSE, 2);
    if (m_bar) SetPane(m_bar, kDockTop, barHeight, barHeight, 0, TRUE, 2);
    if (m_view) m_view->NavigateSoon(ReportAddress());   // the module shows while the browser starts
    return 0;
}

void CDDBGPanel::OnDestroy() {
    m_dispatcher.Stop();
    plixMiniFrameWnd::OnDestroy();
}

// The address carries the token: it goes to the view only, never to the log.
CString CDDBGPanel::ReportAddress() const {
    CString address;
    return Utf8ToCString(address, DdbgReportAddress(g_apiBaseUrl, SessionToken()).c_str());
}

// False without a view; the address is then not built at all.
bool CDDBGPanel::NavigateReport() { return m_view && m_view->Navigate(ReportAddress()); }

LRESULT CDDBGPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Every record goes back: one kept per refresh emptied the pool in hours.
    if (HandlePanelRecord(message, wParam, {MSG_DDBG_BASE, 100}, m_hWnd, result, [this](int code, PanelRecord&) {
            // Other codes are answered with 0 as well and do nothing.
            if (code == kDdbgRefreshCommand) NavigateReport();
            return 0;
        }))
        return result;
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // A nonzero answer to NM_RCLICK tells a common control to skip its default handling.
        if (header && header->idFrom == 4301 && header->code == NM_RCLICK) return 1;
    }
    return plixMiniFrameWnd::WindowProc(message, wParam, lParam);
}
