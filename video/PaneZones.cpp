/*
 * The zone functions build on one another: MakePaneZones cuts the pane into nine rectangles,
 * ZoneAt finds the one under a point, and ZoneSpeed measures how near the point is to the outer
 * edge. The Ptz functions pack a speed into the bits from 16 up and a command code into the low
 * 16. The two box functions are separate and centre a rectangle in the pane. Nothing here keeps
 * state, and negative pane sizes count as zero.
 */
#include "video/PaneZones.h"

#include <algorithm>
#include <cstdlib>

namespace video {

PaneZoneSet MakePaneZones(int width, int height) {
    int w = std::max(width, 0), h = std::max(height, 0);
    const int xs[4] = {0, w / 3, w - w / 3, w};
    const int ys[4] = {0, h / 3, h / 3 + h / 3 + h % 3, h};
    PaneZoneSet zones;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            zones[size_t(r * 3 + c)] = PaneZone{CRect(xs[c], ys[r], xs[c + 1], ys[r + 1]), r * 3 + c + 1};
    return zones;
}

// Left and top edges belong to a zone, right and bottom edges do not, so a point on a shared edge
// matches one zone and a zone without size matches nothing.
int ZoneAt(const PaneZoneSet& zones, CPoint pt) {
    for (const PaneZone& z : zones)
        if (pt.x >= z.rect.left && pt.x < z.rect.right && pt.y >= z.rect.top && pt.y < z.rect.bottom)
            return z.code;
    return kZoneNone;
}

bool IsDirectionZone(int code) {
    return code == kZoneUp || code == kZoneLeft || code == kZoneRight || code == kZoneDown;
}

int ZoneSpeed(const PaneZone& z, CPoint pt) {
    int width = z.rect.Width(), height = z.rect.Height();
    int speed = 0;
    switch (z.code) {   // a zone of no size has no speed: never divide by it
    case kZoneUp:
        speed = height > 0 ? 100 - (pt.y - z.rect.top) * 100 / height : 0;
        break;
    case kZoneLeft:
        speed = width > 0 ? 100 - (pt.x - z.rect.left) * 100 / width : 0;
        break;
    // Measured from the right edge: in a zone 50 wide, a point 10 pixels inside it gives 100 - 20
    // = 80.
    case kZoneRight:
        speed = width > 0 ? 100 - std::abs((pt.x - z.rect.right) * 100 / width) : 0;
        break;
    case kZoneDown:
        speed = height > 0 ? 100 - std::abs((pt.y - z.rect.bottom) * 100 / height) : 0;
        break;
    default:
        return 0;
    }
    return std::min(std::max(speed, 0), 100);
}

// Speed 75 in zone 2 gives 0x004B0002.
unsigned PtzPressValue(int speed, int zone) {
    return (unsigned(speed) << 16) | unsigned(zone);
}

unsigned PtzReleaseValue(int speed) {
    return (unsigned(speed) << 16) | unsigned(kPtzStop);
}

unsigned PtzWheelValue(bool forward, bool ptzMode) {
    unsigned value = (unsigned(kPtzWheelSpeed) << 16) | unsigned(forward ? kPtzZoomIn : kPtzZoomOut);
    return ptzMode ? value : value | kPtzModeOffBit;
}

// A 300x300 pane would need a width of 400, so the box becomes 300x225 instead.
CRect LoadingBox(int width, int height) {
    int w = std::max(width, 0), h = std::max(height, 0);
    int boxW = h * 8 / 6, boxH = h;
    if (boxW > w) {
        boxW = w;
        boxH = w * 6 / 8;
    }
    int left = (w - boxW) / 2, top = (h - boxH) / 2;
    return CRect(left, top, left + boxW, top + boxH);
}

CRect IdlePictureBox(CSize picture, int width, int height) {
    int w = std::max(width, 0), h = std::max(height, 0);
    int64_t pw = std::max<int64_t>(picture.cx, 1), ph = std::max<int64_t>(picture.cy, 1);
    int64_t boxW = pw, boxH = ph;
    if (boxW > w) {
        boxW = w;
        boxH = ph * w / pw;
    }
    // Fitting the width may still leave the box too high. This step scales from the full picture
    // size again: 400x200 in a 200x50 pane first becomes 200x100, then 100x50.
    if (boxH > h) {
        boxH = h;
        boxW = pw * h / ph;
    }
    int left = (w - static_cast<int>(boxW)) / 2, top = (h - static_cast<int>(boxH)) / 2;
    return CRect(left, top, left + static_cast<int>(boxW), top + static_cast<int>(boxH));
}

}  // namespace video
