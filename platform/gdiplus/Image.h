#pragma once
// CImage: an image file (PNG, BMP, JPEG, GIF) held as a 32-bit premultiplied DIB section,
// drawn with its alpha. Owns its bitmap.
#include <windows.h>

class CImage {
public:
    CImage() = default;
    ~CImage() { Destroy(); }
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // S_OK, or E_FAIL when the file cannot be read or decoded (the image stays empty).
    HRESULT Load(LPCWSTR path);
    void Destroy();
    bool IsNull() const { return m_bitmap == nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    operator HBITMAP() const { return m_bitmap; }
    BOOL Draw(HDC dc, int x, int y, int width, int height) const;
    BOOL Draw(HDC dc, const RECT& r) const { return Draw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top); }
    BOOL Draw(HDC dc, int x, int y) const { return Draw(dc, x, y, m_width, m_height); }

private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};
