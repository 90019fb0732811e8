/*
 * Loads image files into GDI+ bitmaps and offers two drawing helpers, a gradient fill and a blit
 * that leaves one colour out. Load reads the file into a global memory block, wraps the block in a
 * stream and opens the bitmap on it, so the block must live as long as the bitmap. Release ends
 * both and serves the destructor, each new Load and the later failures inside Load.
 */
#include "widgets/GdiPlusBitmap.h"

#include "platform/Handles.h"

CGdiPlusBitmapResource::~CGdiPlusBitmapResource() { Release(); }

void CGdiPlusBitmapResource::Release() {
    delete m_pBitmap;   // the bitmap reads from the buffer: it goes first
    // The base class destructor deletes m_pBitmap once more after this class's destructor has run,
    // so the pointer must be null by then.
    m_pBitmap = nullptr;
    if (m_buffer) {
        ::GlobalUnlock(m_buffer);
        ::GlobalFree(m_buffer);
        m_buffer = nullptr;
    }
}

bool CGdiPlusBitmapResource::Load(LPCWSTR path) {
    Release();
    platform::OwnedHandle owner(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    HANDLE file = owner.Get();
    if (!file) {
        ::OutputDebugStringW(L"Load (file): Error open file\n");
        return false;
    }
    DWORD size = ::GetFileSize(file, nullptr);
    // An empty file is refused here together with one whose size cannot be read.
    HGLOBAL buffer = size != INVALID_FILE_SIZE && size > 0 ? ::GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (!buffer) {
        ::OutputDebugStringW(L"Load (file): Error allocating memory\n");
        return false;
    }
    void* bytes = ::GlobalLock(buffer);
    if (!bytes) {
        ::OutputDebugStringW(L"Load (file): Error locking memory\n");
        ::GlobalFree(buffer);
        return false;
    }
    DWORD read = 0;
    BOOL ok = ::ReadFile(file, bytes, size, &read, nullptr) && read == size;
    owner.Reset();
    // From here on the object owns the locked block, so the failures below clean up through
    // Release and not with GlobalFree alone.
    m_buffer = buffer;
    IStream* stream = nullptr;
    // FALSE keeps the block ours: releasing the stream does not free it.
    if (!ok || ::CreateStreamOnHGlobal(buffer, FALSE, &stream) != S_OK) {
        Release();
        return false;
    }
    m_pBitmap = new Gdiplus::Bitmap(stream);
    stream->Release();
    if (m_pBitmap->GetLastStatus() != Gdiplus::Ok) {
        Release();
        return false;
    }
    m_width = m_pBitmap->GetWidth();
    m_height = m_pBitmap->GetHeight();
    return true;
}

CGdiPlusBitmapResource* LoadGdiPlusImage(LPCWSTR path) {
    auto* image = new CGdiPlusBitmapResource;
    if (image->Load(path)) return image;
    delete image;
    return nullptr;
}

void CGDIPlus::GradientFill(HDC dc, COLORREF from, COLORREF to, int vertical, int, int left, int top, int right,
                            int bottom) {
    using namespace Gdiplus;
    Graphics g(dc);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    // The gradient line starts one pixel before the rectangle. With top 10 and bottom 30 it runs
    // from y 9 to y 30, so the filled rows 10 to 29 lie strictly inside it and do not touch the
    // point where the brush starts to repeat.
    Point p1 = vertical ? Point(left, top - 1) : Point(left - 1, top);
    Point p2 = vertical ? Point(left, bottom) : Point(right, top);
    LinearGradientBrush brush(p1, p2, ArgbFromColorRef(from), ArgbFromColorRef(to));
    brush.SetGammaCorrection(TRUE);
    g.FillRectangle(&brush, left, top, right - left, bottom - top);
}

void DrawTransparent(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                     HDC mask, COLORREF transparent) {
    platform::OwnedMemoryDC colourDC(::CreateCompatibleDC(dest));
    HDC colour = colourDC.Get();
    // From the destination: full colour.
    platform::OwnedGdi<HBITMAP> bitmap(::CreateCompatibleBitmap(dest, width, height));
    platform::SelectGuard select(colour, bitmap.Get());
    // Scaling happens only here; the later blits work one to one at the destination size.
    if (sw == width && sh == height) ::BitBlt(colour, 0, 0, width, height, source, sx, sy, SRCCOPY);
    else ::StretchBlt(colour, 0, 0, width, height, source, sx, sy, sw, sh, SRCCOPY);
    ::SetBkColor(colour, transparent);
    ::BitBlt(mask, 0, 0, width, height, colour, 0, 0, SRCCOPY);   // transparent -> white, others black
    ::SetBkColor(colour, RGB(0, 0, 0));
    ::SetTextColor(colour, RGB(255, 255, 255));
    ::BitBlt(colour, 0, 0, width, height, mask, 0, 0, SRCAND);    // transparent pixels -> black
    // The mask is drawn with white for transparent pixels and black for the others, so the AND
    // keeps the destination under the former and blackens it under the latter. The OR then adds
    // the picture, whose transparent pixels are black and change nothing. The saved state gives
    // the caller's colours back.
    int saved = ::SaveDC(dest);
    ::SetBkColor(dest, RGB(255, 255, 255));
    ::SetTextColor(dest, RGB(0, 0, 0));
    ::BitBlt(dest, x, y, width, height, mask, 0, 0, SRCAND);
    ::BitBlt(dest, x, y, width, height, colour, 0, 0, SRCPAINT);
    ::RestoreDC(dest, saved);
}
