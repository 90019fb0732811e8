#pragma once
// The owner-drawn tree: skin background, selection and hover colours, expand glyphs and check
// images from one strip, an optional GDI+ icon and a right-aligned side text per item; its own
// check and lock lists, optional Ctrl/Shift multi-selection, find by text, the selected leaf
// as an OLE "TREE:" drag source, and right-button drags that reorder siblings. Base of the
// device trees. UI thread only.
#include "platform/Afx.h"
#include "platform/mfc/afxcmn.h"
#include "widgets/TreeChecks.h"

class CGdiPlusBitmap;

constexpr int NM_TREE_DRAG_DONE = -28;     // WM_NOTIFY: the OLE drag of a leaf ended
constexpr int NM_TREE_CHECK_TOGGLED = -29; // WM_NOTIFY: ToggleCheck flipped an item
constexpr UINT_PTR kTreeDragHoverTimer = 1;    // 800 ms over a drop target: expand it
constexpr UINT_PTR kTreeDragScrollTimer = 2;   // 80 ms: scroll near the top or bottom edge

class plixTreeCtrl : public CTreeCtrl {
public:
    plixTreeCtrl();
    ~plixTreeCtrl() override;

    bool InitImageList();
    void SetItemHeightFromFont();
    bool IsChecked(HTREEITEM item) const { return m_checks.IsChecked(item); }
    bool IsLocked(HTREEITEM item) const { return m_checks.IsLocked(item); }
    void LockItem(HTREEITEM item, bool locked) { m_checks.Lock(item, locked); }
    void SetCheck(HTREEITEM item, bool on);
    void ToggleCheck(HTREEITEM item);
    void SetChildrenCheck(HTREEITEM item, bool on);
    const std::vector<HTREEITEM>& CheckedItems() const { return m_checks.Checked(); }
    void ClearSelection();
    int GetItemLevel(HTREEITEM item);
    HTREEITEM GetNextItemInOrder(HTREEITEM item);
    HTREEITEM GetPrevItemInOrder(HTREEITEM item);
    HTREEITEM GetLastItemInOrder(HTREEITEM item);
    HTREEITEM CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
    HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
    void DrawTreeItem(HTREEITEM item, CDC* dc, bool checkboxes);

    // Hooks, in the order subclasses know them.
    virtual COLORREF GetItemTextColor(HTREEITEM item);
    virtual int QueryItemValue(HTREEITEM, int) { return 0; }
    virtual int GetItemKind(HTREEITEM) { return 1; }
    virtual CGdiPlusBitmap* GetItemIcon(HTREEITEM, SIZE*, int) { return nullptr; }
    virtual void OnItemRightClick(HTREEITEM) {}
    virtual bool GetItemSideText(HTREEITEM item, CString& text);
    virtual void OnDragDone(HTREEITEM item, bool copied);
    virtual void OnItemActivated(HTREEITEM, int) {}
    virtual void SetItemBold(HTREEITEM item, bool bold);
    virtual bool IsItemBold(HTREEITEM item);
    virtual bool SelectRange(HTREEITEM anchor, HTREEITEM item);
    virtual HTREEITEM FindItem(const CString& text, bool matchCase, bool forward, bool wholeWord, HTREEITEM start);
    virtual HTREEITEM FindNextItem(const CString& text, bool matchCase, bool forward, bool wholeWord,
                                   HTREEITEM start);
    virtual bool AcceptFoundItem(HTREEITEM) { return true; }

    // Public settings the owner sets directly.
    BOOL m_multiSelect = FALSE;
    BOOL m_rightDragEnabled = TRUE;
    BOOL m_dragSourceEnabled = TRUE;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PreSubclassWindow() override;
    int ContentLeft(HTREEITEM item, const RECT& row);
    void DrawItemText(HTREEITEM item, HDC hdc, CRect content, bool checkboxes);
    void RepaintRow(HTREEITEM item);
    void EndRightDrag();
    void NotifyParent(int code);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint pt);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnRButtonUp(UINT flags, CPoint pt);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnRightClick(NMHDR* nm, LRESULT* result);
    afx_msg BOOL OnBeginDrag(NMHDR* nm, LRESULT* result);
    afx_msg BOOL OnBeginRightDrag(NMHDR* nm, LRESULT* result);
    afx_msg BOOL OnDeleteItem(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    CBrush m_background;
    CFont m_parentFont;
    CFont m_normalFont;
    COLORREF m_textColor;
    HTREEITEM m_rangeAnchor = nullptr;
    HTREEITEM m_hoverItem = nullptr;
    BOOL m_mouseOutside = TRUE;
    CImageList m_checkImages;
    int m_checkWidth = 16;
    int m_checkHeight = 16;
    widgets::TreeChecks m_checks;
    HTREEITEM m_dragItem = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    HTREEITEM m_dragParent = nullptr;
    DWORD m_lastClickTick = 0;
    HIMAGELIST m_dragImage = nullptr;     // owned while a right-button drag runs
    BOOL m_dragging = FALSE;
    POINT m_lastDrag{};
    int m_wideCharWidth = 12;
    int m_narrowCharWidth = 8;
    BOOL m_hadVScroll = FALSE;
    BOOL m_tracking = FALSE;
};
