#include "shell/Heartbeat.h"

#include "api/Receiver.h"
#include "api/httpRequest_Session.h"
#include "common/RunLog.h"
#include "platform/Thread.h"

namespace {

// A heartbeat is sent and forgotten: the engine waits at most a second for it.
constexpr int kFireAndForget = -1;
constexpr int kSendDirect = 2;
constexpr DWORD kJoinMs = 30000;

void SendHeartbeat(int accountId) {
    auto* request = new httpRequest_HeartBeat();
    request->accountId = accountId;
    Receiver receiver;
    SendRequest(kSendDirect, request, &receiver, kFireAndForget);
    receiver.ReleaseAll();
}

}  // namespace

DWORD HeartbeatDelayMs(DWORD elapsedMs) {
    return elapsedMs < kHeartbeatMs ? kHeartbeatMs - elapsedMs : 0;
}

Heartbeat::Heartbeat() : m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Heartbeat::~Heartbeat() {
    Stop();
    if (m_stop)
        ::CloseHandle(m_stop);
}

bool Heartbeat::Start(int accountId, Sender sender) {
    if (m_thread)
        return true;
    if (!m_stop) {
        WriteRunLog("heartbeat: no stop event");
        return false;
    }
    if (!sender)
        sender = SendHeartbeat;
    ::ResetEvent(m_stop);
    m_thread = platform::StartThread([this, accountId, sender] { Run(accountId, sender); });
    if (!m_thread)
        WriteRunLog("heartbeat: the thread did not start");
    return m_thread != nullptr;
}

void Heartbeat::Stop() {
    if (!m_thread)
        return;
    ::SetEvent(m_stop);
    if (!platform::JoinThread(m_thread, kJoinMs))
        WriteRunLog("heartbeat: did not end within %u ms", static_cast<unsigned>(kJoinMs));
    m_thread = nullptr;
}

void Heartbeat::Run(int accountId, const Sender& sender) {
    for (;;) {
        DWORD start = ::GetTickCount();
        sender(accountId);
        if (::WaitForSingleObject(m_stop, HeartbeatDelayMs(::GetTickCount() - start)) == WAIT_OBJECT_0)
            return;
    }
}
