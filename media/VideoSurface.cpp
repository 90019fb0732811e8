/*
 * Paints decoded pictures into a pane by subclassing its window. A new picture reaches
 * RequestPaint, which queues one request through the frame batch or, failing that, a posted
 * message; PaintNewest then draws on the window's thread, while WM_PAINT reaches the same Paint
 * through Proc. Paint places the picture, fills the bars, copies or scales the pixels and lays the
 * marks on top. The mode and the mark are shared between threads under m_modeLock; the drag, the
 * kept buffers and the device context belong to the window's thread. The pane may be destroyed
 * before Detach, and Proc then does the clean-up.
 */
#include "media/VideoSurface.h"

#include "media/FrameBatch.h"
#include "platform/Owned.h"
#include <commctrl.h>
#include <algorithm>

namespace media {

VideoSurface::VideoSurface(std::shared_ptr<VideoFrames> frames) : m_frames(std::move(frames)) {}

VideoSurface::~VideoSurface() {
    Detach();
}

UINT VideoSurface::FrameMessage() {
    // A registered message number lies above the WM_USER and WM_APP ranges, so it cannot collide
    // with a private message of the pane.
    static const UINT message = ::RegisterWindowMessageW(L"media.VideoFrameReady");
    return message;
}

// Detaches first, so a surface moves from one pane to another without leaving a subclass behind.
// Registration comes last: when false is returned the surface is neither registered nor holding a
// window.
bool VideoSurface::Attach(HWND window) {
    Detach();
    if (!window || !::IsWindow(window))
        return false;
    if (!::SetWindowSubclass(window, &VideoSurface::Proc, reinterpret_cast<UINT_PTR>(this),
                             reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_window = window;
    FrameBatch::Instance().Register(this);
    return true;
}

void VideoSurface::Detach() {
    // Leaving the batch comes before the context and the window are given up, so the batch has no
    // entry for a surface that is half taken down.
    FrameBatch::Instance().Unregister(this);
    if (m_window && ::IsWindow(m_window)) {
        m_dc.Reset();
        ::RemoveWindowSubclass(m_window, &VideoSurface::Proc, reinterpret_cast<UINT_PTR>(this));
    }
    m_dc.Release();
    m_window = nullptr;
}

void VideoSurface::SetDisplayMode(const DisplayMode& mode) {
    // The comparison and the assignment share one hold of the lock, and the repaint is asked for
    // after it is released. Setting an equal mode causes no repaint.
    bool changed;
    {
        platform::MutexLock hold(m_modeLock);
        changed = !(m_mode == mode);
        m_mode = mode;
    }
    if (changed && m_window)
        ::InvalidateRect(m_window, nullptr, FALSE);   // the bars change with the picture
}

DisplayMode VideoSurface::GetDisplayMode() const {
    platform::MutexLock hold(m_modeLock);
    return m_mode;
}

void VideoSurface::RequestPaint() {
    HWND window = m_window;
    // The window is tested first so that a surface without a pane does not set the flag, which
    // nothing would then clear. Once set, further pictures are merged into the waiting request,
    // and the paint takes whichever is newest by then.
    if (!window || !m_frames->MarkPaintPending())
        return;
    if (FrameBatch::Instance().Add(this))
        return;
    // A frame message left in the queue after Detach reaches the pane's own procedure, which
    // does not know it and ignores it; the message carries no pointer.
    if (!::PostMessageW(window, FrameMessage(), 0, 0))
        m_frames->ClearPaintPending();
}

void VideoSurface::PaintNewest() {
    // Cleared before drawing and before the early returns: a picture finished during the paint can
    // ask again, and a hidden pane does not leave the flag set, which would block every later
    // request.
    m_frames->ClearPaintPending();
    HWND window = m_window;
    // The root window is tested as well because a child of a minimised window still counts as
    // visible.
    if (!window || !::IsWindowVisible(window) || ::IsIconic(::GetAncestor(window, GA_ROOT)))
        return;
    // One device context for the whole play: getting one for every picture costs more than
    // drawing a small picture (the display driver re-reads its defaults).
    if (!m_dc)
        m_dc = platform::WindowDC(window);
    if (m_dc)
        Paint(m_dc.Get());
}

LRESULT CALLBACK VideoSurface::Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<VideoSurface*>(ref);
    if (msg == FrameMessage()) {
        self->PaintNewest();
        return 0;
    }
    if (msg == WM_NCDESTROY) {   // the pane goes before the player lets go of it
        // The same steps as Detach, done while the handle is still valid. With m_window null, a
        // later Detach skips the window calls. The message is still passed on so the rest of the
        // chain can clean up.
        FrameBatch::Instance().Unregister(self);
        self->m_dc.Reset();
        ::RemoveWindowSubclass(window, &VideoSurface::Proc, reinterpret_cast<UINT_PTR>(self));
        self->m_window = nullptr;
        return ::DefSubclassProc(window, msg, wp, lp);
    }
    if (msg == WM_PAINT && self->m_frames->FrameCount() > 0) {   // before a picture the pane paints itself
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(window, &ps);
        if (dc)
            self->Paint(dc);
        ::EndPaint(window, &ps);
        return 0;
    }
    // OnMouse answers false for the messages it does not use, such as the right button and the
    // wheel, so these still reach the pane while marking is on.
    if (self->m_marking && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && self->OnMouse(msg, lp))
        return 0;
    // WM_CAPTURECHANGED lies outside the mouse message range and needs its own test. The result is
    // ignored because the pane should see the message too.
    if (msg == WM_CAPTURECHANGED && self->m_dragging)
        self->OnMouse(msg, lp);
    if (msg == WM_ERASEBKGND && self->m_frames->FrameCount() > 0)
        return 1;   // the picture covers the pane; erasing first would flicker
    return ::DefSubclassProc(window, msg, wp, lp);
}

DisplayRect VideoSurface::PictureRect(int* width, int* height) const {
    RECT client;
    ::GetClientRect(m_window, &client);
    // The shape comes from the picture's visible size: the buffer may have been decoded at
    // the pane's size and may hold padding lines.
    int shownWidth = m_frames->ShownWidth(), shownHeight = m_frames->ShownHeight();
    if (shownWidth <= 0 || shownHeight <= 0) {
        shownWidth = m_frames->SourceWidth();
        shownHeight = m_frames->SourceHeight();
    }
    // A quarter turn swaps the sides: 1920x1080 turned by 90 is measured as 1080x1920. Marks are
    // therefore in the coordinates of the turned picture.
    int rotation = m_frames->Rotation();
    if (rotation == 90 || rotation == 270)
        std::swap(shownWidth, shownHeight);
    *width = shownWidth;
    *height = shownHeight;
    return DestinationRect(shownWidth, shownHeight, client.right, client.bottom, GetDisplayMode());
}

bool VideoSurface::Paint(HDC dc) {
    RECT client;
    ::GetClientRect(m_window, &client);
    int rotation = m_frames->Rotation();
    int shownWidth = 0, shownHeight = 0;
    DisplayRect placed = PictureRect(&shownWidth, &shownHeight);
    // The callback runs under the picture lock, so the pixels hold still while they are drawn.
    // DrawMarks and GetDisplayMode take m_modeLock inside it; code holding m_modeLock must
    // therefore not call WithNewest, or the two locks could deadlock.
    return m_frames->WithNewest([&](const uint8_t* bits, int width, int height) {
        if (rotation != 0) {
            RotatePixels(bits, width, height, rotation, &m_turned);
            bits = m_turned.bits.data();
            width = m_turned.width;
            height = m_turned.height;
        }
        DisplayRect to = shownWidth > 0 && shownHeight > 0
                             ? placed
                             : DestinationRect(width, height, client.right, client.bottom, GetDisplayMode());
        // Decoded at the rectangle's width made even (DecodeSize): drawn as it is, the line left
        // over (a row once turned) filled with the bars.
        if (to.Width() == width + 1 && to.Height() == height)
            --to.right;
        else if (to.Height() == height + 1 && to.Width() == width)
            --to.bottom;
        HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        // Top, bottom, left and right, clamped to the pane. A picture at 0,75 to 800,525 in an
        // 800x600 pane gives bars 75 high above and below, and empty side bars that the loop
        // skips. A picture larger than the pane gives none.
        const RECT bars[] = {
            {0, 0, client.right, std::max(0, to.top)},
            {0, std::min<LONG>(client.bottom, to.bottom), client.right, client.bottom},
            {0, std::max(0, to.top), std::max(0, to.left), std::min<LONG>(client.bottom, to.bottom)},
            {std::min<LONG>(client.right, to.right), std::max(0, to.top), client.right,
             std::min<LONG>(client.bottom, to.bottom)},
        };
        for (const RECT& bar : bars)
            if (bar.right > bar.left && bar.bottom > bar.top)
                ::FillRect(dc, &bar, black);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        auto draw = [&](int x, int y, int w, int h, const uint8_t* pixels) {
            info.bmiHeader.biWidth = w;
            info.bmiHeader.biHeight = -h;   // top-down rows, as LibVLC writes them
            ::SetDIBitsToDevice(dc, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), pixels, &info, DIB_RGB_COLORS);
        };
        if (to.Width() == width && to.Height() == height) {
            draw(to.left, to.top, width, height, bits);
        } else {
            // Wine's StretchDIBits takes a block of the rectangle's size from the C heap for
            // every picture (fresh pages from the system above glibc's mapping threshold): the
            // part inside the pane is fitted here, into a buffer kept from one picture to the next.
            const int left = std::max(0, to.left), top = std::max(0, to.top);
            const int right = std::min<int>(client.right, to.right), bottom = std::min<int>(client.bottom, to.bottom);
            if (right > left && bottom > top) {
                // Only the visible part is scaled. With the rectangle running from -100 to 900
                // across a pane 800 wide, the result would be 1000 wide, and the 800 columns from
                // column 100 are kept.
                ScalePixels(bits, width, height, to.Width(), to.Height(), left - to.left, top - to.top, right - left,
                            bottom - top, &m_fitted);
                draw(left, top, m_fitted.width, m_fitted.height, m_fitted.bits.data());
            }
        }
        DrawMarks(dc, to, shownWidth > 0 ? shownWidth : width, shownHeight > 0 ? shownHeight : height);
        ++m_painted;
    });
}

void VideoSurface::SetMarking(bool on, MarkDone done) {
    m_marking = on;
    m_markDone = on ? std::move(done) : MarkDone();
    // Switching off in mid-drag drops the outline without calling done. The flag is cleared before
    // the capture is released, since the release sends WM_CAPTURECHANGED straight back into Proc.
    if (!on && m_dragging) {
        m_dragging = false;
        if (::GetCapture() == m_window)
            ::ReleaseCapture();
    }
    if (m_window)
        ::InvalidateRect(m_window, nullptr, FALSE);
}

void VideoSurface::SetMark(const RECT* pictureRect) {
    {
        platform::MutexLock hold(m_modeLock);
        // Null becomes the empty rectangle, which HasMark and DrawMarks both read as no mark.
        m_mark = pictureRect ? *pictureRect : RECT{};
    }
    if (HWND window = m_window)
        ::InvalidateRect(window, nullptr, FALSE);
}

bool VideoSurface::HasMark() const {
    platform::MutexLock hold(m_modeLock);
    return m_mark.right > m_mark.left && m_mark.bottom > m_mark.top;
}

namespace {

constexpr COLORREF kMarkColour = RGB(255, 0, 0);
constexpr int kMarkPen = 2;

void Outline(HDC dc, const RECT& r) {
    HBRUSH red = ::CreateSolidBrush(kMarkColour);
    const RECT sides[] = {{r.left, r.top, r.right, r.top + kMarkPen},
                          {r.left, r.bottom - kMarkPen, r.right, r.bottom},
                          {r.left, r.top, r.left + kMarkPen, r.bottom},
                          {r.right - kMarkPen, r.top, r.right, r.bottom}};
    for (const RECT& side : sides)
        ::FillRect(dc, &side, red);
    ::DeleteObject(red);
}

}  // namespace

void VideoSurface::DrawMarks(HDC dc, const DisplayRect& to, int width, int height) {
    RECT mark;
    {
        platform::MutexLock hold(m_modeLock);
        mark = m_mark;
    }
    // Scales from picture to pane: a left edge of 960 in a picture 1920 wide, drawn 800 wide,
    // lands 400 right of the rectangle's edge. MulDiv keeps the product in 64 bits and rounds.
    if (mark.right > mark.left && mark.bottom > mark.top && width > 0 && height > 0)
        Outline(dc, {to.left + MulDiv(mark.left, to.Width(), width), to.top + MulDiv(mark.top, to.Height(), height),
                     to.left + MulDiv(mark.right, to.Width(), width),
                     to.top + MulDiv(mark.bottom, to.Height(), height)});
    // The drag is already in pane pixels. FillRect leaves out the right and bottom edges, so one
    // is added to take in the pixel under the pointer.
    if (m_dragging)
        Outline(dc, {std::min(m_dragFrom.x, m_dragTo.x), std::min(m_dragFrom.y, m_dragTo.y),
                     std::max(m_dragFrom.x, m_dragTo.x) + 1, std::max(m_dragFrom.y, m_dragTo.y) + 1});
}

// The marking drag. True when the message was taken.
bool VideoSurface::OnMouse(UINT msg, LPARAM lp) {
    // The casts to short keep the sign: under capture the pointer can be left of or above the
    // pane, and -5 would otherwise read as 65531.
    POINT at = {short(LOWORD(lp)), short(HIWORD(lp))};
    switch (msg) {
    case WM_LBUTTONDOWN:
        ::SetCapture(m_window);
        m_dragging = true;
        m_dragFrom = m_dragTo = at;
        return true;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            m_dragTo = at;
            ::InvalidateRect(m_window, nullptr, FALSE);
        }
        return true;
    case WM_LBUTTONUP: {
        if (!m_dragging)
            return true;
        m_dragging = false;
        m_dragTo = at;
        if (::GetCapture() == m_window)
            ::ReleaseCapture();
        ::InvalidateRect(m_window, nullptr, FALSE);
        int width = 0, height = 0;
        DisplayRect to = PictureRect(&width, &height);
        // Without a known picture size or with an empty rectangle there is nothing to measure in,
        // and the divisions below would have a zero divisor.
        if (width <= 0 || height <= 0 || to.Width() <= 0 || to.Height() <= 0)
            return true;
        // Pane points to picture pixels, kept inside the picture.
        auto x = [&](LONG v) { return std::clamp(MulDiv(v - to.left, width, to.Width()), 0, width); };
        auto y = [&](LONG v) { return std::clamp(MulDiv(v - to.top, height, to.Height()), 0, height); };
        Marked marked;
        marked.width = width;
        marked.height = height;
        // Sorting the ends lets the drag run in any direction. The upper clamp is the full width
        // or height, because right and bottom are exclusive.
        marked.rect = {std::min(x(m_dragFrom.x), x(m_dragTo.x)), std::min(y(m_dragFrom.y), y(m_dragTo.y)),
                       std::max(x(m_dragFrom.x), x(m_dragTo.x)), std::max(y(m_dragFrom.y), y(m_dragTo.y))};
        // A click without a drag outlines nothing.
        if (marked.rect.right > marked.rect.left && marked.rect.bottom > marked.rect.top && m_markDone)
            m_markDone(marked);
        return true;
    }
    // Taken so that the pane does not act on a double click while marking; no drag starts, and the
    // release that follows is swallowed above.
    case WM_LBUTTONDBLCLK:
        return true;
    // Another window took the capture, so the drag ends without a result.
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

}  // namespace media
