#pragma once
// GDI+ images of the skin: an image file read whole into memory and opened as a GDI+ bitmap,
// the one-call loader every widget uses for PNG images, the GDI+ start-up holder with a
// gradient fill, and a colour-keyed blit.
#include "platform/Afx.h"
#include "platform/gdiplus/GdiPlus.h"

class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap() { delete m_pBitmap; }
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;
    operator Gdiplus::Bitmap*() const { return m_pBitmap; }

    Gdiplus::Bitmap* m_pBitmap = nullptr;   // owned
};

// Owns the memory block with the file's bytes for as long as the bitmap reads from it.
class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource() = default;
    ~CGdiPlusBitmapResource() override;
    // Reads `path` whole; false (and a line on the debugger output) when it cannot.
    bool Load(LPCWSTR path);

    UINT m_width = 0;
    UINT m_height = 0;
private:
    void Release();
    HGLOBAL m_buffer = nullptr;
};

// A new image loaded from `path`, or null when it cannot be loaded. The caller owns it.
CGdiPlusBitmapResource* LoadGdiPlusImage(LPCWSTR path);

// Holds GDI+ started for its lifetime (the skinned scroll bars keep one).
class CGDIPlus {
public:
    CGDIPlus() = default;
    // Fills (left, top, right, bottom) with a linear gradient, vertical or horizontal.
    static void GradientFill(HDC dc, COLORREF from, COLORREF to, int vertical, int unused, int left, int top,
                             int right, int bottom);
private:
    Gdiplus::GdiplusSession m_session;
};

// Copies the source rectangle to (x, y, width, height), leaving pixels of colour
// `transparent` out; `mask` is a monochrome memory DC the caller provides.
void DrawTransparent(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                     HDC mask, COLORREF transparent);
