#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Session.h"
#include "common/Aes128.h"
#include "common/RunLog.h"
#include "tests/api/ApiFixture.h"

#include <fstream>
#include <regex>
#include <sstream>

using apitest::Ansi;

namespace {

constexpr int kDeviceUpdateCode = 8;

std::string ReadLog() {
    std::ifstream in("log/appRun.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasLine(const std::string& log, const std::string& pattern) {
    return std::regex_search(log, std::regex(pattern));
}

}  // namespace

TEST_CASE("engine lines follow their formats and no password reaches the run log") {
    REQUIRE(OpenRunLog());
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    SyncReceiver password;
    ApiUpdatePassword("Op@2024", "Op@2024", &password);
    CHECK(password.IsSuccess());

    Json::Value hang;
    hang["kind"] = "hang";
    hang["path"] = "/device/update";
    server.Fault(hang);
    Receiver timedOut;
    SendRequest(2, CreateRequest(kDeviceUpdateCode), &timedOut, 2);
    server.Release();
    g_apiBaseUrl = "http://127.0.0.1:1";
    Receiver refused;
    SendRequest(2, CreateRequest(kDeviceUpdateCode), &refused, 2);
    CHECK(refused.Result().code == "-12");

    const std::string log = ReadLog();
    CAPTURE(log);
    // The password is in neither the login nor the password-change body as logged.
    CHECK(log.find("Op@2024") == std::string::npos);
    CHECK(HasLine(log, "curl request\\[-?\\d+\\] http://127\\.0\\.0\\.1:\\d+/s/login,73,\\{"));
    CHECK(HasLine(log, "\"password\" : \"\\*\\*\\*\\*\\*\\*\""));
    CHECK(HasLine(log, "\"newPassword\" : \"\\*\\*\\*\\*\\*\\*\""));
    // The login used to log the password's AES cipher text, whose key ships with every client.
    CHECK(log.find(AesEncryptBase64("Op@2024", "mnbvcxzlkjhgfd38")) == std::string::npos);
    CHECK(HasLine(log, "cur response\\[-?\\d+\\] \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ,\\{"));
    CHECK(HasLine(log, "cur response\\[-?\\d+\\] CURLcode=\\[28\\] \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d " +
                           Ansi("服务器处理超时！") + "en\\.request->responseID = 81\n"));
    CHECK(HasLine(log, "cur response\\[-?\\d+\\] CURLcode=\\[7\\] \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d " +
                           Ansi("服务器连接失败！") + "en\\.request->responseID = 81\n"));
}
