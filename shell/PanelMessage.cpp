/*
 * Moves fixed pool records between threads and panel windows. A sender takes a record from the one
 * locked pool and either sends it straight to the panel window or queues it; for a queued one the
 * dispatcher thread wakes, swaps out the whole queue and runs each record's callback. Whoever
 * holds a record has to release it or pass it on. Queued records run only once Start has
 * succeeded, and Stop gives the leftovers back.
 */
#include "shell/PanelMessage.h"

#include <cstring>

#include "common/RunLog.h"
#include "platform/PumpWait.h"
#include "platform/Thread.h"
#include "shell/PanelIds.h"

namespace {

// Longest single wait of the dispatcher thread, so it looks at the stop flag and the queue again
// even without a signal.
constexpr DWORD kWakeMs = 1000;

struct Pool {
    std::mutex lock;                  // guards the free flags and the count
    PanelMessage records[PanelMessagePool::kRecords];
    int inUse = 0;

    Pool() {
        for (auto& r : records) {
            std::memset(&r, 0, sizeof r);
            r.free = 1;
            r.marker = kPanelMessageMarker;
        }
    }
};

Pool& ThePool() {
    static Pool pool;                 // thread-safe construction on first use
    return pool;
}

// A taken record with every field zeroed (the free flag stays 0).
PanelMessage* TakeZeroed() {
    // Take has already marked the record as taken, so no other thread can get it and it can be
    // cleared outside the lock. The marker is wiped too.
    PanelMessage* record = PanelMessagePool::Take();
    if (record)
        std::memset(record, 0, sizeof *record);
    return record;
}

}  // namespace

void PanelMessagePool::Init() { ThePool(); }

PanelMessage* PanelMessagePool::Take() {
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        for (auto& r : pool.records) {
            if (r.free == 1) {
                r.free = 0;
                ++pool.inUse;
                return &r;
            }
        }
    }
    // The lock's scope has ended, so writing the log does not hold up other threads that take or
    // release.
    WriteRunLog("panel message pool: all %d records taken\n", kRecords);
    return nullptr;
}

bool PanelMessagePool::Contains(const PanelMessage* record) {
    Pool& pool = ThePool();
    auto at = reinterpret_cast<uintptr_t>(record);
    auto first = reinterpret_cast<uintptr_t>(&pool.records[0]);
    auto end = reinterpret_cast<uintptr_t>(&pool.records[kRecords]);
    // The remainder test rejects pointers into the middle of a record. With 8-byte fields a record
    // is 88 bytes: offset 176 is record 2, offset 180 is refused. Null lies below the first
    // record.
    return at >= first && at < end && (at - first) % sizeof(PanelMessage) == 0;
}

void PanelMessagePool::Release(PanelMessage* record) {
    if (!Contains(record))
        return;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    // Only the change from taken to free lowers the count, so a repeated release does not count
    // twice.
    if (record->free != 1) {
        record->free = 1;
        --pool.inUse;
    }
}

int PanelMessagePool::InUse() {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    return pool.inUse;
}

PanelMessage* MakePanelMessage(UINT_PTR message, UINT_PTR payload) {
    PanelMessage* record = TakeZeroed();
    if (!record) {
        WriteRunLog("MakePanelMessage %u: no free record\n", static_cast<unsigned>(message));
        return nullptr;
    }
    record->message = message;
    record->payload = payload;
    return record;
}

PanelMessageDispatcher::~PanelMessageDispatcher() { Stop(); }

bool PanelMessageDispatcher::Start() {
    PanelMessagePool::Init();
    if (m_thread)
        return true;
    // Cleared so that a dispatcher ended by Stop can be started again; the event is kept from the
    // earlier run.
    m_stop = false;
    if (!m_event)
        m_event.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_event) {
        WriteRunLog("panel dispatcher: CreateEvent failed, error %lu\n", ::GetLastError());
        return false;
    }
    m_thread = platform::StartThread([this] { Run(); });
    if (!m_thread)
        WriteRunLog("panel dispatcher: the thread could not be started\n");
    return static_cast<bool>(m_thread);
}

bool PanelMessageDispatcher::Stop(DWORD timeoutMs) {
    if (!m_thread)
        return true;
    // The flag has to be set before the event: a thread woken first would see no stop and go back
    // to waiting.
    m_stop = true;
    ::SetEvent(m_event.Get());
    // On a timeout the thread handle and the queue stay as they are, so a later Stop can wait
    // again.
    if (!platform::PumpUntilSignalled(m_thread.Get(), timeoutMs)) {
        WriteRunLog("panel dispatcher: the thread did not end within %lu ms\n", timeoutMs);
        return false;
    }
    m_thread.Reset();
    std::deque<PanelMessage*> left;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        left.swap(m_queue);
    }
    for (PanelMessage* record : left)
        PanelMessagePool::Release(record);
    return true;
}

int PanelMessageDispatcher::Send(UINT_PTR message, UINT_PTR payload, LPARAM param, viewMsgCB* reflector) {
    if (!m_panel || !::IsWindow(m_panel)) {
        WriteRunLog("panel dispatcher: message %u without a panel window\n", static_cast<unsigned>(message));
        return -1;
    }
    PanelMessage* record = TakeZeroed();
    if (!record) {
        WriteRunLog("panel dispatcher: message %u dropped, no free record\n", static_cast<unsigned>(message));
        return -1;
    }
    record->message = message;
    record->param = param;
    record->payload = payload;
    record->reflector = reflector;
    // Do not touch the record after this call: the panel's handler owns it and may already have
    // released it.
    return static_cast<int>(::SendMessageW(m_panel, static_cast<UINT>(message),
                                           reinterpret_cast<WPARAM>(record), param));
}

int PanelMessageDispatcher::SendPlain(UINT_PTR message, UINT_PTR value, LPARAM param) {
    return Send(message, value, param, nullptr);
}

void PanelMessageDispatcher::Queue(PanelMessage* record, HWND window, PanelMessageCallback callback) {
    if (!record)
        return;
    // Both fields are filled before the push, because the dispatcher thread may run and release
    // the record as soon as it is in the queue.
    record->callback = callback;
    record->window = window;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queue.push_back(record);
    }
    // Before the first Start there is no event; the record then waits in the queue until the
    // thread's first wait times out.
    if (m_event)
        ::SetEvent(m_event.Get());
}

void PanelMessageDispatcher::Run() {
    // The event is auto-reset: one wake-up may stand for many queued records, so drain them all.
    for (;;) {
        ::WaitForSingleObject(m_event.Get(), kWakeMs);
        // Records still in m_queue are left for Stop, which releases them after the join.
        if (m_stop)
            return;
        std::deque<PanelMessage*> batch;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            batch.swap(m_queue);
        }
        if (batch.empty())
            continue;
        ++m_busyWakeups;
        while (!batch.empty()) {
            PanelMessage* record = batch.front();
            batch.pop_front();
            // Records already swapped into the batch are out of Stop's reach, so they are released
            // here.
            if (m_stop) {
                PanelMessagePool::Release(record);
                continue;
            }
            // No lock is held during the callback, so it may queue further records.
            if (record->callback)
                record->callback(record);
            else
                PanelMessagePool::Release(record);
        }
    }
}

namespace {

// SendMessageW blocks the dispatcher thread until the target window has handled the record, which
// then belongs to the receiving side.
void SendToTarget(PanelMessage* record, UINT message) {
    if (record->target && ::IsWindow(record->target))
        ::SendMessageW(record->target, message, reinterpret_cast<WPARAM>(record), 0);
    else
        PanelMessagePool::Release(record);
}

}  // namespace

void ForwardPanelMessage(PanelMessage* record) { SendToTarget(record, MSG_POOL_CALLBACK); }

void ForwardPanelMessageToWindow(PanelMessage* record) {
    record->target = record->window;
    SendToTarget(record, MSG_POOL_CALLBACK_WND);
}
