#pragma once
// One HTTP exchange through libcurl. Kept apart from the engine so that curl's headers never
// meet windows.h (see CurlInclude.h); this header includes neither.
#include <cstddef>
#include <cstdint>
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

// curl_global_init, once per process.
void CurlGlobalInit();
const char* CurlErrorText(int code);
// The file the login's cookies are kept in, in the working directory.
extern const char* const kCookieFile;
