#pragma once
// Base of every REST response: the envelope ("returnCode", "msg", "subCode", "subMsg" and the
// integer "code") and the hand-over of the payload into the receiver.
//
// A family response overrides ParsePayload (read its records from the parsed root through the
// helpers of JsonRead.h) and HandOver (move them into the receiver with their deleters). A
// response lives only inside the engine's factory; what it did not hand over it frees itself.
#include "api/httpEvent.h"

#include <json/json.h>

#include <string>

class httpRequest;
class Receiver;

class httpResponse : public httpEvent {
public:
    httpResponse() = default;

    std::string GetReturnCode() const { return m_returnCode; }
    std::string GetMsg() const { return m_msg; }
    std::string GetSubCode() const { return m_subCode; }
    std::string GetSubMsg() const { return m_subMsg; }
    int GetCode() const { return m_code; }

    // Reads the envelope; "msg" also lands in subMsg when present. Always true.
    bool ParseEnvelope(const Json::Value& root);

    bool BuildBody(char*, int) override { return true; }
    // Parses the UTF-8 text as JSON (false when it is not), reads the envelope, then the payload.
    bool Parse(const char* text, int length) override;
    bool Send(Receiver*, int, int) override { return false; }
    bool SendNoWait(Receiver*, int, int) override { return false; }
    bool SendDirect(Receiver*, int, int) override { return false; }
    bool SendSecondQueue(Receiver*, int, int) override { return false; }

    // Reads the records of the reply; false refuses the reply (the call ends with "-1").
    virtual bool ParsePayload(const Json::Value&) { return true; }
    // Moves the records into the receiver after a successful parse; false fails the call.
    virtual bool HandOver(Receiver&, httpRequest&) { return true; }

protected:
    std::string m_returnCode;
    std::string m_msg;
    std::string m_subCode;
    std::string m_subMsg;
    int m_code = 500;
};

// Replies that carry only the envelope.
class httpResponse_NoEntity : public httpResponse {};
