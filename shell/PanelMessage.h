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
