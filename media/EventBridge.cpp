#include "media/EventBridge.h"

#include "platform/Thread.h"
#include "platform/MonotonicClock.h"
#include "platform/Owned.h"

namespace media {

EventBridge::~EventBridge() {
    Stop();
    pthread_cond_destroy(&m_wake);
    pthread_mutex_destroy(&m_lock);
}

EventBridge::EventBridge() {
    pthread_mutex_init(&m_lock, nullptr);
    platform::InitMonotonicCondition(&m_wake);
}

bool EventBridge::Start(Handler handler, std::function<void()> flush, DWORD flushGapMs) {
    if (m_thread)
        return true;
    m_handler = std::move(handler);
    m_flush = std::move(flush);
    m_flushGapMs = flushGapMs;
    m_flushDue = false;
    m_quit = false;
    m_thread = platform::StartThread([this] { Run(); }, &m_threadId);
    return static_cast<bool>(m_thread);
}

void EventBridge::Stop(DWORD timeoutMs) {
    if (!m_thread)
        return;
    {
        platform::MutexLock hold(m_lock);
        m_quit = true;
        pthread_cond_broadcast(&m_wake);
    }
    platform::JoinThread(m_thread, timeoutMs);
}

void EventBridge::Push(const BridgeEvent& event) {
    platform::MutexLock hold(m_lock);
    m_queue.push_back(event);
    pthread_cond_signal(&m_wake);
}

bool EventBridge::WaitForEvent() {
    while (m_queue.empty() && !m_quit) {
        if (!m_flushDue) {
            pthread_cond_wait(&m_wake, &m_lock);
            continue;
        }
        const int64_t due = m_lastFlushNs + int64_t(m_flushGapMs) * 1000000;
        if (platform::MonotonicNs() < due) {   // events that come meanwhile join this flush
            const timespec until = platform::MonotonicTimespec(due);
            pthread_cond_timedwait(&m_wake, &m_lock, &until);
            continue;
        }
        m_flushDue = false;
        m_lastFlushNs = platform::MonotonicNs();
        pthread_mutex_unlock(&m_lock);
        try {
            m_flush();
        } catch (...) {
            platform::LogCaught("event bridge: a flush failed");
        }
        pthread_mutex_lock(&m_lock);
    }
    return !m_queue.empty();
}

void EventBridge::Run() {
    for (;;) {
        BridgeEvent event;
        {
            platform::MutexLock hold(m_lock);
            if (!WaitForEvent())
                return;
            event = m_queue.front();
            m_queue.pop_front();
            m_flushDue = static_cast<bool>(m_flush);
        }
        try {
            m_handler(event);
        } catch (...) {
            // An exception must not end the only thread that delivers player events.
            platform::LogCaught("event bridge: an event was dropped");
        }
    }
}

}  // namespace media
