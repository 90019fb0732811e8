/*
 * Puts the skin's pattern behind a pane and its static texts by answering their colour messages
 * before the dialog class sees them.
 */
#include "widgets/PaneDialog.h"

#include "widgets/SkinTheme.h"

PaneDialog::PaneDialog(UINT templateId) : CDialog(templateId, nullptr) {
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
}

LRESULT PaneDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a skin pattern the system colours stay.
    if ((message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) && m_background.GetSafeHandle()) {
        UINT kind = message == WM_CTLCOLORDLG ? CTLCOLOR_DLG : CTLCOLOR_STATIC;
        // For these messages wParam is the DC to be prepared. A null brush falls through to the
        // default handling.
        if (HBRUSH brush = SkinStaticColor(reinterpret_cast<HDC>(wParam), kind, m_background))
            return reinterpret_cast<LRESULT>(brush);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
