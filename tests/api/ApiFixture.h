#pragma once
// Shared by the api tests: one stand-in server per test program, the base addresses pointed
// at it, and waiting for conditions while window messages are dispatched.
#include "tests/support/StandIn.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <string>

class Receiver;
class httpRequest;

namespace apitest {

// The stand-in of this test program, started on first use; requests and faults reset.
testsupport::StandIn& Server();
// Server() after a reset, with g_apiBaseUrl and g_tenantBaseUrl pointing at it.
testsupport::StandIn& FreshServer(bool escapeAll = false);
// A heartbeat request for the account.
httpRequest* HeartBeat(int accountId);
// Logs the sample operator in synchronously; true on success.
bool LoginOperator(Receiver* receiver = nullptr);
// Dispatches window messages until done() or the deadline (generous); false on time-out.
bool WaitUntil(const std::function<bool()>& done, int deadlineMs = 20000);
// A message-only window that records every message posted to it.
struct PostedMessage {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
};
void* CreateSinkWindow();            // an HWND
std::vector<PostedMessage>& SinkMessages();
// The call of a plain receiver has ended and its Notify has run.
bool Notified(const Receiver& receiver);
// A text of this test file (UTF-8) in the ANSI code page.
std::string Ansi(const char* utf8);

}  // namespace apitest
