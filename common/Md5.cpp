/*
 * Computes MD5 digests. Reset sets the start state, Update collects input in a 64-byte buffer and
 * passes full blocks to Transform, and Finish pads the message and writes the digest. They must
 * run in that order, as HexDigest does for a whole string; Md5Hex wraps it for C strings. The bit
 * count serves twice: as the length appended at the end and as the fill level of the buffer.
 */
#include "common/Md5.h"

#include <algorithm>
#include <cstring>

namespace {

// One additive constant for each of the 64 steps, indexed by step number like kShift.
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must be 1 to 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
uint32_t RotateLeft(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

void Md5::Reset() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bitCount[0] = m_bitCount[1] = 0;
    memset(m_buffer, 0, sizeof m_buffer);
    memset(m_digest, 0, sizeof m_digest);
}

void Md5::Transform(const unsigned char* block) {
    uint32_t x[16];
    // Words are little-endian, whatever the machine's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) | (uint32_t(block[4 * i + 2]) << 16) |
               (uint32_t(block[4 * i + 3]) << 24);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Every 16 steps the mixing function changes, and with it the order in which the words are
        // read: step 16 takes word 1, step 32 word 5, step 48 word 0.
        if (i < 16) { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * i) % 16; }
        // Unsigned sums wrap modulo 2^32, as the algorithm requires. next is computed before the
        // four variables move along, because it needs their old values.
        uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the earlier state, not put in its place, so the digest
    // depends on the blocks before it too.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::Update(const unsigned char* data, size_t length) {
    // Read before the count changes: after 70 bytes, 70 & 63 says that 6 are waiting in the
    // buffer.
    size_t used = (m_bitCount[0] >> 3) & 63;
    // Joining the halves carries an overflow of the low word into the high one.
    uint64_t bits = ((uint64_t(m_bitCount[1]) << 32) | m_bitCount[0]) + (uint64_t(length) << 3);
    m_bitCount[0] = uint32_t(bits);
    m_bitCount[1] = uint32_t(bits >> 32);
    while (length > 0) {
        // With an empty buffer, 100 bytes go in as 64, which triggers Transform, and then 36,
        // which wait for more.
        size_t take = std::min<size_t>(64 - used, length);
        memcpy(m_buffer + used, data, take);
        used += take;
        data += take;
        length -= take;
        if (used == 64) {
            Transform(m_buffer);
            used = 0;
        }
    }
}

void Md5::Finish() {
    unsigned char count[8];
    // The length is saved first, because the padding goes through Update and would be counted as
    // well.
    for (int i = 0; i < 4; ++i) {
        count[i] = uint8_t(m_bitCount[0] >> (8 * i));
        count[4 + i] = uint8_t(m_bitCount[1] >> (8 * i));
    }
    static const unsigned char kPadding[64] = {0x80};
    size_t used = (m_bitCount[0] >> 3) & 63;
    // Fills up to byte 56 of a block, leaving 8 for the length. With 3 bytes used it adds 53; with
    // 60 used there is no room left, so it adds 60 and ends in the next block. The amount is
    // between 1 and 64, so the 0x80 mark is always included and kPadding is long enough.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    // Completes the block exactly, so Update runs the last Transform before the state is read.
    Update(count, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_digest[4 * i + j] = uint8_t(m_state[i] >> (8 * j));
}

std::string Md5::HexDigest(const std::string& text) {
    // Lets one object hash several texts in turn.
    Reset();
    Update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    Finish();
    static const char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[m_digest[i] >> 4];
        out[2 * i + 1] = kHex[m_digest[i] & 15];
    }
    return out;
}

// out must hold 33 bytes: 32 hex digits and the terminator, which the copy includes. A null text
// gives the digest of the empty string.
char* Md5Hex(const char* text, char* out) {
    if (!out) return nullptr;
    Md5 md5;
    std::string digest = md5.HexDigest(text ? text : "");
    memcpy(out, digest.c_str(), 33);
    return out;
}
