#include "modules/management/YwglMain.h"

#include "modules/management/YwglRules.h"
#include "video/CDlgForGridWnd.h"

void YWGLWndMain::PopOutFullScreen() {
    if (m_popout) {
        m_popout->DestroyWindow();   // tells the panel, which calls ReturnTo
        return;
    }
    MONITORINFO monitor = {sizeof(monitor)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    m_popout = CDlgForGridWnd::Open(this, m_panel, CRect(monitor.rcMonitor), false);
}

void YWGLWndMain::ReturnTo(CWnd* panel, const RECT& rect) {
    m_popout = nullptr;
    if (!m_hWnd || !panel || !panel->m_hWnd) return;
    SetParent(panel);
    SetDlgCtrlID(ywgl::kGridId);
    SetNotifyOwner(panel);
    MoveWindow(&rect);
    ShowWindow(SW_SHOW);
}
