// The pop-out button of the grids that pop out whole (playback, TV wall).
#include "video/CDlgForGridWnd.h"
#include "video/plixGridWnd.h"
#include "widgets/WidgetIds.h"

// Uses popOut as the open or closed state: a live window is destroyed and null returned, while a
// stale handle counts as closed. Null also means that opening failed, so callers can't tell the
// two apart by the result.
CDlgForGridWnd* CDlgForGridWnd::Toggle(plixGridWnd* grid, HWND& popOut, LPCWSTR caption, const CRect& screenRect,
                                       bool fullScreen, bool ptzKeys) {
    if (popOut && ::IsWindow(popOut)) {
        ::DestroyWindow(popOut);
        popOut = nullptr;
        return nullptr;
    }
    CWnd* owner = grid->GetParent();
    CDlgForGridWnd* dlg = Open(grid, owner, screenRect, ptzKeys);
    if (!dlg) return nullptr;
    popOut = dlg->m_hWnd;
    dlg->SetWindowText(caption);
    // SendMessage returns only after the owner has handled it, so the owner knows the dialog
    // before it is shown.
    if (owner) owner->SendMessage(MSG_GRID_POPOUT, reinterpret_cast<WPARAM>(grid), reinterpret_cast<LPARAM>(dlg));
    if (fullScreen) {
        dlg->ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
        dlg->ShowWindow(SW_SHOWMAXIMIZED);
    } else {
        dlg->ShowWindow(SW_SHOWNORMAL);
    }
    return dlg;
}
