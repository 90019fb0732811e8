#pragma once
// Common base of requests and responses.
class Receiver;

class httpEvent {
public:
    virtual ~httpEvent() = default;  // requests are deleted through their base
    // Writes the message body as a terminated text into buffer (size bytes, terminator
    // included); false when it does not fit or cannot be built.
    virtual bool BuildBody(char* buffer, int size) = 0;
    // Reads a reply text of length bytes (UTF-8 as received).
    virtual bool Parse(const char* text, int length) = 0;
    virtual bool Send(Receiver* receiver, int timeoutSec, int flag) = 0;
    virtual bool SendNoWait(Receiver* receiver, int timeoutSec, int flag) = 0;
    virtual bool SendDirect(Receiver* receiver, int timeoutSec, int flag) = 0;
    virtual bool SendSecondQueue(Receiver* receiver, int timeoutSec, int flag) = 0;
};
