#pragma once
// The video pane's arithmetic without windows: its nine PTZ zones, the speed of a press in a
// direction zone, the values it reports for presses, releases and wheel turns, and the 4:3
// box of the loading animation.
#include "platform/mfc/Types.h"

#include <array>

namespace video {

constexpr int kZoneNone = -1;
constexpr int kZoneUp = 2, kZoneLeft = 4, kZoneCentre = 5, kZoneRight = 6, kZoneDown = 8;
constexpr int kPtzStop = 5;
constexpr int kPtzZoomIn = 10, kPtzZoomOut = 12, kPtzWheelSpeed = 10;
constexpr unsigned kPtzModeOffBit = 0x80000000u;

struct PaneZone {
    CRect rect;
    int code;          // 1-9, row-major
};
using PaneZoneSet = std::array<PaneZone, 9>;

// Three columns of w/3, w - 2(w/3), w/3 and three rows of h/3, h/3 + h%3, h/3 pixels.
PaneZoneSet MakePaneZones(int width, int height);
// The code of the zone under a point, kZoneNone outside them all.
int ZoneAt(const PaneZoneSet& zones, CPoint pt);
bool IsDirectionZone(int code);
// 100 at the pane's outer edge of a direction zone, falling towards the centre; 0 outside
// a direction zone or in an empty one. Always 0-100.
int ZoneSpeed(const PaneZone& zone, CPoint pt);
// The -14 value of a press, a release (stop) and a Control+wheel turn.
unsigned PtzPressValue(int speed, int zone);
unsigned PtzReleaseValue(int speed);
unsigned PtzWheelValue(bool forward, bool ptzMode);
// The largest 4:3 box centred in the pane (the loading animation's place).
CRect LoadingBox(int width, int height);
// Where an idle pane draws the skin's picture: at its own size, centred, and scaled down with
// its proportions kept where the pane is smaller (stretched over the pane, its logo became an
// ellipse once a splitter drag changed the pane's shape).
CRect IdlePictureBox(CSize picture, int width, int height);

}  // namespace video
