#pragma once
// Helpers for the window tests of lists, trees and scroll bars: message pumping with a
// deadline, a scroll-bar skin bitmap drawn in memory, and screen captures for looking at.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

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
    HDC screen = ::GetDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    int stride = ((w * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + stride * h;
    std::string path = dir + "/" + name + ".bmp";
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    bool ok = f != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = ::WriteFile(f, &fh, sizeof(fh), &written, nullptr) &&
             ::WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &written, nullptr) &&
             ::WriteFile(f, bits, stride * h, &written, nullptr);
        ::CloseHandle(f);
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// A scroll-bar skin laid out as the skin file is: 16 x 16 tiles, vertical tiles in row 0,
// horizontal in row 16, the corner in row 32; columns by state.
inline HBITMAP MakeScrollSkin() {
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 240, 48);   // from the screen: not 1-bit
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    auto fill = [&](int x, int y, int w, int h, COLORREF c) {
        HBRUSH b = ::CreateSolidBrush(c);
        RECT r{x, y, x + w, y + h};
        ::FillRect(mem, &r, b);
        ::DeleteObject(b);
    };
    const COLORREF shade[4] = {RGB(70, 70, 70), RGB(115, 158, 203), RGB(61, 163, 199), RGB(45, 45, 45)};
    fill(0, 0, 240, 48, RGB(30, 30, 30));
    for (int row = 0; row < 2; ++row)
        for (int state = 0; state < 4; ++state) {
            int y = row * 16;
            fill(state * 16 + 3, y + 3, 10, 10, shade[state]);           // first arrow
            fill((state + 4) * 16 + 3, y + 3, 10, 10, shade[state]);     // second arrow
            fill((state + 8) * 16 + 2, y + 2, 12, 12, shade[state]);     // thumb
            if (state < 3)
                fill((state + 11) * 16 + 6, y + 6, 4, 4, RGB(200, 200, 200));
        }
    fill(224, 0, 16, 32, RGB(38, 38, 38));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return bmp;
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
