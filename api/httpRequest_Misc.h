#pragma once
// Version, user, class, report, talk and tenant calls.
#include <memory>
#include <string>

#include "api/AccountInfo.h"
#include "api/Records_User.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

class httpRequest_GetClientVersion : public httpRequest {
public:
    httpRequest_GetClientVersion();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string keyName;

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "getClientVersion"; }
};

// Talk start and stop share one query body: "pcid", "phoneid" when not empty.
class httpRequest_TalkStart : public httpRequest {
public:
    httpRequest_TalkStart();

    std::string pcid;
    std::string phoneid;

protected:
    httpRequest_TalkStart(int requestId, const char* path);
    void FillBody(Json::Value& body) override;
};

class httpRequest_TalkStop : public httpRequest_TalkStart {
public:
    httpRequest_TalkStop();
};

class httpRequest_TalkStorage : public httpRequest {
public:
    httpRequest_TalkStorage();

    std::string pcid;
    std::string phoneid;

protected:
    void FillBody(Json::Value& body) override;
};

// Sends the storage call's method name and its keys spelt "pcId", "phoneId".
class httpRequest_StopTalkStorage : public httpRequest {
public:
    httpRequest_StopTalkStorage();

    std::string pcid;
    std::string phoneid;

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "device/talkStorage"; }
};

class httpRequest_getUserInfo : public httpRequest {
public:
    httpRequest_getUserInfo();
    std::unique_ptr<httpResponse> CreateResponse() override;
    std::string GetUserIdText() const override { return userId; }

    std::string userId;           // ANSI; appended to the address as one segment
};

class httpRequest_getTodayClass : public httpRequest {
public:
    httpRequest_getTodayClass();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string user;             // kept for the caller, sent nowhere
};

class httpRequest_getReport : public httpRequest {
public:
    httpRequest_getReport();
    std::unique_ptr<httpResponse> CreateResponse() override;
};

// No body: the talk id goes into the address as "/<id>".
class httpRequest_getTalkInfo : public httpRequest {
public:
    httpRequest_getTalkInfo();
    bool BuildBody(char* buffer, int size) override;
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string talkId;           // ANSI; one segment of the address
};

class httpRequest_getAllTalkInfo : public httpRequest {
public:
    httpRequest_getAllTalkInfo();
    std::unique_ptr<httpResponse> CreateResponse() override;
};

class httpRequest_phonePlay : public httpRequest {
public:
    httpRequest_phonePlay();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string phoneid;          // sent also when empty

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_tenant : public httpRequest {
public:
    httpRequest_tenant();
    std::unique_ptr<httpResponse> CreateResponse() override;
};

// Entity: the version record of "clientversion" (empty when the reply has none).
class httpResponse_GetClientVersion : public httpResponse {
public:
    httpResponse_GetClientVersion() : version(new ClientVersionInfo) {}
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::unique_ptr<ClientVersionInfo> version;
};

// Entity: the profile of "data". A reply that is not JSON still succeeds, with code "0".
class httpResponse_getUserInfo : public httpResponse {
public:
    httpResponse_getUserInfo() : user(new UserInfo) {}
    bool Parse(const char* text, int length) override;
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::unique_ptr<UserInfo> user;
};

// Items: today's classes of "data". Not JSON: success without items; no "data" array: refused.
class httpResponse_getTodayClass : public httpResponse {
public:
    bool Parse(const char* text, int length) override;
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    RecordList<TodayClassInfo> classes;
};

// Writes the report page, byte for byte as received, to "ddbg.html" in the current folder;
// the receiver gets code "0" and nothing else.
class httpResponse_getReport : public httpResponse {
public:
    bool Parse(const char* text, int length) override;
};

// Entity: the first account of the "data" array (an empty array: an empty account).
class httpResponse_getTalkInfo : public httpResponse {
public:
    httpResponse_getTalkInfo() : account(new AccountInfo) {}
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::unique_ptr<AccountInfo> account;
};

// Items: every account of the "data" array.
class httpResponse_getAllTalkInfo : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    RecordList<AccountInfo> accounts;
};

// Text: the phone's stream address, "result"."rtspuri".
class httpResponse_phonePlay : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    std::string url;
};

// Items: the tenants of "result" (none without it).
class httpResponse_teantList : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    RecordList<TenantInfo> tenants;
};

// The play address of a phone: mode 0 (queue 0, waiting) or 4 (one-shot thread).
int ApiPhonePlay(int mode, const std::string& phoneId, Receiver* receiver, int timeoutSec);
// A voice talk with a phone starts (queue 0, waiting up to 90 seconds) and ends (mode 0, or 4
// without a receiver).
int ApiTalkStart(const std::string& pcid, const std::string& phoneid, Receiver* receiver);
int ApiTalkStop(int mode, const std::string& pcid, const std::string& phoneid, Receiver* receiver);
int ApiStopTalkStorage(const std::string& pcid, const std::string& phoneid, Receiver* receiver);
