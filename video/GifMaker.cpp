/*
 * Turns picture files into one animated GIF, one picture at a time: LoadFrame reads the bytes,
 * takes them as a BMP or hands the path to GDI+, and reduces true-colour pixels to a palette; the
 * writer then encodes the frame through a buffered sink. A picture that fails to load is skipped,
 * while a failed write ends the run and deletes the output. One FrameSource serves all pictures,
 * so each load must replace what the last one left.
 */
#include "video/GifMaker.h"

#include <memory>
#include <string>

#include "common/RunLog.h"
#include "platform/File.h"
#include "platform/gdiplus/GdiPlus.h"
#include "video/GifWriter.h"

namespace video {

namespace {

// Buffers the GIF's bytes into the output file; Rewrite goes back for the header's size.
class FileSink : public GifSink {
public:
    explicit FileSink(CFile* file) : m_file(file) { m_buffer.reserve(kBufferBytes); }
    bool Write(const uint8_t* data, size_t sizeBytes) override {
        // With 65530 bytes held, a 20-byte write would pass 65536, so the buffer is emptied first
        // and then holds 20.
        if (m_buffer.size() + sizeBytes > kBufferBytes && !Flush()) return false;
        // A block this large also met the test above, so the buffer is empty by now and the bytes
        // keep their order.
        if (sizeBytes > kBufferBytes) return m_file->Write(data, UINT(sizeBytes)) != FALSE;
        m_buffer.insert(m_buffer.end(), data, data + sizeBytes);
        return true;
    }
    // Flushes first, since the bytes to replace may still be in the buffer, and leaves the
    // position at the end of the file so that later writes append.
    bool Rewrite(size_t offset, const uint8_t* data, size_t sizeBytes) override {
        return Flush() && m_file->Seek(LONGLONG(offset), CFile::begin) == offset &&
               m_file->Write(data, UINT(sizeBytes)) && m_file->Seek(0, CFile::end) != ULONGLONG(-1);
    }
    // Nothing flushes on destruction, so the sink's user must call this after the last Write. The
    // buffer is emptied even when the write fails.
    bool Flush() {
        bool ok = m_buffer.empty() || m_file->Write(m_buffer.data(), UINT(m_buffer.size()));
        m_buffer.clear();
        return ok;
    }

private:
    static constexpr size_t kBufferBytes = 1 << 16;
    CFile* m_file;                      // borrowed from MakeGif
    std::vector<uint8_t> m_buffer;
};

bool ReadWholeFile(const CString& path, std::vector<uint8_t>* bytes, std::string* error) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        *error = "open failed, error " + std::to_string(::GetLastError());
        return false;
    }
    ULONGLONG length = file.GetLength();
    if (length == 0 || length > kMaxPictureFileBytes) {
        *error = "size " + std::to_string(length) + " refused";
        return false;
    }
    bytes->resize(size_t(length));
    if (file.Read(bytes->data(), UINT(length)) != length) {
        *error = "read failed, error " + std::to_string(::GetLastError());
        return false;
    }
    return true;
}

// Anything but a BMP: decoded by GDI+ into 24-bit pixels.
bool DecodeWithGdiplus(const CString& path, RgbPicture* out, std::string* error) {
    using namespace Gdiplus;
    Bitmap bitmap(path);
    if (bitmap.GetLastStatus() != Ok) {
        *error = "GDI+ cannot decode it, status " + std::to_string(int(bitmap.GetLastStatus()));
        return false;
    }
    UINT w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // Tested before the pixel buffer is sized, which at 8192 x 8192 takes 201326592 bytes.
    if (w == 0 || h == 0 || w > UINT(kMaxPictureSidePx) || h > UINT(kMaxPictureSidePx)) {
        *error = "size " + std::to_string(w) + "x" + std::to_string(h) + " refused";
        return false;
    }
    GpRect rect = {0, 0, INT(w), INT(h)};
    BitmapData data = {};
    Status status = DllExports::GdipBitmapLockBits(bitmap.NativeBitmap(), &rect, ImageLockModeRead,
                                                   PixelFormat24bppRGB, &data);
    if (status != Ok) {
        *error = "GDI+ cannot lock its pixels, status " + std::to_string(int(status));
        return false;
    }
    out->width = int(w);
    out->height = int(h);
    out->rgb.resize(size_t(w) * h * 3);
    for (UINT y = 0; y < h; ++y) {
        // Stride is negative for a bottom-up bitmap, so the row offset is computed in signed
        // arithmetic.
        const uint8_t* row = static_cast<const uint8_t*>(data.Scan0) + INT_PTR(y) * data.Stride;
        uint8_t* dst = &out->rgb[size_t(y) * w * 3];
        for (UINT x = 0; x < w; ++x, dst += 3) {      // GDI+ keeps blue first
            dst[0] = row[x * 3 + 2];
            dst[1] = row[x * 3 + 1];
            dst[2] = row[x * 3];
        }
    }
    DllExports::GdipBitmapUnlockBits(bitmap.NativeBitmap(), &data);
    return true;
}

struct FrameSource {
    std::vector<uint8_t> fileBytes;
    RgbPicture rgb;
    IndexedPicture frame;
    OctreeQuantizer quantizer;
};

bool LoadFrame(const CString& path, FrameSource* s, std::string* error) {
    if (!ReadWholeFile(path, &s->fileBytes, error)) return false;
    BmpRead read = ReadBmp(s->fileBytes.data(), s->fileBytes.size(), &s->frame, &s->rgb, error);
    // Gives the file's memory back before decoding and quantizing ask for their own.
    s->fileBytes = std::vector<uint8_t>();
    if (read == BmpRead::Broken) return false;
    if (read == BmpRead::NotBmp && !DecodeWithGdiplus(path, &s->rgb, error)) return false;
    // ReadBmp empties both pictures on entry, so empty indices mean that this picture's pixels are
    // in rgb, from a deep BMP or from GDI+.
    if (s->frame.indices.empty()) QuantizePicture(s->rgb, &s->quantizer, &s->frame);
    return true;
}

// The file is closed first because Windows will not delete it while this handle holds it open. The
// result comes in by value with its skipped list, which so still reaches the caller.
GifMakeResult Fail(GifMakeResult result, CFile* file, const CString& outputPath, const CString& why) {
    file->Close();
    if (!CFile::Remove(outputPath))
        WriteRunLog(L"GIF: could not delete the failed file %s, error %lu", (LPCWSTR)outputPath,
                    ::GetLastError());
    result.ok = false;
    result.failure = why;
    WriteRunLog(L"GIF: %s failed: %s", (LPCWSTR)outputPath, (LPCWSTR)why);
    return result;
}

}  // namespace

GifMakeResult MakeGif(const std::vector<CString>& picturePaths, const CString& outputPath) {
    GifMakeResult result;
    CFile file;
    // A failed open returns directly and not through Fail, as there is no file to close or delete.
    if (!file.Open(outputPath, CFile::modeCreate | CFile::modeReadWrite)) {
        result.failure.Format(L"cannot create the file, error %lu", ::GetLastError());
        WriteRunLog(L"GIF: %s failed: %s", (LPCWSTR)outputPath, (LPCWSTR)result.failure);
        return result;
    }
    // Has to outlive the GDI+ bitmaps that LoadFrame makes in the loop.
    Gdiplus::GdiplusSession gdiplus;
    FileSink sink(&file);
    GifWriter writer(&sink);
    auto frameSource = std::make_unique<FrameSource>();
    for (const CString& path : picturePaths) {
        std::string error;
        bool loaded = LoadFrame(path, frameSource.get(), &error);
        // Only loaded frames get here; the first one also writes the GIF header, so a run without
        // usable pictures writes no bytes.
        if (loaded && !writer.WriteFrame(frameSource->frame, kGifFrameDelayCs))
            return Fail(result, &file, outputPath, L"writing a frame failed");
        if (!loaded) {
            CString skipped;
            skipped.Format(L"%s: %S", (LPCWSTR)path, error.c_str());
            WriteRunLog(L"GIF: left out %s", (LPCWSTR)skipped);
            result.skipped.push_back(skipped);
        }
    }
    result.frames = writer.FrameCount();
    if (result.frames == 0) return Fail(result, &file, outputPath, L"no usable picture");
    if (!writer.Finish() || !sink.Flush()) return Fail(result, &file, outputPath, L"writing the file failed");
    file.Close();
    result.ok = true;
    WriteRunLog(L"GIF: %s written, %d frames, %d left out", (LPCWSTR)outputPath, result.frames,
                int(result.skipped.size()));
    return result;
}

}  // namespace video
