/*
 * Walks the blocks of a GIF in file order. GifWalker keeps one offset into the data; ReadHeader
 * must succeed first, because it sets the colour table size and the starting offset, and each
 * NextFrame call then moves past one frame. ReadGifInfo uses the walk to count up to two frames,
 * while ExtractGifFrames copies each frame behind the shared header so that it can be decoded
 * alone.
 */
#include "widgets/GifParser.h"

#include <cstdint>

namespace {

constexpr size_t kHeaderSize = 13;   // "GIFxxa" + logical screen descriptor

enum class Block { PlainText, GraphicControl, Comment, Application, Image, Trailer, Unknown };

// Borrows the data, which must outlive the walker. The offset moves only past blocks that lie
// wholly inside the data.
class GifWalker {
public:
    GifWalker(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ReadHeader() {
        if (m_size < kHeaderSize || m_data[0] != 'G' || m_data[1] != 'I' || m_data[2] != 'F') return false;
        uint8_t packed = m_data[10];
        // The low three bits n mean 2^(n+1) colours of 3 bytes each: a packed byte of 0xF7 has n =
        // 7, so 256 colours and 768 bytes. Without the top bit there is no table.
        m_tableSize = (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0;
        if (kHeaderSize + m_tableSize > m_size) return false;
        m_offset = kHeaderSize + m_tableSize;
        return true;
    }
    size_t TableSize() const { return m_tableSize; }
    size_t Offset() const { return m_offset; }
    void Rewind() { m_offset = kHeaderSize + m_tableSize; }

    Block KindAt(size_t at) const {
        if (at >= m_size) return Block::Unknown;
        switch (m_data[at]) {
        case ',': return Block::Image;
        case ';': return Block::Trailer;
        case '!':
            // The second byte tells the extensions apart, so a '!' as the last byte cannot be
            // classified.
            if (at + 1 >= m_size) return Block::Unknown;
            switch (m_data[at + 1]) {
            case 0x01: return Block::PlainText;
            case 0xF9: return Block::GraphicControl;
            case 0xFE: return Block::Comment;
            case 0xFF: return Block::Application;
            default: return Block::Unknown;
            }
        default: return Block::Unknown;
        }
    }

    // Length of the block at `at`, 0 when it is unrecognised or runs past the data.
    size_t LengthAt(size_t at) const {
        switch (KindAt(at)) {
        // The 14 bytes are the introducer, the label, a size byte and the 11 bytes it announces;
        // plain text has 12 such bytes, hence 15.
        case Block::Application: return Chain(at, 14);
        case Block::Comment: return Chain(at, 2);
        case Block::GraphicControl: return at + 8 <= m_size ? 8 : 0;
        case Block::PlainText: return Chain(at, 15);
        case Block::Trailer: return 1;
        case Block::Image: {
            if (at + 10 > m_size) return 0;
            uint8_t packed = m_data[at + 9];
            size_t table = (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0;
            // The 10 descriptor bytes, the local colour table if present and the LZW code size
            // byte come before the sub-blocks.
            return Chain(at, 11 + table);
        }
        default: return 0;
        }
    }

    // Moves past the block at the offset; false when that would leave the data.
    bool Step() {
        size_t len = LengthAt(m_offset);
        // A zero length has to fail here, or the loops in NextFrame would stay on the same block
        // forever.
        if (len == 0 || m_offset + len > m_size) return false;
        m_offset += len;
        return true;
    }

    // Walks to the next frame (a graphic control extension with its image, or a bare image)
    // and past it. On success, [start, end) holds the frame's bytes and gce the offset of its
    // graphic control extension (or SIZE_MAX).
    bool NextFrame(size_t* start, size_t* end, size_t* gce, size_t* image) {
        for (;;) {
            Block kind = KindAt(m_offset);
            if (kind == Block::GraphicControl || kind == Block::Image) break;
            // Comments, application blocks and plain text ahead of a frame are skipped.
            if (kind == Block::Unknown || kind == Block::Trailer || !Step()) return false;
        }
        *start = m_offset;
        *gce = SIZE_MAX;
        if (KindAt(m_offset) == Block::GraphicControl) {
            *gce = m_offset;
            if (!Step()) return false;
            for (;;) {
                Block kind = KindAt(m_offset);
                if (kind == Block::Image) break;
                // Once a control extension is found, plain text before the image ends the walk.
                // Comments and application blocks are stepped over and become part of the frame's
                // bytes.
                if (kind == Block::Trailer || kind == Block::Unknown || kind == Block::PlainText || !Step())
                    return false;
            }
        }
        *image = m_offset;
        if (!Step()) return false;
        *end = m_offset;
        return true;
    }

    // Little-endian: the bytes 0x40 0x01 give 320. There is no range check, so callers pass
    // offsets inside the header or a block already walked.
    uint16_t U16(size_t at) const { return (uint16_t)(m_data[at] | (m_data[at + 1] << 8)); }
    const uint8_t* Data() const { return m_data; }

private:
    // `head` fixed bytes, then a chain of sub-blocks ended by a zero size; 0 when cut short.
    size_t Chain(size_t at, size_t head) const {
        // A comment with one 3-byte sub-block moves p from at + 2 to at + 6 and, past the zero
        // size, to at + 7, so its length is 7. A sub-block that runs past the data ends the loop
        // and gives 0.
        size_t p = at + head;
        while (p < m_size) {
            uint8_t n = m_data[p];
            p += 1u + n;
            if (n == 0) return p <= m_size ? p - at : 0;
        }
        return 0;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_tableSize = 0;
    size_t m_offset = 0;
};

}  // namespace

bool ReadGifInfo(const uint8_t* data, size_t size, GifInfo* info) {
    *info = GifInfo();
    GifWalker walker(data, size);
    if (!walker.ReadHeader()) return false;
    info->isGif = true;
    info->width = walker.U16(6);
    info->height = walker.U16(8);
    uint8_t packed = data[10];
    uint8_t index = data[11];
    // The last byte of the entry must lie inside the table: with 4 colours (12 bytes), index 3
    // passes as 11 < 12 and index 4 fails as 14.
    if ((packed & 0x80) && 3u * index + 2 < walker.TableSize()) {
        info->hasBackground = true;
        for (int i = 0; i < 3; ++i) info->backgroundRgb[i] = data[kHeaderSize + 3u * index + i];
    }
    size_t start, end, gce, image;
    while (info->graphicBlocks < 2 && walker.NextFrame(&start, &end, &gce, &image)) ++info->graphicBlocks;
    return true;
}

std::vector<GifFrameData> ExtractGifFrames(const uint8_t* data, size_t size) {
    std::vector<GifFrameData> frames;
    GifWalker walker(data, size);
    if (!walker.ReadHeader()) return frames;
    size_t start, end, gce, image;
    while (walker.NextFrame(&start, &end, &gce, &image)) {
        GifFrameData f;
        if (gce != SIZE_MAX) {
            f.delay = walker.U16(gce + 4);
            // Disposal sits in bits 2 to 4 of the packed byte, so 0x09 gives 2.
            f.disposal = (data[gce + 3] >> 2) & 7;
        }
        f.left = walker.U16(image + 1);
        f.top = walker.U16(image + 3);
        f.width = walker.U16(image + 5);
        f.height = walker.U16(image + 7);
        size_t head = kHeaderSize + walker.TableSize();
        // Header and global table, the frame's own bytes and a trailer make up the new file. The
        // logical screen size is copied unchanged, so the image keeps its position on the full
        // canvas.
        f.gif.reserve(head + (end - start) + 1);
        f.gif.insert(f.gif.end(), data, data + head);
        f.gif.insert(f.gif.end(), data + start, data + end);
        f.gif.push_back(';');
        frames.push_back(std::move(f));
    }
    return frames;
}

unsigned GifFrameDelayMs(int delay) {
    if (delay > 4) return (unsigned)delay * 10u;
    return 100;
}
