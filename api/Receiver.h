#pragma once
// Carries the outcome of one REST call from the engine back to whoever asked.
//
// The engine fills a receiver on one of its threads, clears busy and calls Notify; the owner
// reads it after Notify (or after a synchronous send returns). Entity and items are handed
// over with their own deleter, so Reset and ReleaseAll run the right destructor. Destroying a
// receiver frees neither the entity, nor the items, nor the extra block (copies may share
// them): the holder calls Reset or ReleaseAll first.
#include <pthread.h>

#include <atomic>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

#include <windows.h>

#include "platform/Handles.h"

// Codes, titles and texts of a call: "1" success, "0" refused by the server, "-1" no usable
// reply, "-11" time-out, "-12" no connection. Texts are in the ANSI code page.
class ResultInfo {
public:
    ResultInfo();
    std::string GetCode() const { return code; }
    std::string GetMsg() const { return msg; }
    std::string GetSubCode() const { return subCode; }
    std::string GetSubMsg() const { return subMsg; }
    void SetCode(const char* text) { code = text ? text : ""; }
    void SetMsg(const char* text) { msg = text ? text : ""; }
    void SetSubCode(const char* text) { subCode = text ? text : ""; }
    void SetSubMsg(const char* text) { subMsg = text ? text : ""; }

    std::string code;
    std::string msg;
    std::string subCode;
    std::string subMsg;
};

// A heap object with the deleter of its own type.
struct OwnedPtr {
    void* ptr = nullptr;
    void (*destroy)(void*) = nullptr;
    const std::type_info* type = nullptr;

    template <typename T>
    static OwnedPtr Of(T* p) {
        return OwnedPtr{p, [](void* q) { delete static_cast<T*>(q); }, &typeid(T)};
    }
    template <typename T>
    T* As() const { return type && *type == typeid(T) ? static_cast<T*>(ptr) : nullptr; }
    void Destroy() {
        if (ptr && destroy)
            destroy(ptr);
        ptr = nullptr;
    }
};

class Receiver {
public:
    static constexpr int kTextBytes = 1024;

    Receiver();
    virtual ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Shares this receiver's results with target (both point to the same entity and items).
    virtual void CopyFrom(Receiver* target);
    // Hands this receiver's results over to target; this one keeps no entity, items or extra.
    virtual void MoveFrom(Receiver* target);
    // Forgets the items (not freed), frees the entity (and the extra block when number is
    // non-zero), empties text, number and the four result texts.
    virtual void Reset();
    // -1 waits without limit. The base returns 1 at once.
    virtual int Wait(int timeoutMs);
    // Called once the call has ended; the base stores the completion tick.
    virtual void Notify(int param);
    virtual void Prepare(int param);

    template <typename T>
    void AddItem(T* item) { m_items.push_back(OwnedPtr::Of(item)); }
    void AddOwned(const OwnedPtr& item) { m_items.push_back(item); }
    std::list<void*> GetItems() const;
    // The items of type T, in order (items of other types are left out).
    template <typename T>
    std::vector<T*> ItemsOf() const {
        std::vector<T*> out;
        for (const auto& i : m_items)
            if (T* p = i.template As<T>())
                out.push_back(p);
        return out;
    }
    size_t ItemCount() const { return m_items.size(); }

    // Replaces the entity (a previous one is not freed: it may be shared through CopyFrom).
    template <typename T>
    void SetEntity(T* entity) { m_entity = entity ? OwnedPtr::Of(entity) : OwnedPtr(); }
    void SetOwnedEntity(const OwnedPtr& entity) { m_entity = entity; }
    void* GetEntity() const { return m_entity.ptr; }
    // The entity when it is a T, else null.
    template <typename T>
    T* Entity() const { return m_entity.As<T>(); }
    // Takes the entity out of the receiver when it is a T (the caller owns it then).
    template <typename T>
    T* TakeEntity() {
        T* p = m_entity.As<T>();
        if (p)
            m_entity = OwnedPtr();
        return p;
    }

    // Copies a terminated text; false (text emptied) when it does not fit in 1,024 bytes.
    bool SetText(const char* text);
    const char* GetText() const { return m_text; }

    // The small extra result block (the id a create call returned).
    void SetExtra(int value);
    const int* GetExtra() const { return m_extra; }
    int GetNumber() const { return m_number; }
    void SetNumber(int value) { m_number = value; }

    ResultInfo& Result() { return m_result; }
    const ResultInfo& Result() const { return m_result; }

    // Frees every item, then does what Reset does.
    void ReleaseAll();
    bool IsSuccess() const { return m_result.code == "1"; }
    bool IsConnected() const { return m_result.code != "-11" && m_result.code != "-12"; }

    bool IsBusy() const { return m_busy.load() != 0; }
    void SetBusy(bool busy) { m_busy.store(busy ? 1 : 0); }
    DWORD GetTick() const { return m_tick.load(); }

protected:
    void CopyResultsTo(Receiver* target) const;

    std::list<OwnedPtr> m_items;
    OwnedPtr m_entity;
    char m_text[kTextBytes];
    int* m_extra = nullptr;
    int m_number = 0;
    ResultInfo m_result;
    std::atomic<int> m_busy{0};
    std::atomic<DWORD> m_tick{0};  // written by the engine thread in Notify
};

// Lets the calling thread wait for the result while it keeps dispatching window messages.
class SyncReceiver : public Receiver {
public:
    SyncReceiver();
    ~SyncReceiver() override;
    // Waits for Notify whatever the time-out; dispatches window messages meanwhile. A WM_QUIT
    // seen during the wait is posted again afterwards so the message loop still ends. Each
    // Notify is consumed by one Wait; one that came first lets the Wait return at once.
    int Wait(int timeoutMs) override;
    void Notify(int param) override;
    // Forgets a notification no Wait has consumed.
    void Prepare(int param) override;

private:
    // A plain condition, not a Win32 event: waking a waiting caller through an event costs
    // two round trips to the Wine server per call, more than a whole call on loopback. The
    // wait looks at the window messages every few milliseconds instead.
    pthread_mutex_t m_lock;
    pthread_cond_t m_done;
    bool m_notified = false;
};

// Posts message(wParam = this receiver, lParam = extra) to its owner window when the call
// ends; the window then owns the receiver. Always created with new: with no owner, or when
// the window is gone, Notify deletes the receiver itself.
class AnsyncReceiver : public Receiver {
public:
    AnsyncReceiver(HWND owner, UINT message, LPARAM extra = 0);
    int Wait(int timeoutMs) override;
    void Notify(int param) override;

    HWND GetOwner() const { return m_owner; }
    UINT MessageId() const { return m_message; }

private:
    HWND m_owner;
    UINT m_message;
    LPARAM m_extra;
};
