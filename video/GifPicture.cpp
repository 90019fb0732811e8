/*
 * Parses a BMP held in memory in checked steps: header, extent of the pixel rows, colour table for
 * depths up to 8 bits, then the pixels, turned so that the top row comes first. Shallow pictures
 * come out as palette indices, deeper ones as RGB for QuantizePicture to reduce. The side limit
 * applied in the header step keeps the later int casts and size products in range, so it must stay
 * ahead of them.
 */
#include "video/GifPicture.h"

namespace video {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// One channel of a bit-field pixel widened to 8 bits (a 5-bit channel by a shift of 3).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    explicit Channel(uint32_t m) : mask(m) {
        // A zero mask has no lowest set bit, and the search for it below would not end.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (width < 32 && ((m >> (shift + width)) & 1)) ++width;
    }
    uint8_t Of(uint32_t v) const {
        if (!width) return 0;
        uint32_t c = (v & mask) >> shift;
        // Mask 0x03E0 has shift 5 and width 5: a full channel gives 31, and 31 << 3 is 248. A
        // 10-bit channel drops its low 2 bits instead.
        return uint8_t(width >= 8 ? c >> (width - 8) : c << (8 - width));
    }
};

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;          // negative: top row first
    int bits = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    size_t tableOffset = 0;
    int tableEntryBytes = 4;
    size_t pixelOffset = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader* h, std::string* error) {
    // 26 is the 14-byte file header plus the smallest info header of 12, enough for the fields
    // read before the next size test.
    if (size < 26) { *error = "header cut short"; return false; }
    h->pixelOffset = U32(data + 10);
    uint32_t infoSize = U32(data + 14);
    if (infoSize == 12) {                       // the old OS/2 header: 16-bit sizes, 3-byte colours
        h->width = U16(data + 18);
        h->height = int16_t(U16(data + 20));
        h->bits = int(U16(data + 24));
        h->tableEntryBytes = 3;
    } else {
        if (infoSize < 40 || size < 14 + size_t(infoSize)) { *error = "info header cut short"; return false; }
        h->width = int32_t(U32(data + 18));
        h->height = int32_t(U32(data + 22));
        h->bits = int(U16(data + 28));
        h->compression = U32(data + 30);
        h->coloursUsed = U32(data + 46);
    }
    h->tableOffset = 14 + size_t(infoSize);
    if (h->compression == 3) {                  // BI_BITFIELDS: masks in or after the header
        if (size < 14 + 40 + 12) { *error = "bit-field masks cut short"; return false; }
        // A 40-byte info header ends at offset 54 and the masks follow it; a longer one holds them
        // at the same offset within itself.
        for (int i = 0; i < 3; ++i) h->masks[i] = U32(data + 14 + 40 + 4 * i);
        if (infoSize == 40) h->tableOffset += 12;
    } else if (h->compression != 0) {
        *error = "compression " + std::to_string(h->compression) + " is not read";
        return false;
    }
    bool bitsOk = h->bits == 1 || h->bits == 4 || h->bits == 8 || h->bits == 16 || h->bits == 24 ||
                  h->bits == 32;
    if (!bitsOk || (h->compression == 3 && h->bits != 16 && h->bits != 32)) {
        *error = "depth " + std::to_string(h->bits) + " is not read";
        return false;
    }
    // In 64 bits even the lowest 32-bit height, -2147483648, can be negated without overflow.
    int64_t height = h->height < 0 ? -h->height : h->height;
    if (h->width <= 0 || height <= 0 || h->width > kMaxPictureSidePx || height > kMaxPictureSidePx) {
        *error = "size " + std::to_string(h->width) + "x" + std::to_string(h->height) + " refused";
        return false;
    }
    return true;
}

bool ReadColourTable(const uint8_t* data, size_t size, const BmpHeader& h, IndexedPicture* out,
                     std::string* error) {
    uint32_t capacity = 1u << h.bits;
    // The table holds as many entries as the header says, not always 2^bits: the rest is padding.
    uint32_t count = h.coloursUsed && h.coloursUsed < capacity ? h.coloursUsed : capacity;
    if (h.tableOffset + size_t(count) * size_t(h.tableEntryBytes) > size) {
        *error = "colour table cut short";
        return false;
    }
    // With all 2^bits entries present, any index the depth can hold has a colour: an 8-bit file
    // that declares 16 colours gets 240 default ones.
    out->palette.assign(capacity, GifColour());
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + h.tableOffset + size_t(i) * size_t(h.tableEntryBytes);
        out->palette[i] = {e[2], e[1], e[0]};
    }
    out->bits = h.bits;
    return true;
}

}  // namespace

BmpRead ReadBmp(const uint8_t* data, size_t size, IndexedPicture* indexed, RgbPicture* rgb, std::string* error) {
    *indexed = IndexedPicture();
    *rgb = RgbPicture();
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return BmpRead::NotBmp;
    BmpHeader h;
    if (!ReadHeader(data, size, &h, error)) return BmpRead::Broken;
    int width = int(h.width);
    int height = int(h.height < 0 ? -h.height : h.height);
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4, so 16 bytes.
    size_t stride = ((size_t(width) * size_t(h.bits) + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap. Dividing by the stride, at
    // least 4 here, needs no product of file values.
    if (h.pixelOffset > size || (size - h.pixelOffset) / stride < size_t(height)) {
        *error = "pixel rows cut short";
        return BmpRead::Broken;
    }
    bool indexedDepth = h.bits <= 8;
    if (indexedDepth && !ReadColourTable(data, size, h, indexed, error)) return BmpRead::Broken;
    // Without masks of its own a 16-bit picture is read as 5-5-5, and a 32-bit one as 8-8-8 with
    // its top byte ignored.
    uint32_t defaultMasks[3] = {h.bits == 16 ? 0x7C00u : 0xFF0000u, h.bits == 16 ? 0x03E0u : 0xFF00u,
                                h.bits == 16 ? 0x001Fu : 0xFFu};
    const uint32_t* masks = h.compression == 3 ? h.masks : defaultMasks;
    Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    if (indexedDepth) indexed->indices.resize(size_t(width) * size_t(height));
    else rgb->rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // A positive height means that the bottom row is stored first: of 3 rows, y = 0 reads file
        // row 2.
        int fileRow = h.height < 0 ? y : height - 1 - y;
        const uint8_t* row = data + h.pixelOffset + size_t(fileRow) * stride;
        if (indexedDepth) {
            uint8_t* out = &indexed->indices[size_t(y) * size_t(width)];
            int perByte = 8 / h.bits;
            uint8_t mask = uint8_t((1 << h.bits) - 1);
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x =
                // 1 by 0; at 1 bit x = 0 shifts by 7.
                int shift = 8 - h.bits * (x % perByte + 1);
                out[x] = uint8_t((row[x / perByte] >> shift) & mask);
            }
            continue;
        }
        uint8_t* out = &rgb->rgb[size_t(y) * size_t(width) * 3];
        for (int x = 0; x < width; ++x, out += 3) {
            if (h.bits == 24) {
                const uint8_t* p = row + size_t(x) * 3;
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                continue;
            }
            uint32_t v = h.bits == 16 ? U16(row + size_t(x) * 2) : U32(row + size_t(x) * 4);
            out[0] = red.Of(v);
            out[1] = green.Of(v);
            out[2] = blue.Of(v);
        }
    }
    if (indexedDepth) {
        indexed->width = width;
        indexed->height = height;
    } else {
        rgb->width = width;
        rgb->height = height;
    }
    return BmpRead::Ok;
}

// Goes over the pixels twice, because the palette can be built only after every colour has been
// added and indices refer to that palette. Reset is needed since one quantizer serves many
// pictures.
void QuantizePicture(const RgbPicture& picture, OctreeQuantizer* quantizer, IndexedPicture* out) {
    quantizer->Reset();
    size_t count = size_t(picture.width) * size_t(picture.height);
    const uint8_t* p = picture.rgb.data();
    for (size_t i = 0; i < count; ++i, p += 3) quantizer->Add(p[0], p[1], p[2]);
    out->width = picture.width;
    out->height = picture.height;
    out->bits = 8;
    out->palette = quantizer->BuildPalette();
    // WriteFrame takes only a palette of exactly 2^bits entries, so a shorter one is filled up.
    out->palette.resize(256);
    out->indices.resize(count);
    p = picture.rgb.data();
    for (size_t i = 0; i < count; ++i, p += 3) out->indices[i] = quantizer->Index(p[0], p[1], p[2]);
}

}  // namespace video
