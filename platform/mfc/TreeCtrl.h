/*
 * Turns tree view calls into window messages sent through Send; the control holds the items and
 * the class adds no fields of its own. Moving between items goes through GetNextItem and selecting
 * through Select, with a TVGN code choosing the case. Calls that need a filled structure are
 * defined in the source file and come back to the overloads here that take a pointer. Create must
 * have made the window first.
 */
#pragma once
// CTreeCtrl: the common tree view (SysTreeView32), with the calls the skinned tree uses.
// UI thread only.
#include <windows.h>
#include <commctrl.h>
#include "platform/CString.h"
#include "platform/mfc/Wnd.h"

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // The two text overloads end here. Null means the item was not inserted.
    HTREEITEM InsertItem(TVINSERTSTRUCTW* insert) { return (HTREEITEM)Send(TVM_INSERTITEMW, 0, (LPARAM)insert); }
    BOOL DeleteItem(HTREEITEM item) { return (BOOL)Send(TVM_DELETEITEM, 0, (LPARAM)item); }
    // Deleting TVI_ROOT removes the whole tree in one message.
    BOOL DeleteAllItems() { return (BOOL)Send(TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT); }
    UINT GetCount() const { return (UINT)Send(TVM_GETCOUNT); }

    // Null means there is no such item. To walk the children of an item, start with GetChildItem
    // and follow GetNextSiblingItem until it gives null.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return (HTREEITEM)Send(TVM_GETNEXTITEM, code, (LPARAM)item);
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    // Looks for a real child item, so an expand button shown through cChildren alone does not
    // count.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }

    // TVGN_CARET moves the selection and notifies the parent window; TVGN_DROPHILITE only draws
    // the item as a drop target. A null item clears either one.
    BOOL Select(HTREEITEM item, UINT code) { return (BOOL)Send(TVM_SELECTITEM, code, (LPARAM)item); }
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL Expand(HTREEITEM item, UINT code) { return (BOOL)Send(TVM_EXPAND, code, (LPARAM)item); }
    BOOL EnsureVisible(HTREEITEM item) { return (BOOL)Send(TVM_ENSUREVISIBLE, 0, (LPARAM)item); }

    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    // The caller sets hItem and mask beforehand, and for text also pszText and cchTextMax.
    BOOL GetItem(TVITEMW* item) const { return (BOOL)Send(TVM_GETITEMW, 0, (LPARAM)item); }
    BOOL SetItem(TVITEMW* item) { return (BOOL)Send(TVM_SETITEMW, 0, (LPARAM)item); }
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const { return (UINT)Send(TVM_GETITEMSTATE, (WPARAM)item, mask); }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(POINT pt, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const { return (HTREEITEM)Send(TVM_HITTEST, 0, (LPARAM)info); }

    // Returns the previous list, or null if there was none. The tree does not destroy its image
    // lists, so they stay with the caller.
    HIMAGELIST SetImageList(HIMAGELIST list, int which) {
        return (HIMAGELIST)Send(TVM_SETIMAGELIST, which, (LPARAM)list);
    }
    // The caller owns the returned list and must free it with ImageList_Destroy.
    HIMAGELIST CreateDragImage(HTREEITEM item) { return (HIMAGELIST)Send(TVM_CREATEDRAGIMAGE, 0, (LPARAM)item); }
    // Returns the previous height. Unless the tree has TVS_NONEVENHEIGHT, an odd height is rounded
    // down, so 21 becomes 20; -1 restores the default.
    SHORT SetItemHeight(SHORT height) { return (SHORT)Send(TVM_SETITEMHEIGHT, height); }
    SHORT GetItemHeight() const { return (SHORT)Send(TVM_GETITEMHEIGHT); }
    COLORREF SetBkColor(COLORREF color) { return (COLORREF)Send(TVM_SETBKCOLOR, 0, color); }

private:
    // Const because only the control's window changes, not this object, which lets the getters use
    // it.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageW(m_hWnd, msg, wp, lp); }
};
