#include "shell/Session.h"

#include <algorithm>

#include "api/ApiGlobals.h"
#include "api/HttpEngine.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/RunLog.h"
#include "platform/PumpWait.h"

namespace {

constexpr int kLogoutCode = 1;
// A queued call already under way when the queues close may finish this long before the
// logout goes anyway.
constexpr DWORD kQueueDrainMs = 3000;

}  // namespace

bool Session::StartWorker() {
    return m_worker.Start();
}

bool Session::StartHeartbeat(int accountId, Heartbeat::Sender sender) {
    return m_heartbeat.Start(accountId, std::move(sender));
}

bool Session::LogOut(int timeoutMs) {
    if (m_loggedOut)
        return m_logoutConfirmed;
    m_loggedOut = true;
    // A heartbeat or a queued call after the logout would make the platform keep (or reopen)
    // the session: both end first.
    m_heartbeat.Stop();
    HttpEngine& engine = HttpEngine::instance();
    engine.closeQueues();
    if (!platform::PumpUntil([&engine] { return !engine.underWay(); }, kQueueDrainMs))
        WriteRunLog(L"注销：%u 毫秒后仍有请求未结束", static_cast<unsigned>(kQueueDrainMs));
    m_logoutConfirmed = LogoutBounded(timeoutMs);
    return m_logoutConfirmed;
}

bool Session::LogoutBounded(int timeoutMs) {
    if (timeoutMs < 0)
        timeoutMs = 0;
    // The engine counts in whole seconds and reads 0 and 1 as its default of 30 s.
    int seconds = std::max(2, (timeoutMs + 999) / 1000);
    int result = platform::CallWithDeadline(
        [seconds] {
            httpRequest* request = CreateRequest(kLogoutCode);
            if (!request)
                return -1;
            Receiver receiver;
            int sent = SendRequest(2, request, &receiver, seconds);
            receiver.ReleaseAll();
            return sent;
        },
        static_cast<DWORD>(timeoutMs), 0);
    if (result == 0)
        WriteRunLog(L"注销：%d 毫秒内没有回应，不再等待", timeoutMs);
    else
        WriteRunLog(L"注销：%s", result == 1 ? L"成功" : L"失败");
    return result == 1;
}

void Session::EndTraffic() {
    EndPlatformTraffic();       // first: what is under way or queued from now on is refused
    m_heartbeat.Stop();
    HttpEngine::instance().closeQueues();
    m_loggedOut = true;
    WriteRunLog(L"平台已结束会话：心跳、请求队列和下载均已停止");
}

void Session::Stop() {
    // The heartbeat reads the account; the worker delivers into the caches' holders: both end
    // before those go.
    m_heartbeat.Stop();
    m_worker.Stop();
}
