/*
 * Builds the envelope requests that query alarms, mark them read, and fetch or change
 * subscriptions. Each Api function creates its request by catalogue code, fills the public fields
 * and gives the object up to SendRequest. When the body is built, FillBody copies the fields into
 * JSON, leaving out empty texts and certain numbers outside their range. The two queries also
 * supply a response class of their own, while the other requests keep the base's response without
 * an entity.
 */
#include "api/httpRequest_Alarm.h"

#include "api/RequestCatalogue.h"

namespace {

// These are catalogue codes for CreateRequest, not the request ids given to the constructors: code
// 49 goes with id 122. The static_casts below rely on the catalogue returning the class that
// belongs to the code, so the two must be changed together.
constexpr int kGetAlarmCode = 49;
constexpr int kSetAlarmReadCode = 50;
constexpr int kSetQueryAlarmsReadCode = 51;
constexpr int kGetSubscriptionCode = 52;
constexpr int kUpdateSubscriptionCode = 53;

// A value such as 2 or -2 means "no filter" in the body: the callers then leave "isRead" out
// altogether.
bool IsReadFilter(int isRead) { return isRead >= -1 && isRead <= 1; }

}  // namespace

httpRequest_GetAlarm::httpRequest_GetAlarm() : httpRequest(122, "/alarm/getAlarm", BodyKind::JsonEnvelope) {}

void httpRequest_GetAlarm::FillBody(Json::Value& body) {
    PutText(body, "deviceNums", deviceNums);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    body["timeSort"] = timeSort;
    body["resultType"] = resultType;
    if (IsReadFilter(isRead)) body["isRead"] = isRead;
    // Page size and number go out only with resultType 0; with any other value they are left out,
    // whatever the fields hold.
    if (resultType == 0) {
        body["numPerPage"] = numPerPage;
        body["pageNum"] = pageNum;
    }
    PutText(body, "districtId", districtId);
    PutText(body, "alarmTypeString", alarmTypeString);
}

std::unique_ptr<httpResponse> httpRequest_GetAlarm::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_GetAlarm);
}

httpRequest_SetAlarmRead::httpRequest_SetAlarmRead()
    : httpRequest(123, "/alarm/setAlarmRead", BodyKind::JsonEnvelope) {}

void httpRequest_SetAlarmRead::FillBody(Json::Value& body) {
    PutText(body, "deviceAlarmIds", deviceAlarmIds);
}

httpRequest_SetQueryAlarmsRead::httpRequest_SetQueryAlarmsRead()
    : httpRequest(124, "/alarm/setQueryAlarmsRead", BodyKind::JsonEnvelope) {}

void httpRequest_SetQueryAlarmsRead::FillBody(Json::Value& body) {
    PutText(body, "deviceNums", deviceNums);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    if (IsReadFilter(isRead)) body["isRead"] = isRead;
    PutText(body, "districtId", districtId);
    PutText(body, "alarmTypeString", alarmTypeString);
}

httpRequest_GetSubscription::httpRequest_GetSubscription()
    : httpRequest(125, "/subscription/getSubscription", BodyKind::JsonEnvelope) {}

void httpRequest_GetSubscription::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // -1 is still sent; -2 or lower leaves the key out. The same limit applies to status below.
    if (messageMethod >= -1) body["messageMethod"] = messageMethod;
    PutText(body, "pushType", pushType);
    if (status >= -1) body["status"] = status;
}

std::unique_ptr<httpResponse> httpRequest_GetSubscription::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_GetSubscription);
}

httpRequest_UpdateSubscription::httpRequest_UpdateSubscription()
    : httpRequest(126, "/subscription/update", BodyKind::JsonEnvelope) {}

// Here messageMethod is a text, so an empty string is what leaves it out, unlike the number in the
// subscription query.
void httpRequest_UpdateSubscription::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "messageMethod", messageMethod);
    PutText(body, "pushType", pushType);
}

// Returns true whatever ParseRecords finds, so a reply without the list does not count as a
// failure here.
bool httpResponse_GetSubscription::ParsePayload(const Json::Value& root) {
    ParseRecords(root, "subscriptionList", records);
    return true;
}

bool httpResponse_GetSubscription::HandOver(Receiver& receiver, httpRequest&) {
    HandItems(receiver, records);
    return true;
}

int ApiGetAlarm(int mode, const std::string& deviceNums, const std::string& startTime,
                const std::string& endTime,
                int, int isRead, int resultType, int numPerPage, int pageNum, const std::string& districtId,
                const std::string& alarmTypeString, Receiver* receiver, int timeoutSec) {
    auto* request = static_cast<httpRequest_GetAlarm*>(CreateRequest(kGetAlarmCode));
    // Nothing has been created or sent at this point, so the caller learns of the failure from -1
    // alone and the receiver is not touched.
    if (!request) return -1;
    request->deviceNums = deviceNums;
    request->startTime = startTime;
    request->endTime = endTime;
    // The unnamed int argument is ignored; "timeSort" goes out as 0 on every call made here.
    request->timeSort = 0;
    request->isRead = isRead;
    request->resultType = resultType;
    request->numPerPage = numPerPage;
    request->pageNum = pageNum;
    request->districtId = districtId;
    request->alarmTypeString = alarmTypeString;
    return SendRequest(mode, request, receiver, timeoutSec);
}

int ApiSetAlarmRead(int mode, const std::string& alarmIds, Receiver* receiver) {
    auto* request = static_cast<httpRequest_SetAlarmRead*>(CreateRequest(kSetAlarmReadCode));
    if (!request) return -1;
    request->deviceAlarmIds = alarmIds;
    return SendRequest(mode, request, receiver, 1);
}

int ApiSetQueryAlarmsRead(const std::string& deviceNums, const std::string& startTime,
                          const std::string& endTime,
                          const std::string&, const std::string& districtId,
                          const std::string& alarmTypeString,
                          Receiver* receiver) {
    auto* request = static_cast<httpRequest_SetQueryAlarmsRead*>(CreateRequest(kSetQueryAlarmsReadCode));
    if (!request) return -1;
    request->deviceNums = deviceNums;
    request->startTime = startTime;
    request->endTime = endTime;
    // 0 lies within the filter range, so "isRead" is part of the body. The unnamed text argument
    // has no effect.
    request->isRead = 0;
    request->districtId = districtId;
    request->alarmTypeString = alarmTypeString;
    // Mode 0 blocks the calling thread in the receiver's Wait; with a null receiver the call
    // returns as soon as the request is queued.
    return SendRequest(0, request, receiver, 1);
}

int ApiGetSubscription(const std::string&, const std::string&, const std::string&, Receiver* receiver) {
    auto* request = static_cast<httpRequest_GetSubscription*>(CreateRequest(kGetSubscriptionCode));
    if (!request) return -1;
    // -2 keeps "messageMethod" out of the body and the empty pushType is dropped too, while status
    // 0 passes its test and is sent.
    request->messageMethod = -2;
    request->pushType.clear();
    request->status = 0;
    // The result tells only whether the thread was started, not how the reply turned out.
    return SendRequest(4, request, receiver, 1);
}

int ApiUpdateSubscription(const std::string& deviceNum, const std::string& messageMethod,
                          const std::string& pushType, Receiver* receiver) {
    auto* request = static_cast<httpRequest_UpdateSubscription*>(CreateRequest(kUpdateSubscriptionCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->messageMethod = messageMethod;
    request->pushType = pushType;
    return SendRequest(0, request, receiver, 1);
}
