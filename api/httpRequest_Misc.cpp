/*
 * Builds and sends the version, user, class, report, talk and tenant calls, and reads their
 * replies. A request class fixes its id, path and body kind in the constructor, puts its fields
 * into the body or address, and creates a response object of its own where the reply carries
 * something to read. Such a response is parsed first and passes its results to the Receiver in
 * HandOver, which gives the records away, so it can do this once. The Api functions create a
 * request by catalogue code, copy their arguments into it and pass it to SendRequest; they return
 * -1 when no request was created.
 */
#include "api/httpRequest_Misc.h"

#include <windows.h>

#include "api/ApiLog.h"
#include "api/RequestCatalogue.h"
#include "platform/CString.h"
#include "platform/Handles.h"

namespace {

// Keys for CreateRequest, not the ids given to the constructors: talk start is code 57 here but id
// 130 below. The Api functions cast the created request statically, so a code must stay paired
// with the class it is cast to.
constexpr int kTalkStartCode = 57;
constexpr int kTalkStopCode = 58;
constexpr int kStopTalkStorageCode = 60;
constexpr int kPhonePlayCode = 69;
constexpr int kTalkStartTimeoutSec = 90;
// The bare path without an id; BuildBody starts from it again on each build.
const char kTalkInfoPath[] = "/api/mobrix/talkInfo";

// A reply that is not JSON is accepted with nothing read (the envelope included); one that
// holds a key twice is bad data, as on every call.
bool ParseLeniently(httpResponse& response, const char* text, int length) {
    Json::Value root;
    // A negative length counts as 0; cast directly, -1 would become the largest size_t.
    const size_t bytes = length < 0 ? 0 : static_cast<size_t>(length);
    // Parsing fails in both cases, so the duplicate check tells them apart: an HTML page gives
    // true and leaves the response as constructed, while {"a":1,"a":2} gives false.
    if (!ParseJsonText(text, bytes, root)) return !HasDuplicateKey(text, bytes);
    // The envelope's result is not looked at here, so the payload is read whatever code the reply
    // carries.
    response.ParseEnvelope(root);
    return response.ParsePayload(root);
}

// "data" as an array, or null when the reply has none.
const Json::Value* DataArray(const Json::Value& root) { return JsonArray(root, "data"); }

}  // namespace

httpRequest_GetClientVersion::httpRequest_GetClientVersion()
    : httpRequest(106, "/version/getClientVersion", BodyKind::JsonEnvelope) {}

void httpRequest_GetClientVersion::FillBody(Json::Value& body) {
    PutText(body, "keyName", keyName);
}

std::unique_ptr<httpResponse> httpRequest_GetClientVersion::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_GetClientVersion);
}

httpRequest_TalkStart::httpRequest_TalkStart() : httpRequest_TalkStart(130, "/api/dict/talkStart") {}

// Lets the stop call reuse the fields and FillBody with its own id and path.
httpRequest_TalkStart::httpRequest_TalkStart(int requestId, const char* path)
    : httpRequest(requestId, path, BodyKind::Query) {}

void httpRequest_TalkStart::FillBody(Json::Value& body) {
    PutText(body, "pcid", pcid);
    PutText(body, "phoneid", phoneid);
}

// Differs from talk start only in id and path, so a change to the start body changes the stop body
// too.
httpRequest_TalkStop::httpRequest_TalkStop() : httpRequest_TalkStart(131, "/api/dict/talkStop") {}

httpRequest_TalkStorage::httpRequest_TalkStorage()
    : httpRequest(132, "/device/talkStorage", BodyKind::JsonEnvelope) {}

void httpRequest_TalkStorage::FillBody(Json::Value& body) {
    PutText(body, "pcid", pcid);
    PutText(body, "phoneid", phoneid);
}

httpRequest_StopTalkStorage::httpRequest_StopTalkStorage()
    : httpRequest(133, "/device/stopTalkStorage", BodyKind::JsonEnvelope) {}

void httpRequest_StopTalkStorage::FillBody(Json::Value& body) {
    // JSON keys are case-sensitive, so these spellings cannot be merged with the "pcid" and
    // "phoneid" of the storage call.
    PutText(body, "pcId", pcid);
    PutText(body, "phoneId", phoneid);
}

httpRequest_getUserInfo::httpRequest_getUserInfo()
    : httpRequest(137, "/api/mobrix/userInfo", BodyKind::None) {}

std::unique_ptr<httpResponse> httpRequest_getUserInfo::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_getUserInfo);
}

httpRequest_getTodayClass::httpRequest_getTodayClass()
    : httpRequest(138, "/api/mobrix/notOverClassToday", BodyKind::None) {}

std::unique_ptr<httpResponse> httpRequest_getTodayClass::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_getTodayClass);
}

httpRequest_getReport::httpRequest_getReport()
    : httpRequest(139, "/modules/mobrix/supervisionreport", BodyKind::None) {}

std::unique_ptr<httpResponse> httpRequest_getReport::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_getReport);
}

httpRequest_getTalkInfo::httpRequest_getTalkInfo() : httpRequest(140, kTalkInfoPath, BodyKind::None) {}

// The id is known only after construction, so the address is completed here, before the base
// builds the request. With talkId "12" the path becomes "/api/mobrix/talkInfo/12"; starting from
// the constant keeps a second build from appending another segment.
bool httpRequest_getTalkInfo::BuildBody(char* buffer, int size) {
    SetRestPath(std::string(kTalkInfoPath) + "/" + AddressSegment(talkId));
    return httpRequest::BuildBody(buffer, size);
}

std::unique_ptr<httpResponse> httpRequest_getTalkInfo::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_getTalkInfo);
}

httpRequest_getAllTalkInfo::httpRequest_getAllTalkInfo()
    : httpRequest(141, "/api/mobrix/allTalksInfo", BodyKind::None) {}

std::unique_ptr<httpResponse> httpRequest_getAllTalkInfo::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_getAllTalkInfo);
}

httpRequest_phonePlay::httpRequest_phonePlay() : httpRequest(142, "/api/dict/talkPlay", BodyKind::Query) {}

void httpRequest_phonePlay::FillBody(Json::Value& body) {
    // Assigned directly instead of through PutText, so that the key is present even for an empty
    // id.
    body["phoneid"] = AnsiToJson(phoneid);
}

std::unique_ptr<httpResponse> httpRequest_phonePlay::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_phonePlay);
}

httpRequest_tenant::httpRequest_tenant()
    : httpRequest(143, "/api/tenant/tenantaccount/list", BodyKind::None) {}

std::unique_ptr<httpResponse> httpRequest_tenant::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_teantList);
}

bool httpResponse_GetClientVersion::ParsePayload(const Json::Value& root) {
    // The record exists from construction on, so a reply without "clientversion" succeeds and
    // hands over an empty one.
    if (const Json::Value* object = JsonObject(root, "clientversion")) version->Parse(*object);
    return true;
}

bool httpResponse_GetClientVersion::HandOver(Receiver& receiver, httpRequest&) {
    // release() gives up ownership and leaves version null; a second HandOver would pass null.
    receiver.SetEntity(version.release());
    return true;
}

// Replaces the strict parse of the base; ParseLeniently calls back into ParsePayload once the text
// has proved to be JSON.
bool httpResponse_getUserInfo::Parse(const char* text, int length) {
    return ParseLeniently(*this, text, length);
}

bool httpResponse_getUserInfo::ParsePayload(const Json::Value& root) {
    if (const Json::Value* data = JsonObject(root, "data")) user->Parse(*data);
    return true;
}

bool httpResponse_getUserInfo::HandOver(Receiver& receiver, httpRequest&) {
    receiver.SetEntity(user.release());
    return true;
}

bool httpResponse_getTodayClass::Parse(const char* text, int length) {
    return ParseLeniently(*this, text, length);
}

bool httpResponse_getTodayClass::ParsePayload(const Json::Value& root) {
    // The result of ParseRecords is returned, so a missing array fails the call, unlike in the
    // tenant list below.
    return ParseRecords(root, "data", classes);
}

bool httpResponse_getTodayClass::HandOver(Receiver& receiver, httpRequest&) {
    HandItems(receiver, classes);
    return true;
}

// The page is not JSON, so neither envelope nor payload is read and the code is set by hand.
bool httpResponse_getReport::Parse(const char* text, int length) {
    m_code = 0;
    WCHAR folder[MAX_PATH];
    DWORD n = ::GetCurrentDirectoryW(MAX_PATH, folder);
    // 0 means failure. When the buffer is too small, the function returns the needed size
    // including the terminator, so a 300-character folder gives 301 and leaves no usable path.
    if (n == 0 || n >= MAX_PATH) return false;
    CString path = CString(folder) + L"\\ddbg.html";
    // CREATE_ALWAYS empties an earlier report first, and share mode 0 keeps others from opening
    // the file while it is written.
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ApiLog("ddbg.html: CreateFileW failed (%u)", (unsigned)::GetLastError());
        return false;
    }
    DWORD written = 0;
    // An empty reply skips the write and succeeds with an empty file. Otherwise all bytes must
    // arrive: 600 written out of 1000 counts as failure.
    bool ok = length <= 0 || (::WriteFile(file.Get(), text, static_cast<DWORD>(length), &written, nullptr) &&
                              written == static_cast<DWORD>(length));
    if (!ok) ApiLog("ddbg.html: WriteFile failed (%u)", (unsigned)::GetLastError());
    return ok;
}

bool httpResponse_getTalkInfo::ParsePayload(const Json::Value& root) {
    const Json::Value* data = DataArray(root);
    if (!data) return false;
    // Only the first element is read; if it is not an object, the empty account from the
    // constructor is kept and the call still succeeds.
    if (data->size() > 0 && (*data)[0].isObject()) account->Parse((*data)[0], nullptr);
    return true;
}

bool httpResponse_getTalkInfo::HandOver(Receiver& receiver, httpRequest&) {
    receiver.SetEntity(account.release());
    return true;
}

bool httpResponse_getAllTalkInfo::ParsePayload(const Json::Value& root) {
    const Json::Value* data = DataArray(root);
    if (!data) return false;
    for (const Json::Value& element : *data) {
        // Elements that are not objects are skipped without failing the reply: two objects and a
        // null give two accounts.
        if (!element.isObject()) continue;
        std::unique_ptr<AccountInfo> account(new AccountInfo);
        account->Parse(element, nullptr);
        accounts.push_back(std::move(account));
    }
    return true;
}

bool httpResponse_getAllTalkInfo::HandOver(Receiver& receiver, httpRequest&) {
    HandItems(receiver, accounts);
    return true;
}

bool httpResponse_phonePlay::ParsePayload(const Json::Value& root) {
    const Json::Value* result = JsonObject(root, "result");
    // Without an address url stays empty, nothing is logged and the reply still counts as good.
    if (result && ReadText(*result, "rtspuri", url)) ApiLog("rtsp = %s\n", url.c_str());
    return true;
}

bool httpResponse_phonePlay::HandOver(Receiver& receiver, httpRequest&) {
    return receiver.SetText(url.c_str());
}

bool httpResponse_teantList::ParsePayload(const Json::Value& root) {
    // The result is dropped on purpose of the return below: a reply without "result" succeeds with
    // no tenants.
    ParseRecords(root, "result", tenants);
    return true;
}

bool httpResponse_teantList::HandOver(Receiver& receiver, httpRequest&) {
    HandItems(receiver, tenants);
    return true;
}

int ApiPhonePlay(int mode, const std::string& phoneId, Receiver* receiver, int timeoutSec) {
    auto* request = static_cast<httpRequest_phonePlay*>(CreateRequest(kPhonePlayCode));
    if (!request) return -1;
    request->phoneid = phoneId;
    return SendRequest(mode, request, receiver, timeoutSec);
}

int ApiTalkStart(const std::string& pcid, const std::string& phoneid, Receiver* receiver) {
    auto* request = static_cast<httpRequest_TalkStart*>(CreateRequest(kTalkStartCode));
    if (!request) return -1;
    request->pcid = pcid;
    request->phoneid = phoneid;
    // Uses the long limit of 90 seconds, where the two stop calls below pass 1.
    return SendRequest(0, request, receiver, kTalkStartTimeoutSec);
}

int ApiTalkStop(int mode, const std::string& pcid, const std::string& phoneid, Receiver* receiver) {
    auto* request = static_cast<httpRequest_TalkStop*>(CreateRequest(kTalkStopCode));
    if (!request) return -1;
    request->pcid = pcid;
    request->phoneid = phoneid;
    return SendRequest(mode, request, receiver, 1);
}

int ApiStopTalkStorage(const std::string& pcid, const std::string& phoneid, Receiver* receiver) {
    auto* request = static_cast<httpRequest_StopTalkStorage*>(CreateRequest(kStopTalkStorageCode));
    if (!request) return -1;
    request->pcid = pcid;
    request->phoneid = phoneid;
    return SendRequest(0, request, receiver, 1);
}
