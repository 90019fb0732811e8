#pragma once
// Carries events from native library threads (LibVLC, FFmpeg) to one Win32 thread. Push only
// touches memory under a POSIX lock, so any thread may call it; the handler runs on the
// bridge's own Win32 thread, in push order, and may call Win32 (PostMessage, events).
#include <windows.h>
#include <pthread.h>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/Handles.h"

namespace media {

struct BridgeEvent {
    void* target = nullptr;       // whose event (a player slot, a library handle record)
    uint32_t generation = 0;      // the target's open generation when the event was made
    int kind = 0;
    int64_t value = 0;
};

class EventBridge {
public:
    using Handler = std::function<void(const BridgeEvent&)>;
    EventBridge();
    ~EventBridge();
    EventBridge(const EventBridge&) = delete;
    EventBridge& operator=(const EventBridge&) = delete;

    bool Start(Handler handler);
    // Ends the thread after the events already queued; waits at most timeoutMs.
    void Stop(DWORD timeoutMs = 3000);
    void Push(const BridgeEvent& event);
    DWORD ThreadId() const { return m_threadId; }

private:
    void Run();

    Handler m_handler;
    platform::OwnedHandle m_thread;
    DWORD m_threadId = 0;
    pthread_mutex_t m_lock;
    pthread_cond_t m_wake;
    std::deque<BridgeEvent> m_queue;
    bool m_quit = false;
};

}  // namespace media
