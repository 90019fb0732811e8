/*
 * Wraps GDI+ flat handles in C++ objects: a constructor creates the handle, methods pass it to the
 * flat functions, and the destructor frees it. A failed constructor does not throw but leaves its
 * status for GetLastStatus, and later calls on an object without a handle return InvalidParameter.
 * Later calls overwrite the stored status, so it has to be read before the next one. A
 * GdiplusSession must be running before the first object is made and must outlive the last.
 */
#include "platform/gdiplus/GdiPlus.h"

namespace Gdiplus {

using namespace DllExports;

// Also frees what the Bitmap constructors made, since they store their handle in m_image.
Image::~Image() {
    if (m_image) GdipDisposeImage(m_image);
}

// The result is a new Bitmap that the caller deletes. It is not null even when loading failed, so
// check GetLastStatus rather than the pointer.
Image* Image::FromStream(IStream* stream) { return Bitmap::FromStream(stream); }
Image* Image::FromFile(const WCHAR* path) { return Bitmap::FromFile(path); }

// Returns 0 when there is no image.
UINT Image::GetWidth() {
    UINT w = 0;
    m_lastStatus = m_image ? GdipGetImageWidth(m_image, &w) : InvalidParameter;
    return w;
}

UINT Image::GetHeight() {
    UINT h = 0;
    m_lastStatus = m_image ? GdipGetImageHeight(m_image, &h) : InvalidParameter;
    return h;
}

// The encoder decides the file format; the extension in path does not.
Status Image::Save(const WCHAR* path, const CLSID* encoder, const EncoderParameters* params) {
    m_lastStatus = m_image ? GdipSaveImageToFile(m_image, path, encoder, params) : InvalidParameter;
    return m_lastStatus;
}

Status GetImageEncodersSize(UINT* count, UINT* sizeBytes) { return GdipGetImageEncodersSize(count, sizeBytes); }

// Pass the two values from GetImageEncodersSize. The buffer needs sizeBytes bytes, not count times
// the structure size, because the strings the entries point to are stored in it too.
Status GetImageEncoders(UINT count, UINT sizeBytes, ImageCodecInfo* encoders) {
    return GdipGetImageEncoders(count, sizeBytes, encoders);
}

Bitmap::Bitmap(IStream* stream, BOOL useIcm) {
    GpBitmap* b = nullptr;
    m_lastStatus = useIcm ? GdipCreateBitmapFromStreamICM(stream, &b) : GdipCreateBitmapFromStream(stream, &b);
    m_image = reinterpret_cast<GpImage*>(b);
}

Bitmap::Bitmap(const WCHAR* path, BOOL useIcm) {
    GpBitmap* b = nullptr;
    m_lastStatus = useIcm ? GdipCreateBitmapFromFileICM(path, &b) : GdipCreateBitmapFromFile(path, &b);
    m_image = reinterpret_cast<GpImage*>(b);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    GpBitmap* b = nullptr;
    // Stride 0 with a null pixel pointer makes GDI+ allocate the pixel memory itself.
    m_lastStatus = GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &b);
    m_image = reinterpret_cast<GpImage*>(b);
}

Status Bitmap::GetHBITMAP(ARGB background, HBITMAP* out) {
    // The assignment takes the value of the whole conditional, so a missing handle is recorded as
    // InvalidParameter as well.
    return m_lastStatus = m_image ? GdipCreateHBITMAPFromBitmap(NativeBitmap(), out, background) : InvalidParameter;
}

Status Bitmap::GetPixel(INT x, INT y, ARGB* colour) {
    return m_lastStatus = m_image ? GdipBitmapGetPixel(NativeBitmap(), x, y, colour) : InvalidParameter;
}

Brush::~Brush() {
    if (m_brush) GdipDeleteBrush(m_brush);
}

SolidBrush::SolidBrush(ARGB colour) {
    GpSolidFill* b = nullptr;
    m_lastStatus = GdipCreateSolidFill(colour, &b);
    m_brush = reinterpret_cast<GpBrush*>(b);
}

LinearGradientBrush::LinearGradientBrush(const Point& from, const Point& to, ARGB colour1, ARGB colour2) {
    GpLineGradient* b = nullptr;
    GpPoint p1 = {from.X, from.Y};
    GpPoint p2 = {to.X, to.Y};
    // Tile mode repeats the gradient beyond the two points.
    m_lastStatus = GdipCreateLineBrushI(&p1, &p2, colour1, colour2, WrapModeTile, &b);
    m_brush = reinterpret_cast<GpBrush*>(b);
}

Status LinearGradientBrush::SetGammaCorrection(BOOL on) {
    return m_lastStatus = m_brush ? GdipSetLineGammaCorrection(reinterpret_cast<GpLineGradient*>(m_brush), on)
                                  : InvalidParameter;
}

Graphics::Graphics(HDC dc) { m_lastStatus = GdipCreateFromHDC(dc, &m_graphics); }

Graphics::~Graphics() {
    if (m_graphics) GdipDeleteGraphics(m_graphics);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    return m_lastStatus = m_graphics ? GdipSetSmoothingMode(m_graphics, mode) : InvalidParameter;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    return m_lastStatus = m_graphics ? GdipSetInterpolationMode(m_graphics, mode) : InvalidParameter;
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    // An image that failed to load has a null Native(). The error is recorded on this Graphics,
    // not on the image.
    if (!m_graphics || !image || !image->Native()) return m_lastStatus = InvalidParameter;
    return m_lastStatus = GdipDrawImageRectI(m_graphics, image->Native(), x, y, width, height);
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (!m_graphics || !image || !image->Native()) return m_lastStatus = InvalidParameter;
    return m_lastStatus = GdipDrawImageI(m_graphics, image->Native(), x, y);
}

Status Graphics::FillRectangle(Brush* brush, INT x, INT y, INT width, INT height) {
    if (!m_graphics || !brush || !brush->Native()) return m_lastStatus = InvalidParameter;
    return m_lastStatus = GdipFillRectangleI(m_graphics, brush->Native(), x, y, width, height);
}

GdiplusSession::GdiplusSession() {
    GdiplusStartupInput input;
    // Ok needs its namespace here, because inside the class the plain name means the member
    // function. A zero token marks a failed start, and the destructor then skips the shutdown.
    if (GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
}

GdiplusSession::~GdiplusSession() {
    if (m_token) GdiplusShutdown(m_token);
}

}  // namespace Gdiplus
