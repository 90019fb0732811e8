#pragma once
// A small SIP user agent core: UDP on IPv4, client non-INVITE transactions (retransmission and
// a bounded time-out), answers to incoming MESSAGE requests, registration with digest
// authentication and refresh, and the server side of incoming calls (INVITE, ACK, BYE both
// ways, CANCEL). Messages are parsed with oSIP2. Free of windows.h and of oSIP2's
// headers, so Win32 code can use it; the caller runs Poll on its own thread.
#include <memory>
#include <string>

namespace sip {

struct Event {
    enum Kind {
        None,
        RegistrationSuccess,   // id = registration id, status = 200
        RegistrationFailure,   // status = final answer, 0 on time-out
        MessageNew,            // an incoming MESSAGE (already answered 200)
        MessageAnswered,       // status = 1xx/2xx answer to our MESSAGE
        MessageFailure,        // status = failure answer, 0 on time-out
        CallNew,               // an incoming INVITE (answered 100); id = call id, body = SDP
        CallAck,               // the caller acknowledged our 200: the call is up
        CallClosed,            // the peer hung up or cancelled (status 0), or never sent its
                               // ACK (status 408: we sent BYE)
    };
    Kind kind = None;
    int id = 0;               // registration id or message id
    int status = 0;
    std::string toUser;       // user part of the To of our request
    std::string fromUser;     // user part of the From of an incoming request
    std::string fromHost;     // the address the incoming request came from
    std::string body;
    std::string subject;      // CallNew: the Subject header
    std::string ssrcHeader;   // CallNew: the SSRC header
};

struct RegisterParams {
    std::string fromUri;      // sip:account@local
    std::string proxyUri;     // sip:serverid@addr:port (request-URI host and port = the server)
    std::string account;      // authentication user
    std::string password;     // never logged
    int expires = 3600;       // requested on the first REGISTER
    int authExpires = 3600;   // requested after a challenge and on refreshes
};

class Stack {
public:
    Stack();
    ~Stack();
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // Binds UDP on addr:port (IPv4 text). False when the socket cannot be made.
    bool Listen(const std::string& addr, int port);
    int LocalPort() const;
    // The local IPv4 address packets to host would leave from ("127.0.0.1" as a fallback).
    static std::string GuessLocalAddress(const std::string& host);

    // Give up on an unanswered request after this long (default 32 s).
    void SetTransactionTimeoutMs(int ms);

    // Sends a REGISTER; returns the registration id (> 0), -1 when it cannot be built.
    int Register(const RegisterParams& params);
    // Sends a SIP MESSAGE (not named SendMessage: windows.h turns that into SendMessageW);
    // returns its id (> 0), -1 when it cannot be built or sent.
    // expires < 0 leaves the Expires header out.
    int PostTextMessage(const std::string& toUri, const std::string& fromUri,
                    const std::string& contentType, const std::string& body, int expires);

    // Incoming calls (ids from CallNew). Each returns false for an unknown or finished call.
    // AnswerCall sends 200 with the SDP and repeats it until the ACK comes.
    bool AnswerCall(int callId, const std::string& sdp);
    // A final refusal (4xx-6xx) of a call not answered yet.
    bool RefuseCall(int callId, int status);
    // Ends a call: BYE once it was answered, 603 before. The call is forgotten at once.
    bool EndCall(int callId);

    // Receives, retransmits and times out for up to waitMs; true with one event when one is
    // ready. Safe to call from one thread while others call Register and SendMessage.
    bool Poll(int waitMs, Event* event);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Digest response (RFC 2617, with qop "auth" when cnonce is given). Lower-case hex.
std::string DigestResponse(const std::string& user, const std::string& realm,
                           const std::string& password, const std::string& method,
                           const std::string& uri, const std::string& nonce,
                           const std::string& nc, const std::string& cnonce,
                           const std::string& qop);

}  // namespace sip
