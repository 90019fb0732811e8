#include "tests/support/Doctest.h"

#include "api/ApiGlobals.h"
#include "api/ApiLog.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Misc.h"
#include "api/httpRequest_Session.h"
#include "common/Aes128.h"
#include "common/LogMask.h"
#include "common/RunLog.h"
#include "tests/api/ApiFixture.h"

#include <fstream>
#include <regex>
#include <sstream>

using apitest::Ansi;

namespace {

// Its request id is 8 + 73 = 81, the number that ends the two failure lines matched below.
constexpr int kDeviceUpdateCode = 8;

// Reads relative to the working directory and in binary, so line ends reach the patterns
// unchanged. A file that can't be opened gives an empty string.
std::string ReadLog() {
    std::ifstream in("log/appRun.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Finds the pattern anywhere in the text, so a match says nothing about the order or number of
// lines.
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

    // Two libcurl failures are provoked from here on: a server that doesn't answer within the
    // limit gives code 28 (timed out), and a port where nothing listens gives 7 (couldn't
    // connect).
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

TEST_CASE("a long reply reaches the run log as its head and its length") {
    REQUIRE(OpenRunLog());
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Json::Value big;
    big["kind"] = "big";
    big["path"] = "/device/update";
    big["bytes"] = 20000;
    big["filler"] = "x";
    REQUIRE(server.Fault(big));
    Receiver reply;
    SendRequest(2, CreateRequest(kDeviceUpdateCode), &reply, 5);
    // Every class plan and alarm query used to be logged whole, a day's alarms each time.
    std::istringstream log(ReadLog());
    size_t longest = 0, cut = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("cur response", 0) != 0) continue;
        longest = std::max(longest, line.size());
        // A cut line ends in "... (" and the full length. Skipping those five characters puts
        // stoul on the digits, and it stops at the first non-digit: "... (20150" would read as
        // 20150, above the 20000 bytes of filler because of the JSON around them.
        size_t tail = line.rfind("... (");
        if (tail != std::string::npos && line.size() > tail + 5 && std::stoul(line.substr(tail + 5)) > 20000) ++cut;
    }
    CHECK(cut == 1);
    CHECK(longest < kLoggedReplyBytes + 32);
}

TEST_CASE("after a login and the talk account's reply the run log holds no password and no whole token") {
    REQUIRE(OpenRunLog());
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    const std::string token = GetLoginToken();
    REQUIRE(token.size() >= 16);
    auto* talk = new httpRequest_getTalkInfo;
    talk->talkId = "42";
    Receiver talkReply;
    CHECK(SendRequest(2, talk, &talkReply, 10) == 1);
    CHECK(talkReply.IsSuccess());
    // A request whose envelope body carries the token, on the queue and on a thread of its own.
    auto* version = new httpRequest_GetClientVersion;
    version->keyName = "ZP_GQGRMDC_ZOT";
    CHECK(SendRequest(2, version, nullptr, 10) == 1);
    SyncReceiver onThread;
    auto* versionOnThread = new httpRequest_GetClientVersion;
    versionOnThread->keyName = "ZP_GQGRMDC_ZOT";
    REQUIRE(SendRequest(4, versionOnThread, &onThread, 10) == 1);
    // The log may be read only once the receiver is idle; otherwise the thread's lines could still
    // be missing and the checks for absent text would pass without having seen them.
    REQUIRE(apitest::WaitUntil([&] { return !onThread.IsBusy(); }));

    const std::string log = ReadLog();
    CAPTURE(log);
    // The login reply and every envelope body wrote the whole token; the talk reply the SIP password.
    CHECK(log.find(token) == std::string::npos);
    CHECK(log.find("sip@42") == std::string::npos);
    CHECK(log.find("Op@2024") == std::string::npos);
    // A short start of the token may stay visible. The optional spaces accept both compact and
    // styled JSON.
    CHECK(HasLine(log, "\"token\" ?: ?\"" + LoggableToken(token).substr(0, 6)));
    CHECK(HasLine(log, "\"accountpwd\" ?: ?\"\\*\\*\\*\\*\\*\\*\""));
}
