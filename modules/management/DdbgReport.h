#pragma once
// The supervision report module (module 12, DDBG): the platform's report page in a web view with
// a thin bar holding "刷  新". Every load builds the address with the token current at that
// moment; the address is never logged (it carries the token). UI thread only.
#include <string>

#include "modules/management/MapWobble.h"
#include "shell/CPanelView.h"
#include "shell/SkinnedPage.h"
#include "widgets/CVrnHtmlView.h"
#include "widgets/plixButton.h"
#include "widgets/plixMiniFrameWnd.h"

constexpr int kDdbgRefreshCommand = 64;   // from the bar, message MSG_DDBG_BASE + 64
constexpr UINT kDdbgRefreshButtonId = 1125;

// base + "/modules/mobrix/supervisionreport?token=" + the token, percent-encoded.
std::string DdbgReportAddress(const std::string& apiBase, const std::string& token);

class DDBGView : public CVrnHtmlView {
public:
    DDBGView();

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    MapWobble m_wobble;
};

// The bar (dialog 444).
class CDDBGDlg : public SkinnedPage {
public:
    explicit CDDBGDlg(CPanelView* view);
    BOOL CreateBar(CWnd* parent);
    plixButton& RefreshButton() { return m_refresh; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CPanelView* m_view;  // the TOP view
    plixButton m_refresh;
    bool m_busy = false;
};

class CDDBGPanel : public plixMiniFrameWnd {
public:
    CDDBGPanel();
    ~CDDBGPanel() override;
    DDBGView* ReportView() const { return m_view; }
    CDDBGDlg* Bar() const { return m_bar; }
    // Loads the report page again with the current token.
    bool NavigateReport();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CString ReportAddress() const;

    PanelMessageDispatcher m_dispatcher;
    CPanelView_DDBG_TOP m_top;
    CPanelView_DDBG_MAIN m_main;
    DDBGView* m_view = nullptr;  // owned by m_main
    CDDBGDlg* m_bar = nullptr;   // owned by m_top
};
