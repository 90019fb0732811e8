/*
 * Carries a load through its holder: Prepare warns the listeners and clears the old result,
 * TakeResult fills in the new one, and Notify ends the load and hands it out through Deliver.
 * EndLoad snapshots the receiver lists, and BeginDelivery and EndDelivery bracket each call into a
 * receiver, so that Detach can wait for the one in progress. The derived holders change what a
 * reset frees, what a failed reload keeps and how much a waiter gets.
 */
#include "shell/AppReceiver.h"

#include <algorithm>

#include "api/Records_Device.h"
#include "common/RunLog.h"
#include "shell/AppMessages.h"

namespace {

// Upper limit of one wait in WaitForDelivery, after which the loop checks m_delivering again
// whatever the event says.
constexpr DWORD kDetachPollMs = 50;

}  // namespace

// Both events start signalled, so Wait returns at once on a holder that has not loaded yet.
AppReceiver::AppReceiver()
    : m_idle(::CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      m_deliveryEnded(::CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

void AppReceiver::CopyFrom(Receiver* target) {
    DataLock lock(*this);
    Receiver::CopyFrom(target);
}

// A negative timeout waits without limit. Idle means the result is in, not that everyone has it:
// EndLoad signals m_idle before the first receiver is told.
int AppReceiver::Wait(int timeoutMs) {
    DWORD ms = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
    return ::WaitForSingleObject(m_idle.Get(), ms) == WAIT_OBJECT_0 ? 1 : 0;
}

bool AppReceiver::IsLoading() const {
    return ::WaitForSingleObject(m_idle.Get(), 0) != WAIT_OBJECT_0;
}

void AppReceiver::Prepare(int param) {
    std::vector<Receiver*> listeners, waiters;
    {
        platform::CsLock guard(m_listLock);
        listeners = m_listeners;
        waiters = m_waiters;
    }
    for (Receiver* r : listeners)
        if (BeginDelivery(r, true)) {
            r->Prepare(param);
            EndDelivery();
        }
    for (Receiver* r : waiters)
        if (r != this && BeginDelivery(r, false)) {
            r->Prepare(param);
            EndDelivery();
        }
    // The reset and the loading state change under one data lock. CopyOut, which takes the same
    // lock, therefore sees either the old result on an idle holder or a running load, not an
    // emptied result that looks finished.
    DataLock lock(*this);
    m_param = param;
    m_tick.store(::GetTickCount());
    Reset();
    ::ResetEvent(m_idle.Get());
}

void AppReceiver::TakeResult(Receiver& result) {
    DataLock lock(*this);
    result.MoveFrom(this);
}

// The snapshot and the idle signal are one step under the data lock. A CopyOut that saw the load
// running has already added its listener, so it is in the snapshot; a later one finds the holder
// idle and copies the result itself.
void AppReceiver::EndLoad(std::vector<Receiver*>& listeners, std::vector<Receiver*>& waiters, ResultInfo& result) {
    DataLock lock(*this);
    m_tick.store(::GetTickCount());
    result = Result();
    platform::CsLock guard(m_listLock);
    listeners = m_listeners;
    waiters = m_waiters;
    // Waiters not told yet stay findable here, so RemoveWaiter and Detach can still withdraw them
    // before their turn.
    m_endedWaiters.insert(m_endedWaiters.end(), m_waiters.begin(), m_waiters.end());
    m_waiters.clear();
    ::SetEvent(m_idle.Get());
}

void AppReceiver::Notify(int) {
    Deliver(nullptr, false);
}

// A receiver that is both listener and waiter is told twice, first with m_param and then with 0.
void AppReceiver::Deliver(Receiver* skip, bool fullCopyToWaiters) {
    std::vector<Receiver*> listeners, waiters;
    ResultInfo result;
    EndLoad(listeners, waiters, result);
    for (Receiver* r : listeners) {
        if (r == skip || !BeginDelivery(r, true))
            continue;
        // This copies what the holder contains now, not a snapshot, so the next Prepare has to
        // wait until the listeners are through.
        CopyFrom(r);
        r->Notify(m_param);
        EndDelivery();
    }
    for (Receiver* r : waiters) {
        // A waiter left out here still has to leave the ended list, which BeginDelivery otherwise
        // does.
        if (r == this || r == skip) {
            platform::CsLock guard(m_listLock);
            Remove(m_endedWaiters, r);
            continue;
        }
        if (!BeginDelivery(r, false))
            continue;
        if (fullCopyToWaiters)
            CopyFrom(r);
        r->Result() = result;                     // its load's, also when a later one has ended
        // The holder's address does not fit the int parameter; a waiter knows what it waited on.
        r->Notify(0);
        EndDelivery();
    }
}

// Looking r up and marking it share one lock: Detach either removes r first, and this returns
// false, or finds it marked and waits. Until r is found it is only compared, so a pointer to a
// receiver already destroyed does no harm in the snapshot.
bool AppReceiver::BeginDelivery(Receiver* r, bool asListener) {
    platform::CsLock guard(m_listLock);
    auto& list = asListener ? m_listeners : m_endedWaiters;
    auto found = std::find(list.begin(), list.end(), r);
    if (found == list.end())
        return false;                             // detached since the snapshot
    if (!asListener)
        list.erase(found);                        // a waiter gets one result
    m_delivering = r;
    m_deliveringThread = ::GetCurrentThreadId();
    ::ResetEvent(m_deliveryEnded.Get());
    return true;
}

void AppReceiver::EndDelivery() {
    platform::CsLock guard(m_listLock);
    m_delivering = nullptr;
    m_deliveringThread = 0;
    ::SetEvent(m_deliveryEnded.Get());
}

size_t AppReceiver::Add(std::vector<Receiver*>& list, Receiver* r) {
    platform::CsLock guard(m_listLock);
    if (r && std::find(list.begin(), list.end(), r) == list.end())
        list.push_back(r);
    return list.size();
}

// Takes no lock itself; the caller holds the list lock.
void AppReceiver::Remove(std::vector<Receiver*>& list, Receiver* r) {
    auto it = std::find(list.begin(), list.end(), r);
    if (it != list.end())
        list.erase(it);
}

size_t AppReceiver::AddListener(Receiver* receiver) {
    return Add(m_listeners, receiver);
}

size_t AppReceiver::AddWaiter(Receiver* receiver) {
    return Add(m_waiters, receiver);
}

// Does not wait for a delivery in progress; a receiver about to be destroyed needs Detach.
void AppReceiver::RemoveListener(Receiver* receiver) {
    platform::CsLock guard(m_listLock);
    Remove(m_listeners, receiver);
}

void AppReceiver::RemoveWaiter(Receiver* receiver) {
    platform::CsLock guard(m_listLock);
    Remove(m_waiters, receiver);
    Remove(m_endedWaiters, receiver);
}

// Removal comes first so that no new delivery to the receiver can begin during the wait. The list
// lock is released before waiting because EndDelivery needs it.
void AppReceiver::Detach(Receiver* receiver) {
    {
        platform::CsLock guard(m_listLock);
        Remove(m_listeners, receiver);
        Remove(m_waiters, receiver);
        Remove(m_endedWaiters, receiver);
    }
    WaitForDelivery(receiver);
}

void AppReceiver::DetachAll() {
    {
        platform::CsLock guard(m_listLock);
        m_listeners.clear();
        m_waiters.clear();
        m_endedWaiters.clear();
    }
    WaitForDelivery(nullptr);
}

void AppReceiver::WaitForDelivery(Receiver* receiver) {
    // A receiver being destroyed must not be handed a result after it returns. The delivering
    // thread may be sending to this thread's windows, so keep dispatching while waiting.
    for (;;) {
        {
            platform::CsLock guard(m_listLock);
            // The delivering thread passes straight through: a receiver that detaches inside its
            // own Notify would otherwise wait for itself.
            if (!m_delivering || (receiver && m_delivering != receiver) ||
                m_deliveringThread == ::GetCurrentThreadId())
                return;
        }
        HANDLE ended = m_deliveryEnded.Get();
        if (::MsgWaitForMultipleObjects(1, &ended, FALSE, kDetachPollMs, QS_SENDMESSAGE) ==
            WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);   // runs the sent messages
        }
    }
}

int AppReceiver::CopyOut(Receiver* receiver, bool subscribe) {
    if (!receiver)
        return -1;
    DataLock lock(*this);
    if (IsLoading()) {
        AddListener(receiver);                    // under the data lock: the load cannot end between
        return 0;
    }
    if (subscribe)
        AddListener(receiver);
    Receiver::CopyFrom(receiver);
    // After a failed load the receiver still got the copy and, with subscribe, its place in the
    // list; only a null receiver gets -1 with nothing done.
    return IsSuccess() ? 1 : -1;
}

// The window hears after the listeners have the result, whether the load succeeded or not. The
// exchange is tested last, so a result that finds no window leaves the announcement for the next
// one.
void AppReceiver_Device::Notify(int param) {
    AppReceiver::Notify(param);
    HWND window = m_announceTo.load();
    if (window && ::IsWindow(window) && m_announce.exchange(false))
        ::PostMessageW(window, MSG_RECEIVER_RESULT, 0, 0);
}

void AppReceiver_DeviceTree::Prepare(int param) {
    {
        // HoldsTree also covers a tree kept by an earlier failure, so it outlasts several failures
        // in a row: load 1 succeeds, 2 fails and keeps its tree, and 3 saves that tree again here.
        DataLock lock(*this);
        // The base's reset forgets the items without freeing them (readers' copies share them).
        if (HoldsTree())
            m_kept = m_items;
        else
            m_kept.clear();
    }
    AppReceiver_Device::Prepare(param);
}

void AppReceiver_DeviceTree::Notify(int param) {
    {
        DataLock lock(*this);
        // Must precede the base's Notify, which copies m_items to the listeners. The result code
        // stays that of the failure, which is what the waiters are told.
        m_keptAfterFailure = !IsSuccess() && !m_kept.empty();
        if (m_keptAfterFailure) {
            m_items = m_kept;
            WriteRunLog("device tree: a reload failed (code %s); the tree loaded before stays",
                        Result().code.c_str());
        }
        m_kept.clear();
    }
    AppReceiver_Device::Notify(param);
}

void AppReceiver_GetTodayClass::Reset() {
    // Not ReleaseAll: it calls Reset again, which would recurse without end.
    for (auto& item : m_items)
        item.Destroy();
    Receiver::Reset();
}

// Virtual calls in a destructor go no further down than this class, so this runs the inherited
// Reset that destroys the records.
AppReceiver_Record::~AppReceiver_Record() {
    Reset();                                      // the records of the last load are the holder's
}

void AppReceiver_Record::Notify(int) {
    NotifyExcept(nullptr);
}

void AppReceiver_Record::NotifyExcept(Receiver* skip) {
    Deliver(skip, true);
}

void AppReceiver_Record::SetQuery(const RecordQuery& query) {
    DataLock lock(*this);
    m_query = query;
}

RecordQuery AppReceiver_Record::Query() const {
    DataLock lock(*this);
    return m_query;
}

// Prepare ends in this Reset, so SetNode has to come after Prepare. A pointer from Node lasts only
// until the next Reset or SetNode.
void AppReceiver_ActiveDeviceNode::Reset() {
    Receiver::Reset();
    m_node.reset();
}

void AppReceiver_ActiveDeviceNode::SetNode(std::unique_ptr<DeviceInfo> node) {
    DataLock lock(*this);
    m_node = std::move(node);
}
