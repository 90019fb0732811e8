/*
 * Hosts the ruler in a dialog pane: CreatePane attaches m_ruler to the template's control, which
 * OnSize then stretches over the client area.
 */
#include "video/TimeRulerPane.h"

#include "resources/playback_res.h"

BEGIN_MESSAGE_MAP(TimeRulerPane, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

TimeRulerPane::TimeRulerPane() : PaneDialog(IDD_PLAYBACK_BOTTOM) {}

BOOL TimeRulerPane::CreatePane(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_BOTTOM, parent)) return FALSE;
    HWND stat = ::GetDlgItem(m_hWnd, IDC_PLAYBACK_RULER);
    return stat && m_ruler.SubclassWindow(stat);
}

void TimeRulerPane::Show(timeRulerContext* context) {
    if (!context) {
        m_ruler.Reset();
        m_shown = nullptr;
        return;
    }
    // The same context again leaves the ruler untouched.
    if (context != m_shown) {
        m_ruler.SetContext(context);
        m_shown = context;
    }
}

void TimeRulerPane::OnSize(UINT, int cx, int cy) {
    // WM_SIZE can arrive before the control is subclassed.
    if (m_ruler.m_hWnd) m_ruler.MoveWindow(0, 0, cx, cy);
}
