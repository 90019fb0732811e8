/*
 * Turns a request object into a body text and passes the request to HttpEngine. SendRequest maps a
 * mode number to one of the virtual send operations, which wrap request, receiver, timeout and
 * flag in a ticket for a queue, a synchronous run or a thread. BuildBody collects the members in a
 * JSON object, lets the derived class add its own through FillBody, and writes the result as JSON
 * or query text into the caller's buffer.
 */
#include "api/httpRequest.h"

#include "api/ApiGlobals.h"
#include "api/ApiLog.h"
#include "api/HttpEngine.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/httpResponse.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Atomic, so that constructors and destructors on different threads keep the count exact.
std::atomic<int> g_liveRequests{0};

RequestTicket MakeTicket(httpRequest* request, Receiver* receiver, int timeoutSec, int flag) {
    RequestTicket ticket;
    ticket.createdSec = static_cast<int64_t>(time(nullptr));
    ticket.request = request;
    ticket.receiver = receiver;
    ticket.timeoutSec = timeoutSec;
    ticket.flag = flag;
    return ticket;
}

// The terminator counts against size: a text of 10 bytes needs a buffer of 11. On refusal the
// buffer holds an empty string, so no stale bytes are left to read.
bool CopyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return false;
    if (text.size() + 1 > static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return false;  // refused rather than cut
    }
    memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// Arrays, objects and null give an empty text, so in a query their name still appears with nothing
// after the "=".
std::string ValueText(const Json::Value& value) {
    switch (value.type()) {
    case Json::stringValue: return value.asString();
    case Json::intValue: return std::to_string(value.asLargestInt());
    case Json::uintValue: return std::to_string(value.asLargestUInt());
    case Json::realValue:
    case Json::booleanValue: return value.asString();
    default: return std::string();
    }
}

}  // namespace

std::string LocalTimeText() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    char text[64];
    snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
             t.wMinute, t.wSecond);
    return text;
}

httpRequest::httpRequest(int requestId, const char* restPath, BodyKind body)
    : m_requestId(requestId), m_bodyKind(body), m_restPath(restPath ? restPath : "") {
    ++g_liveRequests;
    // Derived once from the constructor's path: "/alarm/getAlarm" gives "alarm/getAlarm". A later
    // SetRestPath does not change it, and a path without the leading slash leaves it empty.
    if (!m_restPath.empty() && m_restPath[0] == '/')
        m_methodName = m_restPath.substr(1);
}

httpRequest::~httpRequest() {
    --g_liveRequests;
}

int httpRequest::LiveCount() {
    return g_liveRequests.load();
}

const char* httpRequest::MethodName() const {
    return m_bodyKind == BodyKind::JsonEnvelope ? m_methodName.c_str() : nullptr;
}

bool httpRequest::BuildBody(char* buffer, int size) {
    if (m_bodyKind == BodyKind::None)
        return CopyText(std::string(), buffer, size);
    Json::Value body(Json::objectValue);
    // buildEnvelope replaces the whole object, so it has to run before "method" and the request's
    // own keys are added. FillBody comes last and can therefore overwrite an envelope member.
    if (m_bodyKind == BodyKind::JsonEnvelope)
        buildEnvelope(body);
    if (const char* method = MethodName())
        body["method"] = method;
    FillBody(body);
    if (m_bodyKind == BodyKind::Query)
        return buildQuery(body, buffer, size);
    return WriteJson(body, buffer, size);
}

void httpRequest::buildEnvelope(Json::Value& out) {
    out = Json::Value(Json::objectValue);
    out["app_key"] = "qmvz4827";
    out["format"] = "json";
    out["v"] = "2.1";
    out["sign_method"] = "md5";
    out["timestamp"] = LocalTimeText() + "\n";
    out["token"] = GetLoginToken();
}

// Works byte by byte, so a character of several UTF-8 bytes gives one escape per byte: E4 B8 AD
// becomes "%E4%B8%AD", and a space becomes "%20". The unsigned char keeps c >> 4 within 0 to 15
// for bytes above 127.
std::string httpRequest::PercentEncode(const std::string& text, bool keepQuerySafe) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' ||
                     (keepQuerySafe && (c == ':' || c == '@' || c == '/' || c == ','));
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string httpRequest::AddressSegment(const std::string& ansi) {
    return PercentEncode(AnsiToJson(ansi), false);
}

// An object with b = 2 and a = "x y" gives "a=x%20y&b=2&". The last pair keeps its "&", so a
// further pair can be appended directly.
std::string httpRequest::QueryText(const Json::Value& object) {
    std::string text;
    if (!object.isObject())
        return text;
    for (const auto& name : object.getMemberNames()) {  // ascending byte order
        text += PercentEncode(name, true);
        text += '=';
        text += PercentEncode(ValueText(object[name]), true);
        text += '&';
    }
    return text;
}

bool httpRequest::buildQuery(const Json::Value& object, char* buffer, int size) {
    return CopyText(QueryText(object), buffer, size);
}

bool httpRequest::WriteJson(const Json::Value& body, char* buffer, int size) {
    // Made once (only read afterwards, so any thread may use it).
    static const Json::StreamWriterBuilder* writer = [] {
        // The builder is never freed, so it stays usable while other static objects are destroyed
        // at exit.
        auto* settings = new Json::StreamWriterBuilder;
        (*settings)["indentation"] = "\t";
        (*settings)["emitUTF8"] = true;
        return settings;
    }();
    return CopyText(Json::writeString(*writer, body) + "\n", buffer, size);
}

void httpRequest::PutText(Json::Value& body, const char* key, const std::string& ansi) {
    if (!ansi.empty())
        body[key] = AnsiToJson(ansi);
}

std::string httpRequest::MaskedJson(const char* body, std::initializer_list<const char*> keys) {
    Json::Value root;
    if (!body || !ParseJsonText(body, strlen(body), root) || !root.isObject())
        return std::string();  // nothing unparsed may reach the log
    for (const char* key : keys)
        if (const Json::Value* v = JsonMember(root, key))
            if (v->isString())
                root[key] = "******";
    // The masks and the tab layout can make the text longer than the input, hence the 64 spare
    // bytes. If the result still does not fit, WriteJson refuses it and an empty string is
    // returned.
    std::vector<char> text(strlen(body) + 64);
    return WriteJson(root, text.data(), static_cast<int>(text.size())) ? std::string(text.data()) : std::string();
}

std::unique_ptr<httpResponse> httpRequest::CreateResponse() {
    return std::unique_ptr<httpResponse>(new httpResponse_NoEntity);
}

bool httpRequest::Send(Receiver* receiver, int timeoutSec, int flag) {
    RequestTicket ticket = MakeTicket(this, receiver, timeoutSec, flag);
    return HttpEngine::instance().enqueue(ticket, 0);
}

// The qualified call bypasses virtual dispatch, so a derived class that overrides Send does not
// change this path. Waiting is done by SendRequest in mode 0, not by either method.
bool httpRequest::SendNoWait(Receiver* receiver, int timeoutSec, int flag) {
    return httpRequest::Send(receiver, timeoutSec, flag);
}

bool httpRequest::SendDirect(Receiver* receiver, int timeoutSec, int flag) {
    RequestTicket ticket = MakeTicket(this, receiver, timeoutSec, flag);
    return HttpEngine::instance().perform(ticket, HttpEngine::kSyncHandle);
}

bool httpRequest::SendSecondQueue(Receiver* receiver, int timeoutSec, int flag) {
    RequestTicket ticket = MakeTicket(this, receiver, timeoutSec, flag);
    return HttpEngine::instance().enqueue(ticket, 1);
}

bool httpRequest::SendOnThread(Receiver* receiver, int timeoutSec, int flag) {
    return HttpEngine::instance().startOnThread(MakeTicket(this, receiver, timeoutSec, flag));
}

// The object deletes itself, so it must have been created with new and may not be used after the
// call. An override has to delete the request as well.
bool httpRequest::DeliverLocal(Receiver* receiver) {
    WriteFailure(receiver, "-1", AnsiText("服务器无法连接或数据返回错误"));
    delete this;
    return false;
}

int SendRequest(int mode, httpRequest* request, Receiver* receiver, int timeoutSec) {
    if (!request)
        return -1;
    switch (mode) {
    case 0:
        // If queueing fails there is nothing to wait for. After a success the request may already
        // be deleted, so only the receiver is used from here on; without one, 1 means just that
        // the request was queued.
        if (!request->Send(receiver, timeoutSec, 1))
            return -1;
        return receiver ? receiver->Wait(-1) : 1;
    case 1:
        return request->SendNoWait(receiver, timeoutSec, 1) ? 1 : -1;
    case 3:
        return request->SendSecondQueue(receiver, timeoutSec, 1) ? 1 : -1;
    case 4:
        return request->SendOnThread(receiver, timeoutSec, 1) ? 1 : -1;
    case 5:
        return request->DeliverLocal(receiver) ? 1 : -1;
    default:
        return request->SendDirect(receiver, timeoutSec, 1) ? 1 : -1;
    }
}
