/*
 * Decodes JPEG fixtures into memory that the caller supplies. The decoder passes the picture's
 * size to a callback, which returns the buffer to fill or null to refuse. One case probes colours
 * in a good picture; the other expects false and a reason for bad data or a refused target.
 */
#include "webview/JpegFrame.h"

#include "tests/support/Doctest.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A missing file reads as empty, so the tests check for content before decoding.
std::string ReadFixture(const char* name) {
    const char* source = std::getenv("LUMARIS_SOURCE");
    std::ifstream in(std::string(source ? source : ".") + "/tests/data/webview/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Near enough for JPEG: each channel within a small distance.
bool Near(const unsigned char* bgra, int b, int g, int r) {
    // Blue comes first in memory; the fourth byte is not compared.
    return std::abs(bgra[0] - b) < 24 && std::abs(bgra[1] - g) < 24 && std::abs(bgra[2] - r) < 24;
}

}  // namespace

TEST_CASE("a frame decodes into top-down BGRA rows of its own size") {
    std::string jpeg = ReadFixture("quadrants.jpg");
    REQUIRE(!jpeg.empty());
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    std::string error;
    REQUIRE(webview::DecodeJpegBgra(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(),
                                    [&](int w, int h) {
                                        width = w;
                                        height = h;
                                        // The size is known only here: 64 by 32 needs 8192 bytes.
                                        // The vector lives outside the callback because the
                                        // decoder writes after it returns.
                                        pixels.assign((size_t)w * h * 4, 0);
                                        return pixels.data();
                                    },
                                    &error));
    REQUIRE(width == 64);
    REQUIRE(height == 32);
    struct Probe {
        int x, y, b, g, r;
    };
    // One point inside each quarter. Red is expected at the top left and blue below it, so rows
    // stored bottom-up would fail.
    const Probe probes[] = {{8, 4, 0, 0, 255}, {56, 4, 0, 255, 0}, {8, 28, 255, 0, 0}, {56, 28, 255, 255, 255}};
    for (const Probe& p : probes) {
        CAPTURE(p.x);
        CAPTURE(p.y);
        // The point 8, 28 starts at byte (28 * 64 + 8) * 4 = 7200.
        CHECK(Near(&pixels[((size_t)p.y * width + p.x) * 4], p.b, p.g, p.r));
    }
}

TEST_CASE("what is no whole picture fails with a reason and never ends the program") {
    const char* rows[] = {"not_a_picture.jpg", "cut_short.jpg", "quadrants.jpg"};
    for (const char* name : rows) {
        CAPTURE(name);
        std::string data = ReadFixture(name);
        REQUIRE(!data.empty());
        std::string error;
        bool isWhole = std::string(name) == "quadrants.jpg";
        // The whole picture is refused by its target here: that fails too.
        CHECK_FALSE(webview::DecodeJpegBgra(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                           [](int, int) -> unsigned char* { return nullptr; }, &error));
        CHECK(!error.empty());
        if (isWhole) CHECK(error == "picture refused");
    }
}
