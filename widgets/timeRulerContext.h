#pragma once
// The data set a plixTimeRuler shows: the range of the recordings, where the view starts,
// the play cursor, the zoom level and the recorded and played pieces. The playback and
// media modules derive one per grid window and attach the focused one to their ruler.
// UI thread only.
#include "widgets/TimeScale.h"

#include <cstdint>
#include <vector>

class plixTimeRuler;

class timeRulerContext {
public:
    timeRulerContext();
    // Detaches the context from the ruler that shows it, so the ruler never keeps it.
    virtual ~timeRulerContext();
    timeRulerContext(const timeRulerContext&) = delete;
    timeRulerContext& operator=(const timeRulerContext&) = delete;

    // Empties both lists; cursor 0, played recording on again, automatic zoom.
    virtual void Clear();
    // The operator picked this time on the ruler; owners seek their player.
    virtual void SelectTime(int64_t time);
    // Moves to the next or previous recording; true when there was one.
    virtual bool StepRecord(bool forward);

    int64_t m_rangeStart = 0;  // 0 = none
    int64_t m_rangeEnd = 0;
    int64_t m_viewStart = 0;
    int64_t m_endCopy = 0;     // kept by owners beside the range end; the ruler does not read it
    std::vector<TimeSegment> m_records;  // (start, end) offsets from m_rangeStart, in time order
    std::vector<TimeSegment> m_played;   // (end, start); filled by the ruler
    int32_t m_cursorOffset = 0;          // from m_rangeStart
    bool m_playedOff = false;            // the ruler records no played intervals
    int m_zoomLevel = kZoomAuto;
    plixTimeRuler* m_ruler = nullptr;    // the ruler showing this context; not owned
    bool m_showDate = true;              // false: the ruler leaves out the date of the view start
};
