#pragma once
// The volume triangle of the playback tool bar, window-free: the level a click sets and the
// two triangles it draws, and the system speaker volume through winmm's mixer.
#include <windows.h>

namespace video {

// The level word is the part of the triangle left unfilled (0-100); the volume is 100 - level.
constexpr int kVolumeLevelStart = 50;

// The level after a click at pt in rect. The triangle has its corners bottom-left,
// bottom-right and top-right; a click outside it (above the diagonal) keeps the old level.
int VolumeLevelAfterClick(const RECT& rect, POINT pt, int oldLevel);

// The filled part of the triangle for a level: bottom-left, then the two points at
// x = right - width * level / 100 (on the bottom edge and on the diagonal).
void VolumeFilledTriangle(const RECT& rect, int level, POINT out[3]);

// Sets the speakers' volume to percent (0-100) on mixer 0; false when any mixer call fails
// (Wine without a mixer), which is logged and otherwise ignored.
bool SetSystemVolume(int percent);

}  // namespace video
