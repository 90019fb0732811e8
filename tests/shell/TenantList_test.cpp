// The tenant list at start-up, against the stand-in platform server.
#include "tests/support/Doctest.h"

#include <vector>

#include "api/ApiGlobals.h"
#include "shell/TenantList.h"
#include "tests/support/StandIn.h"

TEST_CASE("the tenant list is taken only from a successful reply") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    g_apiBaseUrl = server.BaseUrl();
    g_tenantBaseUrl = server.BaseUrl();
    Json::Value refusedWithList;              // a refusal that still carries a list
    refusedWithList["kind"] = "reply";
    refusedWithList["path"] = "/api/tenant/tenantaccount/list";
    refusedWithList["reply"]["code"] = 0;
    refusedWithList["reply"]["msg"] = "租户服务维护中";
    refusedWithList["reply"]["result"][0]["tenantName"] = "陌生租户";
    refusedWithList["reply"]["result"][0]["tenantKey"] = "tn-stranger";
    refusedWithList["reply"]["result"][0]["status"] = 1;
    Json::Value refused;
    refused["kind"] = "code0";
    refused["path"] = "/api/tenant/tenantaccount/list";
    struct Row {
        const char* name;
        Json::Value fault;
        bool ok;
        size_t count;
    };
    // The list used to be read whatever the reply's code.
    const Row rows[] = {{"success", Json::Value(), true, 2},
                        {"refused with a list", refusedWithList, false, 0},
                        {"refused", refused, false, 0}};
    for (const Row& row : rows) {
        CAPTURE(row.name);
        REQUIRE(server.Reset());
        if (row.fault.isObject())
            REQUIRE(server.Fault(row.fault));
        std::vector<TenantInfo> tenants;
        CHECK(FetchTenantList(tenants) == row.ok);
        CHECK(tenants.size() == row.count);
        if (row.ok)
            CHECK(tenants[0].tenantKey == "tn-lumaris-01");
    }
}
