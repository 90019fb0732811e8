/*
 * Decodes an image file through the GDI+ flat API into a top-down 32-bit DIB section and
 * alpha-blends that bitmap onto a device context. Load builds the new bitmap completely before it
 * replaces the old one, so a failed load leaves the previous image and size in use. Draw does
 * nothing until a load has succeeded.
 */
#include "widgets/SkinPng.h"

#include <gdiplus.h>

namespace {

// GDI+ stays up from the first image to the end of the program.
bool StartGdiPlus() {
    static ULONG_PTR token = 0;
    // The initializer runs once, so a failed start is remembered too and later loads fail without
    // trying again.
    static bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

}  // namespace

SkinPng::~SkinPng() {
    if (m_bitmap) ::DeleteObject(m_bitmap);
}

bool SkinPng::Load(LPCWSTR path) {
    if (!StartGdiPlus()) return false;
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path, &image) != Gdiplus::Ok || !image) return false;
    UINT w = 0, h = 0;
    Gdiplus::DllExports::GdipGetImageWidth(image, &w);
    Gdiplus::DllExports::GdipGetImageHeight(image, &h);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = static_cast<LONG>(w);
    // A negative height puts the top row first in memory, matching the positive stride given to
    // GDI+ below.
    bi.bmiHeader.biHeight = -static_cast<LONG>(h);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = w && h ? ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    bool ok = false;
    if (bitmap) {
        // Premultiplied pixels straight from the decoder, ready for AlphaBlend.
        Gdiplus::BitmapData data{};
        data.Width = w;
        data.Height = h;
        data.Stride = static_cast<INT>(w * 4);
        data.PixelFormat = PixelFormat32bppPARGB;
        // With ImageLockModeUserInputBuf, GDI+ writes into this buffer, the DIB's own memory, so
        // no copy follows.
        data.Scan0 = bits;
        Gdiplus::GpRect rect{0, 0, static_cast<INT>(w), static_cast<INT>(h)};
        ok = Gdiplus::DllExports::GdipBitmapLockBits(image, &rect,
                                                     Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                                     PixelFormat32bppPARGB, &data) == Gdiplus::Ok;
        if (ok) Gdiplus::DllExports::GdipBitmapUnlockBits(image, &data);
    }
    Gdiplus::DllExports::GdipDisposeImage(image);
    if (!ok) {
        if (bitmap) ::DeleteObject(bitmap);
        return false;
    }
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    m_size = SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
    return true;
}

void SkinPng::Draw(HDC dc, const RECT& rect) const {
    if (!m_bitmap || rect.right <= rect.left || rect.bottom <= rect.top) return;
    HDC mem = ::CreateCompatibleDC(dc);
    if (!mem) return;
    HGDIOBJ old = ::SelectObject(mem, m_bitmap);
    // AC_SRC_ALPHA takes each pixel's own alpha and expects premultiplied colours; the constant
    // 255 adds no further fading.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, mem, 0, 0, m_size.cx,
                    m_size.cy, blend);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}
