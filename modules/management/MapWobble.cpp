/*
 * Moves a window to random offsets from one remembered corner on timer ticks, counting them in
 * m_step, which is -1 when idle.
 */
#include "modules/management/MapWobble.h"

#include <cstdlib>

void MapWobble::Start(CWnd* host, HWND target) {
    if (!host || !::IsWindow(target)) return;
    // A restart in mid-shake keeps the first position instead of taking the displaced one.
    if (!Running()) ::GetWindowRect(target, &m_start);
    m_host = host->m_hWnd;
    m_target = target;
    m_step = 0;
    ::SetTimer(m_host, kTimerId, kStepMs, nullptr);
}

bool MapWobble::OnTimer(UINT_PTR id) {
    if (id != kTimerId) return false;
    // Ticks 1 to 50 move the window; the 51st stops.
    if (!Running() || !::IsWindow(m_target) || ++m_step > kSteps) {
        Stop();
        return true;
    }
    // The remainder runs from 0 to 39, so the offset runs from -20 to 19.
    int dx = std::rand() % (2 * kReachPx) - kReachPx;
    int dy = std::rand() % (2 * kReachPx) - kReachPx;
    ::SetWindowPos(m_target, nullptr, m_start.left + dx, m_start.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void MapWobble::Stop() {
    if (m_host && ::IsWindow(m_host)) ::KillTimer(m_host, kTimerId);
    // Left where the last step put it, the main window stayed displaced.
    if (Running() && ::IsWindow(m_target))
        ::SetWindowPos(m_target, nullptr, m_start.left, m_start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Reset last, since the restore above tests Running().
    m_step = -1;
}
