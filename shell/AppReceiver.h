#pragma once
// Shared result holders of the application: one load feeds every window that asked for it.
//
// A holder is idle or loading. Prepare starts a load, Notify ends it and hands the result to
// every listener (each result) and waiter (the next result only). The loading state is an
// event of its own; the short data lock guards the held result and is never held across a
// listener's Notify, which may SendMessage to the UI thread. Listener and waiter lists have
// their own lock; delivery walks a snapshot and skips a receiver that detached meanwhile, and
// a receiver detaching from another thread waits until a delivery to it has ended.
// Lock order: data lock before list lock.
#include <atomic>
#include <list>
#include <memory>
#include <vector>

#include <windows.h>

#include "api/Receiver.h"
#include "platform/Handles.h"
#include "shell/AppQueries.h"

struct DeviceInfo;

class AppReceiver : public Receiver {
public:
    AppReceiver();

    void CopyFrom(Receiver* target) override;
    // True when no load runs (waits at most timeoutMs for one to end).
    int Wait(int timeoutMs) override;
    void Notify(int param) override;
    void Prepare(int param) override;

    bool IsLoading() const;
    // Fills this holder with result's content under the data lock (the worker's path).
    void TakeResult(Receiver& result);

    // Both return the count; a receiver already present is not added again.
    size_t AddListener(Receiver* receiver);
    void RemoveListener(Receiver* receiver);
    size_t AddWaiter(Receiver* receiver);
    void RemoveWaiter(Receiver* receiver);
    // Removes the receiver from both lists; returns once no delivery to it is running.
    void Detach(Receiver* receiver);
    // Empties both lists; returns once no delivery runs (the holder is being let go).
    void DetachAll();

    // While a load runs, adds receiver as listener and returns 0. Otherwise adds it as
    // listener when subscribe is set, copies the held result into it and returns 1 when the
    // last load succeeded, -1 when it failed.
    int CopyOut(Receiver* receiver, bool subscribe);

    // The holder's data lock, for readers that copy records out of the held result.
    class DataLock : public platform::CsLock {
    public:
        explicit DataLock(const AppReceiver& r) : platform::CsLock(r.m_dataLock) {}
    };

protected:
    // Delivers to the snapshot; skip (may be null) gets nothing.
    void Deliver(Receiver* skip, bool fullCopyToWaiters);
    // Ends the load and takes the snapshot of both lists and of the load's result texts. The
    // waiter list is emptied: its waiters are this load's, and a load started while they are
    // told (they may be told last) gathers waiters of its own.
    void EndLoad(std::vector<Receiver*>& listeners, std::vector<Receiver*>& waiters, ResultInfo& result);

private:
    // False when r left the list since the snapshot; else marks the delivery to r as running.
    bool BeginDelivery(Receiver* r, bool asListener);
    void EndDelivery();
    // Waits until no delivery to r (null: to anyone) runs on another thread.
    void WaitForDelivery(Receiver* r);
    size_t Add(std::vector<Receiver*>& list, Receiver* r);
    void Remove(std::vector<Receiver*>& list, Receiver* r);

    platform::CriticalSection m_dataLock;
    platform::CriticalSection m_listLock;
    platform::OwnedHandle m_idle;           // manual-reset; signalled while no load runs
    platform::OwnedHandle m_deliveryEnded;  // manual-reset; signalled while no delivery runs
    std::vector<Receiver*> m_listeners;     // not owned
    std::vector<Receiver*> m_waiters;       // not owned
    std::vector<Receiver*> m_endedWaiters;  // not owned: waiters of an ended load, not told yet
    Receiver* m_delivering = nullptr;       // under the list lock
    DWORD m_deliveringThread = 0;
    int m_param = 0;
};

// The device tree and the talk users: the first result after start is announced to the
// main frame with MSG_RECEIVER_RESULT.
class AppReceiver_Device : public AppReceiver {
public:
    void Notify(int param) override;
    // Where the first result is announced (the main frame; null: nowhere yet).
    void SetAnnounceWindow(HWND window) { m_announceTo = window; }

private:
    std::atomic<HWND> m_announceTo{nullptr};
    std::atomic<bool> m_announce{true};
};

// The session's device tree. A reload that fails keeps the tree the load before brought: every
// page, one opened afterwards too, goes on showing it, and only the one who asked for that
// reload (a waiter) hears of the failure. A first load that fails leaves no tree.
class AppReceiver_DeviceTree : public AppReceiver_Device {
public:
    void Prepare(int param) override;
    void Notify(int param) override;
    // Whether a tree is held: the last load's, or the one a failed reload kept. Under the data lock.
    bool HoldsTree() const { return IsSuccess() || m_keptAfterFailure; }

private:
    std::list<OwnedPtr> m_kept;          // under the data lock, while a reload runs
    bool m_keptAfterFailure = false;     // under the data lock
};

// Today's class, alarms and logs: each new load frees the records of the last one.
class AppReceiver_GetTodayClass : public AppReceiver {
public:
    void Reset() override;
};
class AppReceiver_Alarm : public AppReceiver_GetTodayClass {};
class AppReceiver_Log : public AppReceiver_GetTodayClass {};

// Recording lists: waiters get the whole result too. The holder keeps the records until its
// next load (a list opened later copies them out); listeners and waiters copy what they keep
// while they are told, and never free what they were handed.
class AppReceiver_Record : public AppReceiver_GetTodayClass {
public:
    ~AppReceiver_Record() override;
    void Notify(int param) override;
    // Notify that leaves out skip (the receiver that asked, which already has the result).
    void NotifyExcept(Receiver* skip);
    // The search the held (or loading) result answers.
    void SetQuery(const RecordQuery& query);
    RecordQuery Query() const;

private:
    RecordQuery m_query;          // under the data lock
};

// The device node of the last device event.
class AppReceiver_ActiveDeviceNode : public AppReceiver {
public:
    void Reset() override;
    void SetNode(std::unique_ptr<DeviceInfo> node);
    const DeviceInfo* Node() const { return m_node.get(); }

private:
    std::unique_ptr<DeviceInfo> m_node;
};
