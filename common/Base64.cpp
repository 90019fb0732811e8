/*
 * Converts bytes to Base64 and back. Both encoders share the Encode template and differ in the
 * sink they pass: one appends to a string with line breaks, the other writes through a pointer
 * into a malloc block. Base64Decode gathers four characters into 24 bits and looks up their values
 * in a table built from the same alphabet.
 */
#include "common/Base64.h"

#include <cstdlib>
#include <array>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes length bytes; a CR LF after every lineChars characters when lineChars > 0.
template <typename Out>
void Encode(const unsigned char* data, size_t length, int lineChars, Out put) {
    size_t i = 0;
    int column = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
        // v has 24 bits, so the top index needs no mask. The bytes "Man" (0x4D616E) give the
        // indices 19, 22, 5, 46 and the text "TWFu".
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
        column += 4;
        // Tested after whole groups only, so a line of 76 characters holds 57 bytes. Input of
        // exactly 57 bytes ends with a CR LF; a padded tail gets none.
        if (lineChars > 0 && column >= lineChars) {
            put('\r');
            put('\n');
            column = 0;
        }
    }
    size_t tail = length - i;
    if (tail == 0) return;
    unsigned v = unsigned(data[i]) << 16;
    if (tail == 2) v |= unsigned(data[i + 1]) << 8;
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(tail == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    put('=');
}

}  // namespace

std::string Base64EncodeLines(const unsigned char* data, int length) {
    std::string out;
    if (!data || length <= 0) return out;
    // Room for whole groups, line breaks and one padded group: 58 bytes need 76 + 2 + 4 = 82
    // characters.
    out.reserve((size_t)length / 3 * 4 + (size_t)length / 57 * 2 + 4);
    Encode(data, (size_t)length, 76, [&out](char c) { out += c; });
    return out;
}

char* base64Encode(const unsigned char* data, unsigned length) {
    if (!data) return nullptr;
    // Rounds up to whole groups plus the terminator, so 5 bytes take 9. Widening to size_t first
    // keeps length + 2 from wrapping where size_t is wider than unsigned.
    char* out = static_cast<char*>(malloc(((size_t)length + 2) / 3 * 4 + 1));
    if (!out) return nullptr;
    char* p = out;
    Encode(data, length, 0, [&p](char c) { *p++ = c; });
    *p = 0;
    return out;
}

bool Base64Decode(const char* text, size_t length, std::string* out) {
    // Screencast frames are decoded many times a second: a table, not a search.
    static const auto kValues = [] {
        std::array<int, 256> values;
        values.fill(-1);
        for (int i = 0; i < 64; ++i) values[(unsigned char)kAlphabet[i]] = i;
        return values;
    }();
    out->clear();
    out->reserve(length / 4 * 3 + 3);
    unsigned bits = 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // Padding ends the decoding; what follows it is not looked at.
        if (c == '=') break;
        int v = kValues[(unsigned char)c];
        // The bytes decoded so far stay in out, so callers must go by the return value.
        if (v < 0) return false;
        bits = (bits << 6) | unsigned(v);
        if (++count == 4) {
            out->push_back(char(bits >> 16));
            out->push_back(char((bits >> 8) & 0xFF));
            out->push_back(char(bits & 0xFF));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries 6 bits, too few for a byte.
    if (count == 1) return false;
    // Two characters hold 12 bits, of which the low 4 are filler: "TQ" is 1232, and 1232 >> 4 is
    // 77, 'M'. Three hold 18 bits, with 2 to drop.
    if (count == 2) out->push_back(char(bits >> 4));
    if (count == 3) {
        out->push_back(char(bits >> 10));
        out->push_back(char((bits >> 2) & 0xFF));
    }
    return true;
}
