#pragma once
// The record every module view sends to its family panel, one process-wide pool of 1024 of them,
// and the panel's dispatcher thread that runs a queued record's callback off the UI thread.
// Records carry pointers, so every field is pointer-sized.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include <windows.h>

#include "platform/Handles.h"
#include "platform/Thread.h"

class viewMsgCB;
struct PanelMessage;

// The dispatcher runs this with a queued record; the callback then owns the record.
using PanelMessageCallback = void (*)(PanelMessage* record);

struct PanelMessage {
    UINT_PTR message;              // family base + command code
    LPARAM param;                  // the sender's lParam
    UINT_PTR payload;              // a pointer or a value given by the sender
    viewMsgCB* reflector;          // receives the command's outcome; none: nobody asked
    HWND target;                   // where a callback sends the record
    HWND window;                   // given when the record was queued
    PanelMessageCallback callback;
    INT_PTR result;                // filled by the handler
    INT_PTR free;                  // 1 in the pool, 0 taken
    UINT_PTR marker;
    UINT_PTR spare;
};

constexpr UINT_PTR kPanelMessageMarker = 0x5555AAAA;

// Thread-safe: any thread may take and release.
class PanelMessagePool {
public:
    static constexpr int kRecords = 1024;

    static void Init();
    // The first free record, marked taken; null when all are taken (logged).
    static PanelMessage* Take();
    // Gives a record back; a pointer that is not the start of a pool record (null included)
    // is ignored, so releasing twice does no harm.
    static void Release(PanelMessage* record);
    // Records taken and not released yet.
    static int InUse();
    static bool Contains(const PanelMessage* record);
};

// A record a panel is handling. It goes back to the pool exactly once, when this goes, unless
// Keep hands it on: the keeper (a binding, a queued call) then releases it itself.
class PanelRecord {
public:
    explicit PanelRecord(PanelMessage* record) : m_record(record) {}
    ~PanelRecord() { PanelMessagePool::Release(m_record); }
    PanelRecord(const PanelRecord&) = delete;
    PanelRecord& operator=(const PanelRecord&) = delete;

    PanelMessage* Get() const { return m_record; }
    PanelMessage* operator->() const { return m_record; }
    PanelMessage* Keep() {
        PanelMessage* kept = m_record;
        m_record = nullptr;
        return kept;
    }

private:
    PanelMessage* m_record;
};

// The messages a family panel takes records on: [base, base + span).
struct PanelRecordRange {
    UINT base;
    UINT span;
};

// The edge of a family panel's WindowProc. A message in range whose wParam is a pool record
// has its target set to panel and runs handler(code, PanelRecord&) with code = message - base;
// the record then goes back to the pool once, whatever the handler returned or threw (a throw
// answers -1), unless the handler kept it. False, with nothing touched: not a panel record.
template <typename Handler>
bool HandlePanelRecord(UINT message, WPARAM wParam, PanelRecordRange range, HWND panel, LRESULT& result,
                       Handler&& handler) {
    if (message < range.base || message - range.base >= range.span) return false;
    auto* raw = reinterpret_cast<PanelMessage*>(wParam);
    if (!PanelMessagePool::Contains(raw)) return false;
    PanelRecord record(raw);
    record->target = panel;
    try {
        result = static_cast<LRESULT>(handler(static_cast<int>(message - range.base), record));
    } catch (...) {
        platform::LogCaught("panel command");   // no exception crosses a message handler
        result = -1;
    }
    return true;
}

// A zeroed record with message and payload set, not sent; null when the pool is empty.
PanelMessage* MakePanelMessage(UINT_PTR message, UINT_PTR payload);

// One per family panel. Send and SendPlain run on the UI thread; Queue from any thread.
// The dispatcher thread drains its whole queue on every wake-up.
class PanelMessageDispatcher {
public:
    PanelMessageDispatcher() = default;
    ~PanelMessageDispatcher();
    PanelMessageDispatcher(const PanelMessageDispatcher&) = delete;
    PanelMessageDispatcher& operator=(const PanelMessageDispatcher&) = delete;

    void SetPanelWindow(HWND panel) { m_panel = panel; }
    HWND PanelWindow() const { return m_panel; }
    bool Start();
    // Sets the stop flag and the event, then joins the thread while dispatching this thread's
    // messages (a callback may be sending to a window of this thread). Records still queued go
    // back to the pool. False when the thread did not end within timeoutMs.
    bool Stop(DWORD timeoutMs = 30000);
    bool IsRunning() const { return static_cast<bool>(m_thread); }

    // Takes a record, fills it and sends message to the panel window (wParam the record,
    // lParam param); the panel's handler owns the record then. -1 when the pool is empty or
    // there is no panel window (the record is not taken).
    int Send(UINT_PTR message, UINT_PTR payload, LPARAM param, viewMsgCB* reflector);
    int SendPlain(UINT_PTR message, UINT_PTR value, LPARAM param);
    // Hands the record to the dispatcher thread; without a callback it goes back to the pool.
    void Queue(PanelMessage* record, HWND window, PanelMessageCallback callback);

    // Wake-ups that found records to run (the burst test reads it).
    int BusyWakeups() const { return m_busyWakeups.load(); }

private:
    void Run();

    HWND m_panel = nullptr;
    platform::OwnedHandle m_thread;   // joined by Stop
    platform::OwnedHandle m_event;    // auto-reset
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_busyWakeups{0};
    std::mutex m_lock;                // guards m_queue only
    std::deque<PanelMessage*> m_queue;
};

// The two callbacks panels queue: send the record to its target window with MSG_POOL_CALLBACK,
// or set the target to the queued window and send MSG_POOL_CALLBACK_WND. A target that is gone
// gets nothing and the record goes back to the pool.
void ForwardPanelMessage(PanelMessage* record);
void ForwardPanelMessageToWindow(PanelMessage* record);
