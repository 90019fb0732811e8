#pragma once
// Login, logout, password change and heartbeat, and the login reply.
#include "api/AccountInfo.h"
#include "api/httpRequest.h"
#include "api/httpResponse.h"

#include <memory>

class httpRequest_Login : public httpRequest {
public:
    httpRequest_Login();
    std::unique_ptr<httpResponse> CreateResponse() override;
    std::string BodyForLog(const char* body) const override;

    std::string username;   // ANSI code page, as typed
    std::string password;
    std::string tenant;     // the chosen tenant's key
    int repeat = 0;         // 1 when the operator confirmed a login over another session

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_Logout : public httpRequest {
public:
    httpRequest_Logout();
};

class httpRequest_UpdatePassword : public httpRequest {
public:
    httpRequest_UpdatePassword();
    std::string BodyForLog(const char* body) const override;

    std::string password;     // the current password
    std::string newPassword;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_HeartBeat : public httpRequest {
public:
    httpRequest_HeartBeat();

    int accountId = 0;

protected:
    void FillBody(Json::Value& body) override;
};

class httpResponse_Login : public httpResponse {
public:
    httpResponse_Login();
    bool ParsePayload(const Json::Value& root) override;
    // The account becomes the receiver's entity, "sessionTimeout" its text.
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::unique_ptr<AccountInfo> account;
    std::string token;              // UTF-8 as received
    std::string sessionTimeout;
    std::string sipServerIp;
    int sipServerPort = 0;
    std::string sipServerCode;
    std::string serverTime;
};

// Login with the operator's ANSI texts on queue 0 (time-out 1: 30 seconds).
int ApiLogin(const std::string& username, const std::string& password, int repeat, const std::string& tenant,
             Receiver* receiver);
// Password change on queue 0, waiting for the reply.
int ApiUpdatePassword(const std::string& password, const std::string& newPassword, Receiver* receiver);
