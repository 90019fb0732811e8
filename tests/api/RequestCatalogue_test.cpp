#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "tests/api/ApiFixture.h"

#include <map>
#include <set>

namespace {

// Body form expected: kNone is an empty body, kJson an object with none of the envelope keys,
// kEnvelope an object with all of them plus a matching "method", and kQuery the name=value text
// that goes into the address, the body or both.
enum Body { kNone, kJson, kEnvelope, kQuery };
// Bit flags, so a row may combine them: 3 (codes 23 and 32) means header and address, 0 (code 70)
// asks for no token header.
enum TokenPlace { kHeader = 1, kAddress = 2 };

struct CallRow {
    int code;
    const char* path;   // as the server sees it (before the query)
    bool get;
    Body body;
    int token;          // kHeader | kAddress
};

// What the server must see for each factory code, sent synchronously after a login.
const CallRow kCalls[] = {
    {0, "/s/login", false, kJson, kHeader},
    {1, "/logout", false, kEnvelope, kHeader},
    {2, "/api/mobrix/updatePassword", false, kJson, kHeader},
    {3, "/heartBeat", false, kEnvelope, kHeader},
    {4, "/device/list", false, kEnvelope, kHeader},
    {5, "/api/mobrix/cameraTree", false, kNone, kHeader},
    {6, "/device/groupList", false, kEnvelope, kHeader},
    {7, "/api/dict/mediaPlay", false, kQuery, kHeader},
    {8, "/device/update", false, kEnvelope, kHeader},
    {9, "/api/dict/deviceCtrlPtz", true, kQuery, kAddress},
    {10, "/device/getPreset", false, kEnvelope, kHeader},
    {11, "/device/setPreset", false, kEnvelope, kHeader},
    {12, "/device/delPreset", false, kEnvelope, kHeader},
    {13, "/device/usePreset", false, kEnvelope, kHeader},
    {14, "/device/getCruise", false, kEnvelope, kHeader},
    {15, "/device/setCruise", false, kEnvelope, kHeader},
    {16, "/device/delCruise", false, kEnvelope, kHeader},
    {17, "/device/startCruise", false, kEnvelope, kHeader},
    {18, "/api/dict/deviceCtrlFocus", true, kQuery, kAddress},
    {19, "/device/lock", false, kEnvelope, kHeader},
    {20, "/device/unLock", false, kEnvelope, kHeader},
    {21, "/devicestorage/excuteStore", false, kJson, kHeader},
    {22, "/devicestorage/breakStore", false, kJson, kHeader},
    {23, "/api/dict/storageFindVideorecord", true, kQuery, kHeader | kAddress},
    {24, "/device/fileQtyQuery", false, kEnvelope, kHeader},
    {25, "/device/localFileReq", false, kEnvelope, kHeader},
    {26, "/device/localFileQuery", false, kEnvelope, kHeader},
    {27, "/device/localFilePlay", false, kEnvelope, kHeader},
    {28, "/device/localFileCtrl", false, kEnvelope, kHeader},
    {29, "/device/decoder/getChannel", false, kEnvelope, kHeader},
    {30, "/device/decoder/addDevice", false, kEnvelope, kHeader},
    {31, "/device/decoder/stopDevice", false, kEnvelope, kHeader},
    {32, "/api/dict/mediaTeardown", false, kQuery, kHeader | kAddress},
    {33, "/version/getClientVersion", false, kEnvelope, kHeader},
    {34, "/district/rename", false, kEnvelope, kHeader},
    {35, "/district/add", false, kEnvelope, kHeader},
    {36, "/district/remove", false, kEnvelope, kHeader},
    {37, "/district/moveDistrict", false, kEnvelope, kHeader},
    {38, "/district/moveDevice", false, kEnvelope, kHeader},
    {39, "/district/renameDevice", false, kEnvelope, kHeader},
    {40, "/group/create", false, kEnvelope, kHeader},
    {41, "/group/modify", false, kEnvelope, kHeader},
    {42, "/group/remove", false, kEnvelope, kHeader},
    {43, "/group/order", false, kEnvelope, kHeader},
    {44, "/group/addDevice", false, kEnvelope, kHeader},
    {45, "/group/batchAddDevice", false, kEnvelope, kHeader},
    {46, "/group/moveDevice", false, kEnvelope, kHeader},
    {47, "/group/delDevice", false, kEnvelope, kHeader},
    {48, "/group/batchDelDevice", false, kEnvelope, kHeader},
    {49, "/alarm/getAlarm", false, kEnvelope, kHeader},
    {50, "/alarm/setAlarmRead", false, kEnvelope, kHeader},
    {51, "/alarm/setQueryAlarmsRead", false, kEnvelope, kHeader},
    {52, "/subscription/getSubscription", false, kEnvelope, kHeader},
    {53, "/subscription/update", false, kEnvelope, kHeader},
    {54, "/log/list", false, kEnvelope, kHeader},
    {55, "/ftp/list", false, kEnvelope, kHeader},
    {56, "/ftp/upload", false, kEnvelope, kHeader},
    {57, "/api/dict/talkStart", false, kQuery, kAddress},
    {58, "/api/dict/talkStop", false, kQuery, kAddress},
    {59, "/device/talkStorage", false, kEnvelope, kHeader},
    {60, "/device/stopTalkStorage", false, kEnvelope, kHeader},
    {61, "/device/validStreamLink", false, kEnvelope, kHeader},
    {62, "/deviceVideoImage/list", false, kEnvelope, kHeader},
    {64, "/api/mobrix/userInfo/", true, kNone, kHeader},
    {65, "/api/mobrix/notOverClassToday", true, kNone, kAddress},
    {66, "/modules/mobrix/supervisionreport", true, kNone, kHeader},
    {67, "/api/mobrix/talkInfo", true, kNone, kHeader},
    {68, "/api/mobrix/allTalksInfo", true, kNone, kHeader},
    {69, "/api/dict/talkPlay", false, kQuery, kHeader},
    {70, "/api/tenant/tenantaccount/list", true, kNone, 0},
    {71, "/api/dict/deviceCtrlZoom", true, kQuery, kAddress},
};

// Used in both directions: a kEnvelope body must hold all of these and a kJson body none, so a
// plain call that starts wrapping its data fails.
const char* const kEnvelopeKeys[] = {"app_key", "format", "v", "sign_method", "timestamp", "token"};

// Calls whose "method" is not their path without the leading "/".
const std::map<int, std::string> kMethodExceptions = {
    {4, "device/treeList"},    {24, "device/fileQuery"},          {28, "device/localFileReq"},
    {31, "device/decoder/addDevice"}, {33, "getClientVersion"}, {51, "alarm/getAlarm"},
    {52, "subscription/get"},  {60, "device/talkStorage"},
};

// The token must be the last pair, since only the end is compared: "a=1&token=T" passes for token
// T, "token=T&a=1" doesn't. The size test comes first because the unsigned subtraction would wrap
// on a shorter query and compare() would then throw.
bool HasQueryToken(const std::string& query, const std::string& token) {
    std::string pair = "token=" + token;
    return query.size() >= pair.size() && query.compare(query.size() - pair.size(), pair.size(), pair) == 0;
}

}  // namespace

// Covers the whole range, also code 63, which has no row in kCalls. Code 0 must give id 73 and
// code 8 id 81, the ids that the run log tests look for.
TEST_CASE("every request code makes its class with id code + 73") {
    for (int code = 0; code < kRequestCodes; ++code) {
        CAPTURE(code);
        httpRequest* request = CreateRequest(code);
        REQUIRE(request != nullptr);
        CHECK(request->GetRequestId() == code + 73);
        // A request that is never sent has to be deleted by whoever created it.
        delete request;
    }
    CHECK(CreateRequest(-1) == nullptr);
    CHECK(CreateRequest(kRequestCodes) == nullptr);
}

TEST_CASE("each call reaches the server with its address, method, token, cookie and body") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    // Taken once, before the loop. The table itself sends a login (code 0) and a logout (code 1),
    // and the later rows must still carry this same token.
    const std::string token = GetLoginToken();
    REQUIRE_FALSE(token.empty());
    // A set, so a row entered twice can't hide a missing one: codes 0 to 62 give 63 entries and 64
    // to 71 give 8, 71 in all.
    std::set<int> seen;
    for (const CallRow& row : kCalls) {
        CAPTURE(row.code);
        seen.insert(row.code);
        // Drops the login or the previous row's request, so that the record holds this call alone.
        server.Reset();
        Receiver receiver;
        SendRequest(2, CreateRequest(row.code), &receiver, 5);
        receiver.ReleaseAll();
        Json::Value got = server.Requests();
        // Stops the case if the call sent nothing or sent more than once, since everything below
        // reads got[0].
        REQUIRE(got.size() == 1);
        const Json::Value& r = got[0];
        // The talk-information call appends its (here empty) id to its path.
        CHECK(r["rawPath"].asString() == std::string(row.path) + (row.code == 67 ? "/" : ""));
        CHECK(r["method"].asString() == (row.get ? "GET" : "POST"));
        CHECK(r["headers"].isMember("token") == ((row.token & kHeader) != 0));
        if (row.token & kHeader)
            CHECK(r["headers"]["token"].asString() == token);
        CHECK(r["headers"]["Content-Type"].asString() == "application/json");
        // The login's session cookie travels with every later call.
        CHECK(r["cookies"]["SESSION"].asString().size() > 0);
        const std::string query = r["query"].asString();
        // Code 70 has to be tested first: its token value is 0, so the last branch would demand an
        // empty query. Only the start is compared, which leaves the time stamp's value open.
        if (row.code == 70) {
            CHECK(query.find("sign=7E19C04D5AB2F8836D0E4C17B9A5F2D1&timeStamp=") == 0);
        } else if (row.token & kAddress) {
            CHECK(HasQueryToken(query, token));
        } else {
            // This also holds for the kQuery rows without kAddress (codes 7 and 69), whose text
            // belongs in the body.
            CHECK(query.empty());
        }
        const Json::Value& json = r["json"];
        switch (row.body) {
        case kEnvelope: {
            REQUIRE(json.isObject());
            for (const char* key : kEnvelopeKeys)
                CHECK_MESSAGE(json.isMember(key), key);
            // Envelope calls carry the token twice, here and in the header checked above.
            CHECK(json["token"].asString() == token);
            auto exception = kMethodExceptions.find(row.code);
            // Code 8 has no exception, so "/device/update" must give "device/update"; code 4 has
            // one and must give "device/treeList" though it goes to "/device/list".
            CHECK(json["method"].asString() ==
                  (exception != kMethodExceptions.end() ? exception->second : std::string(row.path + 1)));
            break;
        }
        case kJson:
            REQUIRE(json.isObject());
            for (const char* key : kEnvelopeKeys)
                CHECK_MESSAGE(!json.isMember(key), key);
            break;
        // The 6 below is the length of "token=": with the query "a=1&token=T" a POST body must be
        // "a=1&", the "&" staying.
        case kQuery:
            // The query text goes into the address where the call says so; a POST carries it
            // as its body, without the token pair.
            if (row.token & kAddress)
                CHECK(r["body"].asString() == (row.get ? "" : query.substr(0,
                      query.size() - token.size() - 6)));
            else
                CHECK(r["body"].asString().find("token=") == std::string::npos);
            break;
        case kNone:
            CHECK(r["body"].asString().empty());
            break;
        }
    }
    CHECK(seen.size() == 71);  // all but the download, which never goes over the network
}
