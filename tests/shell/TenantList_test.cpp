// The tenant list at start-up, against the stand-in platform server.
#include "tests/support/Doctest.h"

#include <string>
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
    // This refusal is the plain one, set up without a list of its own, and complements the one
    // above.
    Json::Value refused;
    refused["kind"] = "code0";
    refused["path"] = "/api/tenant/tenantaccount/list";
    struct Row {
        const char* name;
        Json::Value fault;
        bool ok;
        size_t count;
        int tenantCount = 0;    // the stand-in's tenants, the sample ones first
    };
    // The list used to be read whatever the reply's code; 100,000 tenants held the start for
    // a minute and a half.
    const Row rows[] = {{"success", Json::Value(), true, 2},
                        {"refused with a list", refusedWithList, false, 0},
                        {"refused", refused, false, 0},
                        {"one over the bound", Json::Value(), true, kMaxTenants, int(kMaxTenants) + 1},
                        {"100,000 tenants", Json::Value(), true, kMaxTenants, 100000}};
    for (const Row& row : rows) {
        CAPTURE(row.name);
        // The reset comes before the row's tenant count and fault are set, so that a row does not
        // inherit them from the one before.
        REQUIRE(server.Reset());
        bool stateSet = false;
        // A count of 0 adds nothing, which leaves the two sample tenants that the success row
        // expects.
        const std::string state = "{\"tenantCount\": " + std::to_string(row.tenantCount) + "}";
        server.Exchange("/__standin/state", &state, &stateSet);
        // Without this check a state request that failed would leave the wrong number of tenants
        // and make the counts below misleading.
        REQUIRE(stateSet);
        if (row.fault.isObject())
            REQUIRE(server.Fault(row.fault));
        std::vector<TenantInfo> tenants;
        CHECK(FetchTenantList(tenants) == row.ok);
        // For a refused reply this also proves that the list stays empty, even when the reply
        // carried a usable tenant.
        CHECK(tenants.size() == row.count);
        if (row.ok)
            CHECK(tenants[0].tenantKey == "tn-lumaris-01");
        // Both large rows expect the same last key, since the cut falls at the same place whether
        // one tenant is too many or nearly all of them are.
        if (row.tenantCount > 0)
            CHECK(tenants.back().tenantKey == "tn-extra-000998");   // in reply order, after the two samples
    }
}

TEST_CASE("tenants without a name are not kept and do not count against the bound") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    g_tenantBaseUrl = server.BaseUrl();
    Json::Value fault;
    fault["kind"] = "reply";
    fault["path"] = "/api/tenant/tenantaccount/list";
    fault["reply"]["code"] = 1;
    for (int i = 0; i < 1200; ++i) {
        Json::Value tenant;
        // Even numbers get a name and odd ones an empty string, so 600 of the 1200 records are
        // named and spread evenly through the reply.
        tenant["tenantName"] = i % 2 ? "" : "租户" + std::to_string(i);
        tenant["tenantKey"] = "tn-" + std::to_string(i);
        fault["reply"]["result"].append(tenant);
    }
    REQUIRE(server.Fault(fault));
    std::vector<TenantInfo> tenants;
    REQUIRE(FetchTenantList(tenants));
    REQUIRE(tenants.size() == 600);
    // Record 1 has no name and is dropped, so tn-2 moves up to index 1. The last named record is
    // 1198, which shows that reading went on to the end of the reply instead of stopping at a
    // count of raw records.
    CHECK(tenants[1].tenantKey == "tn-2");
    CHECK(tenants.back().tenantKey == "tn-1198");
}
