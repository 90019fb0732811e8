#pragma once
// The right pane's PTZ pad, without windows: its 21 areas on the pad picture, which area a point
// falls in, and the PTZ code an area sends while pressed and when let go.
#include <windows.h>

namespace spyl {

constexpr int kPadAreaCount = 21;
constexpr int kPadWidthPx = 196;
constexpr int kPadHeightPx = 322;

constexpr int kAreaSetPreset = 19;
constexpr int kAreaCruisePath = 20;
constexpr int kAreaCruiseStop = 21;

struct PadArea {
    int area;              // 1-21
    RECT rect;             // on the pad picture
    int pressCode;         // PTZ code sent on press; 0 none (own action or the stop area)
    const wchar_t* label;  // drawn on the picture
};

const PadArea& PadAreaAt(int area);   // 1-21
// The area under pt (pad picture coordinates); 0 outside every area.
int PadHitTest(POINT pt);
// The code sent when the area is let go: the stop (5), except for the cruise path choice.
int PadReleaseCode(int area);

}  // namespace spyl
