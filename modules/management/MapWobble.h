#pragma once
// "WobbleWnd" of the map and report pages: shakes a window for 50 steps 50 ms apart on a timer
// of a host window (the UI thread stays free), then puts it back where it was. UI thread only.
#include "platform/mfc/afxwin.h"

class MapWobble {
public:
    static constexpr int kSteps = 50;
    static constexpr UINT kStepMs = 50;
    static constexpr UINT_PTR kTimerId = 50016;
    static constexpr int kReachPx = 20;

    // Starts (or restarts from the current position) shaking target on host's timer.
    void Start(CWnd* host, HWND target);
    // From host's WM_TIMER: true when the timer was this one's.
    bool OnTimer(UINT_PTR id);
    // Puts the window back and stops; also when the host goes.
    void Stop();
    bool Running() const { return m_step >= 0; }

private:
    HWND m_host = nullptr;
    HWND m_target = nullptr;
    CRect m_start;
    int m_step = -1;
};
