/*
 * Encrypts text with AES-128 and returns it as Base64 lines. AesEncryptBase64 pads the key to 16
 * bytes, has SetKey expand it into 44 round-key words, then sends the text through EncryptBlock in
 * 16-byte chunks, independent of each other. SetKey must run before EncryptBlock, which reads the
 * round keys. Both take the substitution table from Tables(); the cipher state is 16 bytes stored
 * column by column, so row r of column c is byte 4 * c + r.
 */
#include "common/Aes128.h"

#include "common/Base64.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Doubles a in GF(2^8). The cast drops the bit shifted out, so reducing by 0x11B needs only its
// low byte: 0x80 gives 0x1B.
uint8_t XTime(uint8_t a) { return uint8_t((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

uint8_t RotateLeft(uint8_t v, int n) { return uint8_t((v << n) | (v >> (8 - n))); }

// The S-box from the multiplicative inverse in GF(2^8) (generator 3, polynomial 0x11B) and
// the affine map; built once, by the first key setup of any thread.
struct SBox {
    uint8_t s[256];
    SBox() {
        uint8_t exp[256], log[256] = {};
        uint8_t x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = x;
            log[x] = uint8_t(i);
            x ^= XTime(x);  // times 3
        }
        for (int a = 0; a < 256; ++a) {
            // log[1] is 0, and 255 - 0 would index exp[255], which the loop above never fills; the
            // modulo brings it back to exp[0] = 1. Zero has no inverse and is mapped to 0, so s[0]
            // is 0x63.
            uint8_t inv = a == 0 ? 0 : exp[(255 - log[a]) % 255];
            s[a] = uint8_t(inv ^ RotateLeft(inv, 1) ^ RotateLeft(inv, 2) ^ RotateLeft(inv, 3) ^
                           RotateLeft(inv, 4) ^ 0x63);
        }
    }
};

const SBox& Tables() {
    static const SBox box;  // initialised once, thread-safely
    return box;
}

uint32_t SubWord(uint32_t w, const uint8_t* s) {
    return (uint32_t(s[w >> 24]) << 24) | (uint32_t(s[(w >> 16) & 0xFF]) << 16) |
           (uint32_t(s[(w >> 8) & 0xFF]) << 8) | s[w & 0xFF];
}

// Takes the key word's most significant byte for row 0, matching the order in which SetKey packs
// the key bytes.
void AddRoundKey(uint8_t* state, const uint32_t* key) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) state[4 * c + r] ^= uint8_t(key[c] >> (24 - 8 * r));
}

void SubShift(uint8_t* state, const uint8_t* s) {
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * c + r] = s[state[4 * ((c + r) % 4) + r]];
    // Substitutes bytes and rotates row r left by r columns in one pass. It needs the copy t
    // because a source byte may lie in a column already written: t[13] comes from state[1].
    memcpy(state, t, 16);
}

void MixColumns(uint8_t* state) {
    for (int c = 0; c < 4; ++c) {
        uint8_t* a = state + 4 * c;
        uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        // Equals 2*a0 + 3*a1 + a2 + a3 in the field: all cancels a0 and adds the other three, and
        // the doubled pair supplies the rest. The saved copies matter, since the fourth line still
        // needs the old a0.
        a[0] = a0 ^ all ^ XTime(a0 ^ a1);
        a[1] = a1 ^ all ^ XTime(a1 ^ a2);
        a[2] = a2 ^ all ^ XTime(a2 ^ a3);
        a[3] = a3 ^ all ^ XTime(a3 ^ a0);
    }
}

}  // namespace

void Aes128::SetKey(const unsigned char* key) {
    const uint8_t* s = Tables().s;
    for (int i = 0; i < 4; ++i)
        m_roundKeys[i] = (uint32_t(key[4 * i]) << 24) | (uint32_t(key[4 * i + 1]) << 16) |
                         (uint32_t(key[4 * i + 2]) << 8) | key[4 * i + 3];
    uint8_t rcon = 1;
    // Words 0 to 3 are the key itself; a later word is the one four places back XORed with its
    // predecessor. At multiples of 4 the predecessor is first rotated by one byte, substituted and
    // XORed with rcon, which keeps the four-word groups from following one simple pattern.
    for (int i = 4; i < 4 * (kRounds + 1); ++i) {
        uint32_t t = m_roundKeys[i - 1];
        if (i % 4 == 0) {
            t = SubWord((t << 8) | (t >> 24), s) ^ (uint32_t(rcon) << 24);
            rcon = XTime(rcon);
        }
        m_roundKeys[i] = m_roundKeys[i - 4] ^ t;
    }
}

void Aes128::EncryptBlock(const unsigned char* in, unsigned char* out) const {
    const uint8_t* s = Tables().s;
    uint8_t state[16];
    memcpy(state, in, 16);
    AddRoundKey(state, m_roundKeys);
    for (int round = 1; round <= kRounds; ++round) {
        SubShift(state, s);
        // The last round leaves out the column mixing, as the standard defines; mixing there would
        // give a different ciphertext.
        if (round < kRounds) MixColumns(state);
        AddRoundKey(state, m_roundKeys + 4 * round);
    }
    memcpy(out, state, 16);
}

std::string AesEncryptBase64(std::string plaintext, std::string key) {
    unsigned char keyBlock[16] = {};
    size_t keyLength = strnlen(key.c_str(), 16);
    memcpy(keyBlock, key.data(), keyLength);
    // A key of 3 characters gets 13 bytes of value 13; one of 16 or more gets no padding.
    for (size_t i = keyLength; i < 16; ++i) keyBlock[i] = uint8_t(16 - keyLength);
    Aes128 aes;
    aes.SetKey(keyBlock);

    const size_t length = plaintext.size();
    std::vector<unsigned char> cipher;
    cipher.reserve(length / 16 * 16 + 16);
    unsigned char block[16];
    for (size_t offset = 0; offset < length; offset += 16) {
        // Only the bytes that are there: the last chunk may be shorter than a block.
        size_t available = std::min<size_t>(16, length - offset);
        memset(block, 0, sizeof block);
        memcpy(block, plaintext.data() + offset, available);
        size_t r = strnlen(reinterpret_cast<const char*>(block), available);
        // For text without NUL bytes, a full chunk has r = 16 and stays as it is, while a last
        // chunk of 4 bytes gets 12 bytes of value 12.
        if (r < 16) memset(block + r, int(16 - r), 16 - r);
        aes.EncryptBlock(block, block);
        cipher.insert(cipher.end(), block, block + 16);
    }
    // True when the length is a multiple of 16, zero included: the loop then added no padding, so
    // a whole block of 16s follows. 16 bytes of text give 32 of cipher; 20 bytes also give 32, but
    // from the loop alone.
    if (cipher.size() < length / 16 * 16 + 16) {
        memset(block, 16, sizeof block);
        aes.EncryptBlock(block, block);
        cipher.insert(cipher.end(), block, block + 16);
    }
    return Base64EncodeLines(cipher.data(), (int)cipher.size());
}
