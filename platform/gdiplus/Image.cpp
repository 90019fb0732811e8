/*
 * Loads an image file through GDI+ into a 32-bit DIB section and draws it with AlphaBlend. GDI+ is
 * needed only during Load, which copies the pixels out; Draw uses plain GDI.
 */
#include "platform/gdiplus/Image.h"

#include <cstring>
#include "platform/gdiplus/GdiPlus.h"

HRESULT CImage::Load(LPCWSTR path) {
    using namespace Gdiplus;
    // The old picture goes first, so a failed load leaves the object empty.
    Destroy();
    Bitmap source(path);
    if (source.GetLastStatus() != Ok) return E_FAIL;
    UINT w = source.GetWidth(), h = source.GetHeight();
    if (!w || !h) return E_FAIL;
    GpRect rect = {0, 0, (INT)w, (INT)h};
    BitmapData data = {};
    // AlphaBlend expects colours already multiplied by alpha, hence the PARGB format.
    if (DllExports::GdipBitmapLockBits(source.NativeBitmap(), &rect, ImageLockModeRead, PixelFormat32bppPARGB,
                                       &data) != Ok)
        return E_FAIL;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = (LONG)w;
    // A negative height makes the DIB top-down, matching the row order of the copy below.
    bi.bmiHeader.biHeight = -(LONG)h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib) {
        // Source rows are data.Stride bytes apart, while DIB rows are exactly w * 4, so each row
        // is copied separately.
        for (UINT y = 0; y < h; ++y)
            std::memcpy(static_cast<BYTE*>(bits) + y * w * 4, static_cast<BYTE*>(data.Scan0) + y * data.Stride, w * 4);
    }
    DllExports::GdipBitmapUnlockBits(source.NativeBitmap(), &data);
    if (!dib) return E_FAIL;
    m_bitmap = dib;
    m_width = (int)w;
    m_height = (int)h;
    return S_OK;
}

void CImage::Destroy() {
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_width = m_height = 0;
}

BOOL CImage::Draw(HDC dc, int x, int y, int width, int height) const {
    if (!m_bitmap) return FALSE;
    HDC mem = ::CreateCompatibleDC(dc);
    // GDI allows a bitmap in only one DC at a time, so it is deselected again before the DC is
    // deleted.
    HGDIOBJ old = ::SelectObject(mem, m_bitmap);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = ::AlphaBlend(dc, x, y, width, height, mem, 0, 0, m_width, m_height, blend);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return ok;
}
