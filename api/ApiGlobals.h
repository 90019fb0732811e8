#pragma once
// Process-wide values of the REST client. The application sets the base addresses (ANSI,
// at most 128 characters) before its first request; the token is written by the login reply
// and read by every body, address and header builder, always through the token lock.
#include <string>

extern std::string g_apiBaseUrl;     // base address of the REST server ("http://host:port")
extern std::string g_tenantBaseUrl;  // base address of the tenant list only

// The token of the last login reply (empty before the first login).
std::string GetLoginToken();
void SetLoginToken(const std::string& token);
