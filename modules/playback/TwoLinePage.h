#pragma once
// The list page of both modules' right panes: one item per two-line row (a name with a short
// text at the right, then a second line). UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/plixReportPage.h"

class TwoLinePage : public plixReportPage {
public:
    // The page as the panes create it: title, both pager bars, one column of two-line rows.
    BOOL CreateTwoLine(CWnd* parent, UINT id, LPCWSTR title);
    // Draws one row: the name cut with "..." so that the right text keeps its place rightGap
    // pixels before the edge, and the second line under it, in the colour of the row's state.
    void DrawTwoLines(CDC* dc, const RECT& rect, int kind, const CString& name, const CString& right,
                      const CString& second, int rightGap);
    // The pager's texts before a page is turned: "<selected>/" and "第 页".
    void ShowPagerLabels();
    // The text of a pager item of either bar.
    CString PagerText(int id);

protected:
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    DECLARE_MESSAGE_MAP()
};
