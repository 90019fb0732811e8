#pragma once
// Carries events from native library threads (LibVLC, FFmpeg) to one Win32 thread. Push only
// touches memory under a POSIX lock, so any thread may call it; the handler runs on the
// bridge's own Win32 thread, in push order, and may call Win32 (PostMessage, events).
// An optional flush runs on the same thread once the queue is empty after events were handled,
// at most once every flushGapMs: work the handler only collects (pictures to paint) goes out
// in one piece instead of once per event.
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

    bool Start(Handler handler, std::function<void()> flush = nullptr, DWORD flushGapMs = 0);
    // Ends the thread after the events already queued; waits at most timeoutMs.
    void Stop(DWORD timeoutMs = 3000);
    // With wake false the event may wait for the flush already due (at most flushGapMs) instead
    // of waking the thread now: for events whose work only the flush sends out (pictures), so
    // that many of them cost the thread one wake-up, not one each.
    void Push(const BridgeEvent& event, bool wake = true);
    // Waits until every event pushed before the call has been handled, at most timeoutMs;
    // true when they have. On the bridge's own thread, or once the bridge is ending, it
    // returns at once.
    bool Drain(DWORD timeoutMs);
    DWORD ThreadId() const { return m_threadId; }

private:
    void Run();

    // Under the lock: waits for an event, or runs a due flush (releasing the lock around it).
    // False when the bridge is to end.
    bool WaitForEvent();

    Handler m_handler;
    std::function<void()> m_flush;
    DWORD m_flushGapMs = 0;
    bool m_flushDue = false;          // events were handled since the last flush
    int64_t m_lastFlushNs = 0;
    platform::OwnedHandle m_thread;
    DWORD m_threadId = 0;
    pthread_mutex_t m_lock;
    pthread_cond_t m_wake;
    std::deque<BridgeEvent> m_queue;
    uint64_t m_pushed = 0;            // events ever pushed, and ever handled (Drain's marks)
    uint64_t m_handled = 0;
    pthread_cond_t m_drained;
    bool m_quit = false;
};

}  // namespace media
