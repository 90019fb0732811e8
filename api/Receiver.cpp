#include "api/Receiver.h"

#include "api/JsonRead.h"

#include <cstring>

namespace {

const std::string& UnknownError() {
    static const std::string text = JsonToAnsi("未知错误");
    return text;
}

}  // namespace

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
    m_items.clear();
    m_entity = OwnedPtr();
    m_extra = nullptr;
}

void Receiver::Reset() {
    m_items.clear();
    m_entity.Destroy();
    m_entity = OwnedPtr();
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
    if (length >= sizeof(m_text)) {
        memset(m_text, 0, sizeof(m_text));
        return false;
    }
    memcpy(m_text, text ? text : "", length + 1);
    return true;
}

void Receiver::SetExtra(int value) {
    m_extra = new int[1]{value};
}

void Receiver::ReleaseAll() {
    for (auto& i : m_items)
        i.Destroy();
    Reset();
}

SyncReceiver::SyncReceiver() : m_event(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

int SyncReceiver::Wait(int) {
    if (!m_event)
        return 0;
    HANDLE event = m_event.Get();
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        DWORD r = ::MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            break;
        if (r != WAIT_OBJECT_0 + 1)
            return 0;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (quit)
        ::PostQuitMessage(static_cast<int>(quitCode));
    return 1;
}

void SyncReceiver::Notify(int param) {
    Receiver::Notify(param);
    ::SetEvent(m_event.Get());
}

void SyncReceiver::Prepare(int) {
    ::ResetEvent(m_event.Get());
}

AnsyncReceiver::AnsyncReceiver(HWND owner, UINT message, LPARAM extra)
    : m_owner(owner), m_message(message), m_extra(extra) {}

int AnsyncReceiver::Wait(int) {
    return 0;
}

void AnsyncReceiver::Notify(int param) {
    Receiver::Notify(param);
    if (m_owner && ::IsWindow(m_owner) &&
        ::PostMessageW(m_owner, m_message, reinterpret_cast<WPARAM>(this), m_extra))
        return;  // the window owns the receiver now
    ReleaseAll();  // nobody will read the results
    delete this;
}
