#include "video/PlayerEventQueue.h"

namespace video {

void PlayerEventQueue::SetTarget(HWND window, UINT message) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_message = message;
    m_window = window;
}

void PlayerEventQueue::Push(const PlayerEvent& event) {
    HWND window = nullptr;
    UINT message = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_items.push_back(event);
        if (m_posted || !m_window) return;
        m_posted = true;
        window = m_window;
        message = m_message;
    }
    // Posted outside the lock: a post never waits, but the window thread may be draining.
    if (!::PostMessageW(window, message, 0, 0)) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_posted = false;   // the next report tries again; the items stay queued
    }
}

std::vector<PlayerEvent> PlayerEventQueue::Drain() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<PlayerEvent> out;
    out.swap(m_items);
    m_posted = false;
    return out;
}

size_t PlayerEventQueue::Pending() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_items.size();
}

}  // namespace video
