#pragma once
// The window tests' session against the stand-in: the operator logged in through it, and an
// application whose worker runs with the device tree loaded.
#include <memory>

#include "api/ApiGlobals.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionCaches.h"
#include "tests/api/ApiFixture.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"

namespace playbacktest {

// The platform's recording query, as the stand-in records it.
constexpr const char* kRecordQuery = "/api/dict/storageFindVideorecord";

inline void LogInThrough(const testsupport::StandIn& server) {
    REQUIRE(server.Running());
    g_apiBaseUrl = server.BaseUrl();
    g_tenantBaseUrl = server.BaseUrl();
    REQUIRE(apitest::LoginOperator());
}

inline std::unique_ptr<CLumarisApp> StartAppWithTree() {
    auto app = std::make_unique<CLumarisApp>();
    REQUIRE(app->GetSession().StartWorker());
    app->State().userName = L"operator";
    REQUIRE(app->Caches().RefreshDeviceTree(nullptr) == 1);
    REQUIRE(apitest::WaitUntil([&] { return !app->Caches().m_deviceTree->IsLoading(); }));
    return app;
}

}  // namespace playbacktest
