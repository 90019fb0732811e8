#pragma once
// The time ruler's arithmetic, free of windows: zoom levels, tick layout, time <-> pixel
// mapping, the view and its scrolling, played intervals and the spans painted for them.
// plixTimeRuler only draws what these functions return.
#include <windows.h>
#include <cstdint>
#include <vector>

// One piece of a recording or of what was played, in seconds from the range start.
// Record segments hold (start, end); played intervals hold (end, start).
struct TimeSegment {
    int32_t first;
    int32_t second;
};

constexpr int kZoomAuto = -1;
constexpr int kZoomMax = 16;
constexpr int kZoomAfterReset = 2;

// Scale menu of the ruler; the command id minus 51001 is the zoom level.
constexpr UINT ID_SCALE_FIRST = 51003;
constexpr UINT ID_SCALE_LAST = 51013;

struct ScaleMenuItem {
    UINT id;
    const WCHAR* text;
    int level;
};
extern const ScaleMenuItem kScaleMenuItems[10];

// Zoom level of a scale command, or -1 for any other id.
int ScaleLevelFromCommand(UINT id);

bool IsZoomLevel(int level);
// Seconds per major unit; a level outside 0..16 counts as the nearest valid one.
int64_t SecondsPerUnit(int level);
int64_t SecondsForUnits(int level, int units);
// Zoom level that fits a span of recordings (the automatic choice).
int AutoZoomLevel(int64_t spanSec);

// Tick layout of a band: unitCount major units of tenSteps minor steps each.
struct TickLayout {
    int unitCount;      // major units across the band, at least 1
    int stepPx;         // pixels between minor ticks, at least 1
    int pixelsPerUnit;  // 10 * stepPx
    int marginPx;       // unused pixels on each side of the ticks
};
// Narrow bands and wide fonts still give at least one unit of at least one pixel per step.
TickLayout ComputeTickLayout(int bandWidthPx, int timeTextWidthPx);
// Length of tick i: major, half and minor ticks.
int TickLengthPx(int i);

// The ruler's rows, top to bottom, over the whole client width: the dates, the clock labels,
// the ticks, the bar of recorded pieces, then the hover label's row. A click or a drag on the
// clock labels, the ticks or the bar picks a time: the bar is where an operator aims. The hover
// label stands in a row of its own, where it covers neither a date nor a clock label.
struct RulerRows {
    RECT dates;
    RECT clocks;
    RECT ticks;
    RECT records;
    RECT hit;
    RECT label;
};
constexpr int kRulerTickBandPx = 16;
constexpr int kRulerRecordBarPx = 10;
RulerRows RulerRowsFor(const RECT& client, int dateHeightPx, int clockHeightPx);
// The client height that holds every row.
int RulerMinHeightPx(int dateHeightPx, int clockHeightPx);

// Pixel offset of time t from the left of the tick area (floating point, truncated).
int TimeToPx(int64_t t, int64_t viewStart, int level, int pixelsPerUnit);
// Time under pixel offset dx from the left of the tick area; false while no unit width
// is known yet (nothing painted), so nothing is picked.
bool PxToTime(int dxPx, int64_t viewStart, int level, int pixelsPerUnit, int64_t* time);

// Adds the played stretch (start, end) to the played intervals: it widens the interval it
// overlaps or touches (and folds any further interval the widened one now reaches), else it
// is appended as (end, start). An empty stretch adds nothing.
void AddPlayedInterval(std::vector<TimeSegment>& played, int32_t start, int32_t end);

// Horizontal pixel span [leftPx, rightPx) within a band.
struct PxSpan {
    int leftPx;
    int rightPx;
};

// Spans of the record segments inside a band of widthPx, relative to the band's left edge.
// Segments that start left of the view are clipped at the left edge, not dropped.
std::vector<PxSpan> RecordSpans(const std::vector<TimeSegment>& records, int64_t rangeStart,
                                int64_t viewStart, int level, int pixelsPerUnit, int widthPx);

// The ruler's view of time; the window owns one and applies what it returns.
struct RulerView {
    int level = kZoomAfterReset;
    int64_t rangeStart = 0;
    int64_t rangeEnd = 0;
    int64_t viewStart = 0;
    int64_t viewEnd = 0;
    int64_t playedStart = 0;  // start of the stretch being played, 0 = none
    int64_t cursor = 0;
    int unitCount = 0;        // from the last paint
    int pixelsPerUnit = 0;    // from the last paint; 0 before it

    bool HasRange() const { return rangeStart != rangeEnd; }
    // Moves the view by whole units; false when the range ends there (or there is none).
    bool ScrollUnits(int units);
    // The width of the view in seconds.
    int64_t ViewSeconds() const { return SecondsForUnits(level, unitCount); }
};

// What a new play time did to the view.
struct PlayStep {
    bool closedInterval = false;  // a jump closed the stretch played so far
    TimeSegment closed{0, 0};     // its (start, end) offsets
    bool stopped = false;         // the cursor was past the range end: nothing else happened
    bool paged = false;           // the view moved on by one page
    bool playedNow = false;       // (playedStart, time) is the stretch played up to now
    TimeSegment now{0, 0};        // its (start, end) offsets
};
// Follows a new play time: a jump of more than 2 s either way starts a new played stretch,
// a time past the view end pages the view.
PlayStep FollowPlayTime(RulerView& view, int64_t time);

// Spans of the record segments played up to `time`, relative to the tick area's left.
std::vector<PxSpan> PlayedRecordSpans(const RulerView& view, const std::vector<TimeSegment>& records,
                                      int64_t time, int tickWidthPx);
// Spans of the played intervals, clamped to the tick area.
std::vector<PxSpan> PlayedIntervalSpans(const RulerView& view, const std::vector<TimeSegment>& played,
                                        int tickWidthPx);

// Local time of t as the C run time gives it; false for a time it rejects (before 1970 or
// after the year 3000), which the ruler then leaves undrawn.
bool RulerLocalTime(int64_t t, SYSTEMTIME* out);
// "%04d-%d-%d" date and "%02d:%02d:%02d" clock of t; false (and an empty text) when rejected.
bool FormatRulerDate(int64_t t, WCHAR* buf, int size);
bool FormatRulerClock(int64_t t, WCHAR* buf, int size);
