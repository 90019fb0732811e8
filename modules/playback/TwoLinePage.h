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
    // A page turn whose page will not come (refused or not sent) leaves the operator on the
    // page shown: RequestPage calls Refuse, and StayOnShownPage turns back.
    void OnPagerCommand(int command, LPARAM value) override;
    // Opens the row menu built (null: none) over the owner, who gets its commands.
    void TrackRowMenu(CMenu* popup, CWnd* owner);

protected:
    void Refuse() { m_refused = true; }
    virtual void StayOnShownPage(int before);
    // Rows the page shown holds; -1 keeps the list's full page of items. The list is cut to
    // this count after each page turn, so a short last page draws no empty rows.
    virtual int RowsOnShownPage() { return -1; }
    void FitItemsToShownPage();

    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    DECLARE_MESSAGE_MAP()

private:
    bool m_refused = false;   // the page turned to will not come
};
