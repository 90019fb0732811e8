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
        media::FramePixels out =
            media::RotatePixels(reinterpret_cast<const uint8_t*>(source), 3, 2, row.degrees);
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
