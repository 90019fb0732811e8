/*
 * Adds a status label to bar 4 of a report page and sets or reads its text.
 */
#include "modules/management/StatusReportPage.h"

void StatusReportPage::BuildPagerBar(int which, InnerBottom* bar) {
    plixReportPage::BuildPagerBar(which, bar);
    if (which != 4)
        return;
    ToolItemDesc d;
    d.id = widgets::kPagerStatus;
    d.text = L"正在准备数据";
    d.widen = 1;
    bar->AddLabel(d);
}

void StatusReportPage::SetStatus(LPCWSTR text) {
    // While the bar has no window the text is dropped.
    if (m_bottomBar.m_hWnd) m_bottomBar.SetItemText(widgets::kPagerStatus, text);
}

CString StatusReportPage::StatusText() const {
    CString text;
    m_bottomBar.GetItemText(widgets::kPagerStatus, text);
    return text;
}
