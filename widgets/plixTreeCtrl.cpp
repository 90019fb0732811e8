/*
 * Draws every row of the tree itself and adds its own click, hover and drag handling, while the
 * native control keeps the items, the caret and the expansion. Ticks and locks live in m_checks,
 * keyed by item handle, and walking, finding and checking reach the live window through a
 * short-lived WindowNav. Mouse handlers change the state first and then repaint the rows
 * concerned. A right-button drag runs from OnBeginRightDrag through OnMouseMove and OnTimer to
 * OnRButtonUp, which moves a branch by copying it and deleting the original.
 */
#include "widgets/plixTreeCtrl.h"

#include "platform/mfc/OleDataSource.h"
#include "widgets/DragBlock.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/MyMemDC.h"
#include "widgets/SkinTheme.h"
#include "widgets/TreeItemText.h"
#include "platform/Handles.h"

#include <algorithm>

namespace {

constexpr UINT kTreeStripId = 333;
constexpr COLORREF kLockedText = RGB(210, 180, 140);

// The tree window answers the walking questions of the find and check units.
class WindowNav : public widgets::TreeNav {
public:
    explicit WindowNav(plixTreeCtrl& tree) : m_tree(tree) {}
    HTREEITEM FirstRoot() override { return m_tree.GetRootItem(); }
    HTREEITEM FirstChild(HTREEITEM item) override { return m_tree.GetChildItem(item); }
    HTREEITEM NextSibling(HTREEITEM item) override { return m_tree.GetNextSiblingItem(item); }
    HTREEITEM PrevSibling(HTREEITEM item) override { return m_tree.GetPrevSiblingItem(item); }
    HTREEITEM Parent(HTREEITEM item) override { return m_tree.GetParentItem(item); }
    HTREEITEM Caret() override { return m_tree.GetSelectedItem(); }
    std::u16string Text(HTREEITEM item) override {
        CString text = m_tree.GetItemText(item);
        // Windows wide characters are 16-bit units, so the buffer can be read as char16_t; passing
        // the length avoids a search for the terminator.
        return std::u16string(reinterpret_cast<const char16_t*>(text.GetString()), text.GetLength());
    }
    bool Accept(HTREEITEM item) override { return m_tree.AcceptFoundItem(item); }

private:
    plixTreeCtrl& m_tree;
};

std::u16string U16(const CString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.GetString()), s.GetLength());
}

}  // namespace

BEGIN_MESSAGE_MAP(plixTreeCtrl, CTreeCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_RBUTTONUP()
    ON_WM_KILLFOCUS()
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, &plixTreeCtrl::OnRightClick)
    ON_NOTIFY_REFLECT_EX(TVN_BEGINDRAGW, &plixTreeCtrl::OnBeginDrag)
    ON_NOTIFY_REFLECT_EX(TVN_BEGINRDRAGW, &plixTreeCtrl::OnBeginRightDrag)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEMW, &plixTreeCtrl::OnDeleteItem)
END_MESSAGE_MAP()

plixTreeCtrl::plixTreeCtrl() : m_textColor(SkinTheme.clrText) {
    // Either call makes a new brush that m_background then owns; the skin's bitmap stays with the
    // skin.
    m_background.Attach(SkinTheme.hbmDlgBg ? ::CreatePatternBrush(SkinTheme.hbmDlgBg)
                                           : ::CreateSolidBrush(RGB(43, 47, 56)));
    m_parentFont.CreateFontIndirect(&SkinTheme.lfTitle);
    m_normalFont.CreateFontIndirect(&SkinTheme.lfNormal);
}

plixTreeCtrl::~plixTreeCtrl() {
    // Still set only when the tree goes away during a right-button drag, since EndRightDrag
    // destroys the image and clears the handle.
    if (m_dragImage)
        ImageList_Destroy(m_dragImage);
}

BOOL plixTreeCtrl::PreCreateWindow(CREATESTRUCTW& cs) {
    cs.style |= TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT;
    return CTreeCtrl::PreCreateWindow(cs);
}

void plixTreeCtrl::PreSubclassWindow() {
    CTreeCtrl::PreSubclassWindow();
    // A tree taken over from a dialog template was not created through PreCreateWindow, so the
    // styles are added here too, and its border is removed.
    ModifyStyle(WS_BORDER, TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT);
}

bool plixTreeCtrl::InitImageList() {
    // The strip is loaded once, but each call hands it to the window and sets the row height
    // again, so a call made before the window exists can be repeated afterwards. Without a strip,
    // the rows are drawn with neither glyphs nor check images.
    if (!m_checkImages.m_hImageList) {
        HIMAGELIST strip = ImageList_LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTreeStripId), 16, 0,
                                                RGB(255, 255, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
        if (strip)
            m_checkImages.Attach(strip);
    }
    if (m_hWnd && m_checkImages.m_hImageList)
        SetImageList(m_checkImages.m_hImageList, TVSIL_NORMAL);
    SetItemHeightFromFont();
    return true;
}

void plixTreeCtrl::SetItemHeightFromFont() {
    if (!m_hWnd)
        return;
    SIZE wide{}, narrow{};
    {
        // The inner block restores the font and lets go of the DC before the row height changes. A
        // text height of 16 gives rows of 16 + 8 = 24 pixels, the same as the fallback without a
        // DC.
        platform::WindowDC windowDC(m_hWnd);
        HDC dc = windowDC.Get();
        if (!dc) {
            SetItemHeight(24);
            return;
        }
        CDCSelectGuard font(dc, m_normalFont);
        ::GetTextExtentPoint32W(dc, L"国", 1, &wide);
        ::GetTextExtentPoint32W(dc, L"W", 1, &narrow);
    }
    m_wideCharWidth = wide.cx;
    m_narrowCharWidth = narrow.cx;
    SetItemHeight(static_cast<SHORT>(wide.cy + 8));
}

void plixTreeCtrl::NotifyParent(int code) {
    // The header can live on the stack because SendMessage returns only after the parent has
    // handled it.
    NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(code)};
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void plixTreeCtrl::SetCheck(HTREEITEM item, bool on) {
    WindowNav nav(*this);
    // Repaints when m_checks reports true and sends no notification. ToggleCheck is the opposite:
    // it notifies the parent and leaves the repaint to its caller.
    if (m_checks.SetCheck(nav, item, on))
        Invalidate(FALSE);
}

void plixTreeCtrl::ToggleCheck(HTREEITEM item) {
    WindowNav nav(*this);
    m_checks.Toggle(nav, item);
    NotifyParent(NM_TREE_CHECK_TOGGLED);
}

void plixTreeCtrl::SetChildrenCheck(HTREEITEM item, bool on) {
    WindowNav nav(*this);
    // The callback runs for the children m_checks hands back, so the parent gets one notification
    // for each of them and each row is repainted at once.
    m_checks.SetChildrenCheck(nav, item, on, [this](HTREEITEM child) {
        NotifyParent(NM_TREE_CHECK_TOGGLED);
        RepaintRow(child);
    });
}

void plixTreeCtrl::ClearSelection() {
    if (!m_multiSelect)
        return;
    WindowNav nav(*this);
    // The native control manages a single selected item; the extra TVIS_SELECTED bits were set by
    // this class and have to be taken off item by item.
    for (HTREEITEM item = GetRootItem(); item; item = widgets::NextItemInOrder(nav, item))
        SetItemState(item, 0, TVIS_SELECTED);
}

int plixTreeCtrl::GetItemLevel(HTREEITEM item) {
    WindowNav nav(*this);
    return widgets::ItemLevel(nav, item);
}

HTREEITEM plixTreeCtrl::GetNextItemInOrder(HTREEITEM item) {
    WindowNav nav(*this);
    return widgets::NextItemInOrder(nav, item);
}

HTREEITEM plixTreeCtrl::GetPrevItemInOrder(HTREEITEM item) {
    WindowNav nav(*this);
    return widgets::PrevItemInOrder(nav, item);
}

HTREEITEM plixTreeCtrl::GetLastItemInOrder(HTREEITEM item) {
    WindowNav nav(*this);
    return widgets::LastItemInOrder(nav, item);
}

HTREEITEM plixTreeCtrl::CopyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
    CString text = GetItemText(item);
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    HTREEITEM copy = InsertItem(text, image, selected, parent, after);
    if (!copy)
        return nullptr;
    // The item data is copied as a plain value, so both items carry the same one until the
    // original is deleted.
    SetItemData(copy, GetItemData(item));
    SetItemState(copy, GetItemState(item, TVIS_STATEIMAGEMASK), TVIS_STATEIMAGEMASK);
    // The copy takes the item's place: its tick and lock go with it.
    WindowNav nav(*this);
    if (m_checks.IsChecked(item))
        m_checks.SetCheck(nav, copy, true);
    if (m_checks.IsLocked(item))
        m_checks.Lock(copy, true);
    return copy;
}

HTREEITEM plixTreeCtrl::CopyBranch(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
    HTREEITEM copy = CopyItem(item, parent, after);
    // Appending with TVI_LAST keeps the children in their order. When the item itself could not be
    // copied, its children are skipped and null is returned.
    for (HTREEITEM child = GetChildItem(item); copy && child; child = GetNextSiblingItem(child))
        CopyBranch(child, copy, TVI_LAST);
    return copy;
}

COLORREF plixTreeCtrl::GetItemTextColor(HTREEITEM) { return m_textColor; }

bool plixTreeCtrl::GetItemSideText(HTREEITEM, CString& text) {
    text.Empty();
    return false;
}

// By default the parent hears that the drag ended whether or not anything was copied.
void plixTreeCtrl::OnDragDone(HTREEITEM, bool) { NotifyParent(NM_TREE_DRAG_DONE); }

void plixTreeCtrl::SetItemBold(HTREEITEM item, bool bold) { SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD); }

bool plixTreeCtrl::IsItemBold(HTREEITEM item) { return (GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0; }

bool plixTreeCtrl::SelectRange(HTREEITEM anchor, HTREEITEM item) {
    if (!m_multiSelect) {
        SelectItem(item);
        return false;
    }
    // Works in either direction: the walk clears rows until it meets the first end of the range,
    // and the other end then closes it. With rows A to E, anchor D and item B, A is cleared, the
    // walk stops at B, B to D are selected and E is cleared. If neither end is among the visible
    // rows, it returns false.
    HTREEITEM at = GetRootItem();
    while (at && at != anchor && at != item) {
        SetItemState(at, 0, TVIS_SELECTED);
        at = GetNextVisibleItem(at);
    }
    if (!at)
        return false;
    HTREEITEM other = at == anchor ? item : anchor;
    // Comes before the second loop because moving the caret changes selection bits, which the loop
    // then sets to their final values.
    SelectItem(item);
    bool inside = true;
    for (; at; at = GetNextVisibleItem(at)) {
        SetItemState(at, inside ? TVIS_SELECTED : 0, TVIS_SELECTED);
        if (at == other)
            inside = false;
    }
    return true;
}

HTREEITEM plixTreeCtrl::FindItem(const CString& text, bool matchCase, bool forward, bool wholeWord, HTREEITEM start) {
    WindowNav nav(*this);
    return widgets::FindTreeItem(nav, U16(text), matchCase, forward, wholeWord, start);
}

HTREEITEM plixTreeCtrl::FindNextItem(const CString& text, bool matchCase, bool forward, bool wholeWord,
                                     HTREEITEM start) {
    WindowNav nav(*this);
    return widgets::FindNextTreeItem(nav, U16(text), matchCase, forward, wholeWord, start);
}

int plixTreeCtrl::ContentLeft(HTREEITEM item, const RECT& row) {
    // Each level indents by half the row height: at level 2 with 24-pixel rows the content starts
    // at 8 + 2 * 12 = 32. Painting and the glyph hit test both use this, so a click lands on the
    // glyph that is drawn.
    return row.left + 8 + GetItemLevel(item) * ((row.bottom - row.top) / 2);
}

void plixTreeCtrl::RepaintRow(HTREEITEM item) {
    CRect row;
    // Null and items without a visible row are ignored, so callers can pass an old hover item
    // unchecked. UpdateWindow paints immediately, so any state the row depends on must be set
    // before the call.
    if (item && GetItemRect(item, &row, FALSE)) {
        CRect client;
        GetClientRect(&client);
        row.left = client.left;
        row.right = client.right;
        InvalidateRect(&row, FALSE);
        UpdateWindow();
    }
}

void plixTreeCtrl::DrawTreeItem(HTREEITEM item, CDC* dc, bool checkboxes) {
    HDC hdc = dc->m_hDC;
    bool parent = ItemHasChildren(item) != FALSE;
    CDCSelectGuard font(hdc, parent ? m_parentFont : m_normalFont);
    CRect row, client;
    GetItemRect(item, &row, FALSE);
    GetClientRect(&client);
    row.left = client.left;
    row.right = client.right;
    // Selection wins over hover, and the skin background is used only when neither applies.
    if (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED)
        dc->FillSolidRect(&row, SkinTheme.clrPressedBk);
    else if (item == m_hoverItem)
        dc->FillSolidRect(&row, SkinTheme.clrHoverBk);
    else
        ::FillRect(hdc, &row, m_background);
    bool strip = m_checkImages.m_hImageList != nullptr;
    if (checkboxes && strip) {
        int y = row.top + (row.Height() - m_checkHeight) / 2;
        ImageList_Draw(m_checkImages, m_checks.IsChecked(item) ? 5 : 4, hdc, row.right - m_checkWidth, y,
                       ILD_TRANSPARENT);
        // What follows sees a narrower row: at a width of 200 the check image starts at 184, and
        // the content ends there too.
        row.right -= m_checkWidth;
    }
    CRect content = row;
    content.left = ContentLeft(item, row);
    if (parent && strip) {
        int y = row.top + (row.Height() - m_checkHeight + 1) / 2;
        bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        ImageList_Draw(m_checkImages, expanded ? 1 : 0, hdc, content.left, y, ILD_TRANSPARENT);
        content.left += m_checkWidth + 4;
    }
    SIZE iconSize{16, 16};
    // The hook may change iconSize. An icon object without a bitmap draws nothing but still takes
    // its width, so the text keeps its indent.
    if (CGdiPlusBitmap* icon = GetItemIcon(item, &iconSize, 0)) {
        if (icon->m_pBitmap) {
            Gdiplus::Graphics g(hdc);
            g.DrawImage(icon->m_pBitmap, content.left, row.top + (row.Height() - iconSize.cy) / 2, iconSize.cx,
                        iconSize.cy);
        }
        content.left += iconSize.cx + 4;
    }
    DrawItemText(item, hdc, content, checkboxes);
}

// The item's text in its colour, and its side text at the right: a text that does not fit is
// cut and ends in "..".
void plixTreeCtrl::DrawItemText(HTREEITEM item, HDC hdc, CRect content, bool checkboxes) {
    ::SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(hdc, GetItemTextColor(item));
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE};
    // The highest position the bar can scroll to: nMax 99 with a page of 20 gives 99 - 19 = 80.
    // Zero means that everything fits or there is no bar.
    int limit = ::GetScrollInfo(m_hWnd, SB_VERT, &si) ? std::max(0, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0)) : 0;
    if (limit > 0)
        m_hadVScroll = TRUE;
    CString side;
    bool hasSide = GetItemSideText(item, side);
    if (hasSide) {
        CRect sideRect = content;
        // Once the tree has scrolled, the side text moves in by 16 pixels while no scrolling is
        // possible. This makes up for the width the client gains when the bar disappears.
        if (m_hadVScroll && limit == 0)
            sideRect.right -= 16;
        ::DrawTextW(hdc, side, side.GetLength(), &sideRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CString text = GetItemText(item);
    // Zero or more is the number of characters to keep before the dots. A negative value leaves
    // the text whole here, and with checkboxes on it is then measured below.
    int keep = hasSide ? widgets::SideTextKeepChars(content.Width(), m_wideCharWidth, side.GetLength(),
                                                    text.GetLength())
                       : -1;
    if (keep >= 0) {
        text = text.Left(keep) + L"..";
    } else if (checkboxes) {
        SIZE size{};
        ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &size);
        // With a content width of 150, a check width of 16 and a wide character of 12, text over
        // 124 pixels is shortened until it fits 112, which leaves room for the dots. If nothing
        // fits, only the dots remain.
        if (size.cx > content.Width() - m_checkWidth - 10) {
            int room = content.Width() - m_wideCharWidth - m_checkWidth - 10;
            while (!text.IsEmpty()) {
                text = text.Left(text.GetLength() - 1);
                ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &size);
                if (size.cx <= room)
                    break;
            }
            text += L"..";
        }
    }
    // Set only now, so that the side text drawn above keeps the item's own colour.
    if (m_checks.IsLocked(item))
        ::SetTextColor(hdc, kLockedText);
    ::DrawTextW(hdc, text, text.GetLength(), &content, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(hdc, oldColor);
}

void plixTreeCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Declared after the paint DC, so it is destroyed first, while that DC is still open.
    CMyMemDC dc(&paint, &client);
    CRect clip;
    paint.GetClipBox(&clip);
    ::FillRect(dc.m_hDC, &clip, m_background);
    CDCSelectGuard font(dc.m_hDC, m_normalFont);
    bool checkboxes = (GetStyle() & TVS_CHECKBOXES) != 0;
    for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
        CRect row;
        if (!GetItemRect(item, &row, FALSE))
            break;
        // GetNextVisibleItem goes on through expanded items below the window, so the loop has to
        // stop at the bottom edge itself.
        if (row.top >= client.bottom)
            break;
        CRect meet;
        row.left = client.left;
        row.right = client.right;
        if (meet.IntersectRect(&row, &clip))
            DrawTreeItem(item, &dc, checkboxes);
    }
}

void plixTreeCtrl::OnLButtonDown(UINT flags, CPoint pt) {
    UINT hitFlags = 0;
    HTREEITEM hit = HitTest(pt, &hitFlags);
    if (m_multiSelect) {
        // Both drag handlers ignore a drag that begins less than 100 ms after this press.
        m_lastClickTick = ::GetTickCount();
        HTREEITEM caret = GetSelectedItem();
        if ((flags & MK_CONTROL) && hit) {
            // Both bits are read before Default(), which moves the caret and changes them.
            // Afterwards the clicked row is toggled and the old caret row gets its bit back: with
            // A selected, a Ctrl click on B leaves both selected.
            bool wasSelected = (GetItemState(hit, TVIS_SELECTED) & TVIS_SELECTED) != 0;
            bool caretWasSelected = caret && (GetItemState(caret, TVIS_SELECTED) & TVIS_SELECTED);
            if (hit == caret)
                SelectItem(nullptr);
            Default();
            SetItemState(hit, wasSelected ? 0 : TVIS_SELECTED, TVIS_SELECTED);
            if (caret && caret != hit)
                SetItemState(caret, caretWasSelected ? TVIS_SELECTED : 0, TVIS_SELECTED);
            m_rangeAnchor = nullptr;
            return;
        }
        if ((flags & MK_SHIFT) && hit) {
            // The anchor is taken from the caret before the click moves it, and it stays for
            // further Shift clicks, so the range keeps turning about the same row. A plain or Ctrl
            // click resets it.
            if (!m_rangeAnchor)
                m_rangeAnchor = caret;
            if (hit == caret)
                SelectItem(nullptr);
            Default();
            SelectRange(m_rangeAnchor ? m_rangeAnchor : hit, hit);
            return;
        }
        ClearSelection();
        m_rangeAnchor = nullptr;
        Default();
        return;
    }
    if (hit) {
        CRect row;
        GetItemRect(hit, &row, FALSE);
        CRect client;
        GetClientRect(&client);
        row.left = client.left;
        row.right = client.right;
        int left = ContentLeft(hit, row);
        if (ItemHasChildren(hit) && pt.x >= left && pt.x < left + m_checkWidth) {
            OnLButtonDblClk(flags, pt);      // the expand glyph
            return;
        }
        bool onItem = (hitFlags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) != 0;
        if (onItem) {
            bool checkboxes = (GetStyle() & TVS_CHECKBOXES) != 0;
            if (checkboxes && (hitFlags & (TVHT_ONITEMLABEL | TVHT_ONITEMRIGHT))) {
                // A click on a locked row selects it but cannot change its tick.
                if (m_checks.IsLocked(hit)) {
                    SelectItem(hit);
                } else if (pt.x >= row.right - m_checkWidth) {
                    // The item flips first, because its children are given the state read back
                    // from it. ToggleCheck does not repaint, hence the RepaintRow below.
                    ToggleCheck(hit);
                    if (ItemHasChildren(hit))
                        SetChildrenCheck(hit, m_checks.IsChecked(hit));
                    RepaintRow(hit);
                } else {
                    SelectItem(hit);
                }
            } else {
                SelectItem(hit);
            }
        }
    }
    Default();
}

void plixTreeCtrl::OnLButtonDblClk(UINT, CPoint pt) {
    HTREEITEM hit = HitTest(pt);
    if (!hit)
        return;
    // Selected first, so that the activation hook finds the item current. Default() is not called,
    // as the native double-click handling would toggle the branch a second time. Only leaves send
    // NM_DBLCLK to the parent.
    SelectItem(hit);
    OnItemActivated(hit, 1);
    if (ItemHasChildren(hit))
        Expand(hit, TVE_TOGGLE);
    else
        NotifyParent(NM_DBLCLK);
}

void plixTreeCtrl::OnMouseMove(UINT flags, CPoint pt) {
    if (m_dragging) {
        CRect client;
        GetClientRect(&client);
        // Leaving the client cancels the drag: with m_dragging off, the later button release moves
        // nothing.
        if (!client.PtInRect(pt)) {
            EndRightDrag();
            KillTimer(kTreeDragScrollTimer);
            return;
        }
        // Setting a running timer restarts it, so a branch opens only after the mouse has rested
        // for 800 ms.
        SetTimer(kTreeDragHoverTimer, 800);
        m_lastDrag = pt;
        CPoint screen = pt;
        ClientToScreen(&screen);
        ImageList_DragMove(screen.x, screen.y);
        // The drag image is hidden while the drop highlight changes, otherwise it would leave
        // traces on the rows.
        ImageList_DragShowNolock(FALSE);
        HTREEITEM hit = HitTest(pt);
        if (hit) {
            SelectDropTarget(hit);
            m_dropTarget = hit;
        }
        ImageList_DragShowNolock(TRUE);
        // Releasing the button in this left margin moves nothing.
        if (pt.x < 20)
            m_dropTarget = nullptr;
        return;
    }
    if (!m_tracking) {
        // Windows reports one leave per request, so OnMouseLeave clears m_tracking and the next
        // move asks again.
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_tracking = ::TrackMouseEvent(&tme);
    }
    // Hover goes with focus: the tree takes the focus under the mouse, and OnKillFocus drops the
    // hover row.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    m_mouseOutside = FALSE;
    HTREEITEM hit = HitTest(pt);
    if (hit && hit != m_hoverItem) {
        HTREEITEM old = m_hoverItem;
        // Changed before the repaints, since both rows are painted at once from m_hoverItem. Over
        // empty space the last row stays hovered.
        m_hoverItem = hit;
        RepaintRow(old);
        RepaintRow(hit);
    }
    CTreeCtrl::OnMouseMove(flags, pt);
}

void plixTreeCtrl::OnMouseLeave() {
    m_tracking = FALSE;
    m_mouseOutside = TRUE;
    HTREEITEM old = m_hoverItem;
    m_hoverItem = nullptr;
    RepaintRow(old);
    Default();
}

void plixTreeCtrl::OnKillFocus(CWnd*) {
    Default();
    HTREEITEM old = m_hoverItem;
    m_hoverItem = nullptr;
    RepaintRow(old);
}

void plixTreeCtrl::EndRightDrag() {
    // Takes the image off the screen before destroying it. The item and the drop target are left
    // for OnRButtonUp to read, and both callers stop the scroll timer themselves.
    ImageList_DragLeave(nullptr);
    ImageList_EndDrag();
    ::ReleaseCapture();
    if (m_dragImage) {
        ImageList_Destroy(m_dragImage);
        m_dragImage = nullptr;
    }
    SelectDropTarget(nullptr);
    m_dragging = FALSE;
    KillTimer(kTreeDragHoverTimer);      // both drag timers end with the drag
}

void plixTreeCtrl::OnRButtonUp(UINT flags, CPoint pt) {
    if (!m_dragging) {
        CTreeCtrl::OnRButtonUp(flags, pt);
        return;
    }
    EndRightDrag();
    HTREEITEM drop = m_dropTarget;
    // Only a drop on another sibling counts, so a branch cannot be copied into itself. The copy
    // goes after the target: dragging A onto C in A, B, C gives B, C, A.
    if (drop && drop != m_dragItem && GetParentItem(drop) == m_dragParent) {
        HTREEITEM copy = CopyBranch(m_dragItem, m_dragParent ? m_dragParent : TVI_ROOT, drop);
        if (copy) {
            // The original goes only after a successful copy, because OnDeleteItem drops the tick
            // and lock that CopyItem has to read.
            DeleteItem(m_dragItem);
            SelectItem(copy);
        }
    }
    m_dragItem = m_dropTarget = nullptr;
    KillTimer(kTreeDragScrollTimer);
}

void plixTreeCtrl::OnTimer(UINT_PTR id) {
    if (id == kTreeDragScrollTimer && m_dragging) {
        CRect client;
        GetClientRect(&client);
        if (m_lastDrag.y < 10)
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        else if (m_lastDrag.y > client.bottom - 10)
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        return;
    }
    if (id == kTreeDragHoverTimer) {
        // Works as a single shot; the next mouse move of the drag starts it again.
        KillTimer(kTreeDragHoverTimer);
        if (m_dragging && m_dropTarget && ItemHasChildren(m_dropTarget))
            Expand(m_dropTarget, TVE_EXPAND);
        return;
    }
    // A scroll tick still queued when the drag ended stops here, while other timers go on to the
    // native control.
    if (id == kTreeDragScrollTimer)
        return;
    Default();
}

BOOL plixTreeCtrl::OnRightClick(NMHDR*, LRESULT* result) {
    // The hook gets the selected item, which need not be the one under the mouse. Returning TRUE
    // keeps the notification from the parent.
    OnItemRightClick(GetSelectedItem());
    *result = 0;
    return TRUE;
}

BOOL plixTreeCtrl::OnBeginDrag(NMHDR*, LRESULT* result) {
    *result = 0;
    HTREEITEM item = GetSelectedItem();
    // Only leaves can be dragged out. The unsigned subtraction stays right when the tick count
    // wraps round.
    if (!m_dragSourceEnabled || ::GetTickCount() - m_lastClickTick < 100 || !item || ItemHasChildren(item))
        return TRUE;
    CString text = GetItemText(item);
    std::vector<BYTE> block = widgets::MakeDragBlock(
        widgets::kDragKindTree, widgets::TreeDragText(text, reinterpret_cast<intptr_t>(item)));
    HGLOBAL data = COleDataSource::GlobalFromBytes(block.data(), block.size());
    if (!data)
        return TRUE;
    DROPEFFECT effect;
    {
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, data);
        // Does not return until the drop or cancel. The source is destroyed at the end of the
        // block, before OnDragDone runs.
        effect = source.DoDragDrop(DROPEFFECT_COPY);
    }
    OnDragDone(item, (effect & DROPEFFECT_COPY) != 0);
    return TRUE;
}

BOOL plixTreeCtrl::OnBeginRightDrag(NMHDR* nm, LRESULT* result) {
    *result = 0;
    if (!m_rightDragEnabled || ::GetTickCount() - m_lastClickTick < 100)
        return TRUE;
    auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
    m_dragItem = tv->itemNew.hItem;
    m_dropTarget = nullptr;
    m_dragParent = GetParentItem(m_dragItem);
    // The native control builds this from its image list; without one there is no image, and the
    // drag does not start.
    m_dragImage = CreateDragImage(m_dragItem);
    if (!m_dragImage)
        return TRUE;
    m_dragging = TRUE;
    ImageList_BeginDrag(m_dragImage, 0, 0, 0);
    POINT screen = tv->ptDrag;
    // ptDrag is in client coordinates, but with a null window the drag image is placed in screen
    // coordinates.
    ClientToScreen(&screen);
    ImageList_DragEnter(nullptr, screen.x, screen.y);
    // With the capture, OnMouseMove still hears of the mouse outside the client and can cancel the
    // drag.
    SetCapture();
    SetTimer(kTreeDragScrollTimer, 80);
    return TRUE;
}

BOOL plixTreeCtrl::OnDeleteItem(NMHDR* nm, LRESULT* result) {
    HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(nm)->itemOld.hItem;
    // A later item may get the same handle: it must not inherit this one's tick or lock.
    m_checks.ItemDeleted(item);
    if (item == m_rangeAnchor)
        m_rangeAnchor = nullptr;
    if (item == m_hoverItem) {
        m_hoverItem = nullptr;
        HTREEITEM root = GetRootItem();
        // The first root may be the very item being deleted, and then nothing is selected.
        if (root && root != item)
            SelectItem(root);
    }
    *result = 0;
    // FALSE lets the parent receive the deletion too.
    return FALSE;
}
