#pragma once
// Helpers for the window tests of lists, trees and scroll bars: message pumping with a
// deadline, a scroll-bar skin bitmap drawn in memory, and screen captures for looking at.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "platform/Handles.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/SkinTheme.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace liststest {

// One top-level window that lives for the whole test run; test windows are its children.
// (Destroying a visible top-level window costs Wine two seconds without a window manager.)
inline HWND Stage() {
    static HWND stage = nullptr;
    if (!stage) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ListsTestStage";
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
        ::RegisterClassW(&wc);
        stage = ::CreateWindowExW(0, L"ListsTestStage", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                  1200, 900, nullptr, nullptr, wc.hInstance, nullptr);
    }
    return stage;
}

// Pumps messages (PreTranslateMessage included) until done() holds or the deadline passes.
inline bool PumpUntil(const std::function<bool()>& done, DWORD deadlineMs = 10000) {
    return widgettest::PumpUntil(done, deadlineMs);
}

// Processes what is queued now (paint, posted messages) without waiting.
inline void PumpPending() { widgettest::Pump(); }

// Writes the screen rectangle as a 24-bit BMP to $LUMARIS_SCREENSHOTS (else
// $LUMARIS_BUILD/screenshots), for people to look at.
inline bool SaveScreen(const char* name, const RECT& r) {
    const char* shots = std::getenv("LUMARIS_SCREENSHOTS");
    const char* build = std::getenv("LUMARIS_BUILD");
    std::string dir = shots ? std::string(shots) : std::string(build ? build : ".") + "/screenshots";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    int w = r.right - r.left, h = r.bottom - r.top;
    platform::WindowDC screenDC(nullptr);
    HDC screen = screenDC.Get();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    platform::OwnedGdi<HBITMAP> bmp(::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    platform::OwnedMemoryDC memDC(::CreateCompatibleDC(screen));
    HDC mem = memDC.Get();
    platform::SelectGuard select(mem, bmp.Get());
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    int stride = ((w * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + stride * h;
    std::string path = dir + "/" + name + ".bmp";
    platform::OwnedHandle file(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    HANDLE f = file.Get();
    bool ok = f != nullptr;
    if (ok) {
        DWORD written = 0;
        ok = ::WriteFile(f, &fh, sizeof(fh), &written, nullptr) &&
             ::WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &written, nullptr) &&
             ::WriteFile(f, bits, stride * h, &written, nullptr);
    }
    return ok;
}

// The build's skin for widgets under test, common controls and OLE.
inline void EnsureTestSkin() {
    static bool done = false;
    if (done)
        return;
    done = true;
    widgettest::EnsureSkin();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    ::OleInitialize(nullptr);
}

}  // namespace liststest
