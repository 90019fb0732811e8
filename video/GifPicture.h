#pragma once
// One frame as the GIF writer takes it (palette indices, top row first, and a colour table
// of 2^bits entries), and how a picture file's bytes become one: BMP files of 1, 4, 8, 16, 24
// and 32 bits are read here; deeper pictures are reduced to 256 colours by the octree.
// Window-free: bytes in, values out. Every length in a file is checked before it is used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "video/OctreeQuantizer.h"

namespace video {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    int bits = 0;                       // 1-8; the colour table has 2^bits entries
    std::vector<GifColour> palette;
    std::vector<uint8_t> indices;       // width * height, top row first
};

// Pixels in red, green, blue order, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The largest side a picture may have: bigger ones are refused before any pixel is allocated.
constexpr int kMaxPictureSidePx = 8192;

enum class BmpRead { Ok, NotBmp, Broken };

// Reads a BMP file held in memory. 1/4/8-bit pictures keep their own colour table (as many
// entries as the file declares, padded with black to 2^bits); 16/24/32-bit pictures come back
// in `rgb` and `indexed` stays empty. Broken (with the reason in *error) for a file that starts
// like a BMP but whose header, colour table or pixel rows do not hold together.
BmpRead ReadBmp(const uint8_t* data, size_t sizeBytes, IndexedPicture* indexed, RgbPicture* rgb,
                std::string* error);

// Reduces a picture to at most 256 colours (8-bit palette indices), reusing the quantizer.
void QuantizePicture(const RgbPicture& picture, OctreeQuantizer* quantizer, IndexedPicture* out);

}  // namespace video
