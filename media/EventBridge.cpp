/*
 * Queues events from other threads and hands them one by one to a handler on a single thread that
 * Start creates. Run takes an event after WaitForEvent, calls the handler without the lock and
 * then counts it as handled, which is what Drain waits for. WaitForEvent also runs the flush, once
 * the queue is empty and the gap since the last flush has passed. m_lock guards the queue, the
 * counters and both flags while the thread runs.
 */
#include "media/EventBridge.h"

#include <cerrno>

#include "platform/Thread.h"
#include "platform/MonotonicClock.h"
#include "platform/Owned.h"

namespace media {

EventBridge::~EventBridge() {
    Stop();
    pthread_cond_destroy(&m_wake);
    pthread_cond_destroy(&m_drained);
    pthread_mutex_destroy(&m_lock);
}

EventBridge::EventBridge() {
    pthread_mutex_init(&m_lock, nullptr);
    platform::InitMonotonicCondition(&m_wake);
    platform::InitMonotonicCondition(&m_drained);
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

void EventBridge::Push(const BridgeEvent& event, bool wake) {
    platform::MutexLock hold(m_lock);
    m_queue.push_back(event);
    ++m_pushed;
    // A flush is due: the thread wakes for it anyway and handles the queue before flushing.
    if (wake || !m_flushDue)
        pthread_cond_signal(&m_wake);
}

bool EventBridge::Drain(DWORD timeoutMs) {
    // The count rises only after the handler returns, so a wait inside a handler would just run
    // into the time-out.
    if (!m_thread || ::GetCurrentThreadId() == m_threadId)
        return true;
    platform::MutexLock hold(m_lock);
    const uint64_t mark = m_pushed;
    const timespec until = platform::MonotonicTimespec(platform::MonotonicNs() + int64_t(timeoutMs) * 1000000);
    while (m_handled < mark && !m_quit) {
        if (pthread_cond_timedwait(&m_drained, &m_lock, &until) == ETIMEDOUT)
            break;
    }
    return m_handled >= mark;
}

bool EventBridge::WaitForEvent() {
    while (m_queue.empty() && !m_quit) {
        if (!m_flushDue) {
            pthread_cond_wait(&m_wake, &m_lock);
            continue;
        }
        // With a gap of 20 ms and the last flush at 100, an event handled at 105 is flushed at
        // 120, one handled at 150 at once.
        const int64_t due = m_lastFlushNs + int64_t(m_flushGapMs) * 1000000;
        if (platform::MonotonicNs() < due) {   // events that come meanwhile join this flush
            const timespec until = platform::MonotonicTimespec(due);
            pthread_cond_timedwait(&m_wake, &m_lock, &until);
            continue;
        }
        m_flushDue = false;
        m_lastFlushNs = platform::MonotonicNs();
        // The flush runs unlocked so that other threads can push meanwhile. The lock must be held
        // again before the loop looks at the queue, and no exception may skip that, since the
        // caller's MutexLock releases it later.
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
        // Counted after a failed handler too, or Drain would wait for an event that is gone.
        platform::MutexLock hold(m_lock);
        ++m_handled;
        pthread_cond_broadcast(&m_drained);
    }
}

}  // namespace media
