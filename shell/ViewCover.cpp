#include "shell/ViewCover.h"

namespace {

constexpr WCHAR kCoverClass[] = L"lumarisViewCover";

bool RegisterCoverClass(WNDPROC proc) {
    WNDCLASSW wc = {};
    if (::GetClassInfoW(::GetModuleHandleW(nullptr), kCoverClass, &wc)) return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, (LPCWSTR)IDC_WAIT);
    wc.lpszClassName = kCoverClass;
    return ::RegisterClassW(&wc) != 0;
}

}  // namespace

void PresentPainted() {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

ViewCover::~ViewCover() {
    if (m_wnd && ::IsWindow(m_wnd)) ::DestroyWindow(m_wnd);
    if (m_picture) ::DeleteObject(m_picture);
}

LRESULT CALLBACK ViewCover::WndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(wnd, &ps);
        auto* cover = reinterpret_cast<ViewCover*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (cover && cover->m_picture) {
            HDC mem = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(mem, cover->m_picture);
            RECT client;
            ::GetClientRect(wnd, &client);
            ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
        }
        ::EndPaint(wnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATEANDEAT;
    default:
        return ::DefWindowProcW(wnd, message, wParam, lParam);
    }
}

bool ViewCover::Cover(HWND wnd) {
    if (m_covering || !::IsWindow(wnd) || !::IsWindowVisible(wnd)) return false;
    RECT r;
    ::GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    HWND owner = ::GetAncestor(wnd, GA_ROOT);
    if (!m_wnd || !::IsWindow(m_wnd)) {
        if (!RegisterCoverClass(&ViewCover::WndProc)) return false;
        // No caption, no activation, not the whole screen: Wine maps it at once, with no
        // window manager's round trip.
        m_wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass, L"", WS_POPUP, r.left, r.top,
                                  w, h, owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!m_wnd) return false;
        ::SetWindowLongPtrW(m_wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    m_target = wnd;
    if (!TakePicture()) return false;
    ::SetWindowPos(m_wnd, HWND_TOP, r.left, r.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::UpdateWindow(m_wnd);
    PresentPainted();
    m_covering = true;
    return true;
}

bool ViewCover::TakePicture() {
    RECT r;
    ::GetWindowRect(m_target, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // From the window's own surface: what it shows, whatever lies over it on the screen.
    HDC src = ::GetDCEx(m_target, nullptr, DCX_WINDOW | DCX_CACHE);
    if (!src) return false;
    if (m_picture) ::DeleteObject(m_picture);
    m_picture = ::CreateCompatibleBitmap(src, w, h);
    if (m_picture) {
        HDC mem = ::CreateCompatibleDC(src);
        HGDIOBJ old = ::SelectObject(mem, m_picture);
        ::BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::ReleaseDC(m_target, src);
    return m_picture != nullptr;
}

void ViewCover::Uncover() {
    if (!m_covering) return;
    m_covering = false;
    // The cover shows the new picture before it goes. What the window drew while covered was
    // copied to a screen that kept the cover's pixels, and the screen asks for it again only
    // after the cover went: without this step the parts drawn last came before the rest.
    if (::IsWindow(m_target) && TakePicture()) {
        ::InvalidateRect(m_wnd, nullptr, FALSE);
        ::UpdateWindow(m_wnd);
        PresentPainted();
    }
    ::SetWindowPos(m_wnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    ::DeleteObject(m_picture);
    m_picture = nullptr;
}
