#pragma once
// MD5 (RFC 1321) with a lower-case hexadecimal digest. One object per thread at a time.
#include <cstddef>
#include <cstdint>
#include <string>

class Md5 {
public:
    // 32 lower-case hex digits of MD5(text); the object starts afresh at every call.
    std::string HexDigest(const std::string& text);

private:
    void Reset();
    void Update(const unsigned char* data, size_t length);
    void Finish();
    void Transform(const unsigned char* block);

    uint32_t m_state[4];
    uint32_t m_bitCount[2];  // low, high
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
};

// The 32-digit digest and a terminator into out (33 bytes); returns out, or null for null out.
char* Md5Hex(const char* text, char* out);
