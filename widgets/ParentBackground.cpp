/*
 * Fills a child's DC with what its parent shows beneath it, by having the parent draw itself there
 * with a shifted origin.
 */
#include "widgets/ParentBackground.h"

void PaintParentBackground(CWnd& child, HDC dc) {
    CWnd* parent = child.GetParent();
    if (!parent) return;
    CRect r;
    child.GetWindowRect(&r);
    parent->ScreenToClient(&r);
    // For a child at (30, 40) the origin becomes (-30, -40), so the parent's point (30, 40) lands
    // on the child's (0, 0).
    POINT oldOrigin, oldBrushOrigin;
    ::SetViewportOrgEx(dc, -r.left, -r.top, &oldOrigin);
    // Pattern brushes line up with the parent's own painting.
    ::SetBrushOrgEx(dc, -r.left, -r.top, &oldBrushOrigin);
    // The erase goes first, or it would wipe out the printed client content.
    parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::SetBrushOrgEx(dc, oldBrushOrigin.x, oldBrushOrigin.y, nullptr);
    ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}
