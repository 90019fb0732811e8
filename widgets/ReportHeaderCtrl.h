#pragma once
// Header of the report list: draws its items in the list's skin, a check-all box in the first
// item and a sort arrow on the sorted column. Owned by its plixReportCtrl. UI thread only.
#include "platform/mfc/afxcmn.h"

class plixReportCtrl;

class ReportHeaderCtrl : public CHeaderCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    // Public settings of the owning list.
    int m_showCheckAll = 0;
    BYTE m_checkAll = 0;
    RECT m_checkAllBox{};
    plixReportCtrl* m_owner = nullptr;     // the list this header belongs to
    BYTE m_pressed = 0;
    int m_pressedItem = -1;
    int m_showSortArrow = 0;
    int m_sortedColumn = -1;
    int m_ascending = 0;

protected:
    afx_msg void OnPaint();
    afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
    afx_msg LRESULT OnLayout(WPARAM wp, LPARAM lp);
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    DECLARE_MESSAGE_MAP()
};
