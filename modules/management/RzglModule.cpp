/*
 * Shows the operation log as a list that is filled page by page. The dialog creates the list and
 * attaches its receiver; the first selection of the tab, the refresh button and Enter start at
 * page 1, while RequestPage fetches later pages. Answers come back as a window message and are
 * appended to the rows, or replace them after a refresh. m_waiting marks an outstanding query.
 */
#include "modules/management/RzglModule.h"

#include "api/PageInfo.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/alarm_res.h"
#include "shell/AppMessages.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/plixTabPanel.h"

namespace {

constexpr int kLogPageSize = 50;

// The device's name from the tree, empty for a device the tree does not know.
CString DeviceNameOf(const std::string& number) {
    SessionCaches* caches = CurrentCaches();
    DeviceInfo device;
    if (number.empty() || !caches || caches->Ended() || !caches->FindDevice(number, device))
        return CString();
    return CString(AnsiToWide(device.name.c_str()));
}

}  // namespace

BEGIN_MESSAGE_MAP(RZGLReportPage, StatusReportPage)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &RZGLReportPage::OnReceiverResult)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

RZGLReportPage::RZGLReportPage() = default;

// The log holder was given a pointer to the member m_receiver, so it must be off the list before
// the page goes.
RZGLReportPage::~RZGLReportPage() { DetachFromAppReceivers(&m_receiver); }

void RZGLReportPage::AttachLogReceiver() {
    SessionCaches* caches = CurrentCaches();
    if (!caches || caches->Ended())
        return;
    // Needs a created window. The owner is set before listening, because a held result may be
    // delivered at once.
    m_receiver.SetOwner(m_hWnd);
    caches->m_operationLogs->AddListener(&m_receiver);
}

void RZGLReportPage::QueryFirstPage() {
    m_query = LogQuery();
    m_query.pageSize = kLogPageSize;
    m_query.pageNum = 1;
    // The rows stay until the new first page is there: a failed refresh keeps them.
    m_replaceRows = true;
    SetStatus(L"正在准备数据");
    SessionCaches* caches = CurrentCaches();
    // A return other than 1 means that no query was started, so no answer is awaited.
    m_waiting = caches && !caches->Ended() && caches->QueryOperationLogs(m_query) == 1;
    if (!m_waiting) WriteRunLog(L"日志管理：查询未开始（正在查询）");
}

bool RZGLReportPage::RequestPage(int page, int) {
    // page counts from 0, pageNum from 1. With 3 pages known, page 2 asks for pageNum 3 and page 3
    // is refused; while the count is 0 the request goes through.
    if (GetPageCount() > 0 && page + 1 > GetPageCount())
        return false;
    m_query.pageNum = page + 1;
    SetStatus(L"正在准备数据");
    SessionCaches* caches = CurrentCaches();
    m_waiting = caches && !caches->Ended() && caches->QueryOperationLogs(m_query) == 1;
    return true;
}

bool RZGLReportPage::IsPageRequested(int) { return !m_waiting; }

LRESULT RZGLReportPage::OnReceiverResult(WPARAM wParam, LPARAM) {
    auto* result = reinterpret_cast<Receiver*>(wParam);
    if (result != &m_receiver)
        return 0;
    m_waiting = false;
    if (!result->IsSuccess()) {
        // Dropped with the failed refresh, or the next later page would clear the rows it should
        // extend.
        m_replaceRows = false;
        SetStatus(L"获取日志失败");
        return 0;
    }
    if (m_replaceRows) {
        m_replaceRows = false;
        // The rows go before the records, because each row's data points into m_records.
        DeleteRow(-1);
        m_records.clear();
    }
    TakePage(*result);
    SetStatus(L"");
    return 0;
}

void RZGLReportPage::TakePage(Receiver& result) {
    auto* page = result.Entity<PageInfo<LogInfo>>();
    std::vector<LogInfo*> logs = result.ItemsOf<LogInfo>();
    if (!page || logs.empty())
        return;
    SetPageCount(page->pages);
    SetTotalCount(page->total);
    // Names are looked up once per page here, never while a cell paints.
    for (LogInfo* log : logs) {
        int row = AddRow();
        if (row < 0)
            break;
        // Copied out of the result. Map nodes stay put when more are inserted, so the address
        // given to SetItemData remains valid as pages are added.
        LogInfo& kept = m_records[row] = *log;
        CString id;
        id.Format(L"%d", kept.logOperationId);
        SetItemText(row, 0, id);
        SetItemText(row, 1, AnsiToCString(kept.logUserName));
        SetItemText(row, 2, AnsiToCString(kept.logOperate.empty() ? kept.logInfo : kept.logOperate));
        SetItemText(row, 3, AnsiToCString(kept.reqAdd));
        SetItemText(row, 4, AnsiToCString(kept.logTime));
        SetItemText(row, 5, DeviceNameOf(kept.deviceNum));
        SetItemData(row, &kept);
    }
    RefreshPage();
}

void RZGLReportPage::OnDestroy() {
    DetachFromAppReceivers(&m_receiver);
    m_receiver.SetOwner(nullptr);
    StatusReportPage::OnDestroy();
}

BEGIN_MESSAGE_MAP(CRZGLDlg, plixDialog)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_TAB_SELECTED, &CRZGLDlg::OnTabSelected)
    ON_BN_CLICKED(IDC_RZGL_REFRESH, &CRZGLDlg::OnRefresh)
END_MESSAGE_MAP()

CRZGLDlg::CRZGLDlg() : plixDialog(IDD_RZGL, nullptr) {}

BOOL CRZGLDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    m_refresh.SubclassDlgItem(IDC_RZGL_REFRESH, this);
    m_search.SubclassCtrl(GetDlgItem(IDC_RZGL_SEARCH)->m_hWnd, nullptr, L"请输入查询字段");
    CRect button, client;
    GetDlgItem(IDC_RZGL_REFRESH)->GetWindowRect(&button);
    ScreenToClient(&button);
    GetClientRect(&client);
    CRect area(4, button.bottom + 1, client.right - 1, client.bottom - 1);
    // Without the list the dialog still opens; OnSize and OnTabSelected test for its window.
    if (!m_page.Create(kPageTopBar | kPageBottomBar, area, this, IDC_RZGL_PAGE, L"", nullptr)) {
        WriteRunLog(L"日志管理：无法创建日志列表");
        return TRUE;
    }
    static const wchar_t* kNames[] = {L"日志编号", L"操作者用户名", L"日志操作", L"操作者IP地址", L"日志时间", L"设备名"};
    static const int kParts[] = {2, 2, 7, 3, 3, 4};
    // The parts add up to 21 of 23: at a width of 1150, w is 50, the columns take 1050 and 100
    // stay free.
    int w = area.Width() / 23;
    int widths[6];
    for (int i = 0; i < 6; ++i) widths[i] = kParts[i] * w;
    m_page.SetColumns(kNames, widths, 6);
    m_page.AttachLogReceiver();
    return TRUE;
}

void CRZGLDlg::OnSize(UINT type, int cx, int cy) {
    plixDialog::OnSize(type, cx, cy);
    CWnd* button = GetDlgItem(IDC_RZGL_REFRESH);
    if (!m_page.m_hWnd || !button)
        return;
    CRect b;
    button->GetWindowRect(&b);
    ScreenToClient(&b);
    // With cx 800, cy 600 and the button ending at 40, the list starts at 4, 45 and measures 791
    // by 554, which leaves 5 pixels on the right and 1 below.
    m_page.MoveWindow(4, b.bottom + 5, cx - 5 - 4, cy - b.bottom - 6);
}

LRESULT CRZGLDlg::OnTabSelected(WPARAM, LPARAM) {
    // Only the first selection queries; coming back to the tab keeps the rows.
    if (m_firstShow && m_page.m_hWnd) {
        m_firstShow = false;
        m_page.QueryFirstPage();
    }
    return 0;
}

void CRZGLDlg::OnRefresh() { m_page.QueryFirstPage(); }

// Enter refreshes the list; the base OnOK, which would end the dialog, is not called.
void CRZGLDlg::OnOK() { OnRefresh(); }

CWnd* CreateRZGLModule(CWnd* parent, UINT childId) {
    auto* dlg = new CRZGLDlg;
    if (!dlg->Create(IDD_RZGL, parent)) {
        delete dlg;
        return nullptr;
    }
    dlg->SetDlgCtrlID((int)childId);
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}
