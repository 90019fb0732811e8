/*
 * Checks RotatePixels on one small picture for the three quarter turns, comparing the size and
 * every pixel.
 */
#include "platform/plixplay/VideoFrames.h"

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
    // The source rows are 1 2 3 and 4 5 6. Turned by 90 degrees, the left column read upwards
    // becomes the top row, 4 1, and width and height swap.
    const Row rows[] = {
        {90, 2, 3, {4, 1, 5, 2, 6, 3}},
        {180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {270, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.degrees);
        plixplay::FramePixels out =
            plixplay::RotatePixels(reinterpret_cast<const uint8_t*>(source), 3, 2, row.degrees);
        CHECK(out.width == row.width);
        CHECK(out.height == row.height);
        const auto* pixels = reinterpret_cast<const uint32_t*>(out.bits.data());
        CHECK(std::vector<uint32_t>(pixels, pixels + 6) == row.expected);
    }
}
