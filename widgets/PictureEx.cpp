#include "widgets/PictureEx.h"

#include "widgets/GifParser.h"

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// An IPicture from bytes; the stream owns a copy of them.
IPicture* PictureFromBytes(const void* bytes, size_t size) {
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    void* p = ::GlobalLock(copy);
    memcpy(p, bytes, size);
    ::GlobalUnlock(copy);
    IStream* stream = nullptr;
    if (::CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
        ::GlobalFree(copy);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (::OleLoadPicture(stream, (LONG)size, FALSE, IID_IPicture, (void**)&picture) != S_OK) picture = nullptr;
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

BOOL CPictureEx::Load(LPCWSTR path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    ULONGLONG length = file.GetLength();
    if (length == 0 || length > 64u * 1024 * 1024) return FALSE;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)length);
    if (!memory) return FALSE;
    void* bytes = ::GlobalLock(memory);
    UINT read = file.Read(bytes, (UINT)length);
    ::GlobalUnlock(memory);
    BOOL ok = read == length && Load(memory, (DWORD)length);
    ::GlobalFree(memory);
    return ok;
}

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
        if (info.graphicBlocks > 1) {
            for (GifFrameData& f : ExtractGifFrames(bytes, size)) {
                GifFrame frame;
                frame.picture = PictureFromBytes(f.gif.data(), f.gif.size());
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
    HDC dc = ::GetDC(m_hWnd);
    int w = MulDiv(hmWidth, ::GetDeviceCaps(dc, LOGPIXELSX), 2540);
    int h = MulDiv(hmHeight, ::GetDeviceCaps(dc, LOGPIXELSY), 2540);
    ::ReleaseDC(m_hWnd, dc);
    return PrepareDC(w, h);
}

BOOL CPictureEx::PrepareDC(int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    m_width = width;
    m_height = height;
    if (m_hWnd) SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    HDC windowDC = ::GetDC(m_hWnd);
    m_memDC = ::CreateCompatibleDC(windowDC);
    m_memBitmap = ::CreateCompatibleBitmap(windowDC, width, height);
    ::ReleaseDC(m_hWnd, windowDC);
    if (!m_memDC || !m_memBitmap) return FALSE;
    m_memOld = ::SelectObject(m_memDC, m_memBitmap);
    if (!m_isGif || m_backgroundColor == 0xFFFFFF) m_backgroundColor = ::GetSysColor(COLOR_BTNFACE);
    RECT all = {0, 0, width, height};
    ::FillRect(m_memDC, &all, ::GetSysColorBrush(COLOR_WINDOW));
    m_ready = true;
    return TRUE;
}

bool CPictureEx::RenderPicture(IPicture* picture, int x, int y, int w, int h) {
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture->get_Width(&hmWidth);
    picture->get_Height(&hmHeight);
    return picture->Render(m_memDC, x, y, w, h, 0, hmHeight, hmWidth, -hmHeight, nullptr) == S_OK;
}

BOOL CPictureEx::Draw() {
    if (!m_ready) return FALSE;
    if (m_frames.size() > 1) {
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

void CPictureEx::SaveArea(const GifFrame& f) {
    if (m_savedDC) {
        ::SelectObject(m_savedDC, m_savedOld);
        ::DeleteObject(m_savedBitmap);
        ::DeleteDC(m_savedDC);
    }
    m_savedDC = ::CreateCompatibleDC(m_memDC);
    m_savedBitmap = ::CreateCompatibleBitmap(m_memDC, f.width, f.height);
    m_savedOld = ::SelectObject(m_savedDC, m_savedBitmap);
    ::BitBlt(m_savedDC, 0, 0, f.width, f.height, m_memDC, f.left, f.top, SRCCOPY);
    m_savedRect = {f.left, f.top, f.left + f.width, f.top + f.height};
}

void CPictureEx::ShowFrame(size_t index) {
    const GifFrame& f = m_frames[index];
    if (f.disposal == 3) SaveArea(f);
    if (RenderPicture(f.picture, f.left, f.top, f.width, f.height) && m_hWnd) Invalidate(FALSE);
    if (m_hWnd) SetTimer(kTimerAnimate, GifFrameDelayMs(f.delay));
}

void CPictureEx::DisposeFrame(size_t index) {
    const GifFrame& f = m_frames[index];
    if (f.disposal == 2) {
        HBRUSH brush = ::CreateSolidBrush(m_backgroundColor);
        RECT r = {f.left, f.top, f.left + f.width, f.top + f.height};
        ::FillRect(m_memDC, &r, brush);
        ::DeleteObject(brush);
    } else if (f.disposal == 3 && m_savedDC) {
        ::BitBlt(m_memDC, m_savedRect.left, m_savedRect.top, m_savedRect.right - m_savedRect.left,
                 m_savedRect.bottom - m_savedRect.top, m_savedDC, 0, 0, SRCCOPY);
    }
}

void CPictureEx::OnTimer(UINT_PTR id) {
    if (id != kTimerAnimate) {
        CStatic::OnTimer(id);
        return;
    }
    KillTimer(kTimerAnimate);
    if (!m_running || m_frames.empty()) return;
    DisposeFrame((size_t)m_currentFrame);
    size_t next = (size_t)m_currentFrame + 1;
    if (next >= m_frames.size()) {
        next = 0;
        HBRUSH brush = ::CreateSolidBrush(m_backgroundColor);
        RECT all = {0, 0, m_width, m_height};
        ::FillRect(m_memDC, &all, brush);
        ::DeleteObject(brush);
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
    if (m_memDC) {
        ::SelectObject(m_memDC, m_memOld);
        ::DeleteObject(m_memBitmap);
        ::DeleteDC(m_memDC);
    }
    if (m_savedDC) {
        ::SelectObject(m_savedDC, m_savedOld);
        ::DeleteObject(m_savedBitmap);
        ::DeleteDC(m_savedDC);
    }
    m_memDC = m_savedDC = nullptr;
    m_memBitmap = m_savedBitmap = nullptr;
    m_memOld = m_savedOld = nullptr;
    m_paintRect = {};
    m_savedRect = {};
    m_width = m_height = 0;
    m_currentFrame = 0;
    m_isGif = false;
    m_ready = false;
    m_backgroundColor = 0xFFFFFF;
}

void CPictureEx::FillBackground() {
    if (!m_ready) return;
    m_backgroundColor = RGB(1, 0, 0);
    HBRUSH brush = ::CreateSolidBrush(m_backgroundColor);
    RECT all = {0, 0, m_width, m_height};
    ::FillRect(m_memDC, &all, brush);
    ::DeleteObject(brush);
}

void CPictureEx::OnPaint() {
    CPaintDC dc(this);
    int w = m_paintRect.right - m_paintRect.left;
    int h = m_paintRect.bottom - m_paintRect.top;
    if (!m_ready || w <= 0) return;
    ::SetStretchBltMode(dc.m_hDC, HALFTONE);
    ::StretchBlt(dc.m_hDC, 0, 0, w, h, m_memDC, 0, 0, m_width, m_height, SRCCOPY);
}

void CPictureEx::OnDestroy() {
    Stop();
    CStatic::OnDestroy();
}
