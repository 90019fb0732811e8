#include "media/EventBridge.h"

#include "platform/Thread.h"
#include "platform/Owned.h"

namespace media {

EventBridge::EventBridge() {
    pthread_mutex_init(&m_lock, nullptr);
    pthread_cond_init(&m_wake, nullptr);
}

EventBridge::~EventBridge() {
    Stop();
    pthread_cond_destroy(&m_wake);
    pthread_mutex_destroy(&m_lock);
}

bool EventBridge::Start(Handler handler) {
    if (m_thread)
        return true;
    m_handler = std::move(handler);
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

void EventBridge::Run() {
    for (;;) {
        BridgeEvent event;
        {
            platform::MutexLock hold(m_lock);
            while (m_queue.empty() && !m_quit)
                pthread_cond_wait(&m_wake, &m_lock);
            if (m_queue.empty())
                return;
            event = m_queue.front();
            m_queue.pop_front();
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
