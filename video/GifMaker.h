#pragma once
// Makes one animated GIF from picture files (BMP of any depth the writer reads, or anything GDI+
// decodes, such as JPEG), two seconds a frame, in the given order. A picture that cannot be
// read is left out and logged; when none is usable, or the output cannot be written, the
// output file is deleted and the result says why. Window-free; any thread that may use GDI+.
#include <vector>

#include "platform/Afx.h"

namespace video {

// Picture files larger than this are refused unread.
constexpr size_t kMaxPictureFileBytes = 64u << 20;

struct GifMakeResult {
    bool ok = false;
    int frames = 0;
    std::vector<CString> skipped;      // "path: reason", one per picture left out
    CString failure;                   // why the whole GIF failed (empty when ok)
};

GifMakeResult MakeGif(const std::vector<CString>& picturePaths, const CString& outputPath);

}  // namespace video
