#pragma once
// Base of every REST request, and SendRequest, the one entry that picks how a request travels.
//
// Ownership: from the moment a send operation is called the request belongs to the engine
// (or to DeliverLocal), which deletes it exactly once, whatever the outcome. The caller
// never touches it again.
//
// A family class sets its id and path in its constructor and, for a body, overrides
// FillBody (and MethodName where the call's "method" differs from its path). Texts held by
// requests are in the ANSI code page; FillBody puts them into JSON through AnsiToJson.
#include "api/httpEvent.h"
#include "api/httpResponse.h"

#include <json/json.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class httpResponse;
class Receiver;

enum class BodyKind {
    None,          // no body
    Json,          // a JSON object with the request's own keys only
    JsonEnvelope,  // the common envelope, "method" and the request's own keys
    Query,         // name=value& text of the request's own keys (the engine adds the token)
};

class httpRequest : public httpEvent {
public:
    // Bytes of the body buffers: queues and synchronous sends, one-shot threads.
    static constexpr int kBodyBytes = 131072;
    static constexpr int kThreadBodyBytes = 16384;

    httpRequest(int requestId, const char* restPath, BodyKind body = BodyKind::None);
    ~httpRequest() override;
    httpRequest(const httpRequest&) = delete;
    httpRequest& operator=(const httpRequest&) = delete;
    // Requests alive in the process (each send frees its request exactly once).
    static int LiveCount();

    int GetRequestId() const { return m_requestId; }
    const std::string& GetRestPath() const { return m_restPath; }
    std::string& ResponseText() { return m_responseText; }
    std::string& RawResponseText() { return m_rawResponseText; }

    bool BuildBody(char* buffer, int size) override;
    bool Parse(const char*, int) override { return true; }
    bool Send(Receiver* receiver, int timeoutSec, int flag) override;
    bool SendNoWait(Receiver* receiver, int timeoutSec, int flag) override;
    bool SendDirect(Receiver* receiver, int timeoutSec, int flag) override;
    bool SendSecondQueue(Receiver* receiver, int timeoutSec, int flag) override;
    virtual bool SendOnThread(Receiver* receiver, int timeoutSec, int flag);
    // Hands a local record to the receiver without network traffic, then deletes the
    // request. The base has nothing to deliver: the call fails with "-1".
    virtual bool DeliverLocal(Receiver* receiver);

    // The response class of this call; null when the call has none (its reply is refused).
    virtual std::unique_ptr<httpResponse> CreateResponse();
    // The body as the run log shows it (passwords masked).
    virtual std::string BodyForLog(const char* body) const { return body; }
    // The user id text (ANSI) that request 137 appends to its address as one segment.
    virtual std::string GetUserIdText() const { return std::string(); }

    // The common envelope: "app_key", "format", "v", "sign_method", "timestamp", "token".
    static void buildEnvelope(Json::Value& out);
    // name=value& for each member in ascending name order, values percent-encoded.
    static bool buildQuery(const Json::Value& object, char* buffer, int size);
    static std::string QueryText(const Json::Value& object);
    // jsoncpp's styled text (tab indent, sorted keys, final line feed) into buffer.
    static bool WriteJson(const Json::Value& body, char* buffer, int size);
    // The one encoder of names and values in addresses: the text's UTF-8 bytes as %XX escapes
    // (what the server decodes); keepQuerySafe leaves ":@/," of a query value as they are.
    static std::string PercentEncode(const std::string& utf8, bool keepQuerySafe);
    // An ANSI text (a user id, a talk id) as one path segment of an address.
    static std::string AddressSegment(const std::string& ansi);
    // A JSON body with the string values of the keys replaced by "******" (for the run log).
    static std::string MaskedJson(const char* body, std::initializer_list<const char*> keys);

protected:
    // Adds the request's own keys (texts through AnsiToJson).
    virtual void FillBody(Json::Value&) {}
    // The "method" member of an envelope body: the path without its leading "/" by default;
    // null for none.
    virtual const char* MethodName() const;
    void SetRestPath(const std::string& path) { m_restPath = path; }
    // Adds an ANSI text member in UTF-8, only when the text is not empty.
    static void PutText(Json::Value& body, const char* key, const std::string& ansi);

private:
    int m_requestId;
    BodyKind m_bodyKind;
    std::string m_responseText;     // the reply in the ANSI code page (for logs and callers)
    std::string m_rawResponseText;  // the reply as received (UTF-8); parsers read this
    std::string m_restPath;
    std::string m_methodName;
};

// Send modes: 0 queue 0 and wait, 1 queue 0, 2 (and any other value) synchronous,
// 3 queue 1, 4 one-shot thread, 5 local record. Returns 1 or -1 (mode 0: the Wait result).
int SendRequest(int mode, httpRequest* request, Receiver* receiver, int timeoutSec);

// Local time as "%04d-%02d-%02d %02d:%02d:%02d".
std::string LocalTimeText();
