// Replies a hostile or broken platform may send, played by the stand-in's scripted faults, and
// names and values that must reach the server in UTF-8: through the real engine.
#include "tests/support/Doctest.h"

#include "api/AccountInfo.h"
#include "api/ApiGlobals.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/Records_User.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Session.h"
#include "tests/api/ApiFixture.h"

#include <cstring>
#include <functional>
#include <string>

using apitest::Ansi;
using apitest::HeartBeat;

namespace {

// Codes for CreateRequest. The static_casts below rely on 64 giving an httpRequest_getUserInfo and
// 67 an httpRequest_getTalkInfo; the cast checks nothing, so a code of another class would be
// undefined behaviour and not a failed test.
constexpr int kUserInfoCode = 64;
constexpr int kTodayClassCode = 65;
constexpr int kTalkInfoCode = 67;

// Returns a heap object that goes straight to SendRequest; the tests never delete it themselves.
httpRequest_Login* Login(const char* user, const char* password) {
    auto* request = new httpRequest_Login;
    request->username = user;
    request->password = password;
    request->tenant = "tn-lumaris-01";
    return request;
}

// The result code of a login sent on the given mode (0, 2 or 4), its records freed.
std::string LoginCode(int mode, const char* user, const char* password) {
    SyncReceiver r;
    SendRequest(mode, Login(user, password), &r, 1);
    // Modes 0 and 2 have the result when SendRequest returns. Mode 4 returns while its one-shot
    // thread still works, so reading the code without this wait would race with the reply.
    if (mode == 4)
        r.Wait(-1);
    std::string code = r.Result().code;
    r.ReleaseAll();
    return code;
}

Json::Value Fault(const char* kind, const char* path) {
    Json::Value f;
    f["kind"] = kind;
    f["path"] = path;
    return f;
}

}  // namespace

// Each row first logs in normally to hold a known token, then logs in again against a faulted
// reply. Comparing the token before and after shows whether the second login replaced it.
TEST_CASE("a login whose token cannot go into a header fails as bad data and keeps the old token") {
    struct Row {
        const char* name;
        const char* token;
        int length;      // -1: the token as given
        bool accepted;
    };
    // The two limit rows fix the boundary as inclusive: kMaxTokenBytes is accepted, one more is
    // refused. The control character literal is written in two pieces because a hex escape takes
    // every hex digit that follows, and d, e and f are hex digits.
    const Row rows[] = {
        {"CR LF", "abc\r\nX-Injected: 1", -1, false},
        {"bare LF", "abc\nX-Injected: 1", -1, false},
        {"another control character", "abc\x01" "def", -1, false},
        {"10,000 characters", "t", 10000, false},
        {"one byte over the limit", "t", static_cast<int>(kMaxTokenBytes) + 1, false},
        {"at the limit", "t", static_cast<int>(kMaxTokenBytes), true},
        {"non-ASCII", "令牌ab12", -1, true},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        testsupport::StandIn& server = apitest::FreshServer();
        // Must come before the fault is set, so that the token kept in "before" is from an
        // ordinary login.
        REQUIRE(apitest::LoginOperator());
        const std::string before = GetLoginToken();
        Json::Value fault = Fault("token", "/s/login");
        fault["token"] = row.token;
        if (row.length >= 0)
            fault["length"] = row.length;
        REQUIRE(server.Fault(fault));
        CHECK(LoginCode(2, "operator", "Op@2024") == (row.accepted ? "1" : "-1"));
        const std::string token = GetLoginToken();
        // One check for both outcomes: a refused row needs the tokens equal (true != false), an
        // accepted row needs them different (false != true).
        CHECK((token == before) != row.accepted);

        // Every later call carries the token it holds, in UTF-8, and keeps its cookie and
        // content type; no header line comes from the server.
        server.Reset();
        Receiver beat, today;
        SendRequest(2, HeartBeat(42), &beat, 1);
        SendRequest(2, CreateRequest(kTodayClassCode), &today, 1);  // the token in the address
        CHECK(beat.IsSuccess());
        CHECK(today.IsSuccess());
        today.ReleaseAll();
        // The list was emptied after the logins, so it holds the heartbeat at 0 and the class
        // request at 1; the size is required first because the checks below index it.
        Json::Value got = server.Requests();
        REQUIRE(got.size() == 2);
        for (const Json::Value& req : got) {
            CAPTURE(req["path"].asString());
            CHECK_FALSE(req["headers"].isMember("X-Injected"));
            CHECK(req["headers"]["Content-Type"].asString() == "application/json");
            CHECK_FALSE(req["cookies"]["SESSION"].asString().empty());
        }
        // The bytes are compared directly, so for the non-ASCII row the stored token itself has to
        // be UTF-8. For a refused row this is the old token, which shows that the earlier session
        // still works.
        CHECK(got[0]["headers"]["token"].asString() == token);
        CHECK(got[0]["json"]["token"].asString() == token);
        CHECK(got[1]["queryArgs"]["token"].asString() == token);
    }
}

// A success whose "token" was not a text passed for a login: every later call went out without a token.
TEST_CASE("a login whose token is not a usable text is bad data on every path and keeps the old token") {
    struct Row {
        const char* name;
        const char* value;  // the token as JSON text; null: left out
    };
    // The values are JSON text rather than strings so that a row can choose the type: 12345
    // arrives as a number, while the last row has no value at all.
    const Row rows[] = {
        {"an object", "{\"value\": \"abc\"}"},
        {"a number", "12345"},
        {"an array", "[\"abc\"]"},
        {"null", "null"},
        {"an empty text", "\"\""},
        {"blanks", "\"   \""},  // opened a session that sent a blank token header
        {"missing", nullptr},
    };
    for (const Row& row : rows) {
        // Seven rows on three modes make 21 logins, since the synchronous path, queue 0 and the
        // one-shot thread must all refuse the token.
        for (int mode : {0, 2, 4}) {
            const std::string name = row.name;
            CAPTURE(name);
            CAPTURE(mode);
            testsupport::StandIn& server = apitest::FreshServer();
            REQUIRE(apitest::LoginOperator());
            const std::string before = GetLoginToken();
            Json::Value fault = Fault("badtoken", "/s/login");
            // Tells "null" from "missing": the first puts a JSON null into the fault, the second
            // leaves the key out.
            if (row.value) {
                Json::Value value;
                // Relies on the reader taking a bare scalar such as 12345 or null as a whole
                // document; a strict reader would stop the test here.
                REQUIRE(Json::Reader().parse(row.value, value));
                fault["value"] = value;
            }
            REQUIRE(server.Fault(fault));
            CHECK(LoginCode(mode, "operator", "Op@2024") == "-1");
            CHECK(GetLoginToken() == before);
        }
    }
}

TEST_CASE("a reply that holds a key twice is bad data on every path") {
    struct Row {
        const char* name;
        const char* path;
        int mode;
        std::function<httpRequest*()> make;  // null: a refused login
        const char* code;
    };
    auto userInfo = [] {
        auto* info = static_cast<httpRequest_getUserInfo*>(CreateRequest(kUserInfoCode));
        info->userId = "operator";
        return static_cast<httpRequest*>(info);
    };
    // A refused login answered {"code":0,...,"code":1} opened the main window with no token.
    const Row rows[] = {
        {"refused login, synchronous", "/s/login", 2, nullptr, "-1"},
        {"refused login, queue 0", "/s/login", 0, nullptr, "-1"},
        {"refused login, one-shot thread", "/s/login", 4, nullptr, "-1"},
        {"user information (a reply that is not JSON is taken)", "/api/mobrix/userInfo/operator", 0, userInfo,
         "-1"},
        {"heartbeat (reports no failure)", "/heartBeat", 2, [] { return HeartBeat(42); }, "0"},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        testsupport::StandIn& server = apitest::FreshServer();
        // The fault is set after this login and the Reset, so it meets the call under test and the
        // final count leaves the setup out.
        REQUIRE(apitest::LoginOperator());
        server.Reset();
        REQUIRE(server.Fault(Fault("dupkey", row.path)));
        std::string code;
        // An empty std::function marks a login row. These send a wrong password, so the reply
        // starts out as a refusal that a second "code" key could turn into a success.
        if (!row.make) {
            code = LoginCode(row.mode, "operator", "wrong");
        } else {
            SyncReceiver r;
            SendRequest(row.mode, row.make(), &r, 1);
            code = r.Result().code;
            r.ReleaseAll();
        }
        CHECK(code == row.code);
        // Exactly one request: a reply refused for its keys is not asked for again.
        CHECK(server.Requests().size() == 1);
    }
}

TEST_CASE("duplicate keys are refused at any depth, other JSON is read") {
    struct Row {
        const char* text;
        bool json;
        bool duplicate;
    };
    // The two answers are separate. HTML is neither JSON nor a duplicate, so a caller can tell the
    // cases apart. A key counts as repeated only within one object: "a" in two array elements, or
    // at two levels, is allowed.
    const Row rows[] = {
        {R"({"code":0,"msg":"x","code":1})", false, true},
        {R"({"data":{"id":1,"id":2}})", false, true},
        {R"([{"a":1},{"a":2}])", true, false},
        {R"({"a":{"b":1},"b":{"a":1}})", true, false},
        {"<html></html>", false, false},
    };
    for (const Row& row : rows) {
        const std::string text = row.text;
        CAPTURE(text);
        Json::Value root;
        CHECK(ParseJsonText(row.text, strlen(row.text), root) == row.json);
        CHECK(HasDuplicateKey(row.text, strlen(row.text)) == row.duplicate);
    }
}

TEST_CASE("a redirect is followed only to the same scheme, host and port") {
    // Lives across all rows and is emptied for each one, so its list shows what that row alone
    // sent there.
    testsupport::StandIn other;  // records what would reach another port
    REQUIRE(other.Running());
    struct Row {
        const char* name;
        const char* location;  // "{other}" and "{self}" stand for the two base addresses
        int mode;
        bool followed;
    };
    const Row rows[] = {
        {"another port, synchronous", "{other}/s/login", 2, false},
        {"another port, queue 0", "{other}/s/login", 0, false},
        {"the same address", "{self}/s/login", 2, true},
        {"a relative address", "/s/login", 0, true},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        testsupport::StandIn& server = apitest::FreshServer();
        other.Reset();
        std::string location = row.location;
        // rfind with position 0 tests for a prefix. The placeholders are 7 and 6 characters long,
        // so "{self}/s/login" becomes the base address plus "/s/login"; the relative row matches
        // neither and goes out unchanged.
        if (location.rfind("{other}", 0) == 0)
            location = other.BaseUrl() + location.substr(7);
        else if (location.rfind("{self}", 0) == 0)
            location = server.BaseUrl() + location.substr(6);
        Json::Value fault = Fault("redirect", "/s/login");
        fault["location"] = location;
        REQUIRE(server.Fault(fault));
        CHECK(LoginCode(row.mode, "operator", "Op@2024") == (row.followed ? "1" : "-1"));
        // The login body holds the password, so nothing at all may arrive at the other port.
        CHECK(other.Requests().size() == 0);
        Json::Value got = server.Requests();
        // A followed redirect comes back to the same path, giving two requests, the second of
        // which must be answered normally for the login to succeed. A refused one stops after the
        // first.
        REQUIRE(got.size() == (row.followed ? 2u : 1u));
        for (const Json::Value& req : got)
            CHECK(req["json"]["password"].asString() == "Op@2024");  // 307 keeps the body
    }
}

TEST_CASE("a Chinese login name reaches the user information as UTF-8 and keeps its role") {
    // The name went into the address percent-encoded from the ANSI code page: no match.
    testsupport::StandIn& server = apitest::FreshServer();
    // The engine takes names in the ANSI code page, so the test supplies this one converted, as a
    // caller would.
    const std::string name = Ansi("王督导");
    Receiver login;
    REQUIRE(SendRequest(2, Login(name.c_str(), "Dd@2024"), &login, 1) == 1);
    REQUIRE(login.Entity<AccountInfo>());
    CHECK(login.Entity<AccountInfo>()->accountId == 44);
    login.ReleaseAll();

    // Drops the login from the list, so that the user information is request 0 and the talk
    // information request 1 below.
    server.Reset();
    auto* info = static_cast<httpRequest_getUserInfo*>(CreateRequest(kUserInfoCode));
    info->userId = name;
    SyncReceiver user;
    CHECK(SendRequest(0, info, &user, 1) == 1);
    CHECK(user.IsSuccess());
    UserInfo* record = user.Entity<UserInfo>();
    REQUIRE(record);
    REQUIRE(record->roles.size() == 1);
    CHECK(record->roles[0].roleName == Ansi("督导员"));
    user.ReleaseAll();

    auto* talk = static_cast<httpRequest_getTalkInfo*>(CreateRequest(kTalkInfoCode));
    talk->talkId = name;
    SyncReceiver talkReply;
    // The result is left unchecked; this call is made for the address it produces.
    SendRequest(0, talk, &talkReply, 1);
    talkReply.ReleaseAll();
    Json::Value got = server.Requests();
    REQUIRE(got.size() == 2);
    // The raw path shows the bytes as sent: three characters of three UTF-8 bytes each, so nine
    // escapes, with E7 8E 8B for the first character.
    CHECK(got[0]["rawPath"].asString() == "/api/mobrix/userInfo/%E7%8E%8B%E7%9D%A3%E5%AF%BC");
    CHECK(got[1]["rawPath"].asString() == "/api/mobrix/talkInfo/%E7%8E%8B%E7%9D%A3%E5%AF%BC");
}
