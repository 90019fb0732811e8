/*
 * Finds the window the grid is popped out into, and puts the grid back into a panel as a visible
 * child under its usual id and owner.
 */
#include "modules/management/YwglMain.h"

#include "modules/management/YwglRules.h"
#include "video/CDlgForGridWnd.h"

CDlgForGridWnd* YWGLWndMain::PopOut() const {
    return IsPoppedOut() ? static_cast<CDlgForGridWnd*>(CWnd::FromHandlePermanent(PopOutHandle())) : nullptr;
}

void YWGLWndMain::ReturnTo(CWnd* panel, const RECT& rect) {
    if (!m_hWnd || !panel || !panel->m_hWnd) return;
    SetParent(panel);
    SetDlgCtrlID(ywgl::kGridId);
    SetNotifyOwner(panel);
    MoveWindow(&rect);
    ShowWindow(SW_SHOW);
}
