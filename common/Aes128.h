#pragma once
// AES-128 (FIPS-197) encryption of single blocks, and the password form the login writes to
// the run log: AES-128-ECB with PKCS#7 padding, as Base64 text. Safe on any thread.
#include <cstdint>
#include <string>

class Aes128 {
public:
    // key: 16 bytes. Builds the shared S-box on first use (once, thread-safely).
    void SetKey(const unsigned char* key);
    // One 16-byte block; in and out may be the same buffer.
    void EncryptBlock(const unsigned char* in, unsigned char* out) const;

private:
    static constexpr int kRounds = 10;
    uint32_t m_roundKeys[4 * (kRounds + 1)] = {};
};

// The key text gives the first 16 bytes of the key (up to its first NUL); a shorter key is
// padded with bytes of value 16 - length. The Base64 text has a CR LF after every 76 characters.
std::string AesEncryptBase64(std::string plaintext, std::string key);
