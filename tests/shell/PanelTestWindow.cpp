/*
 * A message-only window that stores each pool record it receives, releases it and answers kAnswer;
 * other messages get default handling.
 */
#include "tests/shell/PanelTestWindow.h"

namespace {
const WCHAR kClass[] = L"PanelTestWindow";
}

PanelTestWindow::PanelTestWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);   // a second registration fails harmlessly
    m_hwnd = ::CreateWindowExW(0, kClass, L"panel", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, this);
}

void PanelTestWindow::Destroy() {
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
    // Cleared so that the destructor's call after an explicit Destroy does nothing.
    m_hwnd = nullptr;
}

LRESULT CALLBACK PanelTestWindow::Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    // The this pointer given to CreateWindowExW arrives here and is stored in the window; messages
    // before that find no object and get default handling.
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<PanelTestWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    auto* record = reinterpret_cast<PanelMessage*>(wp);
    // Bare command codes share numbers with system messages: a pool record as wParam tells them apart.
    if (self && PanelMessagePool::Contains(record)) {
        // The payload is copied before Release, after which the record may be handed out again.
        self->m_received.push_back({message, record->payload, lp});
        PanelMessagePool::Release(record);
        return kAnswer;
    }
    return ::DefWindowProcW(hwnd, message, wp, lp);
}
