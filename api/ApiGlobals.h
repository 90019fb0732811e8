#pragma once
// Process-wide values of the REST client. The application sets the base addresses (ANSI,
// at most 128 characters) before its first request; the token is written by the login reply
// and read by every body, address and header builder, always through the token lock.
#include <cstddef>
#include <string>

extern std::string g_apiBaseUrl;     // base address of the REST server ("http://host:port")
extern std::string g_tenantBaseUrl;  // base address of the tenant list only

// The token of the last login reply (empty before the first login), in UTF-8 as received:
// the same bytes go into the envelope, the "token" header and the address.
std::string GetLoginToken();
void SetLoginToken(const std::string& token);

// A token longer than this is refused: it goes into a header line and into addresses, and
// libcurl quietly drops other headers of a request whose lines grow too long.
constexpr size_t kMaxTokenBytes = 1024;
// True when the token can travel in a header line: not too long and no control characters
// (a CR or LF would start a header line of the server's choosing).
bool IsSendableToken(const std::string& token);

// The platform ended the session (a forced logout): from here on no call and no download of this
// process reaches it. Calls fail with "-1" without traffic; running downloads stop as paused, so
// their jobs stay for the next login. ResumePlatformTraffic is for tests that run several
// sessions in one process.
void EndPlatformTraffic();
bool PlatformTrafficEnded();
void ResumePlatformTraffic();
