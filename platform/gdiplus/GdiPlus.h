#pragma once
// The GDI+ classes the widgets draw with (Image, Bitmap, Graphics, brushes), written over
// the flat API that Wine's gdiplus.dll exports: Wine ships only the flat functions and the
// plain types. Each object owns its GDI+ handle; GetLastStatus reports the last failure.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace Gdiplus {

class Image {
public:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // Reads the whole image from a stream (the stream must stay readable while it lives).
    static Image* FromStream(IStream* stream);
    static Image* FromFile(const WCHAR* path);
    Status GetLastStatus() const { return m_lastStatus; }
    UINT GetWidth();
    UINT GetHeight();
    // Writes the image with the encoder `encoder` (one of GetImageEncoders' class ids).
    Status Save(const WCHAR* path, const CLSID* encoder, const EncoderParameters* params = nullptr);
    GpImage* Native() const { return m_image; }

protected:
    Image() = default;
    GpImage* m_image = nullptr;
    Status m_lastStatus = Ok;
};

class Bitmap : public Image {
public:
    Bitmap(IStream* stream, BOOL useIcm = FALSE);
    Bitmap(const WCHAR* path, BOOL useIcm = FALSE);
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    static Bitmap* FromStream(IStream* stream) { return new Bitmap(stream); }
    static Bitmap* FromFile(const WCHAR* path) { return new Bitmap(path); }
    // A new GDI bitmap (the caller owns it) with transparent pixels over `background`.
    Status GetHBITMAP(ARGB background, HBITMAP* out);
    Status GetPixel(INT x, INT y, ARGB* colour);
    GpBitmap* NativeBitmap() const { return reinterpret_cast<GpBitmap*>(m_image); }
};

class Brush {
public:
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    virtual ~Brush();
    GpBrush* Native() const { return m_brush; }
    Status GetLastStatus() const { return m_lastStatus; }
protected:
    Brush() = default;
    GpBrush* m_brush = nullptr;
    Status m_lastStatus = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(ARGB colour);
};

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const Point& from, const Point& to, ARGB colour1, ARGB colour2);
    Status SetGammaCorrection(BOOL on);
};

class Graphics {
public:
    explicit Graphics(HDC dc);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    Status GetLastStatus() const { return m_lastStatus; }
    Status SetSmoothingMode(SmoothingMode mode);
    Status SetInterpolationMode(InterpolationMode mode);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, INT x, INT y);
    Status FillRectangle(Brush* brush, INT x, INT y, INT width, INT height);

private:
    GpGraphics* m_graphics = nullptr;
    Status m_lastStatus = Ok;
};

// The encoders GDI+ offers, as the flat API lists them.
Status GetImageEncodersSize(UINT* count, UINT* sizeBytes);
Status GetImageEncoders(UINT count, UINT sizeBytes, ImageCodecInfo* encoders);

// Starts GDI+ for as long as it lives (one per user of GDI+; start-ups nest).
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool Ok() const { return m_token != 0; }
private:
    ULONG_PTR m_token = 0;
};

inline ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return ((ARGB)a << 24) | ((ARGB)r << 16) | ((ARGB)g << 8) | b;
}
// An opaque ARGB from a GDI COLORREF (0x00BBGGRR).
inline ARGB ArgbFromColorRef(COLORREF c) { return MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace Gdiplus
