/*
 * Parses a ratio text and computes the rectangle a picture is drawn into. A fixed scale comes
 * before everything else, then stretching over the pane when no ratio is chosen, then the largest
 * fit of the ratio. Products are formed in 64 bits before dividing, and both sized results go
 * through Centred.
 */
#include "media/DisplayGeometry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace media {

namespace {

// Rounds to the nearest whole number for a not negative and b positive: 9600 / 9 gives 1067, where
// plain division gives 1066.
int64_t RoundedDiv(int64_t a, int64_t b) {
    return (a + b / 2) / b;
}

DisplayRect Centred(int64_t width, int64_t height, int paneWidth, int paneHeight) {
    DisplayRect r;
    // Negative when the picture is larger than the pane: 1000 wide in 800 gives left -100 and
    // right 900.
    r.left = int((paneWidth - width) / 2);
    r.top = int((paneHeight - height) / 2);
    r.right = r.left + int(width);
    r.bottom = r.top + int(height);
    return r;
}

}  // namespace

bool ParseAspectRatio(const char* text, int* width, int* height) {
    if (!text || !*text) {
        *width = 0;
        *height = 0;
        return true;
    }
    char* end = nullptr;
    long w = strtol(text, &end, 10);
    // The digit is checked here because strtol would also take spaces or a sign after the colon.
    if (end == text || *end != ':' || !(end[1] >= '0' && end[1] <= '9'))
        return false;
    const char* second = end + 1;
    long h = strtol(second, &end, 10);
    if (*end != '\0' || w < 0 || h < 0 || w > 10000 || h > 10000)
        return false;
    if ((w == 0) != (h == 0))
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

DisplayRect DestinationRect(int sourceWidth, int sourceHeight, int paneWidth, int paneHeight,
                            const DisplayMode& mode) {
    DisplayRect whole{0, 0, paneWidth > 0 ? paneWidth : 0, paneHeight > 0 ? paneHeight : 0};
    if (sourceWidth <= 0 || sourceHeight <= 0 || paneWidth <= 0 || paneHeight <= 0)
        return whole;
    bool chosen = mode.aspectWidth > 0 && mode.aspectHeight > 0;
    // The shown proportions: the chosen ratio, else square pixels of the source.
    int64_t ratioW = chosen ? mode.aspectWidth : sourceWidth;
    int64_t ratioH = chosen ? mode.aspectHeight : sourceHeight;
    if (mode.scalePercent > 0) {
        int64_t height = RoundedDiv(int64_t(sourceHeight) * mode.scalePercent, 100);
        int64_t width = chosen ? RoundedDiv(height * ratioW, ratioH)
                               : RoundedDiv(int64_t(sourceWidth) * mode.scalePercent, 100);
        return Centred(width > 0 ? width : 1, height > 0 ? height : 1, paneWidth, paneHeight);
    }
    if (mode.fill && !chosen)
        return whole;
    // The largest rectangle of the ratio inside the pane.
    int64_t width = RoundedDiv(int64_t(paneHeight) * ratioW, ratioH);
    int64_t height = paneHeight;
    // Too wide, so the width sets the height instead: 16:9 in 800 x 600 gives a width of 1067
    // first, then 800 x 450 with top at 75.
    if (width > paneWidth) {
        width = paneWidth;
        height = RoundedDiv(int64_t(paneWidth) * ratioH, ratioW);
    }
    return Centred(width > 0 ? width : 1, height > 0 ? height : 1, paneWidth, paneHeight);
}

}  // namespace media
