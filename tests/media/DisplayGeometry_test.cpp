/*
 * Checks two pure functions against tables: DestinationRect, which places a picture of a given
 * source size in a pane, and ParseAspectRatio, which reads a "width:height" text. Rectangles are
 * in pane coordinates with right and bottom exclusive, so a picture's width is right minus left.
 */
#include "media/DisplayGeometry.h"

#include "tests/support/Doctest.h"

using media::DisplayMode;
using media::DisplayRect;

namespace {
// In the rows below, a 0, 0 ratio keeps the source's own proportions and percent 0 fits the
// picture to the pane; a ratio or a percentage takes precedence over fill.
DisplayMode Mode(bool fill, int aw, int ah, int percent) {
    DisplayMode m;
    m.fill = fill;
    m.aspectWidth = aw;
    m.aspectHeight = ah;
    m.scalePercent = percent;
    return m;
}
}  // namespace

TEST_CASE("the picture's rectangle in the pane for each display setting") {
    struct Row {
        const char* what;
        int sw, sh, pw, ph;
        DisplayMode mode;
        DisplayRect expected;
    };
    // Sizes round to the nearest pixel, and the odd pixel left by centring goes to the right or
    // bottom. For HD in 1278x958 the height is 1278 * 1080 / 1920 = 718.9, so 719; the top is (958
    // - 719) / 2 = 119 and the bottom 838. A picture larger than the pane gets negative left and
    // top edges.
    const Row rows[] = {
        {"fill stretches over the pane", 320, 240, 640, 360, Mode(true, 0, 0, 0), {0, 0, 640, 360}},
        {"kept proportions: bars left and right", 320, 240, 640, 360, Mode(false, 0, 0, 0), {80, 0, 560, 360}},
        {"kept proportions: bars above and below", 320, 240, 400, 600, Mode(false, 0, 0, 0), {0, 150, 400, 450}},
        {"kept proportions, HD in a grid pane", 1920, 1080, 1278, 958, Mode(false, 0, 0, 0), {0, 119, 1278, 838}},
        {"a chosen ratio is kept even in fill", 320, 240, 320, 240, Mode(true, 16, 9, 0), {0, 30, 320, 210}},
        {"1:1 in a wide pane", 320, 240, 640, 360, Mode(false, 1, 1, 0), {140, 0, 500, 360}},
        {"original size, centred", 320, 240, 640, 480, Mode(true, 0, 0, 100), {160, 120, 480, 360}},
        {"half size", 320, 240, 640, 480, Mode(false, 0, 0, 50), {240, 180, 400, 300}},
        {"quarter size", 320, 240, 640, 480, Mode(true, 0, 0, 25), {280, 210, 360, 270}},
        {"double size is cut at the pane's edges", 320, 240, 320, 240, Mode(true, 0, 0, 200), {-160, -120, 480, 360}},
        {"original height at a chosen ratio", 320, 240, 640, 480, Mode(true, 16, 9, 100), {106, 120, 533, 360}},
        {"a turned picture keeps its proportions", 240, 320, 640, 480, Mode(false, 0, 0, 0), {140, 0, 500, 480}},
        {"unknown source: the whole pane", 0, 0, 320, 240, Mode(false, 4, 3, 50), {0, 0, 320, 240}},
        {"empty pane", 320, 240, 0, 0, Mode(false, 0, 0, 0), {0, 0, 0, 0}},
        {"a sliver of a pane never gives an empty picture", 320, 240, 1000, 1, Mode(false, 0, 0, 0), {499, 0, 500, 1}},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.what));
        DisplayRect r = media::DestinationRect(row.sw, row.sh, row.pw, row.ph, row.mode);
        CHECK(r.left == row.expected.left);
        CHECK(r.top == row.expected.top);
        CHECK(r.right == row.expected.right);
        CHECK(r.bottom == row.expected.bottom);
    }
}

TEST_CASE("display ratio texts") {
    struct Row {
        const char* text;
        bool ok;
        // Compared only when ok is true.
        int w, h;
    };
    const Row rows[] = {
        {"16:9", true, 16, 9},  {"16:10", true, 16, 10}, {"5:4", true, 5, 4},  {"0:0", true, 0, 0},
        {"", true, 0, 0},       {nullptr, true, 0, 0},   {"4:", false, 0, 0}, {":3", false, 0, 0},
        {"a:b", false, 0, 0},   {"16:9x", false, 0, 0},  {"-4:3", false, 0, 0}, {"0:3", false, 0, 0},
        {"16/9", false, 0, 0},  {"4:-3", false, 0, 0},
    };
    for (const Row& row : rows) {
        // A std::string must not be built from a null pointer, hence the substitute text.
        CAPTURE(std::string(row.text ? row.text : "(null)"));
        // Starts at -1 because 0 is a valid result: "0:0", empty and null texts all give 0, 0.
        int w = -1, h = -1;
        CHECK(media::ParseAspectRatio(row.text, &w, &h) == row.ok);
        if (row.ok) {
            CHECK(w == row.w);
            CHECK(h == row.h);
        } else {
            CHECK(w == -1);   // nothing written on a refused text
        }
    }
}
