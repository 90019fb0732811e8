/*
 * Carries player reports across threads: Push appends under the lock and posts one wake-up, and
 * Drain takes the whole batch and arms the next post.
 */
#include "modules/preview/PlayerEventQueue.h"

namespace spyl {

void PlayerEventQueue::SetTarget(HWND window, UINT message) {
    // The message is set before the window, because Push reads the window first and uses the
    // message only when there is one.
    m_message = message;
    m_window = window;
}

void PlayerEventQueue::Push(const PlayerEvent& event) {
    bool post = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_items.push_back(event);
        if (!m_posted) {
            m_posted = true;
            post = true;
        }
    }
    HWND window = m_window.load();
    if (post && window && !::PostMessageW(window, m_message, 0, 0)) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_posted = false;   // the next report tries again; the items stay queued
    }
}

std::vector<PlayerEvent> PlayerEventQueue::Drain() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<PlayerEvent> out;
    out.swap(m_items);
    // Cleared under the same lock as the swap, so a report arriving later posts its own message.
    m_posted = false;
    return out;
}

size_t PlayerEventQueue::Pending() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_items.size();
}

}  // namespace spyl
