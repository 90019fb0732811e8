#include "media/VideoFrames.h"

#include "tests/support/Doctest.h"

#include <vector>

TEST_CASE("the renderer rotates pictures clockwise") {
    // 3x2 picture, pixels numbered in reading order.
    const uint32_t source[] = {1, 2, 3, 4, 5, 6};
    struct Row {
        int degrees;
        int width, height;
        std::vector<uint32_t> expected;
    };
    const Row rows[] = {
        {90, 2, 3, {4, 1, 5, 2, 6, 3}},
        {180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {270, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.degrees);
        media::FramePixels out;
        media::RotatePixels(reinterpret_cast<const uint8_t*>(source), 3, 2, row.degrees, &out);
        CHECK(out.width == row.width);
        CHECK(out.height == row.height);
        const auto* pixels = reinterpret_cast<const uint32_t*>(out.bits.data());
        CHECK(std::vector<uint32_t>(pixels, pixels + 6) == row.expected);
    }
}

TEST_CASE("pictures are decoded at the pane's size only for a clearly smaller pane") {
    struct Row {
        int sw, sh, pw, ph;
        bool scaled;
    };
    const Row rows[] = {
        {1920, 1080, 320, 240, true},    // a grid pane of an HD camera
        {320, 240, 318, 238, false},     // a grid pane of the camera's own size, less its border
        {320, 240, 288, 240, false},     // a tenth narrower: not worth a scaled pass
        {320, 240, 287, 240, true},
        {320, 240, 320, 200, true},
        {320, 240, 1278, 958, false},    // never scaled up
        {320, 240, 0, 0, false},         // no pane yet
    };
    for (const Row& row : rows) {
        CAPTURE(row.pw);
        CAPTURE(row.ph);
        CHECK(media::ScaleToPane(row.sw, row.sh, row.pw, row.ph) == row.scaled);
    }
}

TEST_CASE("pictures are decoded at the size of the rectangle they are drawn into") {
    media::DisplayMode fill, keep, half;
    keep.fill = false;
    half.scalePercent = 50;
    struct Row {
        int sw, sh, pw, ph;
        const media::DisplayMode& mode;
        int rotation;
        int w, h;
    };
    const Row rows[] = {
        {1920, 1080, 1591, 867, fill, 0, 1590, 867},   // an even width (the conversion's fast path)
        {640, 360, 396, 223, fill, 0, 396, 223},
        {1920, 1080, 1591, 1000, keep, 0, 1590, 895},  // bars above and below
        {1920, 1080, 800, 800, keep, 90, 800, 450},    // drawn turned, 450 wide and 800 high
        {1920, 1080, 400, 300, half, 0, 960, 540},
        {320, 240, 1591, 867, fill, 0, 320, 240},      // never decoded larger
        {320, 240, 318, 238, fill, 0, 320, 240},       // nearly the source's size
        {320, 240, 0, 0, fill, 0, 320, 240},           // no pane yet
    };
    for (const Row& row : rows) {
        CAPTURE(row.pw);
        CAPTURE(row.ph);
        CAPTURE(row.rotation);
        int w = 0, h = 0;
        media::DecodeSize(row.sw, row.sh, row.pw, row.ph, row.mode, row.rotation, &w, &h);
        CHECK(w == row.w);
        CHECK(h == row.h);
    }
}

TEST_CASE("the drawing fits a picture to its rectangle, part by part, in a buffer it keeps") {
    // 2x2 picture, pixels numbered in reading order.
    const uint32_t source[] = {1, 2, 3, 4};
    const auto* bits = reinterpret_cast<const uint8_t*>(source);
    struct Row {
        int toWidth, toHeight, left, top, width, height;
        std::vector<uint32_t> expected;
    };
    const Row rows[] = {
        {4, 4, 0, 0, 4, 4, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
        {4, 2, 1, 0, 2, 2, {1, 2, 3, 4}},   // the middle of an enlarged picture
        {1, 1, 0, 0, 1, 1, {4}},            // shrunk: the pixel under the centre
        {3, 1, 0, 0, 3, 1, {3, 3, 4}},
    };
    media::FramePixels out;
    for (const Row& row : rows) {
        CAPTURE(row.toWidth);
        CAPTURE(row.left);
        media::ScalePixels(bits, 2, 2, row.toWidth, row.toHeight, row.left, row.top, row.width, row.height, &out);
        CHECK(out.width == row.width);
        CHECK(out.height == row.height);
        const auto* pixels = reinterpret_cast<const uint32_t*>(out.bits.data());
        CHECK(std::vector<uint32_t>(pixels, pixels + row.expected.size()) == row.expected);
    }
    // The next picture of a size the buffer has held takes no new memory.
    media::ScalePixels(bits, 2, 2, 4, 4, 0, 0, 4, 4, &out);
    const uint8_t* kept = out.bits.data();
    media::ScalePixels(bits, 2, 2, 4, 4, 0, 0, 4, 4, &out);
    CHECK(out.bits.data() == kept);
}
