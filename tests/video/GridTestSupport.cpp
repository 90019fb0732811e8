/*
 * Gives the grid tests a parent window that records what the grid tells it, and screen pictures to
 * judge what was drawn. Notifications, closed popups and control commands arriving at the host
 * pile up until Reset, so a test clears them before the action it wants to count. Captures are
 * compared by the share of differing pixels or saved as PNG files.
 */
#include "tests/video/GridTestSupport.h"

#include "media/ImageWriter.h"
#include "tests/video/StandinProcess.h"
#include "video/GridIds.h"

#include <cstdlib>
#include <cstring>

namespace gridtest {

BOOL GridHost::CreateHost(int x, int y, int width, int height) {
    LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
    // A bare popup has no frame, so the client area is the full width by height. Clipping children
    // keeps the grey background from painting over the panes.
    return CreateEx(0, cls, L"grid host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + width, y + height),
                    nullptr, 0);
}

int GridHost::Count(int code) const {
    int n = 0;
    for (const Notice& notice : notices)
        n += notice.code == code;
    return n;
}

void GridHost::Reset() {
    notices.clear();
    popupsClosed.clear();
    commands = 0;
}

BOOL GridHost::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<NMGRIDCELL*>(lParam);
    // Only the header is read before the code is known, since other senders pass structures
    // without the row, column and value fields.
    int code = int(nm->hdr.code);
    if (code == GRID_NM_PRESS || code == GRID_NM_RIGHT_UP || code == GRID_NM_PTZ || code == GRID_NM_SPACE ||
        code == GRID_NM_FOCUS_LEAVE || code == GRID_NM_FOCUS_ENTER || code == GRID_NM_DRAG_BEGIN) {
        notices.push_back({code, nm->row, nm->column, nm->value});
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);   // reflected to children (the tree's drag)
}

LRESULT GridHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_POPUP_CLOSED) {
        popupsClosed.push_back(wParam);
        return 0;
    }
    // A nonzero lParam marks a command sent by a control; menu and accelerator commands carry zero
    // and take the normal route.
    if (message == WM_COMMAND && lParam) {
        ++commands;
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Returns a fraction from 0 to 1: 25 changed pixels in a 10 x 10 area give 0.25. The area is
// clipped to this shot's size, so the other shot should be no smaller. An empty area gives 0.
double ScreenShot::Differs(const ScreenShot& other, const CRect& r) const {
    int differing = 0, total = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x) {
            ++total;
            differing += At(x, y) != other.At(x, y);
        }
    return total ? double(differing) / total : 0.0;
}

// Copies from the screen at the client area's position, so child windows, and anything lying on
// top, are in the picture.
ScreenShot Capture(HWND window) {
    ScreenShot shot;
    RECT rc;
    ::GetClientRect(window, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    shot.width = rc.right;
    shot.height = rc.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.width;
    // A negative height makes the rows run top first, so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    // The bits belong to the bitmap, so they are copied out before it is deleted.
    shot.pixels.assign((uint32_t*)bits, (uint32_t*)bits + size_t(shot.width) * shot.height);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(dib);
    ::ReleaseDC(nullptr, screen);
    return shot;
}

bool Save(const ScreenShot& shot, const char* name) {
    const char* dir = std::getenv("LUMARIS_SCREENSHOTS");
    std::string folder = dir ? std::string(dir) : videotest::TempDir("screenshots");
    media::FramePixels out;
    out.width = shot.width;
    out.height = shot.height;
    out.bits.resize(shot.pixels.size() * 4);
    memcpy(out.bits.data(), shot.pixels.data(), out.bits.size());
    std::string error;
    return media::WriteImageFile(folder + "/" + name + ".png", out, out.width, out.height, &error);
}

// ShowCursor returns the counter after its change, so one is subtracted, and the second call
// restores it.
int CursorCount() {
    int shown = ::ShowCursor(TRUE);
    ::ShowCursor(FALSE);
    return shown - 1;
}

}  // namespace gridtest
