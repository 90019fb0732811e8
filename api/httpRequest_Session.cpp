/*
 * Builds the login, logout, password change and heartbeat requests and reads the login reply.
 * ApiLogin and ApiUpdatePassword get a request from the catalogue by its code, set its fields and
 * pass it to SendRequest; FillBody writes those fields as JSON. On a login reply, ParsePayload
 * checks and stores the token and completes the account, then HandOver passes the account to the
 * receiver.
 */
#include "api/httpRequest_Session.h"

#include "api/ApiGlobals.h"
#include "api/ApiLog.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "common/RunLog.h"

namespace {

// Each code must yield the request type its caller casts to below: static_cast checks nothing at
// run time.
constexpr int kLoginCode = 0;
constexpr int kUpdatePasswordCode = 2;

}  // namespace

httpRequest_Login::httpRequest_Login() : httpRequest(73, "/s/login", BodyKind::Json) {}

void httpRequest_Login::FillBody(Json::Value& body) {
    PutText(body, "username", username);
    PutText(body, "password", password);
    body["tenant"] = AnsiToJson(tenant);
}

std::unique_ptr<httpResponse> httpRequest_Login::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_Login);
}

std::string httpRequest_Login::BodyForLog(const char* body) const {
    return MaskedJson(body, {"password"});
}

// Has no fields, so it needs no FillBody override.
httpRequest_Logout::httpRequest_Logout() : httpRequest(74, "/logout", BodyKind::JsonEnvelope) {}

httpRequest_UpdatePassword::httpRequest_UpdatePassword()
    : httpRequest(75, "/api/mobrix/updatePassword", BodyKind::Json) {}

void httpRequest_UpdatePassword::FillBody(Json::Value& body) {
    PutText(body, "password", password);
    PutText(body, "newPassword", newPassword);
}

// FillBody writes both passwords, so both keys are named; a secret added there must be added here
// too.
std::string httpRequest_UpdatePassword::BodyForLog(const char* body) const {
    return MaskedJson(body, {"password", "newPassword"});
}

httpRequest_HeartBeat::httpRequest_HeartBeat() : httpRequest(76, "/heartBeat", BodyKind::JsonEnvelope) {}

void httpRequest_HeartBeat::FillBody(Json::Value& body) {
    body["accountId"] = accountId;
}

// The account exists from the start, so ParsePayload can write to it even when the reply has no
// "account" object.
httpResponse_Login::httpResponse_Login() : account(new AccountInfo) {}

bool httpResponse_Login::ParsePayload(const Json::Value& root) {
    if (const Json::Value* v = JsonObject(root, "account"))
        account->Parse(*v, nullptr);
    // A success without a text token would pass for a session while every call went out unauthenticated;
    // one that cannot go into a header would break or inject header lines. Both are bad data.
    // A token of blanks is no token either: the header would go out blank.
    bool hasToken = ReadUtf8(root, "token", token) && token.find_first_not_of(' ') != std::string::npos;
    // Only code 1 demands a token: a reply with code 500 and none goes on and still returns true.
    if (GetCode() == 1 && !hasToken) {
        ApiLog("login reply refused: a success without a text token\n");
        return false;
    }
    if (hasToken) {
        if (!IsSendableToken(token)) {
            ApiLog("login reply refused: a token of %zu bytes that cannot go into a header\n", token.size());
            return false;
        }
        // Both refusals come earlier, so a refused reply leaves the login token unchanged.
        SetLoginToken(token);
    }
    ReadText(root, "sessionTimeout", sessionTimeout);
    // Read after account->Parse, so this and the members below replace what the "account" object
    // set.
    if (ReadText(root, "sipServerIp", sipServerIp))
        account->sipServerIp = sipServerIp;
    if (ReadInt(root, "sipServerPort", sipServerPort))
        account->sipServerPort = sipServerPort;
    if (ReadText(root, "serverTime", serverTime))
        account->serverTime = serverTime;
    if (ReadText(root, "sipServerCode", sipServerCode))
        account->sipServerCode = sipServerCode;
    return true;
}

// The text goes first because it can fail: until release() the response still owns the account and
// frees it. Afterwards account is null.
bool httpResponse_Login::HandOver(Receiver& receiver, httpRequest&) {
    if (!receiver.SetText(sessionTimeout.c_str()))
        return false;
    receiver.SetEntity(account.release());
    return true;
}

int ApiLogin(const std::string& username, const std::string& password, int repeat, const std::string& tenant,
             Receiver* receiver) {
    auto* request = static_cast<httpRequest_Login*>(CreateRequest(kLoginCode));
    if (!request)
        return -1;
    request->username = username;
    request->password = password;
    request->repeat = repeat;
    request->tenant = tenant;
    return SendRequest(1, request, receiver, 1);
}

int ApiUpdatePassword(const std::string& password, const std::string& newPassword, Receiver* receiver) {
    auto* request = static_cast<httpRequest_UpdatePassword*>(CreateRequest(kUpdatePasswordCode));
    if (!request)
        return -1;
    request->password = password;
    request->newPassword = newPassword;
    return SendRequest(0, request, receiver, 1);
}
