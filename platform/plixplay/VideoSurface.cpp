/*
 * Draws the newest picture of a shared VideoFrames over a window by subclassing it. RequestPaint
 * posts a registered message to the window; Proc receives it in the window's thread and has Paint
 * stretch the frame over the client area. The object's address serves as both subclass id and
 * reference data, so the subclass must be removed before the object goes, which the destructor
 * does through Detach.
 */
#include "platform/plixplay/VideoSurface.h"

#include <commctrl.h>

namespace plixplay {

VideoSurface::VideoSurface(std::shared_ptr<VideoFrames> frames) : m_frames(std::move(frames)) {}

VideoSurface::~VideoSurface() {
    Detach();
}

UINT VideoSurface::FrameMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"plixplay.VideoFrameReady");
    return message;
}

bool VideoSurface::Attach(HWND window) {
    Detach();
    if (!window || !::IsWindow(window))
        return false;
    if (!::SetWindowSubclass(window, &VideoSurface::Proc, reinterpret_cast<UINT_PTR>(this),
                             reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_window = window;
    return true;
}

void VideoSurface::Detach() {
    if (m_window && ::IsWindow(m_window))
        ::RemoveWindowSubclass(m_window, &VideoSurface::Proc, reinterpret_cast<UINT_PTR>(this));
    m_window = nullptr;
}

void VideoSurface::RequestPaint() {
    // The message is posted only when the pending mark could be set. If posting fails the mark is
    // taken back, since no message would arrive to clear it.
    HWND window = m_window;
    // A frame message left in the queue after Detach reaches the pane's own procedure, which
    // does not know it and ignores it; the message carries no pointer.
    if (window && m_frames->MarkPaintPending() && !::PostMessageW(window, FrameMessage(), 0, 0))
        m_frames->ClearPaintPending();
}

LRESULT CALLBACK VideoSurface::Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<VideoSurface*>(ref);
    if (msg == FrameMessage()) {
        // Cleared before painting, so that a frame arriving during the paint can post a message of
        // its own.
        self->m_frames->ClearPaintPending();
        if (::IsWindowVisible(window) && !::IsIconic(::GetAncestor(window, GA_ROOT))) {
            HDC dc = ::GetDC(window);
            if (dc) {
                self->Paint(dc);
                ::ReleaseDC(window, dc);
            }
        }
        return 0;
    }
    if (msg == WM_PAINT && self->m_frames->FrameCount() > 0) {   // before a picture the pane paints itself
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        if (dc)
            self->Paint(dc);
        ::EndPaint(window, &ps);
        return 0;
    }
    if (msg == WM_ERASEBKGND && self->m_frames->FrameCount() > 0)
        return 1;   // the picture covers the pane; erasing first would flicker
    return ::DefSubclassProc(window, msg, wp, lp);
}

bool VideoSurface::Paint(HDC dc) {
    RECT client;
    ::GetClientRect(m_window, &client);
    int rotation = m_frames->Rotation();
    return m_frames->WithNewest([&](const uint8_t* bits, int width, int height) {
        // Owns the turned pixels that bits then points into, so it must live until StretchDIBits
        // has returned.
        FramePixels rotated;
        if (rotation != 0) {
            rotated = RotatePixels(bits, width, height, rotation);
            bits = rotated.bits.data();
            width = rotated.width;
            height = rotated.height;
        }
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;   // top-down rows, as LibVLC writes them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, width, height, bits, &info,
                        DIB_RGB_COLORS, SRCCOPY);
        ++m_painted;
    });
}

}  // namespace plixplay
