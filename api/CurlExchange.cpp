// No windows.h here: curl's headers must see a Linux build (CurlInclude.h).
#include "api/CurlExchange.h"

#include "common/CurlInclude.h"

#include "api/ApiLog.h"

#include <pthread.h>

#include <cctype>
#include <cstring>
#include <atomic>
#include <mutex>
#include <vector>

// The header repeats these codes because it includes no curl header; a mismatch stops the build
// here.
static_assert(kCurlCannotConnect == CURLE_COULDNT_CONNECT, "libcurl code");
static_assert(kCurlTimedOut == CURLE_OPERATION_TIMEDOUT, "libcurl code");

const char* const kCookieFile = "cookies.txt";

namespace {

// Every handle on every path shares one cookie store, so the session cookie of the login
// reaches later calls at once (a cookie jar file is written only when a handle goes away,
// and the workers' handles never do).
pthread_mutex_t g_shareLocks[CURL_LOCK_DATA_LAST];
// Null until CurlGlobalInit has run, or if libcurl could not create it; Perform then works without
// sharing, and each handle keeps cookies of its own.
CURLSH* g_share = nullptr;
std::atomic<bool> g_cookieFileRead{false};

std::mutex g_idleLock;
// Guarded by g_idleLock. Allocated once and not destroyed, so threads still running at process
// exit can use it.
std::vector<std::unique_ptr<CurlHandle>>* g_idle = new std::vector<std::unique_ptr<CurlHandle>>;
constexpr size_t kMaxIdleHandles = 4;

// A plain running sum that orders no other data, hence the relaxed accesses.
std::atomic<int64_t> g_transferMicros{0};

// One mutex for each kind of shared data, so a DNS lookup does not wait for cookie access. The
// access mode is ignored: readers exclude each other too.
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    pthread_mutex_lock(&g_shareLocks[data]);
}

void UnlockShare(CURL*, curl_lock_data data, void*) {
    pthread_mutex_unlock(&g_shareLocks[data]);
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
    auto* reply = static_cast<std::string*>(out);
    size_t bytes = size * count;
    // Tested before appending, so the string does not pass the limit. With 67108000 bytes held, a
    // chunk of 1000 would make 67109000, above 67108864, and is refused. Text the caller left in
    // the string counts as well.
    if (reply->size() + bytes > kMaxReplyBytes)
        return 0;  // ends the exchange with a write error
    reply->append(data, bytes);
    return bytes;
}

// Reports every byte as taken, since a smaller number would end the exchange. Without a callback
// libcurl would write the body to standard output.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

constexpr long kMaxRedirects = 5;

// Only text is lowered, so prefix must be given in lower case. The length is needed because
// libcurl's header lines are not terminated.
bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
    size_t n = strlen(prefix);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Sees every header line of every response; a redirect's Location is checked before
// libcurl follows it.
size_t CheckRedirect(char* line, size_t size, size_t count, void* data) {
    auto* guard = static_cast<RedirectGuard*>(data);
    const size_t bytes = size * count;
    if (!StartsWithNoCase(line, bytes, "location:"))
        return bytes;
    // Location also occurs in replies that redirect nowhere, such as a 201, and those pass.
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(guard->curl), CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status > 399)
        return bytes;
    // Skips the 9 characters of "location:" and trims, so "Location: /a\r\n" leaves "/a". A line
    // with nothing but blanks leaves an empty target.
    std::string target(line + 9, bytes - 9);
    const char* blank = " \t\r\n";
    target.erase(0, target.find_first_not_of(blank));
    target.erase(target.find_last_not_of(blank) + 1);
    // A relative target is resolved against the address of the current hop, but the result is
    // compared with the origin of the first address, so a chain of redirects cannot drift away
    // step by step.
    char* current = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(guard->curl), CURLINFO_EFFECTIVE_URL, &current);
    std::string origin = AddressOrigin(target, current ? current : "");
    if (!origin.empty() && origin == guard->origin)
        return bytes;
    guard->refused = true;
    ApiLog("redirect from %s to %s refused (%ld)\n", guard->origin.c_str(), target.substr(0, 256).c_str(), status);
    return 0;  // ends the exchange before the redirect is followed
}

std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || !text)
        return std::string();
    std::string out(text);
    curl_free(text);
    return out;
}

}  // namespace

std::string AddressOrigin(const std::string& url, const std::string& base) {
    CURLU* parsed = curl_url();
    if (!parsed)
        return std::string();
    bool ok = base.empty() || curl_url_set(parsed, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
    ok = ok && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    std::string origin;
    if (ok) {
        std::string scheme = UrlPart(parsed, CURLUPART_SCHEME);
        std::string host = UrlPart(parsed, CURLUPART_HOST);
        std::string port = UrlPart(parsed, CURLUPART_PORT);
        if (!scheme.empty() && !host.empty() && !port.empty())
            origin = scheme + "://" + host + ":" + port;
        for (char& c : origin)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    curl_url_cleanup(parsed);
    return origin;
}

// Returns before changing any option when the address does not parse, so libcurl's default of not
// following stays in force. It takes over the handle's header callback, so the caller cannot use
// that for itself.
bool FollowSameOrigin(void* curl, const std::string& url, RedirectGuard& guard) {
    CURL* h = static_cast<CURL*>(curl);
    guard.curl = curl;
    guard.origin = AddressOrigin(url);
    guard.refused = false;
    if (guard.origin.empty())
        return false;
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, CheckRedirect);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &guard);
    return true;
}

// Has to run before exchanges are meant to share cookies. The mutexes are ready before the share
// exists, because libcurl calls the lock functions as soon as a handle uses it.
void CurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_ALL);
        for (auto& m : g_shareLocks)
            pthread_mutex_init(&m, nullptr);
        g_share = curl_share_init();
        if (g_share) {
            curl_share_setopt(g_share, CURLSHOPT_LOCKFUNC, LockShare);
            curl_share_setopt(g_share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
            curl_share_setopt(g_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
            curl_share_setopt(g_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        }
    });
}

const char* CurlErrorText(int code) {
    return curl_easy_strerror(static_cast<CURLcode>(code));
}

int64_t CurlTransferMicros() {
    return g_transferMicros.load(std::memory_order_relaxed);
}

CurlHandle::CurlHandle() : m_curl(curl_easy_init()) {}

// Takes the handle returned last. A new one is created outside the lock, and may be invalid if
// libcurl could not provide it; Perform then reports CURLE_FAILED_INIT.
std::unique_ptr<CurlHandle> TakeCurlHandle() {
    {
        std::lock_guard<std::mutex> hold(g_idleLock);
        if (!g_idle->empty()) {
            std::unique_ptr<CurlHandle> handle = std::move(g_idle->back());
            g_idle->pop_back();
            return handle;
        }
    }
    return std::unique_ptr<CurlHandle>(new CurlHandle);
}

// Takes ownership in every case; an invalid handle, or one beyond the limit of four, is destroyed
// instead of kept.
void GiveCurlHandle(std::unique_ptr<CurlHandle> handle) {
    if (!handle || !handle->Valid())
        return;
    std::lock_guard<std::mutex> hold(g_idleLock);
    if (g_idle->size() < kMaxIdleHandles)
        g_idle->push_back(std::move(handle));
}

int CurlHandle::Perform(const CurlRequest& request) {
    CURL* h = m_curl.Get();
    if (!h)
        return CURLE_FAILED_INIT;
    // Clears the options of the previous exchange, including pointers to its guard and body, but
    // keeps live connections for reuse.
    curl_easy_reset(h);
    OwnedCurlList headers;
    for (const auto& line : request.headers) {
        curl_slist* grown = curl_slist_append(headers.Get(), line.c_str());
        if (!grown)
            return CURLE_OUT_OF_MEMORY;
        headers.Release();     // grown starts with the old list
        headers.Reset(grown);
    }
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (request.post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // libcurl keeps the pointer and does not copy the body, so the caller's text must live
        // until Perform returns. The empty string stands in for null, with which libcurl would ask
        // a read callback for the body.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.postFields ? request.postFields : "");
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.Get());
    if (request.http10)
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(h, CURLOPT_HEADER, 0L);
    RedirectGuard guard;
    // The result can be ignored: after a failure no redirect is followed.
    if (request.followLocation)
        FollowSameOrigin(h, request.url, guard);
    if (request.connectTimeout)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, request.timeoutSec);
    if (request.reply) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, request.reply);
    } else {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
    }
    if (g_share)
        curl_easy_setopt(h, CURLOPT_SHARE, g_share);
    // The file is read into the shared store once; later calls only switch the cookie engine
    // on (reading the file each call cost more than the call's own work on loopback). Without
    // a share every handle reads it.
    bool readFile = !g_share || !g_cookieFileRead.exchange(true);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, readFile ? kCookieFile : "");
    if (request.cookies == CookieUse::SendAndStore)
        curl_easy_setopt(h, CURLOPT_COOKIEJAR, kCookieFile);

    CURLcode rc = curl_easy_perform(h);
    // Failed exchanges are counted too, as the result code is not looked at here.
    curl_off_t micros = 0;
    if (curl_easy_getinfo(h, CURLINFO_TOTAL_TIME_T, &micros) == CURLE_OK)
        g_transferMicros.fetch_add(static_cast<int64_t>(micros), std::memory_order_relaxed);
    if (request.cookies == CookieUse::SendAndStore)
        curl_easy_setopt(h, CURLOPT_COOKIELIST, "FLUSH");  // the file is current at once
    // The list is freed with headers on return, while the handle lives on in the pool or with its
    // owner.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    return rc;
}
