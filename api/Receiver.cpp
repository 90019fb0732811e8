/*
 * Holds the results of a call and signals their arrival in one of three ways: the base stores a
 * tick, SyncReceiver wakes the thread blocked in Wait, and AnsyncReceiver posts a window message.
 * Results are shared by copying pointers, so who frees them depends on which of CopyFrom,
 * MoveFrom, Reset and ReleaseAll is called. With a SyncReceiver, Prepare belongs before the call
 * starts, because it would wipe a notification that has already come.
 */
#include "api/Receiver.h"

#include "api/JsonRead.h"
#include "platform/Handles.h"
#include "platform/MonotonicClock.h"

#include <cstring>

namespace {

const std::string& UnknownError() {
    static const std::string text = JsonToAnsi("未知错误");
    return text;
}

}  // namespace

// Code "0" makes a receiver that was never filled count as connected but not successful.
ResultInfo::ResultInfo() : code("0"), msg(UnknownError()), subCode("unknown"), subMsg(UnknownError()) {}

Receiver::Receiver() {
    memset(m_text, 0, sizeof(m_text));
}

Receiver::~Receiver() = default;

std::list<void*> Receiver::GetItems() const {
    std::list<void*> out;
    for (const auto& i : m_items)
        out.push_back(i.ptr);
    return out;
}

// Copies pointers, not objects, and frees nothing the target held before. The busy flag stays with
// each receiver.
void Receiver::CopyResultsTo(Receiver* target) const {
    target->m_tick.store(m_tick.load());
    target->m_items = m_items;
    target->m_entity = m_entity;
    memcpy(target->m_text, m_text, sizeof(m_text));
    target->m_extra = m_extra;
    target->m_number = m_number;
    target->m_result = m_result;
}

void Receiver::CopyFrom(Receiver* target) {
    if (target && target != this)
        CopyResultsTo(target);
}

void Receiver::MoveFrom(Receiver* target) {
    if (!target || target == this)
        return;
    CopyResultsTo(target);
    // The list is cleared without Destroy, because the target now holds the same pointers.
    m_items.clear();
    m_entity = OwnedPtr();
    m_extra = nullptr;
}

void Receiver::Reset() {
    m_items.clear();
    m_entity.Destroy();
    // Destroy nulls only the pointer; the fresh OwnedPtr also drops the deleter and type.
    m_entity = OwnedPtr();
    // Must be tested before m_number is zeroed below, as the number decides whether the block is
    // freed here.
    if (m_number != 0)
        delete[] m_extra;
    m_extra = nullptr;
    m_number = 0;
    memset(m_text, 0, sizeof(m_text));
    m_result.code.clear();
    m_result.msg.clear();
    m_result.subCode.clear();
    m_result.subMsg.clear();
}

int Receiver::Wait(int) {
    return 1;
}

void Receiver::Notify(int) {
    m_tick.store(::GetTickCount());
}

void Receiver::Prepare(int) {}

bool Receiver::SetText(const char* text) {
    size_t length = text ? strlen(text) : 0;
    // The terminator needs a byte too: 1,023 characters fit, 1,024 do not. A null text is stored
    // as an empty one.
    if (length >= sizeof(m_text)) {
        memset(m_text, 0, sizeof(m_text));
        return false;
    }
    memcpy(m_text, text ? text : "", length + 1);
    return true;
}

void Receiver::SetExtra(int value) {
    // Allocated as an array to match the delete[] in Reset.
    m_extra = new int[1]{value};
}

void Receiver::ReleaseAll() {
    // Runs before Reset, which clears the list and with it the only pointers to the items held
    // here.
    for (auto& i : m_items)
        i.Destroy();
    Reset();
}

namespace {

// How long a waiting caller leaves its window messages alone.
constexpr long kPumpEveryNs = 5 * 1000 * 1000;

}  // namespace

SyncReceiver::SyncReceiver() {
    pthread_mutex_init(&m_lock, nullptr);
    platform::InitMonotonicCondition(&m_done);
}

SyncReceiver::~SyncReceiver() {
    pthread_cond_destroy(&m_done);
    pthread_mutex_destroy(&m_lock);
}

int SyncReceiver::Wait(int) {
    bool quit = false;
    WPARAM quitCode = 0;
    pthread_mutex_lock(&m_lock);
    while (!m_notified) {
        // The deadline is absolute and is worked out anew each round, 5 ms ahead.
        const timespec until = platform::MonotonicTimespec(platform::MonotonicNs() + kPumpEveryNs);
        pthread_cond_timedwait(&m_done, &m_lock, &until);
        if (m_notified)
            break;
        pthread_mutex_unlock(&m_lock);   // messages are handled without the lock: they may call again
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                // The quit is only remembered here; posted again at once, it would be picked up by
                // this same loop over and over.
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        pthread_mutex_lock(&m_lock);
    }
    m_notified = false;
    pthread_mutex_unlock(&m_lock);
    if (quit)
        ::PostQuitMessage(static_cast<int>(quitCode));
    return 1;
}

void SyncReceiver::Notify(int param) {
    // The tick is stored before the flag is set, so a caller returning from Wait sees the tick of
    // this call.
    Receiver::Notify(param);
    platform::MutexLock hold(m_lock);
    // Set under the lock, so it cannot fall between the waiter's test of the flag and its sleep.
    m_notified = true;
    pthread_cond_signal(&m_done);
}

void SyncReceiver::Prepare(int) {
    platform::MutexLock hold(m_lock);
    m_notified = false;
}

AnsyncReceiver::AnsyncReceiver(HWND owner, UINT message, LPARAM extra)
    : m_owner(owner), m_message(message), m_extra(extra) {}

int AnsyncReceiver::Wait(int) {
    return 0;
}

void AnsyncReceiver::Notify(int param) {
    Receiver::Notify(param);
    // After a successful post no member may be touched: the window's thread may already have
    // deleted this object. A failed post falls through to the clean-up.
    if (m_owner && ::IsWindow(m_owner) &&
        ::PostMessageW(m_owner, m_message, reinterpret_cast<WPARAM>(this), m_extra))
        return;  // the window owns the receiver now
    ReleaseAll();  // nobody will read the results
    delete this;
}
