#pragma once
// One HTTP exchange through libcurl. Kept apart from the engine so that curl's headers never
// meet windows.h (see CurlInclude.h); this header includes neither.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/CurlHandles.h"

// libcurl result codes the engine tells apart.
constexpr int kCurlOk = 0;
constexpr int kCurlCannotConnect = 7;
constexpr int kCurlTimedOut = 28;
// A reply larger than this is refused (an untrusted server must not exhaust memory).
constexpr size_t kMaxReplyBytes = 64u * 1024 * 1024;

enum class CookieUse { Send, SendAndStore };

struct CurlRequest {
    std::string url;
    bool post = false;
    const char* postFields = nullptr;   // with post: the body (terminated)
    std::vector<std::string> headers;
    bool http10 = false;
    bool followLocation = false;
    bool connectTimeout = true;         // the 10-second limit of the connection phase
    long timeoutSec = 30;
    std::string* reply = nullptr;       // appended to; null: the reply is discarded
    CookieUse cookies = CookieUse::Send;
};

// Owns one easy handle (reset before every exchange). Not copyable; one thread at a time.
class CurlHandle {
public:
    CurlHandle();

    bool Valid() const { return static_cast<bool>(m_curl); }
    // The handle's address, as the log lines show it.
    long Address() const { return static_cast<long>(reinterpret_cast<intptr_t>(m_curl.Get())); }
    // Performs the exchange once; returns libcurl's result code.
    int Perform(const CurlRequest& request);

private:
    OwnedCurl m_curl;
};

// Idle easy handles for the calls that have no handle of their own (synchronous and one-shot
// calls): a handle taken again keeps its connection machinery, so a call does not build a
// new one each time. Any thread may take and give; at most a few idle handles are kept.
std::unique_ptr<CurlHandle> TakeCurlHandle();
void GiveCurlHandle(std::unique_ptr<CurlHandle> handle);

// Lets an easy handle follow redirects only within the scheme, host and port of its first
// address: a redirect anywhere else ends the exchange with a write error before anything is
// sent there (a 307 re-sends the body, a login's password with it). The guard must outlive
// the exchange; `refused` tells the caller why it failed.
struct RedirectGuard {
    void* curl = nullptr;
    std::string origin;     // "scheme://host:port" of the first address
    bool refused = false;
};
// False when the address cannot be parsed (nothing is then followed).
bool FollowSameOrigin(void* curl, const std::string& url, RedirectGuard& guard);
// "scheme://host:port" (default port written out), lower case; empty when not an address.
// base resolves a relative url (a Location header).
std::string AddressOrigin(const std::string& url, const std::string& base = std::string());

// The time libcurl itself counted for every exchange of this process (its total time, from
// the start of the transfer to its end), in microseconds: what plain curl's own clock would
// show for the same calls.
int64_t CurlTransferMicros();

// curl_global_init, once per process.
void CurlGlobalInit();
const char* CurlErrorText(int code);
// The file the login's cookies are kept in, in the working directory.
extern const char* const kCookieFile;
