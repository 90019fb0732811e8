#include "tests/api/ApiFixture.h"
#include "tests/support/Deadline.h"

#include "api/ApiGlobals.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/httpRequest_Session.h"

#include <windows.h>

namespace apitest {

testsupport::StandIn& Server() {
    static testsupport::StandIn server;
    return server;
}

testsupport::StandIn& FreshServer(bool escapeAll) {
    testsupport::StandIn& server = Server();
    server.Reset(escapeAll);
    g_apiBaseUrl = server.BaseUrl();
    g_tenantBaseUrl = server.BaseUrl();
    return server;
}

httpRequest* HeartBeat(int accountId) {
    auto* request = new httpRequest_HeartBeat;
    request->accountId = accountId;
    return request;
}

bool LoginOperator(Receiver* receiver) {
    Receiver local;
    Receiver* r = receiver ? receiver : &local;
    auto* request = new httpRequest_Login;
    request->username = "operator";
    request->password = "Op@2024";
    request->tenant = "tn-lumaris-01";
    bool ok = SendRequest(2, request, r, 1) == 1;
    // Only the local receiver is released here; a caller's own receiver keeps its results for the
    // test to inspect.
    if (!receiver)
        local.ReleaseAll();
    return ok;
}

bool WaitUntil(const std::function<bool()>& done, int deadlineMs) {
    return testsupport::WaitUntil(done, static_cast<DWORD>(deadlineMs));
}

std::vector<PostedMessage>& SinkMessages() {
    static std::vector<PostedMessage> messages;
    return messages;
}

namespace {

LRESULT CALLBACK SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Skips system messages such as WM_NCCREATE; WM_APP + 25 (0x8019) is above WM_USER (0x0400)
    // and is recorded.
    if (message >= WM_USER)
        SinkMessages().push_back({message, wParam, lParam});
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void* CreateSinkWindow() {
    // The static initializer registers the class once per process, since registering the same name
    // again would fail.
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SinkProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ApiTestSink";
        return ::RegisterClassW(&wc);
    }();
    (void)atom;
    return ::CreateWindowExW(0, L"ApiTestSink", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

bool Notified(const Receiver& receiver) {
    // Being idle is not enough: a receiver whose tick is still 0 does not count as notified.
    return !receiver.IsBusy() && receiver.GetTick() != 0;
}

std::string Ansi(const char* utf8) {
    return JsonToAnsi(utf8);
}

}  // namespace apitest
