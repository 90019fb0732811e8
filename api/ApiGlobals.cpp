#include "api/ApiGlobals.h"
#include "platform/Handles.h"

#include "common/RunLog.h"

#include <windows.h>

#include <atomic>

std::string g_apiBaseUrl;
std::string g_tenantBaseUrl;

namespace {

std::string g_loginToken;

// g_tokenLock: ready on first use, so no caller has to initialise it before sending.
CRITICAL_SECTION& TokenLock() {
    static CRITICAL_SECTION* lock = [] {
        auto* cs = new CRITICAL_SECTION;
        ::InitializeCriticalSection(cs);
        return cs;
    }();
    return *lock;
}

}  // namespace

namespace {

std::atomic<bool> g_trafficEnded{false};

}  // namespace

void EndPlatformTraffic() { g_trafficEnded = true; }
bool PlatformTrafficEnded() { return g_trafficEnded.load(); }
void ResumePlatformTraffic() { g_trafficEnded = false; }

std::string GetLoginToken() {
    platform::CsLock hold(TokenLock());
    return g_loginToken;
}

void SetLoginToken(const std::string& token) {
    {
        platform::CsLock hold(TokenLock());
        g_loginToken = token;
    }
    HideInRunLog(token);  // whatever line it turns up in later, only its first characters are written
}

bool IsSendableToken(const std::string& token) {
    if (token.size() > kMaxTokenBytes)
        return false;
    for (unsigned char c : token)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}
