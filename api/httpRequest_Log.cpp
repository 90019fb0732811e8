/*
 * Builds the bodies for the operation-log query, the FTP file query and the upload registration,
 * and turns their replies into results for the receiver. Each Api function creates a request by
 * code, sets its fields and sends it. FillBody leaves out fields whose value marks them as unset,
 * so the values chosen in the Api functions (-2, 0 or an empty text, depending on the field)
 * decide which keys the server sees. Both queries write their page settings through PutPaging. The
 * upload reply's "result" may have several JSON types and is reduced to one text.
 */
#include "api/httpRequest_Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/RequestCatalogue.h"

namespace {

constexpr int kLogListCode = 54;
constexpr int kFtpListCode = 55;
constexpr int kFtpUpLoadCode = 56;
constexpr int kFtpListTimeoutSec = 600;

// A real as short as it reads back (12.5, not "12.500000").
std::string ShortestText(double value) {
    // Room for the longest form: a sign, 17 digits, a point and an exponent such as e-308 make 24
    // characters, plus the terminator.
    char text[32];
    // Adds significant digits until the text reads back as the same value. For 12.5, one digit
    // gives "1e+01" and two give "12", both rejected; three give "12.5". 17 digits are enough for
    // any finite double.
    for (int digits = 1; digits <= 17; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtod(text, nullptr) == value) break;
    }
    return text;
}

// Three cases: -2 or less writes nothing, 0 writes all three keys, and any other value, such as 1,
// writes resultType alone.
void PutPaging(Json::Value& body, int resultType, int numPerPage, int pageNum) {
    if (resultType >= -1) body["resultType"] = resultType;
    if (resultType == 0) {
        body["numPerPage"] = numPerPage;
        body["pageNum"] = pageNum;
    }
}

}  // namespace

httpRequest_LogList::httpRequest_LogList() : httpRequest(127, "/log/list", BodyKind::JsonEnvelope) {}

void httpRequest_LogList::FillBody(Json::Value& body) {
    PutText(body, "startTime", startTime);
    PutText(body, "endTime", endTime);
    PutPaging(body, resultType, numPerPage, pageNum);
    if (id >= -1) body["id"] = id;
    PutText(body, "deviceId", deviceId);
    PutText(body, "deviceNum", deviceNum);
    PutText(body, "logUserNameLike", logUserNameLike);
    PutText(body, "logSessionIdLike", logSessionIdLike);
    PutText(body, "logOperateLike", logOperateLike);
    PutText(body, "reqAddLike", reqAddLike);
    PutText(body, "logLevel", logLevel);
    if (timeSort >= -1) body["timeSort"] = timeSort;
}

std::unique_ptr<httpResponse> httpRequest_LogList::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_LogList);
}

httpRequest_FtpList::httpRequest_FtpList() : httpRequest(128, "/ftp/list", BodyKind::JsonEnvelope) {}

void httpRequest_FtpList::FillBody(Json::Value& body) {
    if (accountId != 0) body["accountId"] = accountId;
    PutText(body, "fileName", fileName);
    PutText(body, "logUserNameLike", logUserNameLike);
    body["districtId"] = districtId;
    PutText(body, "uploadtimeStart", uploadtimeStart);
    PutText(body, "uploadtimeEnd", uploadtimeEnd);
    // A bool has no value for "not given", so a separate field decides whether the key appears at
    // all.
    if (!leaveOutSuccessFlag) body["successFlag"] = successFlag ? "true" : "false";
    PutPaging(body, resultType, numPerPage, pageNum);
}

std::unique_ptr<httpResponse> httpRequest_FtpList::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_FtpList);
}

httpRequest_FtpUpLoad::httpRequest_FtpUpLoad() : httpRequest(129, "/ftp/upload", BodyKind::JsonEnvelope) {}

void httpRequest_FtpUpLoad::FillBody(Json::Value& body) {
    PutText(body, "fileName", fileName);
    if (fileLength != 0) body["fileLength"] = fileLength;
    PutText(body, "telImei", telImei);
    PutText(body, "telMeid", telMeid);
    PutText(body, "telModel", telModel);
    if (districtId != 0) body["districtId"] = districtId;
    if (subFlag >= 0) body["subFlag"] = subFlag;
}

std::unique_ptr<httpResponse> httpRequest_FtpUpLoad::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_FtpUpload);
}

bool httpResponse_FtpList::HandOver(Receiver& receiver, httpRequest& request) {
    // Set before the base class delivers the page, so the text does not depend on how that step
    // ends; only the base's result is returned.
    receiver.SetText("1");
    return PagedListResponse<FtpFileInfo>::HandOver(receiver, request);
}

bool httpResponse_FtpUpload::ParsePayload(const Json::Value& root) {
    const Json::Value* value = JsonMember(root, "result");
    // A reply without "result" is accepted and leaves the text empty.
    if (!value) return true;
    int64_t whole = 0;
    double real = 0;
    // Whole numbers are tried before reals because ShortestText would write 100 as "1e+02". What
    // is neither number nor flag is left to JsonToText.
    if (JsonToInt64(*value, whole)) result = std::to_string(whole);
    else if (JsonToDouble(*value, real)) result = ShortestText(real);
    else if (value->isBool()) result = value->asBool() ? "true" : "false";
    else JsonToText(*value, result);
    return true;
}

bool httpResponse_FtpUpload::HandOver(Receiver& receiver, httpRequest&) {
    return receiver.SetText(result.c_str());
}

int ApiLogList(const std::string& deviceId, const std::string& deviceNum, const std::string& logUserNameLike,
               const std::string& logSessionIdLike, const std::string& logOperateLike,
               const std::string& reqAddLike,
               const std::string& logLevel, const std::string& startTime, const std::string& endTime,
               int numPerPage, int pageNum, Receiver* receiver) {
    auto* request = static_cast<httpRequest_LogList*>(CreateRequest(kLogListCode));
    if (!request) return -1;
    // Below -1, so FillBody leaves "id" out, whereas the timeSort of 0 passes the same kind of
    // test and is sent.
    request->id = -2;
    request->timeSort = 0;
    request->resultType = 0;
    request->deviceId = deviceId;
    request->deviceNum = deviceNum;
    request->logUserNameLike = logUserNameLike;
    request->logSessionIdLike = logSessionIdLike;
    request->logOperateLike = logOperateLike;
    request->reqAddLike = reqAddLike;
    request->logLevel = logLevel;
    request->startTime = startTime;
    request->endTime = endTime;
    // A value of -5 keeps what CreateRequest supplied, while -1 is taken and sent, since
    // resultType 0 makes PutPaging write both page values.
    if (numPerPage >= -1) request->numPerPage = numPerPage;
    if (pageNum >= -1) request->pageNum = pageNum;
    return SendRequest(1, request, receiver, 1);
}

int ApiFtpList(int accountId, const std::string& fileName, const std::string& logUserNameLike, int districtId,
               const std::string& uploadtimeStart, const std::string& uploadtimeEnd, int numPerPage,
               int pageNum,
               Receiver* receiver) {
    auto* request = static_cast<httpRequest_FtpList*>(CreateRequest(kFtpListCode));
    if (!request) return -1;
    if (accountId != 0) request->accountId = accountId;
    request->fileName = fileName;
    request->logUserNameLike = logUserNameLike;
    request->districtId = districtId;
    request->uploadtimeStart = uploadtimeStart;
    request->uploadtimeEnd = uploadtimeEnd;
    // Keeps "successFlag" out of the body, whatever the flag holds.
    request->leaveOutSuccessFlag = 1;
    request->resultType = 0;
    if (numPerPage >= -1) request->numPerPage = numPerPage;
    if (pageNum >= -1) request->pageNum = pageNum;
    return SendRequest(0, request, receiver, kFtpListTimeoutSec);
}

int ApiFtpUpLoad(int districtId, Receiver* receiver, double fileLength, const std::string& fileName) {
    auto* request = static_cast<httpRequest_FtpUpLoad*>(CreateRequest(kFtpUpLoadCode));
    if (!request) return -1;
    if (districtId != 0) request->districtId = districtId;
    if (fileLength != 0) request->fileLength = fileLength;
    request->fileName = fileName;
    // Emptied so that FillBody adds none of these three keys.
    request->telImei.clear();
    request->telMeid.clear();
    request->telModel.clear();
    // This 0 does reach the server, because FillBody leaves out only negative values here.
    request->subFlag = 0;
    return SendRequest(0, request, receiver, 1);
}
