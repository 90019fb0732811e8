#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "api/httpResponse.h"
#include "tests/api/ApiFixture.h"

#include <cstring>

namespace {

constexpr int kDeviceUpdateCode = 8;

// Answers the device update with the given reply and returns what the receiver got.
Receiver* Answer(Receiver& r, const char* reply) {
    testsupport::StandIn& server = apitest::FreshServer();
    Json::Value fault;
    fault["kind"] = "reply";
    fault["path"] = "/device/update";
    Json::Value body;
    // Parsed first, so a row can give any valid JSON, even an array, and a typing mistake in a row
    // stops the case here.
    REQUIRE(ParseJsonText(reply, strlen(reply), body));
    fault["reply"] = body;
    server.Fault(fault);
    SendRequest(2, CreateRequest(kDeviceUpdateCode), &r, 5);
    return &r;
}

}  // namespace

// A numeric 1 gives code "1", while 2 and the string "1" leave "0". A msg string also replaces
// subMsg ("ok" wins over "sub"), an empty subCode counts as absent, and values of the wrong type
// are ignored.
TEST_CASE("the envelope of a reply reaches the receiver") {
    struct Row {
        const char* reply;
        const char* code;
        const char* msg;
        const char* subCode;
        const char* subMsg;
    };
    // A new receiver holds "0", "未知错误", "unknown", "未知错误"; "?" stands for those.
    const Row rows[] = {
        {R"({"code": 1, "returnCode": "0", "msg": "ok", "subMsg": "sub"})", "1", "ok", "unknown", "ok"},
        {R"({"code": 1, "subMsg": "sub"})", "1", "?", "unknown", "sub"},
        {R"({"code": "1"})", "0", "?", "unknown", "?"},
        {R"({"returnCode": "1"})", "0", "?", "unknown", "?"},
        {R"({"code": 2, "subCode": "", "msg": "no"})", "0", "no", "unknown", "no"},
        {R"({"code": 0, "subCode": "07", "msg": 5})", "0", "?", "07", "?"},
        {R"([1, 2])", "0", "?", "unknown", "?"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.reply);
        Receiver r;
        Answer(r, row.reply);
        const std::string unknown = apitest::Ansi("未知错误");
        CHECK(r.Result().code == row.code);
        CHECK(r.Result().msg == (std::string(row.msg) == "?" ? unknown : row.msg));
        CHECK(r.Result().subCode == row.subCode);
        CHECK(r.Result().subMsg == (std::string(row.subMsg) == "?" ? unknown : row.subMsg));
    }
}

TEST_CASE("a request without a response class or without a local record ends in -1") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Receiver r;
    CHECK(SendRequest(2, CreateRequest(25), &r, 5) == -1);  // the local-file request has no reply
    CHECK(r.Result().code == "-1");
    // The failed send must still free its request.
    CHECK(httpRequest::LiveCount() == 0);
}

TEST_CASE("query text and envelope") {
    Json::Value object;
    // Added as b, a but written as a, b, because Json::Value keeps its members sorted by name.
    // Each pair ends in "&", so a token pair can follow directly.
    object["b"] = 2;
    object["a"] = 1;
    CHECK(httpRequest::QueryText(object) == "a=1&b=2&");
    Json::Value phone;
    phone["phoneid"] = "12";
    CHECK(httpRequest::QueryText(phone) == "phoneid=12&");
    Json::Value odd;
    odd["name"] = "a b&c=d";
    CHECK(httpRequest::QueryText(odd) == "name=a%20b%26c%3Dd&");  // pasted raw, it broke the address
    CHECK(httpRequest::QueryText(Json::Value(Json::objectValue)).empty());

    SetLoginToken("tok123");
    Json::Value envelope;
    httpRequest::buildEnvelope(envelope);
    CHECK(envelope["app_key"].asString() == "qmvz4827");
    CHECK(envelope["format"].asString() == "json");
    CHECK(envelope["v"].asString() == "2.1");
    CHECK(envelope["sign_method"].asString() == "md5");
    CHECK(envelope["token"].asString() == "tok123");
    const std::string stamp = envelope["timestamp"].asString();
    // Nineteen characters and a line feed. The length is required first because back() on an empty
    // string is undefined.
    REQUIRE(stamp.size() == 20);
    CHECK(stamp.back() == '\n');
}
