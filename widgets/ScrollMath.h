#pragma once
// Thumb sizes and positions of the two skinned scroll bars: the container's drawn bars
// (CSkinScroll) and the window-property bars (InitSkinScrollBar). No windows here.
//
// Every divisor below can be zero in real use (a page that covers the whole range, a limit
// wider than the window, a thumb as long as its track): each function says what it answers
// then, and the callers skip the scroll instead of dividing.
#include <windows.h>

namespace widgets {

struct ScrollState {
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
};

struct ThumbSpan {
    bool present = false;
    int start = 0;       // from the bar's start, arrows included
    int length = 0;
};

// ---- Container bars (CSkinScroll): arrows 15 px, track length barLength - 30.
constexpr int kContainArrowPx = 15;
constexpr int kContainBarPx = 14;
constexpr int kSkinMinThumbPx = 16;

// The thumb for a position (at least 16 px while the track allows); absent for an empty or
// inverted range or no track.
ThumbSpan ContainThumb(int barLength, const ScrollState& s, int position);

// The position a thumb drag reaches: delta pixels moved along the bar from the press.
// False (skip the move) when the thumb fills its track or the range is empty.
bool ContainDragPosition(const ScrollState& s, int barLength, int thumbLength, int delta,
                         int positionAtPress, int* position);

// Mode 1, horizontal: the column scroll (dx for LVM_SCROLL) that brings the list to the
// pointer's x. False when the limit is 0 or wider than the track (nothing to scroll by).
bool ContainHorzScrollDx(int x, int barWidth, int limit, int currentPos, int* dx);

// Bar rectangles in the container's client area (W x H) for the shown bars.
struct ContainLayout {
    RECT vertical;
    RECT horizontal;
    RECT inner;          // where the inner window goes
};
ContainLayout ContainBarLayout(int width, int height, bool verticalShown, bool horizontalShown);

// ---- Window-property bars (SkinScrollBar): arrows 16 px.
constexpr int kSkinBarPx = 16;

enum SkinBarPart : int {
    kPartNone = 0,
    kPartFirstArrow = 1,
    kPartSecondArrow = 2,
    kPartThumb = 3,
    kPartTrackBefore = 4,
    kPartTrackAfter = 5,
    kPartVertical = 0x10,
};

// The thumb along a bar of barLength pixels; absent when nPage is 0, the range is empty,
// or the thumb would not fit the track.
ThumbSpan SkinBarThumb(int barLength, const ScrollState& s);

// The part under coordinate c along the bar (0 outside it).
int SkinBarHitTest(int c, int barLength, const ThumbSpan& thumb);

// The position a thumb drag reaches with the pointer at c; false when the thumb has no
// room to move (the caller then sends nothing).
bool SkinBarDragPosition(int c, int dragOffset, int barLength, const ThumbSpan& thumb,
                         const ScrollState& s, int* position);

}  // namespace widgets
