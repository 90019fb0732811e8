/*
 * Hands owner-draw messages to a control's virtuals and copies list items into CString objects.
 * Drawing and measuring are offered to the base class first, and whatever is left over is reported
 * as unhandled.
 */
#include "platform/mfc/Controls.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL COwnerDrawCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A reflection entry in the control's own map wins over the virtual.
    if (CWnd::OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return FALSE;
}

void CComboBox::GetLBText(int index, CString& text) const {
    // The length leaves out the terminator, so a 5-character item needs a buffer of 6. A bad index
    // gives CB_ERR (-1) and empties the text.
    int len = GetLBTextLen(index);
    if (len < 0) {
        text.Empty();
        return;
    }
    GetLBText(index, text.GetBuffer(len + 1));
    text.ReleaseBuffer();
}

void CListBox::GetText(int index, CString& text) const {
    // LB_ERR is negative too, so a bad index returns before any buffer is requested.
    int len = GetTextLen(index);
    if (len < 0) {
        text.Empty();
        return;
    }
    GetText(index, text.GetBuffer(len + 1));
    text.ReleaseBuffer();
}
