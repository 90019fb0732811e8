/*
 * Wraps a header control's messages as typed calls. Each query or change goes straight to m_hWnd
 * through SendMessageW, so nothing is cached here and the window must exist first.
 */
#pragma once
// CHeaderCtrl: the header of a report list (SysHeader32). UI thread only.
#include <windows.h>
#include <commctrl.h>
#include "platform/mfc/Controls.h"

class CHeaderCtrl : public COwnerDrawCtrl {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return (int)::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0); }
    // The caller sets item->mask first: it selects the fields that are filled in.
    BOOL GetItem(int index, HDITEMW* item) const {
        return (BOOL)::SendMessageW(m_hWnd, HDM_GETITEMW, index, (LPARAM)item);
    }
    BOOL SetItem(int index, HDITEMW* item) {
        return (BOOL)::SendMessageW(m_hWnd, HDM_SETITEMW, index, (LPARAM)item);
    }
    BOOL GetItemRect(int index, LPRECT rect) const {
        return (BOOL)::SendMessageW(m_hWnd, HDM_GETITEMRECT, index, (LPARAM)rect);
    }
    // Order is the display position; it differs from the index once columns have been dragged.
    int OrderToIndex(int order) const { return (int)::SendMessageW(m_hWnd, HDM_ORDERTOINDEX, order, 0); }
    BOOL GetOrderArray(LPINT array, int count) const {
        return (BOOL)::SendMessageW(m_hWnd, HDM_GETORDERARRAY, count, (LPARAM)array);
    }
    int HitTest(HDHITTESTINFO* info) const { return (int)::SendMessageW(m_hWnd, HDM_HITTEST, 0, (LPARAM)info); }
};
