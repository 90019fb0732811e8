/*
 * Streams an animated GIF to a sink: the first WriteFrame also writes the header, every frame
 * carries its own colour table and LZW-coded indices, and Finish adds the trailer and then goes
 * back to set the screen size. That size is known only at the end, as it is the largest width and
 * height among the frames. WriteCodes finds strings in a hash table and passes their codes to a
 * packer, which cuts the bit stream into blocks.
 */
#include "video/GifWriter.h"

#include <algorithm>
#include <iterator>

namespace video {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
constexpr size_t kSubBlockBytes = 255;
constexpr size_t kScreenSizeOffset = 6;       // after "GIF89a"

void Put16(std::vector<uint8_t>* out, int value) {
    out->push_back(uint8_t(value & 0xFF));
    out->push_back(uint8_t((value >> 8) & 0xFF));
}

// Packs codes least significant bit first into 255-byte sub-blocks and hands each full block
// to the sink at once.
class CodePacker {
public:
    explicit CodePacker(GifSink* sink) : m_sink(sink) {}
    void Put(uint32_t code, int widthBits) {
        // At most 7 bits are left waiting, so a 12-bit code makes 19 and fits. Codes 4 and 1 of 3
        // bits each give 4 | 1 << 3 = 12.
        m_bits |= code << m_bitCount;
        m_bitCount += widthBits;
        while (m_bitCount >= 8) {
            m_block[1 + m_used++] = uint8_t(m_bits & 0xFF);
            m_bits >>= 8;
            m_bitCount -= 8;
            if (m_used == kSubBlockBytes) FlushBlock();
        }
    }
    bool Finish() {
        if (m_bitCount > 0) {
            m_block[1 + m_used++] = uint8_t(m_bits & 0xFF);
            m_bits = 0;
            m_bitCount = 0;
        }
        // An empty block must not go out here, because a zero length marks the end of the data.
        if (m_used) FlushBlock();
        return m_ok;
    }

private:
    void FlushBlock() {
        m_block[0] = uint8_t(m_used);
        // After one failed write no further block is sent, and Finish reports the failure.
        m_ok = m_ok && m_sink->Write(m_block, m_used + 1);
        m_used = 0;
    }
    GifSink* m_sink;
    uint8_t m_block[kSubBlockBytes + 1];
    size_t m_used = 0;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
    bool m_ok = true;
};

// The string table keyed by (prefix code, next index) in an open-addressed hash: the same
// longest matches a linear search of the table would find, in constant time each.
class StringTable {
public:
    StringTable() : m_keys(kSlots), m_codes(kSlots) { Clear(); }
    // Old codes may stay in place, since a slot counts as used by its key alone.
    void Clear() { std::fill(m_keys.begin(), m_keys.end(), kEmpty); }
    // The slot where the key is or would go.
    size_t Find(uint32_t key) const {
        // The top 14 bits of the product pick the first slot. At most a quarter of the slots fill
        // up, so the probing below meets the key or an empty slot.
        size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        while (m_keys[slot] != kEmpty && m_keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
        return slot;
    }
    bool Has(size_t slot) const { return m_keys[slot] != kEmpty; }
    uint16_t Code(size_t slot) const { return m_codes[slot]; }
    void Put(size_t slot, uint32_t key, uint16_t code) {
        m_keys[slot] = key;
        m_codes[slot] = code;
    }

private:
    static constexpr int kSlotBits = 14;            // 16384 slots for at most 4096 strings
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    // A real key has a 12-bit prefix and an 8-bit index, so it stays under 2^20 and cannot equal
    // this.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<uint32_t> m_keys;
    std::vector<uint16_t> m_codes;
};

}  // namespace

bool GifWriter::WriteHeader(const IndexedPicture& first) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    // Provisional: Finish overwrites these four bytes once the largest frame is known.
    Put16(&out, first.width);
    Put16(&out, first.height);
    out.push_back(uint8_t((first.bits - 1) << 4));      // colour resolution; no global table
    out.push_back(0);
    out.push_back(0);
    const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                            0x03, 0x01, 0x00, 0x00, 0x00};     // repeat forever
    out.insert(out.end(), std::begin(loop), std::end(loop));
    return m_sink->Write(out.data(), out.size());
}

bool GifWriter::WriteFrame(const IndexedPicture& picture, int delayCs) {
    // Tested before any byte is written, so a picture refused here leaves the output as it was.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 0xFFFF || picture.height > 0xFFFF ||
        picture.bits < 1 || picture.bits > 8 || picture.palette.size() != (size_t(1) << picture.bits) ||
        picture.indices.size() != size_t(picture.width) * size_t(picture.height))
        return false;
    if (m_frames == 0 && !WriteHeader(picture)) return false;
    std::vector<uint8_t> out = {0x21, 0xF9, 0x04, 0x04};   // do not dispose, no transparent colour
    Put16(&out, delayCs);
    out.push_back(0);
    out.push_back(0);
    out.push_back(0x2C);
    Put16(&out, 0);
    Put16(&out, 0);
    Put16(&out, picture.width);
    Put16(&out, picture.height);
    // The top bit announces a colour table for this frame, the low three bits its size: 8 bits
    // give 0x87, and 2^(7 + 1) = 256 entries.
    out.push_back(uint8_t(0x80 | (picture.bits - 1)));
    for (const GifColour& c : picture.palette) {
        out.push_back(c.red);
        out.push_back(c.green);
        out.push_back(c.blue);
    }
    int minCodeSize = picture.bits < 2 ? 2 : picture.bits;    // GIF forbids a code size of 1
    out.push_back(uint8_t(minCodeSize));
    if (!m_sink->Write(out.data(), out.size()) || !WriteCodes(picture, minCodeSize)) return false;
    const uint8_t end = 0;
    if (!m_sink->Write(&end, 1)) return false;
    ++m_frames;
    // Frames of 640x480 and 320x600 make a screen of 640x600.
    if (picture.width > m_screenWidth) m_screenWidth = picture.width;
    if (picture.height > m_screenHeight) m_screenHeight = picture.height;
    return true;
}

// LZW coding: the prefix grows while the table knows the longer string; otherwise its code goes
// out and the longer string is stored. Indices 1, 1, 1 at code size 2 give clear 4, then 1
// (storing the pair as 6), then 6 and end 5. Each index is its own code, so it must be below
// 2^bits.
bool GifWriter::WriteCodes(const IndexedPicture& picture, int minCodeSize) {
    const uint32_t clearCode = 1u << minCodeSize;
    const uint32_t endCode = clearCode + 1;
    CodePacker packer(m_sink);
    StringTable table;
    int width = minCodeSize + 1;
    uint32_t nextCode = clearCode + 2;
    uint32_t widthLimit = 1u << width;
    packer.Put(clearCode, width);
    const uint8_t* p = picture.indices.data();
    const uint8_t* end = p + picture.indices.size();
    // WriteFrame lets no empty picture through, so there is a first index to take.
    uint32_t prefix = *p++;
    for (; p < end; ++p) {
        uint32_t key = (prefix << 8) | *p;
        size_t slot = table.Find(key);
        if (table.Has(slot)) {
            prefix = table.Code(slot);
            continue;
        }
        packer.Put(prefix, width);
        if (nextCode < uint32_t(kMaxCodes)) {
            table.Put(slot, key, uint16_t(nextCode));
            // The decoder widens one code later than the table grows: widen once the code just
            // written could not name the new entry's successor.
            if (nextCode++ == widthLimit && width < kMaxCodeBits) {
                // With 8-bit indices codes start at 9 bits; storing entry 512 makes them 10, entry
                // 1024 makes them 11 and entry 2048 makes them 12, the limit.
                ++width;
                widthLimit = 1u << width;
            }
        } else {
            // All 4096 codes are taken: the clear code, still sent at the old width, makes the
            // decoder drop its table too, and both restart at the first width.
            packer.Put(clearCode, width);
            table.Clear();
            width = minCodeSize + 1;
            widthLimit = 1u << width;
            nextCode = clearCode + 2;
        }
        prefix = *p;
    }
    packer.Put(prefix, width);
    packer.Put(endCode, width);
    return packer.Finish();
}

// To be called once, after the last frame, because the trailer ends the GIF. Without a frame there
// is no header to correct, so it fails.
bool GifWriter::Finish() {
    if (m_frames == 0) return false;
    const uint8_t trailer = 0x3B;
    uint8_t size[4] = {uint8_t(m_screenWidth & 0xFF), uint8_t(m_screenWidth >> 8), uint8_t(m_screenHeight & 0xFF),
                       uint8_t(m_screenHeight >> 8)};
    return m_sink->Write(&trailer, 1) && m_sink->Rewrite(kScreenSizeOffset, size, sizeof(size));
}

}  // namespace video
