#pragma once
// The operation-log module (module 4, "日志管理"): a paged list of the platform's operation
// log, 50 entries a page, fed by the application's log holder. UI thread only.
#include <map>
#include <memory>

#include "api/Records_Alarm.h"
#include "modules/management/StatusReportPage.h"
#include "shell/AppQueries.h"
#include "shell/PanelReceivers.h"
#include "widgets/plixButton.h"
#include "widgets/plixDialog.h"
#include "widgets/plixFlatEdit.h"

class RZGLReportPage : public StatusReportPage {
public:
    RZGLReportPage();
    ~RZGLReportPage() override;

    // Listens to the application's log holder (taking its latest result when one is held).
    void AttachLogReceiver();
    // Asks for page 1 of every entry.
    void QueryFirstPage();

    bool RequestPage(int page, int pageSize) override;
    bool IsPageRequested(int page) override;

protected:
    afx_msg LRESULT OnReceiverResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void TakePage(Receiver& result);

    PanelReceiver m_receiver;
    LogQuery m_query;
    std::map<int, LogInfo> m_records;      // by absolute row; each row's data points here
    bool m_waiting = false;
    bool m_replaceRows = false;            // the next page answers a refresh
};

class CRZGLDlg : public plixDialog {
public:
    CRZGLDlg();
    RZGLReportPage& Page() { return m_page; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRefresh();
    DECLARE_MESSAGE_MAP()

private:
    plixButton m_refresh;
    plixFlatEdit m_search;                         // hidden, never read
    RZGLReportPage m_page;
    bool m_firstShow = true;
};

// The module table's factory of module 4.
CWnd* CreateRZGLModule(CWnd* parent, UINT childId);
