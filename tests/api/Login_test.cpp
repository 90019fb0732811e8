#include "tests/support/Doctest.h"

#include "api/AccountInfo.h"
#include "api/ApiGlobals.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Session.h"
#include "tests/api/ApiFixture.h"

#include <windows.h>

#include <memory>

using apitest::Ansi;
using apitest::HeartBeat;

namespace {

constexpr UINT kLoginDone = 1524;
constexpr int kTenantCode = 70;

// Logs in through ApiLogin as the login dialog does and returns the receiver it got back.
std::unique_ptr<AnsyncReceiver> DialogLogin(const char* user, const char* password, int repeat = 0) {
    HWND dialog = static_cast<HWND>(apitest::CreateSinkWindow());
    // Emptied before the request goes out, so that message 0 below belongs to this login and not
    // to an earlier one.
    apitest::SinkMessages().clear();
    ApiLogin(user, password, repeat, "tn-lumaris-01", new AnsyncReceiver(dialog, kLoginDone));
    bool arrived = apitest::WaitUntil([] { return !apitest::SinkMessages().empty(); });
    ::DestroyWindow(dialog);
    if (!arrived)
        return nullptr;
    // The message carries the receiver as a plain pointer in wParam, and from here the unique_ptr
    // deletes it. Callers still call ReleaseAll for the account held inside.
    return std::unique_ptr<AnsyncReceiver>(reinterpret_cast<AnsyncReceiver*>(apitest::SinkMessages()[0].wParam));
}

}  // namespace

TEST_CASE("login stores the token and hands over the account and the session time-out") {
    testsupport::StandIn& server = apitest::FreshServer();
    // Overwrites the stored token first, so the GetLoginToken check further down sees what this
    // login stored.
    SetLoginToken("");
    std::unique_ptr<AnsyncReceiver> r = DialogLogin("operator", "Op@2024");
    REQUIRE(r);
    REQUIRE(r->IsSuccess());
    AccountInfo* account = r->Entity<AccountInfo>();
    REQUIRE(account);
    CHECK(account->accountId == 42);
    CHECK(account->realName == Ansi("值班员张伟"));
    CHECK(account->orgName == Ansi("鼓楼区视频监控中心"));
    CHECK(account->auth.deviceAuth.ipc.preview == 1);
    CHECK(account->auth.districtAuth.node.delete_ == 0);
    CHECK(account->auth.alarmAuth.info.setRead == 1);
    CHECK(account->sipServerIp == "127.0.0.1");
    // The stand-in's own SIP server, on the port it reports.
    Json::Value voice;
    Json::Reader().parse(server.Exchange("/standin/voice/log", nullptr), voice);
    // A missing port would read as 0 in JsonCpp and could match an unset account port, so it must
    // be above 0 before the two are compared.
    CHECK(voice["data"]["port"].asInt() > 0);
    CHECK(account->sipServerPort == voice["data"]["port"].asInt());
    CHECK(account->sipServerCode == "34020000002000000001");
    CHECK(std::string(r->GetText()) == "1800");
    const std::string token = GetLoginToken();
    CHECK(token.size() > 8);
    r->ReleaseAll();

    // Later calls carry the token where each call says, and this login's session cookie on
    // every path (the cookie jar of the login's worker handle was never written).
    std::string empty = "{}";
    Json::Value state;
    REQUIRE(ParseJsonText(server.Exchange("/__standin/state", &empty), state));
    const std::string session = state["lastSession"].asString();
    REQUIRE_FALSE(session.empty());
    // The session was read before this point. Dropping the login's own requests leaves exactly the
    // four heartbeats for the count below.
    server.Reset();
    Receiver queued0, queued1, direct;
    SyncReceiver thread;
    SendRequest(1, HeartBeat(42), &queued0, 1);
    SendRequest(3, HeartBeat(42), &queued1, 1);
    SendRequest(2, HeartBeat(42), &direct, 1);
    // Modes 1 and 3 finish later and are polled for, mode 2 is finished on return, and mode 4 is
    // waited for through its SyncReceiver. The receivers are locals, so all four must be done
    // before the results and the request list are read.
    SendRequest(4, HeartBeat(42), &thread, 1);
    thread.Wait(-1);
    REQUIRE(apitest::WaitUntil([&] { return apitest::Notified(queued0) && apitest::Notified(queued1); }));
    CHECK(queued0.IsSuccess());
    CHECK(queued1.IsSuccess());
    CHECK(direct.IsSuccess());
    Json::Value got = server.Requests();
    REQUIRE(got.size() == 4);
    for (const Json::Value& req : got) {
        CHECK(req["cookies"]["SESSION"].asString() == session);
        CHECK(req["headers"]["token"].asString() == token);
        CHECK(req["json"]["token"].asString() == token);
        // Tells a JSON number from the text "42", which asInt would not convert but throw on.
        CHECK(req["json"]["accountId"].isInt());
        CHECK(req["json"]["accountId"].asInt() == 42);
    }
}

TEST_CASE("a login over another session hands back sub-code 04 and the repeat succeeds") {
    apitest::FreshServer();
    std::unique_ptr<AnsyncReceiver> first = DialogLogin("busy", "Busy@2024");
    REQUIRE(first);
    CHECK(first->Result().code == "0");
    CHECK(first->Result().subCode == "04");
    CHECK(first->Result().subMsg == Ansi("该账号已在其他地方登录，是否继续登录？"));
    first->ReleaseAll();
    // The same server still knows the first attempt. With repeat 0 it answered code "0" and
    // sub-code "04"; with repeat 1 the same user gets in as account 43.
    std::unique_ptr<AnsyncReceiver> again = DialogLogin("busy", "Busy@2024", 1);
    REQUIRE(again);
    CHECK(again->IsSuccess());
    REQUIRE(again->Entity<AccountInfo>());
    CHECK(again->Entity<AccountInfo>()->accountId == 43);
    again->ReleaseAll();
}

TEST_CASE("login and password bodies carry only the texts given") {
    testsupport::StandIn& server = apitest::FreshServer();
    struct Row {
        const char* user;
        const char* password;
        const char* keys;  // the body's keys, sorted
    };
    const Row rows[] = {{"operator", "x", "password,tenant,username"},
                        {"operator", "", "tenant,username"},
                        {"", "", "tenant"}};
    for (const Row& row : rows) {
        CAPTURE(row.keys);
        server.Reset();
        auto* request = new httpRequest_Login;
        request->username = row.user;
        request->password = row.password;
        Receiver r;
        SendRequest(2, request, &r, 1);
        r.ReleaseAll();
        Json::Value body = server.Requests()[0]["json"];
        std::string keys;
        // JsonCpp returns member names in sorted order, so the joined text does not depend on how
        // the body was written. The first row gives "password,tenant,username".
        for (const auto& k : body.getMemberNames())
            keys += (keys.empty() ? "" : ",") + k;
        CHECK(keys == row.keys);
        CHECK(body["tenant"].asString() == "");
    }
    server.Reset();
    SyncReceiver pw;
    // The recorded body is read next without waiting on pw, so this relies on the request having
    // been sent before the call returns.
    CHECK(ApiUpdatePassword("Op@2024", "", &pw) == 1);
    Json::Value body = server.Requests()[0]["json"];
    CHECK(body.getMemberNames() == std::vector<std::string>{"password"});
}

TEST_CASE("a Chinese text reaches the server as UTF-8 JSON") {
    testsupport::StandIn& server = apitest::FreshServer();
    auto* request = new httpRequest_Login;
    request->username = Ansi("值班员张伟");
    request->tenant = Ansi("鼓楼区");
    Receiver r;
    SendRequest(2, request, &r, 1);
    r.ReleaseAll();
    Json::Value got = server.Requests();
    REQUIRE(got.size() == 1);
    CHECK(got[0]["bodyUtf8"].asBool());
    // The request was filled with ANSI text, while this literal is left unconverted: the
    // comparison is with the UTF-8 bytes the server received.
    CHECK(got[0]["json"]["username"].asString() == "值班员张伟");
    CHECK(got[0]["json"]["tenant"].asString() == "鼓楼区");
}

TEST_CASE("Chinese replies fill records with ANSI text: plain, escaped and over 131,072 bytes") {
    struct Row {
        const char* name;
        bool escapeAll;
        const char* fault;
    };
    const Row rows[] = {{"plain", false, nullptr}, {"escaped", true, nullptr}, {"big", false, "big"},
                        {"big escaped", true, "big"}};
    for (const Row& row : rows) {
        CAPTURE(row.name);
        testsupport::StandIn& server = apitest::FreshServer(row.escapeAll);
        if (row.fault) {
            Json::Value f;
            f["kind"] = row.fault;
            f["path"] = "/s/login";
            // Only the two "big" rows set a fault, and only for the login path. Together with
            // escapeAll this covers both text forms at both reply sizes.
            server.Fault(f);
        }
        auto* request = new httpRequest_Login;
        request->username = "operator";
        request->password = "Op@2024";
        request->tenant = "tn-lumaris-01";
        Receiver r;
        CHECK(SendRequest(2, request, &r, 1) == 1);
        REQUIRE(r.Entity<AccountInfo>());
        CHECK(r.Entity<AccountInfo>()->realName == Ansi("值班员张伟"));
        CHECK(r.Entity<AccountInfo>()->cityName == Ansi("福州市"));
        CHECK(r.Result().msg == Ansi("成功"));
        r.ReleaseAll();
    }
}

TEST_CASE("the tenant list goes to the tenant address with the fixed signature") {
    testsupport::StandIn& server = apitest::FreshServer();
    testsupport::StandIn other;
    REQUIRE(other.Running());
    g_tenantBaseUrl = other.BaseUrl();
    Receiver r;
    SendRequest(2, CreateRequest(kTenantCode), &r, 1);
    r.ReleaseAll();
    // Two servers run at once: the ordinary one must stay untouched while the one behind
    // g_tenantBaseUrl gets the single request.
    CHECK(server.Requests().size() == 0);
    Json::Value got = other.Requests();
    REQUIRE(got.size() == 1);
    std::string target = got[0]["target"].asString();
    // Position 0 means the target starts with this text. The time stamp after it changes from run
    // to run, so it is checked only for its one space, which must be sent as %20 and not raw.
    CHECK(target.find("/api/tenant/tenantaccount/list?sign=7E19C04D5AB2F8836D0E4C17B9A5F2D1&timeStamp=") == 0);
    size_t first = target.find("%20");
    REQUIRE(first != std::string::npos);
    CHECK(target.find("%20", first + 1) == std::string::npos);
    CHECK(target.find(' ') == std::string::npos);
    CHECK(got[0]["method"].asString() == "GET");
    CHECK_FALSE(got[0]["headers"].isMember("token"));
}
