#pragma once
// How each request id travels: address additions, method, token header and logging. One
// table for the queues and the synchronous path, one for the one-shot thread.

enum class AddressKind {
    Plain,       // base + path
    QueryToken,  // base + path + "?" + query body + "token=" + token
    UserId,      // base + path + "/" + user id
    TokenQuery,  // base + path + "?token=" + token
    Tenant,      // tenant base + path + signature and time stamp
};

struct RequestRule {
    AddressKind address = AddressKind::Plain;
    bool get = false;          // GET; else POST with the body as post fields
    bool tokenHeader = true;   // the "token: " header
    bool requestLog = true;    // the request line of the run log
    bool quiet = false;        // no response log and no failure written (the heartbeat)
    bool markLine = false;     // the extra "#############" log line
};

RequestRule QueueRule(int requestId);
RequestRule ThreadRule(int requestId);
// The one-shot thread hands replies to a response only for these ids.
bool ThreadHasResponse(int requestId);

constexpr int kLoginRequestId = 73;
constexpr int kTenantRequestId = 143;
