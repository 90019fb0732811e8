/*
 * Builds the list-view structures for operations that need more than plain message arguments. A
 * typical method zeroes a structure, fills in what its message reads and passes it to Send; where
 * the structure has a mask, its bits tell the control which fields count. No row or text is kept
 * here.
 */
#include "platform/mfc/ListCtrl.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEWW, nullptr, style, rect, parent, id);
}

BOOL CListCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(exStyle, WC_LISTVIEWW, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertItem(int item, LPCWSTR text) {
    LVITEMW lv{};
    lv.mask = LVIF_TEXT;
    lv.iItem = item;
    lv.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&lv);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
    LVITEMW lv{};
    // The row travels in wParam, so iItem stays unset, and this message needs no mask.
    lv.iSubItem = subItem;
    lv.pszText = const_cast<LPWSTR>(text);
    return (BOOL)Send(LVM_SETITEMTEXTW, item, (LPARAM)&lv);
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    // Grow the buffer until the text fits: the control says only how much it copied.
    for (int size = 256;; size *= 2) {
        CString text;
        LVITEMW lv{};
        lv.iSubItem = subItem;
        lv.cchTextMax = size;
        lv.pszText = text.GetBuffer(size);
        int copied = (int)Send(LVM_GETITEMTEXTW, item, (LPARAM)&lv);
        text.ReleaseBuffer(copied);
        // A full buffer may mean cut text. With 300 characters the first pass copies 255, which is
        // not below 255, so the size doubles to 512 and 300 < 511 ends the loop. At 1 << 20 the
        // text is returned even if cut.
        if (copied < size - 1 || size >= (1 << 20))
            return text;
    }
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = (LPARAM)data;
    return SetItem(&lv);
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    // 0 means either a failed read or a stored 0.
    return GetItem(&lv) ? (DWORD_PTR)lv.lParam : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMW lv{};
    lv.state = state;
    // Only the bits set in mask change; an item of -1 applies the change to all items.
    lv.stateMask = mask;
    return (BOOL)Send(LVM_SETITEMSTATE, item, (LPARAM)&lv);
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
    // The message reads the wanted part (LVIR_*) from left, then overwrites the rectangle with the
    // result.
    rect->left = (LONG)code;
    return (BOOL)Send(LVM_GETITEMRECT, item, (LPARAM)rect);
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, LPRECT rect) const {
    // Here top carries the one-based subitem in, and left the wanted part; both are overwritten on
    // success.
    rect->top = subItem;
    rect->left = code;
    return (BOOL)Send(LVM_GETSUBITEMRECT, item, (LPARAM)rect);
}

int CListCtrl::HitTest(POINT pt, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    int item = (int)Send(LVM_HITTEST, 0, (LPARAM)&info);
    if (flags)
        *flags = info.flags;
    return item;
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.pszText = const_cast<LPWSTR>(heading ? heading : L"");
    col.fmt = format;
    // A negative width or subitem leaves its mask bit off, so the control ignores that field.
    if (width >= 0) {
        col.mask |= LVCF_WIDTH;
        col.cx = width;
    }
    if (subItem >= 0) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = subItem;
    }
    return (int)Send(LVM_INSERTCOLUMNW, column, (LPARAM)&col);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = (HWND)Send(LVM_GETHEADER);
    return header ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(header)) : nullptr;
}
