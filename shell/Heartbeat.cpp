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

Heartbeat::~Heartbeat() {
    Stop();
}

bool Heartbeat::Start(int accountId, Sender sender) {
    if (m_thread)
        return true;
    // The event lives only while the thread runs: a static owner's destructor runs after
    // Wine has let go of the process, when no handle can be closed any more.
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_stop) {
        WriteRunLog("heartbeat: no stop event (%u)", static_cast<unsigned>(::GetLastError()));
        return false;
    }
    if (!sender)
        sender = SendHeartbeat;
    m_thread = platform::StartThread([this, accountId, sender] { Run(accountId, sender); });
    if (!m_thread) {
        WriteRunLog("heartbeat: the thread did not start");
        m_stop.Reset();
    }
    return static_cast<bool>(m_thread);
}

void Heartbeat::Stop() {
    if (!m_thread)
        return;
    ::SetEvent(m_stop.Get());
    if (platform::JoinThread(m_thread, kJoinMs)) {
        m_stop.Reset();
    } else {   // the thread may still wait on the event: it stays open
        WriteRunLog("heartbeat: did not end within %u ms", static_cast<unsigned>(kJoinMs));
        m_stop.Release();
        m_thread.Reset();
    }
}

void Heartbeat::Run(int accountId, const Sender& sender) {
    for (;;) {
        DWORD start = ::GetTickCount();
        sender(accountId);
        if (::WaitForSingleObject(m_stop.Get(), HeartbeatDelayMs(::GetTickCount() - start)) != WAIT_TIMEOUT)
            return;   // stopped, or the event is gone: never a heartbeat loop without a pause
    }
}
