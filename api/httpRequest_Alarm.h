#pragma once
// Alarm queries and read marks, and alarm subscriptions.
#include <memory>
#include <string>

#include "api/Records_Alarm.h"
#include "api/ReplyLists.h"
#include "api/httpRequest.h"

class httpRequest_GetAlarm : public httpRequest {
public:
    httpRequest_GetAlarm();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNums;
    std::string startTime;
    std::string endTime;
    int timeSort = 0;
    int isRead = 0;               // sent only when -1, 0 or 1
    int resultType = 0;
    int numPerPage = 0;
    int pageNum = 0;
    std::string districtId;
    std::string alarmTypeString;

protected:
    void FillBody(Json::Value& body) override;
};

class httpRequest_SetAlarmRead : public httpRequest {
public:
    httpRequest_SetAlarmRead();

    std::string deviceAlarmIds;   // the ids joined as the caller wants them

protected:
    void FillBody(Json::Value& body) override;
};

// Marks every alarm of a query read; told apart from GetAlarm by its path only.
class httpRequest_SetQueryAlarmsRead : public httpRequest {
public:
    httpRequest_SetQueryAlarmsRead();

    std::string deviceNums;
    std::string startTime;
    std::string endTime;
    int isRead = 0;
    std::string districtId;
    std::string alarmTypeString;

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "alarm/getAlarm"; }
};

class httpRequest_GetSubscription : public httpRequest {
public:
    httpRequest_GetSubscription();
    std::unique_ptr<httpResponse> CreateResponse() override;

    std::string deviceNum;
    int messageMethod = 0;        // sent when not below -1
    std::string pushType;
    int status = 0;               // sent when not below -1

protected:
    void FillBody(Json::Value& body) override;
    const char* MethodName() const override { return "subscription/get"; }
};

class httpRequest_UpdateSubscription : public httpRequest {
public:
    httpRequest_UpdateSubscription();

    std::string deviceNum;
    std::string messageMethod;
    std::string pushType;

protected:
    void FillBody(Json::Value& body) override;
};

// Entity: the page (none without "pageInfo"); items: the alarms of "listInfo".
class httpResponse_GetAlarm : public PagedListResponse<AlarmInfo> {};

// Items: the subscriptions of "subscriptionList".
class httpResponse_GetSubscription : public httpResponse {
public:
    bool ParsePayload(const Json::Value& root) override;
    bool HandOver(Receiver& receiver, httpRequest& request) override;

    RecordList<SubscriptionInfo> records;
};

int ApiGetAlarm(int mode, const std::string& deviceNums, const std::string& startTime,
                const std::string& endTime,
                int unused, int isRead, int resultType, int numPerPage, int pageNum,
                const std::string& districtId,
                const std::string& alarmTypeString, Receiver* receiver, int timeoutSec);
int ApiSetAlarmRead(int mode, const std::string& alarmIds, Receiver* receiver);
int ApiSetQueryAlarmsRead(const std::string& deviceNums, const std::string& startTime,
                          const std::string& endTime,
                          const std::string& unused, const std::string& districtId,
                          const std::string& alarmTypeString, Receiver* receiver);
// The operator's subscriptions, on a one-shot thread.
int ApiGetSubscription(const std::string& unused1, const std::string& unused2, const std::string& unused3,
                       Receiver* receiver);
int ApiUpdateSubscription(const std::string& deviceNum, const std::string& messageMethod,
                          const std::string& pushType, Receiver* receiver);
