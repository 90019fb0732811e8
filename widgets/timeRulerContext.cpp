/*
 * Resets the context's lists, cursor and zoom, and leaves picking and stepping to derived classes.
 */
#include "widgets/timeRulerContext.h"

#include "widgets/plixTimeRuler.h"

timeRulerContext::timeRulerContext() {
    Clear();
}

timeRulerContext::~timeRulerContext() {
    if (m_ruler) m_ruler->ForgetContext(this);
}

// The range, view start and ruler link keep their values.
void timeRulerContext::Clear() {
    m_records.clear();
    m_played.clear();
    m_cursorOffset = 0;
    m_playedOff = false;
    m_zoomLevel = kZoomAuto;
}

void timeRulerContext::SelectTime(int64_t) {}

bool timeRulerContext::StepRecord(bool) {
    return false;
}
