/*
 * Checks the AES-128, Base64 and MD5 code against results from outside it: published test vectors
 * and, for AesEncryptBase64, the openssl program run on the same input. The AES block cipher is
 * tested alone and from four threads first, then together with key fitting, padding and Base64
 * line breaks; Base64 and MD5 follow on their own. The comparison needs openssl and a shell on the
 * test machine.
 */
#include "common/Aes128.h"
#include "common/Base64.h"
#include "common/Md5.h"
#include "platform/Thread.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Two digits make one byte, so "0b10" gives 11 and 16; an odd last digit is dropped.
std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string ToHex(const unsigned char* data, size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
    return out;
}

// Makes outputs comparable that differ only in line breaks: AesEncryptBase64 wraps long results,
// openssl with -A doesn't.
std::string WithoutSpace(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n' && c != ' ') out += c;
    return out;
}

// What the openssl command line makes of the same plaintext and padded key.
std::string OpensslAesBase64(const TempDir& dir, const std::string& plaintext, const std::string& keyHex) {
    std::string input = dir.UnixPath() + "/plain.bin";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl opens it.
    std::ofstream(input, std::ios::binary) << plaintext;
    // The key goes in as raw hex and must already be padded or cut to 16 bytes; openssl pads the
    // plaintext itself.
    std::string command = "openssl enc -aes-128-ecb -K " + keyHex + " -in '" + input + "' -base64 -A";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    std::string out;
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // Errors come back as text with a space in it, which can't equal the space-free Base64 it is
    // compared with, so the check fails and shows why.
    return pclose(pipe) == 0 ? WithoutSpace(out) : "openssl failed";
}

}  // namespace

TEST_CASE("AES-128 gives the FIPS-197 example results") {
    struct Row { const char* key; const char* plain; const char* cipher; };
    const Row rows[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.key);
        Aes128 aes;
        aes.SetKey(FromHex(row.key).data());
        std::vector<unsigned char> block = FromHex(row.plain);
        // Input and output are the same buffer: encrypting in place must work.
        aes.EncryptBlock(block.data(), block.data());
        CHECK(ToHex(block.data(), 16) == row.cipher);
    }
}

TEST_CASE("AES from several threads at once, first use included") {
    std::vector<platform::OwnedHandle> threads;
    // One counter per thread, so no lock is needed; they are read after the joins. The lambda
    // takes t by value because the loop goes on changing it.
    int wrong[4] = {};
    for (int t = 0; t < 4; ++t) {
        threads.push_back(platform::StartThread([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                Aes128 aes;
                aes.SetKey(FromHex("000102030405060708090a0b0c0d0e0f").data());
                std::vector<unsigned char> block = FromHex("00112233445566778899aabbccddeeff");
                aes.EncryptBlock(block.data(), block.data());
                if (ToHex(block.data(), 16) != "69c4e0d86a7b0430d8cdb78070b4c55a") ++wrong[t];
            }
        }));
    }
    for (auto& h : threads) CHECK(platform::JoinThread(h, 60000));
    for (int w : wrong) CHECK(w == 0);
}

TEST_CASE("AesEncryptBase64 agrees with the openssl command line") {
    TempDir dir;
    const std::string text = "The operator's password: 0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ "
                             "!#$%&()*+,-./:;<=>?@[]^_{|}~";
    struct Key { std::string text; std::string hex; };
    const Key keys[] = {
        {"mnbvcxzlkjhgfd38", "6d6e627663787a6c6b6a686766643338"},
        {"abcde", "61626364650b0b0b0b0b0b0b0b0b0b0b"},                  // padded with eleven 11s
        {"0123456789abcdefXYZW", "30313233343536373839616263646566"},  // cut to 16
    };
    for (const Key& key : keys) {
        // The lengths sit around the 16-byte block: 0 and 16 gain a whole block of padding, 5 and
        // 17 fill up a started one, and 100 becomes 112, enough for two Base64 lines.
        for (size_t length : {0, 5, 16, 17, 100}) {
            CAPTURE(key.text);
            CAPTURE(length);
            std::string plain = text.substr(0, length);
            std::string ours = AesEncryptBase64(plain, key.text);
            CHECK(WithoutSpace(ours) == OpensslAesBase64(dir, plain, key.hex));
        }
    }
    CHECK(AesEncryptBase64("", "mnbvcxzlkjhgfd38").size() == 24);
    CHECK(AesEncryptBase64(std::string(16, 'a'), "mnbvcxzlkjhgfd38").size() == 44);
    std::string longer = AesEncryptBase64(text.substr(0, 100), "mnbvcxzlkjhgfd38");  // 112 bytes: 152 characters
    // The break comes after 57 input bytes, not after 76 characters: the last 55 of the 112 bytes
    // also make 76 characters but get no break, hence one CR LF.
    CHECK(longer.size() == 152 + 2);
    CHECK(longer.find("\r\n") == 76);
}

TEST_CASE("Base64 with and without line breaks") {
    struct Row { const char* data; const char* text; };
    const Row rows[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Row& row : rows) {
        CAPTURE(row.data);
        const unsigned char* data = reinterpret_cast<const unsigned char*>(row.data);
        int n = (int)strlen(row.data);
        CHECK(Base64EncodeLines(data, n) == row.text);
        // The block comes from the C heap and belongs to the caller, hence the free() below.
        char* block = base64Encode(data, (unsigned)n);
        REQUIRE(block);
        CHECK(std::string(block) == row.text);
        free(block);
    }
    CHECK(base64Encode(nullptr, 3) == nullptr);
    std::vector<unsigned char> bytes(58, 0xFF);
    std::string lines57 = Base64EncodeLines(bytes.data(), 57);
    CHECK(lines57 == std::string(76, '/') + "\r\n");
    std::string lines58 = Base64EncodeLines(bytes.data(), 58);
    // The 58th byte, 0xFF, splits into 111111 ("/") and 110000 ("w"), and two "=" fill the group.
    CHECK(lines58 == std::string(76, '/') + "\r\n" + "/w==");
    char* flat = base64Encode(bytes.data(), 58);
    CHECK(std::string(flat) == std::string(76, '/') + "/w==");
    free(flat);
}

TEST_CASE("MD5 gives the RFC 1321 test suite digests") {
    struct Row { const char* text; const char* digest; };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    Md5 md5;  // reused: every call starts afresh
    for (const Row& row : rows) {
        CAPTURE(row.text);
        CHECK(md5.HexDigest(row.text) == row.digest);
        // Room for 32 digits and the closing zero. Md5Hex returns the buffer it filled, or null
        // when given none.
        char out[33];
        CHECK(Md5Hex(row.text, out) == out);
        CHECK(std::string(out) == row.digest);
    }
    CHECK(Md5Hex("abc", nullptr) == nullptr);
}
