/*
 * Draws a splitter's drag line as a solid-colour popup. The first Show registers the class,
 * creates the window and stores the brush in its user data, where the static Proc finds it; later
 * calls move and reveal the same window, and Hide keeps it for the next drag.
 */
#include "video/SplitterLine.h"

#include "common/RunLog.h"

namespace video {

namespace {
const wchar_t kLineClass[] = L"plixSplitterLine";

}  // namespace

// The window goes first, because its user data still refers to the brush.
SplitterLine::~SplitterLine() {
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
    if (m_brush)
        ::DeleteObject(m_brush);
}

LRESULT CALLBACK SplitterLine::Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        ::FillRect(dc, &rc, (HBRUSH)::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the erase as done; WM_PAINT fills the whole client area anyway.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;       // the grid keeps the pointer while the line moves
    return ::DefWindowProcW(hwnd, message, wp, lp);
}

void SplitterLine::Show(HWND grid, const RECT& r) {
    if (!m_hwnd) {
        // Tried once per process, and a failure is remembered too. A class that already exists
        // counts as registered.
        static const bool registered = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &SplitterLine::Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = kLineClass;
            return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }();
        if (!registered)
            return;
        m_hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kLineClass, L"", WS_POPUP | WS_DISABLED,
                                   r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   ::GetAncestor(grid, GA_ROOT), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!m_hwnd) {
            WriteRunLog("video grid: no splitter line window (%lu)", (unsigned long)::GetLastError());
            // m_hwnd stays null, so the next Show tries again.
            return;
        }
        // Early enough for the first paint, as the window was created without WS_VISIBLE.
        m_brush = ::CreateSolidBrush(m_colour);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, (LONG_PTR)m_brush);
    }
    ::SetWindowPos(m_hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::UpdateWindow(m_hwnd);
}

void SplitterLine::Hide() {
    if (m_hwnd)
        ::ShowWindow(m_hwnd, SW_HIDE);
}

}  // namespace video
