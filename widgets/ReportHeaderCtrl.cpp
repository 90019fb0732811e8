/*
 * Paints the header items with the owner list's brush, font and colour, and turns clicks into
 * check-all or sort calls on that list. DrawItem stores where it drew the check-all box, and
 * OnLButtonDown tests clicks against that rectangle. The sort column and direction live here and
 * are updated before the owner is told. Without an owner nothing is drawn by this class and clicks
 * only record the pressed item.
 */
#include "widgets/ReportHeaderCtrl.h"

#include "widgets/ReportColumns.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixReportCtrl.h"
#include "platform/Handles.h"

BEGIN_MESSAGE_MAP(ReportHeaderCtrl, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(HDM_LAYOUT, &ReportHeaderCtrl::OnLayout)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void ReportHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!m_owner)
        return;
    HDC dc = dis->hDC;
    CRect item(dis->rcItem);
    ::FillRect(dc, &item, m_owner->HeaderBrush());
    // The divider is drawn on an item's left edge, so the first item has none.
    if (dis->itemID > 0) {
        platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        CDCSelectGuard use(dc, pen.Get());
        ::MoveToEx(dc, item.left, item.top, nullptr);
        ::LineTo(dc, item.left, item.bottom);
    }
    CDCSelectGuard font(dc, m_owner->ListFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_owner->m_textColor[0]);
    SIZE space{};
    ::GetTextExtentPoint32W(dc, L" ", 1, &space);
    CRect text = item;
    text.left += space.cx;
    if (m_showCheckAll && dis->itemID == 0) {
        RECT box = widgets::RowCheckBoxRect(item);
        // Kept for OnLButtonDown, which has no other way to know where the box is.
        m_checkAllBox = box;
        m_owner->DrawCheckBox(dc, box, m_checkAll != 0, SkinTheme.clrText);
        text.left = box.right + 3;
    }
    // One place more than cchTextMax, so a caption of full length still ends in a zero.
    WCHAR caption[257] = {};
    HDITEMW hdi{};
    hdi.mask = HDI_TEXT;
    hdi.pszText = caption;
    hdi.cchTextMax = 256;
    GetItem(dis->itemID, &hdi);
    if (caption[0])
        ::DrawTextW(dc, caption, -1, &text, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (m_showSortArrow && static_cast<int>(dis->itemID) == m_sortedColumn) {
        CRect arrow = item;
        arrow.right -= space.cx;
        ::DrawTextW(dc, m_ascending ? L"↑" : L"↓", -1, &arrow, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

void ReportHeaderCtrl::OnPaint() {
    // The control paints its items first, through DrawItem; what follows covers only the strip to
    // the right of the last item.
    Default();
    if (!m_owner)
        return;
    CRect client;
    GetClientRect(&client);
    int count = GetItemCount();
    CRect last;
    // With no items client.left stays at 0 and the whole header is filled.
    if (count > 0 && GetItemRect(count - 1, &last))
        client.left = last.right;
    if (client.left < client.right) {
        platform::WindowDC dc(m_hWnd);
        ::FillRect(dc.Get(), &client, m_owner->HeaderBrush());
    }
}

void ReportHeaderCtrl::OnWindowPosChanged(WINDOWPOS* pos) {
    Default();
    // Repaints the whole header after a move or resize, since the strip beyond the last item
    // depends on the new width.
    Invalidate();
}

LRESULT ReportHeaderCtrl::OnLayout(WPARAM wp, LPARAM lp) {
    auto* layout = reinterpret_cast<HDLAYOUT*>(lp);
    // The rectangle is widened before the default handling, which computes the header's position
    // from it.
    if (layout && layout->prc)
        layout->prc->right += 2 * ::GetSystemMetrics(SM_CXBORDER);
    return Default();
}

void ReportHeaderCtrl::OnLButtonDown(UINT flags, CPoint pt) {
    HDHITTESTINFO hit{};
    hit.pt = pt;
    m_pressedItem = HitTest(&hit);
    m_pressed = 1;
    if (m_owner) {
        // The box is tested before sorting, so ticking it does not also sort the first column.
        if (m_showCheckAll && ::PtInRect(&m_checkAllBox, pt)) {
            m_owner->ToggleCheckAll();
        } else if (m_showSortArrow && m_pressedItem >= 0) {
            // A click on the sorted column flips the direction; a click on another column makes
            // that one the sorted column, ascending.
            if (m_pressedItem == m_sortedColumn) {
                m_ascending = !m_ascending;
            } else {
                m_sortedColumn = m_pressedItem;
                m_ascending = 1;
            }
            m_owner->OnSortColumn(m_ascending != 0);
        }
    }
    Invalidate();
    CRect client;
    GetClientRect(&client);
    // A press in the last 10 pixels is kept from the control, so it cannot start dragging the
    // divider at the right edge.
    if (pt.x < client.right - 10)
        Default();
}

void ReportHeaderCtrl::OnLButtonUp(UINT flags, CPoint pt) {
    m_pressed = 0;
    Invalidate();
    Default();
}
