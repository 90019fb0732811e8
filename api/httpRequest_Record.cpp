/*
 * Builds and sends the calls for recording on the device and for finding and controlling stored
 * files, and reads their replies. The bodies vary with the request's own fields: a number outside
 * its range is left out, and in the local file query two fields choose which others are sent.
 * Responses keep what they parsed until HandOver passes it to the Receiver as text, number, entity
 * or items. The Api functions create a request by catalogue code, set its fields and call
 * SendRequest, returning -1 when no request was created; the phone file query goes through the FTP
 * list call instead.
 */
#include "api/httpRequest_Record.h"

#include "api/RequestCatalogue.h"
#include "api/httpRequest_Log.h"
#include "api/Receiver.h"
#include "common/TimeHelpers.h"
#include <ctime>

namespace {

// Keys for CreateRequest, not request ids: starting a store is code 21 but id 94. The static casts
// below rely on each code creating the class named there.
constexpr int kExcuteStoreCode = 21;
constexpr int kBreakStoreCode = 22;
constexpr int kFileQueryCode = 23;
constexpr int kFileQtyQueryCode = 24;
constexpr int kLocalFileCtrlCode = 28;

}  // namespace

httpRequest_ExcuteStore::httpRequest_ExcuteStore()
    : httpRequest(94, "/devicestorage/excuteStore", BodyKind::Json) {}

void httpRequest_ExcuteStore::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    // These recording settings are fixed; only the device comes from the caller.
    body["networktype"] = 1;
    body["rate"] = 512;
    // A text here and in the break call, but the number 1 in the file query; the JSON types
    // differ, so the lines are not interchangeable.
    body["spaceflag"] = "1";
    body["resolution"] = 4;
    body["segmentflag"] = 2;
    body["segmentsize"] = 5;
    body["operator"] = 0;
}

httpRequest_BreakStore::httpRequest_BreakStore()
    : httpRequest(95, "/devicestorage/breakStore", BodyKind::Json) {}

void httpRequest_BreakStore::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    body["spaceflag"] = "1";
}

httpRequest_FileQuery::httpRequest_FileQuery()
    : httpRequest(96, "/api/dict/storageFindVideorecord", BodyKind::Query) {}

void httpRequest_FileQuery::FillBody(Json::Value& body) {
    PutText(body, "deviceid", deviceid);
    PutText(body, "starttime", starttime);
    PutText(body, "endtime", endtime);
    // The page values are always sent, while the device and the times above are left out when
    // empty.
    body["pagenum"] = pagenum;
    body["pagesize"] = pagesize;
    body["spaceflag"] = 1;
}

std::unique_ptr<httpResponse> httpRequest_FileQuery::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_FileQuery);
}

httpRequest_FileQtyQuery::httpRequest_FileQtyQuery()
    : httpRequest(97, "/device/fileQtyQuery", BodyKind::JsonEnvelope) {}

void httpRequest_FileQtyQuery::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    // Only 1, 2 and 3 are sent; any other value, such as the -2 set by ApiFileQtyQuery, leaves the
    // key out.
    if (uriType >= 1 && uriType <= 3) body["uriType"] = uriType;
}

std::unique_ptr<httpResponse> httpRequest_FileQtyQuery::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_FileQtyQuery);
}

httpRequest_LocalFileReq::httpRequest_LocalFileReq()
    : httpRequest(98, "/device/localFileReq", BodyKind::JsonEnvelope) {}

void httpRequest_LocalFileReq::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
}

httpRequest_LocalFileQuery::httpRequest_LocalFileQuery()
    : httpRequest(99, "/device/localFileQuery", BodyKind::JsonEnvelope) {}

void httpRequest_LocalFileQuery::FillBody(Json::Value& body) {
    PutText(body, "deviceId", deviceId);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    // -1 is a value that is sent; only -2 and below leave the key out.
    if (sort >= -1) body["sort"] = sort;
    body["reqType"] = reqType;
    // reqType picks the fields that follow: 1 sends time, quantity and sn, 0 sends the location,
    // and any other value sends neither group. sn is present even when empty, reqTime is not.
    if (reqType == 1) {
        PutText(body, "reqTime", reqTime);
        body["fileQty"] = fileQty;
        body["sn"] = AnsiToJson(sn);
    } else if (reqType == 0) {
        body["fileLocation"] = fileLocation;
    }
    if (resultType >= -1) body["resultType"] = resultType;
    // 0 adds page size and number, 1 adds list size and last index. With -1 resultType itself is
    // sent but no paging fields follow.
    if (resultType == 0) {
        body["numPerPage"] = numPerPage;
        body["pageNum"] = pageNum;
    } else if (resultType == 1) {
        body["listSize"] = listSize;
        body["lastIndex"] = lastIndex;
    }
}

std::unique_ptr<httpResponse> httpRequest_LocalFileQuery::CreateResponse() {
    // The reply parser does not read a location, so the response is given the requested one and
    // HandOver reports it as the number.
    return std::unique_ptr<httpResponse>(new httpResponse_LocalFileQuery(fileLocation));
}

httpRequest_LocalFilePlay::httpRequest_LocalFilePlay()
    : httpRequest(100, "/device/localFilePlay", BodyKind::JsonEnvelope) {}

void httpRequest_LocalFilePlay::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    body["fileLocation"] = fileLocation;
}

std::unique_ptr<httpResponse> httpRequest_LocalFilePlay::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_LocalFilePlay);
}

httpRequest_LocalFileCtrl::httpRequest_LocalFileCtrl()
    : httpRequest(101, "/device/localFileCtrl", BodyKind::JsonEnvelope) {}

void httpRequest_LocalFileCtrl::FillBody(Json::Value& body) {
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "rtspUri", rtspUri);
    body["cseq"] = cseq;
    // 0 is a real scale and is sent, and so is -0.5; -1.0 and below leave the key out.
    if (scale > -1.0) body["scale"] = scale;
    // 0 is sent too; only a negative position is left out.
    if (npt >= 0) body["npt"] = npt;
}

std::unique_ptr<httpResponse> httpRequest_LocalFileCtrl::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_LocalFileCtrl);
}

bool httpResponse_FileQuery::HandOver(Receiver& receiver, httpRequest& request) {
    // Sets an empty text before the base class hands over the page; unlike in the other responses
    // here, the result of SetText does not decide the outcome.
    receiver.SetText("");
    return PagedListResponse<VideoFileInfo>::HandOver(receiver, request);
}

bool httpResponse_FileQtyQuery::ParsePayload(const Json::Value& root) {
    // A reply without a number in "result" leaves count as it was and still succeeds.
    ReadInt(root, "result", count);
    return true;
}

bool httpResponse_FileQtyQuery::HandOver(Receiver& receiver, httpRequest&) {
    receiver.SetNumber(count);
    return true;
}

bool httpResponse_LocalFileQuery::ParsePayload(const Json::Value& root) {
    if (const Json::Value* value = JsonMember(root, "pageInfo")) {
        page->Parse(*value);
        // The same value is kept twice, as a parsed page and as text, because HandOver delivers
        // both.
        JsonToText(*value, text);
    }
    return true;
}

bool httpResponse_LocalFileQuery::HandOver(Receiver& receiver, httpRequest&) {
    // The text goes first: if it is refused, the page has not been released yet and is still
    // owned, and freed, by this response.
    if (!receiver.SetText(text.c_str())) return false;
    receiver.SetEntity(page.release());
    receiver.SetNumber(m_fileLocation);
    return true;
}

bool httpResponse_TextMember::ParsePayload(const Json::Value& root) {
    // m_key names the member to read, so one class serves replies that differ only in that name. A
    // missing member leaves text unchanged and is no failure.
    ReadText(root, m_key, text);
    return true;
}

bool httpResponse_TextMember::HandOver(Receiver& receiver, httpRequest&) {
    return receiver.SetText(text.c_str());
}

// The unnamed arguments are ignored. pageSize comes before pageNum, and both are int, so a swap
// would compile unnoticed.
int ApiFileQuery(const std::string& deviceId, const std::string& startTime, const std::string& endTime,
                 const std::string&, const std::string&, int, int pageSize, int pageNum, Receiver* receiver,
                 int timeoutSec) {
    auto* request = static_cast<httpRequest_FileQuery*>(CreateRequest(kFileQueryCode));
    if (!request) return -1;
    request->deviceid = deviceId;
    request->starttime = startTime;
    request->endtime = endTime;
    request->pagesize = pageSize;
    request->pagenum = pageNum;
    return SendRequest(0, request, receiver, timeoutSec);
}

int ApiFileQtyQuery(const std::string& deviceNum, const std::string& startTime, const std::string& endTime,
                    const std::string&, Receiver* receiver) {
    auto* request = static_cast<httpRequest_FileQtyQuery*>(CreateRequest(kFileQtyQueryCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->startTime = startTime;
    request->endTime = endTime;
    // Outside 1 to 3, so FillBody leaves "uriType" out of the body.
    request->uriType = -2;
    return SendRequest(0, request, receiver, 1);
}

// Refuses with -1 before anything is sent, the same value the other calls return when no request
// was created, so a caller cannot tell the two apart.
int QueryPhoneFiles(const DeviceInfo& phone, const std::string& start, const std::string& end, int pageSize,
                    int page, Receiver* receiver) {
    // Only phones upload: the list of any other id would be some account's files.
    if (phone.deviceType != DeviceInfo::kPhoneType) return -1;
    return ApiFtpList(phone.deviceId, "", "", 0, start, end, pageSize, page, receiver);
}

// The unnamed number is ignored; it does not change the fixed settings in FillBody.
int ApiExcuteStore(const std::string& deviceNum, int, Receiver* receiver) {
    auto* request = static_cast<httpRequest_ExcuteStore*>(CreateRequest(kExcuteStoreCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    return SendRequest(0, request, receiver, 1);
}

int ApiBreakStore(const std::string& deviceNum, Receiver* receiver) {
    auto* request = static_cast<httpRequest_BreakStore*>(CreateRequest(kBreakStoreCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    return SendRequest(0, request, receiver, 1);
}

// The two unnamed texts are ignored. Unlike the other calls here, which send in mode 0, this one
// uses mode 1.
int ApiLocalFileCtrl(const std::string& deviceNum, const std::string& rtspUri, const std::string&,
                     const std::string&, int npt, Receiver* receiver) {
    auto* request = static_cast<httpRequest_LocalFileCtrl*>(CreateRequest(kLocalFileCtrlCode));
    if (!request) return -1;
    request->deviceNum = deviceNum;
    request->rtspUri = rtspUri;
    request->cseq = 4;
    // 0 is above -1.0, so "scale" is part of each body sent from here; npt is too, unless the
    // caller passes a negative number.
    request->scale = 0;
    request->npt = npt;
    return SendRequest(1, request, receiver, 1);
}
