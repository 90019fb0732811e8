/*
 * Turns image bytes into OLE pictures, composes them on an off-screen bitmap and stretches that
 * bitmap onto the window in OnPaint. Both Load forms end in the one that takes memory: it drops
 * the former picture, fills m_picture or m_frames and has PrepareDC build the bitmap. Draw comes
 * after a successful Load and either renders the still picture once or starts the frame cycle, in
 * which ShowFrame arms a timer and OnTimer disposes of the old frame before showing the next. Load
 * also empties the paint rectangle, so SetPaintRect has to follow it before anything appears.
 */
#include "widgets/PictureEx.h"

#include "widgets/GifParser.h"
#include "platform/Handles.h"

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// An IPicture from bytes; the stream owns a copy of them.
IPicture* PictureFromBytes(const void* bytes, size_t size) {
    // CreateStreamOnHGlobal needs a movable block, and the private copy lets the caller free its
    // own bytes straight after the call.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    void* p = ::GlobalLock(copy);
    memcpy(p, bytes, size);
    ::GlobalUnlock(copy);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release. Only when this call
    // fails is the block still ours to free.
    if (::CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
        ::GlobalFree(copy);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (::OleLoadPicture(stream, (LONG)size, FALSE, IID_IPicture, (void**)&picture) != S_OK) picture = nullptr;
    // Drops our own reference; the caller receives one reference to the picture and has to release
    // it.
    stream->Release();
    return picture;
}

}  // namespace

CPictureEx::CPictureEx() = default;

CPictureEx::~CPictureEx() { Unload(); }

void CPictureEx::SetPaintRect(const RECT& r) {
    m_paintRect = r;
    if (m_hWnd) Invalidate(FALSE);
}

// A file that cannot be opened, measured or fully read leaves the present picture in place,
// because Unload runs only in the other Load.
BOOL CPictureEx::Load(LPCWSTR path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    ULONGLONG length = file.GetLength();
    // The limit of 64 MB (67,108,864 bytes) also keeps the later casts of the 64-bit length to
    // UINT and DWORD from cutting it.
    if (length == 0 || length > 64u * 1024 * 1024) return FALSE;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)length);
    if (!memory) return FALSE;
    void* bytes = ::GlobalLock(memory);
    UINT read = file.Read(bytes, (UINT)length);
    ::GlobalUnlock(memory);
    // A short read counts as failure. The block can be freed right after the call because the
    // pictures are built from copies of its bytes.
    BOOL ok = read == length && Load(memory, (DWORD)length);
    ::GlobalFree(memory);
    return ok;
}

// The caller keeps ownership of memory. Unload comes first, so a failure further down leaves the
// control without its former picture.
BOOL CPictureEx::Load(HGLOBAL memory, DWORD size) {
    Unload();
    auto* bytes = static_cast<const uint8_t*>(::GlobalLock(memory));
    if (!bytes) return FALSE;
    GifInfo info;
    if (ReadGifInfo(bytes, size, &info)) {
        m_isGif = true;
        if (info.graphicBlocks == 0) {
            ::GlobalUnlock(memory);
            return FALSE;
        }
        if (info.hasBackground)
            m_backgroundColor = RGB(info.backgroundRgb[0], info.backgroundRgb[1], info.backgroundRgb[2]);
        // Several graphic blocks make an animation and go to m_frames; a single one is loaded
        // whole into m_picture, which is how Draw tells them apart.
        if (info.graphicBlocks > 1) {
            for (GifFrameData& f : ExtractGifFrames(bytes, size)) {
                GifFrame frame;
                frame.picture = PictureFromBytes(f.gif.data(), f.gif.size());
                // A frame that OLE cannot load is left out and the others still play; Load fails
                // here only when no frame is left.
                if (!frame.picture) continue;
                frame.left = f.left;
                frame.top = f.top;
                frame.width = f.width;
                frame.height = f.height;
                frame.delay = f.delay;
                frame.disposal = f.disposal;
                m_frames.push_back(frame);
            }
            ::GlobalUnlock(memory);
            if (m_frames.empty()) return FALSE;
            return PrepareDC(info.width, info.height);
        }
        m_picture = PictureFromBytes(bytes, size);
        ::GlobalUnlock(memory);
        return m_picture && PrepareDC(info.width, info.height);
    }
    m_picture = PictureFromBytes(bytes, size);
    ::GlobalUnlock(memory);
    if (!m_picture) return FALSE;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    m_picture->get_Width(&hmWidth);
    m_picture->get_Height(&hmHeight);
    int w, h;
    {
        platform::WindowDC dc(m_hWnd);
        // OLE measures in hundredths of a millimetre, 2540 to the inch: a width of 1270 at 96 dpi
        // gives 1270 * 96 / 2540 = 48 pixels.
        w = MulDiv(hmWidth, ::GetDeviceCaps(dc.Get(), LOGPIXELSX), 2540);
        h = MulDiv(hmHeight, ::GetDeviceCaps(dc.Get(), LOGPIXELSY), 2540);
    }
    return PrepareDC(w, h);
}

// Sizes the window to the picture and builds the bitmap that all drawing goes to. m_ready turns
// true only at the end, so Draw and OnPaint do nothing after a failure on a fresh load.
BOOL CPictureEx::PrepareDC(int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    m_width = width;
    m_height = height;
    if (m_hWnd) SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    // Takes the old bitmap out of its DC before either is replaced; GDI does not delete a bitmap
    // that is still selected.
    m_memSelect = platform::SelectGuard();
    {
        platform::WindowDC windowDC(m_hWnd);
        m_memDC.Reset(::CreateCompatibleDC(windowDC.Get()));
        m_memBitmap.Reset(::CreateCompatibleBitmap(windowDC.Get(), width, height));
    }
    if (!m_memDC || !m_memBitmap) return FALSE;
    m_memSelect = platform::SelectGuard(m_memDC.Get(), m_memBitmap.Get());
    // 0xFFFFFF doubles as the mark for "no background colour", so a GIF whose own background is
    // white also gets the button face colour.
    if (!m_isGif || m_backgroundColor == 0xFFFFFF) m_backgroundColor = ::GetSysColor(COLOR_BTNFACE);
    RECT all = {0, 0, width, height};
    ::FillRect(m_memDC.Get(), &all, ::GetSysColorBrush(COLOR_WINDOW));
    m_ready = true;
    return TRUE;
}

bool CPictureEx::RenderPicture(IPicture* picture, int x, int y, int w, int h) {
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    // OLE pictures have their origin at the bottom left, so the source starts at hmHeight and runs
    // by -hmHeight to come out upright.
    return picture->Render(m_memDC.Get(), x, y, w, h, 0, hmHeight, hmWidth, -hmHeight, nullptr) == S_OK;
}

BOOL CPictureEx::Draw() {
    if (!m_ready) return FALSE;
    if (m_frames.size() > 1) {
        // Kills a timer left from an earlier run, so that calling Draw again restarts at frame 0
        // with one timer.
        Stop();
        m_running = true;
        m_currentFrame = 0;
        ShowFrame(0);
        return FALSE;
    }
    if (!m_picture || !RenderPicture(m_picture, 0, 0, m_width, m_height)) return FALSE;
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

// Has to run before the frame is rendered, since it copies what lies under the frame for
// DisposeFrame to put back.
void CPictureEx::SaveArea(const GifFrame& f) {
    m_savedSelect = platform::SelectGuard();
    m_savedDC.Reset(::CreateCompatibleDC(m_memDC.Get()));
    m_savedBitmap.Reset(::CreateCompatibleBitmap(m_memDC.Get(), f.width, f.height));
    m_savedSelect = platform::SelectGuard(m_savedDC.Get(), m_savedBitmap.Get());
    ::BitBlt(m_savedDC.Get(), 0, 0, f.width, f.height, m_memDC.Get(), f.left, f.top, SRCCOPY);
    m_savedRect = {f.left, f.top, f.left + f.width, f.top + f.height};
}

void CPictureEx::ShowFrame(size_t index) {
    const GifFrame& f = m_frames[index];
    if (f.disposal == 3) SaveArea(f);
    if (RenderPicture(f.picture, f.left, f.top, f.width, f.height) && m_hWnd) Invalidate(FALSE);
    // Without a window no timer is set and the animation stays on the frame just rendered.
    if (m_hWnd) SetTimer(kTimerAnimate, GifFrameDelayMs(f.delay));
}

// Method 2 fills the frame's area with the background colour and method 3 restores the saved
// pixels; with other values the frame stays and the next one is drawn over it.
void CPictureEx::DisposeFrame(size_t index) {
    const GifFrame& f = m_frames[index];
    if (f.disposal == 2) {
        RECT r = {f.left, f.top, f.left + f.width, f.top + f.height};
        FillWithBackground(r);
    } else if (f.disposal == 3 && m_savedDC) {
        ::BitBlt(m_memDC.Get(), m_savedRect.left, m_savedRect.top, m_savedRect.right - m_savedRect.left,
                 m_savedRect.bottom - m_savedRect.top, m_savedDC.Get(), 0, 0, SRCCOPY);
    }
}

void CPictureEx::OnTimer(UINT_PTR id) {
    if (id != kTimerAnimate) {
        CStatic::OnTimer(id);
        return;
    }
    // The Windows timer would repeat at the same interval, while frames differ in delay. It is
    // stopped here and ShowFrame sets it anew for the next frame.
    KillTimer(kTimerAnimate);
    if (!m_running || m_frames.empty()) return;
    DisposeFrame((size_t)m_currentFrame);
    size_t next = (size_t)m_currentFrame + 1;
    if (next >= m_frames.size()) {
        next = 0;
        RECT all = {0, 0, m_width, m_height};
        // Each round starts on a bare background, so nothing of the last frames shows through
        // frame 0.
        FillWithBackground(all);
    }
    m_currentFrame = (int)next;
    ShowFrame(next);
}

void CPictureEx::Stop() {
    m_running = false;
    if (m_hWnd) KillTimer(kTimerAnimate);
}

void CPictureEx::Unload() {
    Stop();
    if (m_picture) m_picture->Release();
    m_picture = nullptr;
    for (GifFrame& f : m_frames)
        if (f.picture) f.picture->Release();
    m_frames.clear();
    // The guards let go of the bitmaps first, then the DCs and the bitmaps are freed.
    m_memSelect = platform::SelectGuard();
    m_memDC.Reset();
    m_memBitmap.Reset();
    m_savedSelect = platform::SelectGuard();
    m_savedDC.Reset();
    m_savedBitmap.Reset();
    m_paintRect = {};
    m_savedRect = {};
    m_width = m_height = 0;
    m_currentFrame = 0;
    m_isGif = false;
    m_ready = false;
    m_backgroundColor = 0xFFFFFF;
}

void CPictureEx::FillWithBackground(const RECT& r) {
    platform::OwnedGdi<HBRUSH> brush(::CreateSolidBrush(m_backgroundColor));
    ::FillRect(m_memDC.Get(), &r, brush.Get());
}

void CPictureEx::FillBackground() {
    if (!m_ready) return;
    m_backgroundColor = RGB(1, 0, 0);
    RECT all = {0, 0, m_width, m_height};
    FillWithBackground(all);
}

void CPictureEx::OnPaint() {
    // Built before the early return, because it validates the window; otherwise Windows would keep
    // sending WM_PAINT.
    CPaintDC dc(this);
    int w = m_paintRect.right - m_paintRect.left;
    int h = m_paintRect.bottom - m_paintRect.top;
    if (!m_ready || w <= 0) return;
    ::SetStretchBltMode(dc.m_hDC, HALFTONE);
    ::StretchBlt(dc.m_hDC, 0, 0, w, h, m_memDC.Get(), 0, 0, m_width, m_height, SRCCOPY);
}

void CPictureEx::OnDestroy() {
    // The timer has to be killed while the window handle still exists.
    Stop();
    CStatic::OnDestroy();
}
