/*
 * Does the arithmetic of a time ruler: zoom levels, tick and row layout, conversion between times
 * and pixels, played stretches and time labels. TimeToPx and PxToTime carry the scale, and the
 * span functions use TimeToPx to turn segments into clipped pixel ranges. FollowPlayTime moves a
 * RulerView along with playback and reports what to paint. Segments are offsets in seconds from
 * rangeStart, but their order differs: records hold the start in first, while the list
 * AddPlayedInterval builds holds the end in first and the start in second.
 */
#include "widgets/TimeScale.h"

#include "platform/Crt.h"

#include <algorithm>
#include <ctime>

// Each level is the command id less 51001, as ScaleLevelFromCommand computes it. Id 51011 has no
// entry, so level 10 is not on the menu, though AutoZoomLevel can choose it.
const ScaleMenuItem kScaleMenuItems[10] = {
    {51003, L"大刻度=1分钟", 2},  {51004, L"大刻度=2分钟", 3},  {51005, L"大刻度=5分钟", 4},
    {51006, L"大刻度=10分钟", 5}, {51007, L"大刻度=20分钟", 6}, {51008, L"大刻度=30分钟", 7},
    {51009, L"大刻度=1小时", 8},  {51010, L"大刻度=2小时", 9},  {51012, L"大刻度=12小时", 11},
    {51013, L"大刻度=24小时", 12},
};

namespace {

// Levels 14-16 are never chosen by the menu or the automatic choice, only carried by a
// context: one value each, used alike for the view, scrolling, labels and played painting.
constexpr int64_t kSecondsPerUnit[kZoomMax + 1] = {
    10, 30, 60, 120, 300, 600, 1200, 1800, 3600, 7200, 18000, 43200, 86400, 172800,
    518400, 1296000, 2592000,
};

// Upper span limit of each automatic level; larger spans take level 12.
constexpr int64_t kAutoSpanLimits[] = {60, 120, 300, 600, 1800, 3600, 7200, 21600, 43200, 86400,
                                       1036800, 2073600};

// Played stretches shorter than this jump are one stretch.
constexpr int64_t kPlayJumpSec = 2;

int ClampLevel(int level) {
    return std::clamp(level, 0, kZoomMax);
}

}  // namespace

int ScaleLevelFromCommand(UINT id) {
    if (id < ID_SCALE_FIRST || id > ID_SCALE_LAST) return -1;
    return static_cast<int>(id) - 51001;
}

bool IsZoomLevel(int level) {
    return level >= 0 && level <= kZoomMax;
}

int64_t SecondsPerUnit(int level) {
    // Levels outside the table take its nearest end instead of reading past it.
    return kSecondsPerUnit[ClampLevel(level)];
}

int64_t SecondsForUnits(int level, int units) {
    return SecondsPerUnit(level) * units;
}

int AutoZoomLevel(int64_t spanSec) {
    for (int level = 0; level < static_cast<int>(std::size(kAutoSpanLimits)); ++level) {
        // Limits are inclusive: a span of 3600 takes level 5, six units of 600 seconds, and 3601
        // takes level 6.
        if (spanSec <= kAutoSpanLimits[level]) return level;
    }
    return 12;
}

TickLayout ComputeTickLayout(int bandWidthPx, int timeTextWidthPx) {
    TickLayout t{};
    int w = std::max(bandWidthPx - 1, 0);
    int textW = std::max(timeTextWidthPx, 1);
    // Each unit gets at least twice the width of a time text, so neighbouring labels keep apart. A
    // band of 871 and a text of 50 give 8 units, a step of 10, 100 pixels per unit and a margin of
    // 35. The lower bounds of 1 keep the divisions valid for an empty band.
    t.unitCount = std::max(w / (2 * textW), 1);
    t.stepPx = std::max(w / (10 * t.unitCount), 1);
    t.pixelsPerUnit = 10 * t.stepPx;
    t.marginPx = std::max((bandWidthPx - t.pixelsPerUnit * t.unitCount) / 2, 0);
    return t;
}

RulerRows RulerRowsFor(const RECT& client, int dateHeightPx, int clockHeightPx) {
    auto row = [&client](int top, int height) { return RECT{client.left, top, client.right, top + height}; };
    RulerRows rows{};
    rows.dates = row(client.top, dateHeightPx);
    rows.clocks = row(rows.dates.bottom, clockHeightPx);
    rows.ticks = row(rows.clocks.bottom + 2, kRulerTickBandPx);
    rows.records = row(rows.ticks.bottom + 2, kRulerRecordBarPx);
    // Spans the clock row down to the record bar, leaving out the dates and the label.
    rows.hit = RECT{client.left, rows.clocks.top, client.right, rows.records.bottom};
    // A ruler too low for the label's own row keeps the label inside it, at its foot.
    const int labelTop = std::min<int>(rows.records.bottom + 2, client.bottom - clockHeightPx);
    rows.label = row(std::max<int>(labelTop, client.top), clockHeightPx);
    return rows;
}

int RulerMinHeightPx(int dateHeightPx, int clockHeightPx) {
    // Follows the stacking in RulerRowsFor: the final 4 is the gap of 2 above the label and 2
    // spare below it.
    return dateHeightPx + 2 * clockHeightPx + 2 + kRulerTickBandPx + 2 + kRulerRecordBarPx + 4;
}

int TickLengthPx(int i) {
    if (i % 10 == 0) return 14;
    if (i % 5 == 0) return 10;
    return 6;
}

int TimeToPx(int64_t t, int64_t viewStart, int level, int pixelsPerUnit) {
    // At level 2 (60 seconds) with 100 pixels per unit, a time 90 seconds after viewStart lands on
    // 150.
    double px = static_cast<double>(t - viewStart) / static_cast<double>(SecondsPerUnit(level)) *
                pixelsPerUnit;
    // Converting a double beyond the range of int is undefined, so far-off times are capped first;
    // they stay well outside any view.
    px = std::clamp(px, -1.0e9, 1.0e9);
    return static_cast<int>(px);
}

bool PxToTime(int dxPx, int64_t viewStart, int level, int pixelsPerUnit, int64_t* time) {
    // Without a layout there is no scale to divide by; the caller's time is left untouched.
    if (pixelsPerUnit <= 0) return false;
    double sec = static_cast<double>(dxPx) / pixelsPerUnit * static_cast<double>(SecondsPerUnit(level));
    *time = viewStart + static_cast<int64_t>(sec);
    return true;
}

void AddPlayedInterval(std::vector<TimeSegment>& played, int32_t start, int32_t end) {
    if (end < start) std::swap(start, end);
    if (start == end) return;  // nothing was played
    // Ends that merely touch count as reaching: adding 20 to 30 to a stretch of 10 to 20 leaves
    // one of 10 to 30.
    auto reaches = [](const TimeSegment& s, int32_t from, int32_t to) { return to >= s.second && s.first >= from; };
    size_t i = 0;
    while (i < played.size() && !reaches(played[i], start, end)) ++i;
    if (i == played.size()) {
        played.push_back({end, start});
        return;
    }
    played[i].second = std::min(played[i].second, start);
    played[i].first = std::max(played[i].first, end);
    // The widened stretch may now reach later ones: fold them in so that none overlap.
    for (size_t j = i + 1; j < played.size();) {
        // One pass is enough: stretches already in the list do not touch each other, so one that
        // was passed over cannot be reached through another folded in later.
        if (reaches(played[j], played[i].second, played[i].first)) {
            played[i].second = std::min(played[i].second, played[j].second);
            played[i].first = std::max(played[i].first, played[j].first);
            // j stays put, since the next stretch has moved into its place.
            played.erase(played.begin() + j);
        } else {
            ++j;
        }
    }
}

std::vector<PxSpan> RecordSpans(const std::vector<TimeSegment>& records, int64_t rangeStart,
                                int64_t viewStart, int level, int pixelsPerUnit, int widthPx) {
    std::vector<PxSpan> spans;
    for (const TimeSegment& s : records) {
        int x1 = TimeToPx(rangeStart + s.first, viewStart, level, pixelsPerUnit);
        int x2 = TimeToPx(rangeStart + s.second, viewStart, level, pixelsPerUnit);
        // What lies wholly outside the view is dropped here; the rest is clipped to 0..widthPx,
        // and a record narrower than a pixel may vanish in the test below.
        if (x1 > widthPx || x2 <= 0) continue;
        x1 = std::max(x1, 0);
        x2 = std::min(x2, widthPx);
        if (x2 > x1) spans.push_back({x1, x2});
    }
    return spans;
}

bool RulerView::ScrollUnits(int units) {
    if (rangeStart == 0 || rangeEnd == 0) return false;
    // The edge tests look at where the view stands now, so a step of several units may carry it
    // beyond the range. Only viewStart is moved.
    if (units > 0 && viewEnd >= rangeEnd) return false;
    if (units < 0 && rangeStart >= viewStart) return false;
    viewStart += SecondsForUnits(level, units);
    return true;
}

PlayStep FollowPlayTime(RulerView& view, int64_t time) {
    PlayStep step;
    // A playedStart of 0 means no stretch is running. With the cursor at 100, a time of 102
    // continues the stretch, while 103 or 97 closes it at 100 and starts a new one.
    if (view.playedStart != 0 && (time - view.cursor > kPlayJumpSec || view.cursor - time > kPlayJumpSec)) {
        step.closedInterval = true;
        step.closed = {static_cast<int32_t>(view.playedStart - view.rangeStart),
                       static_cast<int32_t>(view.cursor - view.rangeStart)};
        view.playedStart = time;
    } else if (view.playedStart == 0) {
        view.playedStart = time;
    }
    // This tests the cursor left by the previous call: the step that first passes rangeEnd is
    // still taken, and the next one reports the stop.
    if (view.cursor > view.rangeEnd) {
        step.stopped = true;
        return step;
    }
    view.cursor = time;
    // Turns one page per call: a view of 0 to 600 with the cursor at 601 becomes 600 to 1200.
    if (view.cursor > view.viewEnd) {
        int64_t width = view.viewEnd - view.viewStart;
        view.viewStart = view.viewEnd;
        view.viewEnd += width;
        step.paged = true;
    }
    step.playedNow = true;
    step.now = {static_cast<int32_t>(view.playedStart - view.rangeStart),
                static_cast<int32_t>(time - view.rangeStart)};
    return step;
}

std::vector<PxSpan> PlayedRecordSpans(const RulerView& view, const std::vector<TimeSegment>& records,
                                      int64_t time, int tickWidthPx) {
    std::vector<PxSpan> spans;
    for (const TimeSegment& s : records) {
        int64_t start = view.rangeStart + s.first;
        int64_t end = view.rangeStart + s.second;
        if (time < start) continue;
        int x1 = std::max(TimeToPx(start, view.viewStart, view.level, view.pixelsPerUnit), 0);
        // A record still being played is painted only up to the current time.
        int x2 = TimeToPx(std::min(time, end), view.viewStart, view.level, view.pixelsPerUnit);
        x2 = std::min(std::max(x2, 0), tickWidthPx);
        // Stopping here relies on records sorted by start; one listed after a record beyond the
        // right edge is not looked at.
        if (x1 > tickWidthPx) break;
        if (x1 != x2) spans.push_back({x1, x2});
    }
    return spans;
}

std::vector<PxSpan> PlayedIntervalSpans(const RulerView& view, const std::vector<TimeSegment>& played,
                                        int tickWidthPx) {
    std::vector<PxSpan> spans;
    for (const TimeSegment& s : played) {
        // Played stretches keep their start in second, so x1 is normally the left edge; the min
        // and max below accept either order.
        int x1 = TimeToPx(view.rangeStart + s.second, view.viewStart, view.level, view.pixelsPerUnit);
        int x2 = TimeToPx(view.rangeStart + s.first, view.viewStart, view.level, view.pixelsPerUnit);
        x1 = std::clamp(x1, 0, tickWidthPx);
        x2 = std::clamp(x2, 0, tickWidthPx);
        if (x1 != x2) spans.push_back({std::min(x1, x2), std::max(x1, x2)});
    }
    return spans;
}

bool RulerLocalTime(int64_t t, SYSTEMTIME* out) {
    __time64_t tt = t;
    struct tm lt {};
    // A time the runtime cannot convert, such as a negative one, gives false and leaves out as it
    // was.
    if (_localtime64_s(&lt, &tt) != 0) return false;
    *out = SYSTEMTIME{};
    out->wYear = static_cast<WORD>(lt.tm_year + 1900);
    out->wMonth = static_cast<WORD>(lt.tm_mon + 1);
    out->wDay = static_cast<WORD>(lt.tm_mday);
    out->wHour = static_cast<WORD>(lt.tm_hour);
    out->wMinute = static_cast<WORD>(lt.tm_min);
    out->wSecond = static_cast<WORD>(lt.tm_sec);
    return true;
}

bool FormatRulerDate(int64_t t, WCHAR* buf, int size) {
    SYSTEMTIME st;
    // Emptied first, so a failed call leaves a string that can still be drawn. Month and day are
    // not padded: 2024-3-5.
    if (size > 0) buf[0] = 0;
    if (size < 16 || !RulerLocalTime(t, &st)) return false;
    wsprintfW(buf, L"%04d-%d-%d", st.wYear, st.wMonth, st.wDay);
    return true;
}

bool FormatRulerClock(int64_t t, WCHAR* buf, int size) {
    SYSTEMTIME st;
    if (size > 0) buf[0] = 0;
    // Eight characters and the terminator need 9.
    if (size < 9 || !RulerLocalTime(t, &st)) return false;
    wsprintfW(buf, L"%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    return true;
}
