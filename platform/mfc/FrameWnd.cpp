/*
 * Runs a top-level frame window from class registration to self-deletion. Each resize reaches
 * RecalcLayout, which stretches the pane child over the client area. Closing destroys the window,
 * whose last step clears the application's main window pointer and deletes the object.
 */
#include "platform/mfc/FrameWnd.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass) {
        // COLOR_WINDOW + 1 is the system's way of naming a colour in place of a brush handle.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        if (!cs.lpszClass) return FALSE;
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCWSTR menuName, DWORD exStyle, void*) {
    HMENU menu = menuName ? ::LoadMenuW(AfxGetResourceHandle(), menuName) : nullptr;
    // CW_USEDEFAULT is the smallest int, so computing 0 minus it for rectDefault would overflow;
    // it is passed on unchanged instead.
    int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(exStyle, className, windowName, style, rect.left, rect.top, width, height,
                  parent->GetSafeHwnd(), menu)) {
        // A menu belongs to the window only once that window exists.
        if (menu) ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

void CFrameWnd::RecalcLayout(BOOL) {
    HWND view = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (!view) return;
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(view, nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::ActivateFrame(int showCmd) {
    ShowWindow(showCmd == -1 ? SW_SHOW : showCmd);
    BringWindowToTop();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
    // Tested first, because DestroyWindow leads to PostNcDestroy, which clears the pointer and
    // deletes this object. No member may be touched afterwards.
    bool isMain = AfxGetMainWnd() == this;
    DestroyWindow();
    if (isMain) ::PostQuitMessage(0);
}

void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    delete this;
}
