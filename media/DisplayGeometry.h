#pragma once
// Where a picture lands in its pane: the display settings an operator can choose (fill the
// pane, keep the picture's proportions or a chosen ratio, a fixed scale of the source size)
// turned into one destination rectangle. Window-free.
#include <cstdint>

namespace media {

struct DisplayMode {
    // With no chosen ratio and no fixed scale: true stretches the picture over the whole pane,
    // false keeps its proportions (bars on two sides).
    bool fill = true;
    // A chosen display ratio (16:9 ...); 0:0 = the picture's own. A chosen ratio is always kept.
    int aspectWidth = 0;
    int aspectHeight = 0;
    // 0 = sized to the pane; else the source size times percent / 100, centred (a picture
    // larger than the pane is cut at its edges).
    int scalePercent = 0;

    bool operator==(const DisplayMode& o) const {
        return fill == o.fill && aspectWidth == o.aspectWidth && aspectHeight == o.aspectHeight &&
               scalePercent == o.scalePercent;
    }
};

struct DisplayRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const DisplayRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// "W:H" with both parts positive, or "0:0" / "" / null for the picture's own ratio. False
// (and nothing written) for any other text.
bool ParseAspectRatio(const char* text, int* width, int* height);

// The rectangle (pane coordinates) the whole picture is drawn into. sourceWidth/Height are
// the picture's size as shown (after rotation). An unknown source or an empty pane gives
// the whole pane.
DisplayRect DestinationRect(int sourceWidth, int sourceHeight, int paneWidth, int paneHeight,
                            const DisplayMode& mode);

}  // namespace media
