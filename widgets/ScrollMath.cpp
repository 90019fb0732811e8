/*
 * Turns scroll ranges into thumb pixels and pointer pixels back into scroll positions for two bar
 * styles. Each style has its own pair: one function places the thumb, the other maps a drag to a
 * position over the room the thumb leaves in its track. The functions keep no state, so callers
 * pass the range in each time. Products are formed in 64 bits or in double.
 */
#include "widgets/ScrollMath.h"

#include <algorithm>
#include <cstdint>

namespace widgets {

namespace {

// nMax is inclusive: 0 to 99 spans 100. Widening first keeps a full int range from overflowing.
int64_t RangeSpan(const ScrollState& s) {
    return static_cast<int64_t>(s.nMax) - s.nMin + 1;
}

// MulDiv answers -1 for a zero divisor; here a zero divisor means "nothing to move".
int64_t SafeMulDiv(int64_t a, int64_t b, int64_t c) {
    return c == 0 ? 0 : a * b / c;
}

}  // namespace

ThumbSpan ContainThumb(int barLength, const ScrollState& s, int position) {
    ThumbSpan t;
    int track = barLength - 2 * kContainArrowPx;
    int64_t span = RangeSpan(s);
    if (track <= 0 || span <= 0)
        return t;
    // A thumb thinner than an arrow cannot be grabbed on a long list.
    int64_t length = std::max<int64_t>(SafeMulDiv(track, s.nPage, span), kSkinMinThumbPx);
    // The track caps the minimum: a 10-pixel track gets a 10-pixel thumb.
    length = std::min<int64_t>(track, length);
    int64_t offset = SafeMulDiv(track, std::max<int64_t>(0, position - static_cast<int64_t>(s.nMin)), span);
    // The minimum length can push the thumb past the end. With a bar of 130, range 0 to 99, page
    // 10 and position 90, the offset 90 is cut to 100 - 16 = 84.
    offset = std::min<int64_t>(offset, track - length);
    t.present = true;
    t.length = static_cast<int>(length);
    t.start = kContainArrowPx + static_cast<int>(offset);
    return t;
}

bool ContainDragPosition(const ScrollState& s, int barLength, int thumbLength, int delta,
                         int positionAtPress, int* position) {
    int room = barLength - 2 * kContainArrowPx - thumbLength;
    int64_t top = static_cast<int64_t>(s.nMax) - s.nPage - s.nMin + 1;
    if (room <= 0 || RangeSpan(s) <= 0)
        return false;
    // With room 84 and top 90, a drag of 42 pixels adds 45 to the position at the press.
    int64_t pos = static_cast<int64_t>(static_cast<double>(top) / room * delta) + positionAtPress;
    pos = std::max<int64_t>(pos, s.nMin);
    pos = std::min<int64_t>(pos, std::max<int64_t>(top, s.nMin));
    if (pos < 0)
        return false;
    *position = static_cast<int>(pos);
    return true;
}

bool ContainHorzScrollDx(int x, int barWidth, int limit, int currentPos, int* dx) {
    if (limit <= 0)
        return false;
    // Whole pixels per scroll unit: a 230-pixel bar and limit 10 give 20, and x = 122 then means
    // unit 5. A limit above the track length gives 0.
    int step = (barWidth - 2 * kContainArrowPx) / limit;
    if (step <= 0)
        return false;
    *dx = (x - 22) / step - currentPos;
    return true;
}

ContainLayout ContainBarLayout(int width, int height, bool verticalShown, bool horizontalShown) {
    ContainLayout l{};
    int bar = kContainBarPx;
    if (verticalShown)
        l.vertical = RECT{width - bar, 0, width, horizontalShown ? height - bar : height};
    if (horizontalShown)
        l.horizontal = RECT{0, height - bar, verticalShown ? width - bar : width, height};
    l.inner = RECT{0, 0, verticalShown ? width - bar : width, horizontalShown ? height - bar : height};
    if (l.inner.right < 0)
        l.inner.right = 0;
    if (l.inner.bottom < 0)
        l.inner.bottom = 0;
    return l;
}

ThumbSpan SkinBarThumb(int barLength, const ScrollState& s) {
    ThumbSpan t;
    int track = barLength - 2 * kSkinBarPx;
    int64_t span = RangeSpan(s);
    if (s.nPage == 0 || s.nMin >= s.nMax || track <= 0)
        return t;
    int64_t length = std::max<int64_t>(kSkinMinThumbPx, SafeMulDiv(s.nPage, track, span));
    if (length > track)
        return t;
    // The number of steps the position can take; 0 when the page covers the range, which puts the
    // thumb at the track's start. For a bar of 132, range 0 to 99, page 10 and position 45, the
    // offset is 45 * 84 / 90 = 42.
    int64_t free = span - std::max<int64_t>(s.nPage, 1);
    int64_t offset = SafeMulDiv(static_cast<int64_t>(s.nPos) - s.nMin, track - length, free);
    offset = std::clamp<int64_t>(offset, 0, track - length);
    t.present = true;
    t.length = static_cast<int>(length);
    t.start = kSkinBarPx + static_cast<int>(offset);
    return t;
}

int SkinBarHitTest(int c, int barLength, const ThumbSpan& thumb) {
    if (c < 0 || c >= barLength)
        return kPartNone;
    // Tested first, so the first arrow wins where a bar under 32 pixels makes the arrows overlap.
    if (c < kSkinBarPx)
        return kPartFirstArrow;
    if (c >= barLength - kSkinBarPx)
        return kPartSecondArrow;
    if (!thumb.present)
        return kPartTrackBefore;
    if (c < thumb.start)
        return kPartTrackBefore;
    if (c < thumb.start + thumb.length)
        return kPartThumb;
    return kPartTrackAfter;
}

bool SkinBarDragPosition(int c, int dragOffset, int barLength, const ThumbSpan& thumb,
                         const ScrollState& s, int* position) {
    int room = barLength - 2 * kSkinBarPx - thumb.length;
    if (!thumb.present || room <= 0)
        return false;
    // Reverses SkinBarThumb: c = 70 grabbed 12 pixels into the thumb gives 42 of 84, hence
    // position 45 of 90.
    int64_t along = std::clamp<int64_t>(static_cast<int64_t>(c) - dragOffset - kSkinBarPx, 0, room);
    int64_t top = static_cast<int64_t>(s.nMax) - s.nMin - s.nPage + 1;
    *position = static_cast<int>(s.nMin + SafeMulDiv(along, std::max<int64_t>(top, 0), room));
    return true;
}

}  // namespace widgets
