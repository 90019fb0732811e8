/*
 * Turns list-view operations into typed calls that reach the window through the private Send.
 * Simple operations are inline; most of those that must fill a structure are defined in the source
 * file. Rows, text and columns live in the control, so the window must be created before they are
 * used, and indexes held by callers shift when rows or columns are inserted or deleted.
 */
#pragma once
// CListCtrl: the common list view (SysListView32), with the calls the report lists use.
// UI thread only.
#include <windows.h>
#include <commctrl.h>
#include "platform/CString.h"
#include "platform/mfc/HeaderCtrl.h"
#include "platform/mfc/Controls.h"

class CListCtrl : public COwnerDrawCtrl {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Items.
    int GetItemCount() const { return (int)Send(LVM_GETITEMCOUNT); }
    BOOL SetItemCount(int count) { return (BOOL)Send(LVM_SETITEMCOUNT, count); }
    // The default flag avoids repainting the whole list when the count changes; it is meant for
    // virtual lists (LVS_OWNERDATA).
    BOOL SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL) {
        return (BOOL)Send(LVM_SETITEMCOUNT, count, flags);
    }
    int InsertItem(int item, LPCWSTR text);
    int InsertItem(const LVITEMW* item) { return (int)Send(LVM_INSERTITEMW, 0, (LPARAM)item); }
    BOOL DeleteItem(int item) { return (BOOL)Send(LVM_DELETEITEM, item); }
    BOOL DeleteAllItems() { return (BOOL)Send(LVM_DELETEALLITEMS); }
    // The caller fills mask, iItem and iSubItem, and for text also a buffer and its size.
    BOOL GetItem(LVITEMW* item) const { return (BOOL)Send(LVM_GETITEMW, 0, (LPARAM)item); }
    BOOL SetItem(const LVITEMW* item) { return (BOOL)Send(LVM_SETITEMW, 0, (LPARAM)item); }
    BOOL SetItemText(int item, int subItem, LPCWSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    UINT GetItemState(int item, UINT mask) const { return (UINT)Send(LVM_GETITEMSTATE, item, mask); }
    BOOL SetItemState(int item, UINT state, UINT mask);
    // The search begins after item, so -1 starts at row 0. Passing each result back in walks the
    // matches until -1 is returned.
    int GetNextItem(int item, int flags) const { return (int)Send(LVM_GETNEXTITEM, item, MAKELPARAM(flags, 0)); }
    UINT GetSelectedCount() const { return (UINT)Send(LVM_GETSELECTEDCOUNT); }
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int code, LPRECT rect) const;
    int HitTest(POINT pt, UINT* flags = nullptr) const;
    // Unlike the overload above, this also reports the column hit, in info->iSubItem.
    int HitTest(LVHITTESTINFO* info) const { return (int)Send(LVM_SUBITEMHITTEST, 0, (LPARAM)info); }
    BOOL RedrawItems(int first, int last) { return (BOOL)Send(LVM_REDRAWITEMS, first, last); }
    BOOL EnsureVisible(int item, BOOL partialOk) { return (BOOL)Send(LVM_ENSUREVISIBLE, item, partialOk); }
    BOOL Scroll(SIZE size) { return (BOOL)Send(LVM_SCROLL, size.cx, size.cy); }
    int GetTopIndex() const { return (int)Send(LVM_GETTOPINDEX); }
    int GetCountPerPage() const { return (int)Send(LVM_GETCOUNTPERPAGE); }

    // Columns.
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return (BOOL)Send(LVM_DELETECOLUMN, column); }
    BOOL GetColumn(int column, LVCOLUMNW* col) const { return (BOOL)Send(LVM_GETCOLUMNW, column, (LPARAM)col); }
    BOOL SetColumn(int column, const LVCOLUMNW* col) { return (BOOL)Send(LVM_SETCOLUMNW, column, (LPARAM)col); }
    int GetColumnWidth(int column) const { return (int)Send(LVM_GETCOLUMNWIDTH, column); }
    // The width travels in the low 16 bits of lParam, so it must fit there.
    BOOL SetColumnWidth(int column, int width) { return (BOOL)Send(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0)); }
    CHeaderCtrl* GetHeaderCtrl() const;

    DWORD GetExtendedStyle() const { return (DWORD)Send(LVM_GETEXTENDEDLISTVIEWSTYLE); }
    // A zero wParam means no mask: style replaces the whole set. To add one bit, combine it with
    // GetExtendedStyle() first.
    DWORD SetExtendedStyle(DWORD style) { return (DWORD)Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }
    BOOL SetBkColor(COLORREF color) { return (BOOL)Send(LVM_SETBKCOLOR, 0, color); }

private:
    // Const so that the getters can use it: a message may change the control, but not this object.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageW(m_hWnd, msg, wp, lp); }
};
