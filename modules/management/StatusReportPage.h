#pragma once
// A report page of the management modules with the status item 4020 on its lower pager bar
// ("正在准备数据" while a page loads, a failure text after one failed). UI thread only.
#include "widgets/plixReportPage.h"

class StatusReportPage : public plixReportPage {
public:
    void SetStatus(LPCWSTR text);
    CString StatusText() const;

protected:
    void BuildPagerBar(int which, InnerBottom* bar) override;
};
