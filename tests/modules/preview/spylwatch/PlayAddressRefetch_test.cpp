#include "tests/support/Doctest.h"

#include "api/Records_Device.h"
#include "modules/preview/PlayAddressRefetch.h"
#include "tests/api/ApiFixture.h"

using namespace spyl;

namespace {

DeviceInfo Device(const char* number, int type) {
    DeviceInfo d;
    d.value = number;
    d.deviceType = type;
    return d;
}

// `count` is how many calls to the path are refused before it works again: with 2, the third call
// gets through.
Json::Value Refuse(const char* path, const char* subCode, int count) {
    Json::Value f;
    f["kind"] = "code0";
    f["path"] = path;
    f["message"] = "refused";
    f["subCode"] = subCode;
    f["count"] = count;
    return f;
}

// The login is left out because it comes before everything else and would hide which call the
// fetch made first.
std::vector<std::string> Paths(const Json::Value& requests) {
    std::vector<std::string> out;
    for (const Json::Value& r : requests)
        if (r["path"].asString() != "/s/login")
            out.push_back(r["path"].asString());
    return out;
}

}  // namespace

TEST_CASE("new play address: tear-down first, then the address; refusals by sub-code") {
    struct Row {
        const char* name;
        DeviceInfo device;
        std::vector<Json::Value> faults;
        int result;
        int tearDowns;
        const char* urlPart;
    };
    const char* teardown = "/api/dict/mediaTeardown";
    // A tear-down refused with "02" is taken as done and not repeated. With "01" it is tried
    // again: two refusals make three tear-downs and still give an address, five end in -1.
    const Row rows[] = {
        {"camera", Device("34020000001320000001", 131), {}, 1, 1, "/live/34020000001320000001"},
        {"phone", Device("34020000001370000201", DeviceInfo::kPhoneType), {}, 1, 1, "34020000001370000201"},
        {"tear-down 02 goes on", Device("34020000001320000001", 131), {Refuse(teardown, "02", 1)}, 1, 1, "/live/"},
        {"tear-down fails twice, then works", Device("34020000001320000001", 131), {Refuse(teardown, "01", 2)}, 1, 3,
         "/live/"},
        {"tear-down fails five times", Device("34020000001320000001", 131), {Refuse(teardown, "01", 5)}, -1, 5, ""},
        {"phone offline", Device("34020000001370000201", DeviceInfo::kPhoneType),
         {Refuse("/api/dict/talkPlay", "02", 1)}, -2, 1, ""},
        {"busy counts as an address", Device("34020000001320000001", 131), {Refuse("/api/dict/mediaPlay", "03", 1)}, 1,
         1, ""},
        {"other refusal", Device("34020000001320000001", 131), {Refuse("/api/dict/mediaPlay", "09", 1)}, -3, 1, ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        testsupport::StandIn& server = apitest::FreshServer();
        REQUIRE(apitest::LoginOperator());
        for (const Json::Value& f : row.faults)
            REQUIRE(server.Fault(f));
        std::string url;
        CHECK(FetchNewPlayAddress(row.device, url) == row.result);
        CHECK(server.CountRequests(teardown) == row.tearDowns);
        if (*row.urlPart)
            CHECK(url.find(row.urlPart) != std::string::npos);
        std::vector<std::string> paths = Paths(server.Requests());
        REQUIRE(!paths.empty());
        CHECK(paths.front() == teardown);   // the old stream goes before the new address is asked
    }
}

TEST_CASE("phone stream check: there, gone, failed") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    CHECK(CheckPhoneStreamValid("34020000001370000201") == 1);
    // Only the first phone is listed as gone, so the 1 for the other number shows that the answer
    // is per device.
    std::string gone = R"({"phone_streams_gone": ["34020000001370000201"]})";
    server.Exchange("/__standin/state", &gone);
    CHECK(CheckPhoneStreamValid("34020000001370000201") == 0);
    CHECK(CheckPhoneStreamValid("34020000001370000203") == 1);
    // A refused check gives -1 and must stay distinct from 0, which means the platform answered
    // that the stream is gone.
    REQUIRE(server.Fault(Refuse("/device/validStreamLink", "01", 1)));
    CHECK(CheckPhoneStreamValid("34020000001370000203") == -1);
}
