#pragma once
// The client's SIP voice agent: registers the operator's SIP account with the platform's SIP
// server (and keeps it registered), sends the keepalive MESSAGE every minute, sends talk
// messages to a talk peer and hands incoming talk messages to the player back-end.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace sip {
class Stack;
struct Event;
}
namespace video {
class PlayerLog;
}

class SipAgent;

// An incoming voice call as the agent keeps it (one per accepted INVITE).
struct SipCall {
    int callId = 0;            // the SIP core's id
    bool active = false;       // answered and not hung up
    bool up = false;           // the caller acknowledged the answer
    std::string deviceId;      // the caller (the phone)
    std::string mediaAddr;     // where our audio goes
    int mediaPort = 0;
    std::string ssrc;
    std::string stream;        // stream number from the SSRC
    int localPort = 0;         // where the caller's audio arrives
    void* player = nullptr;    // the player that expected this call
};

// An incoming talk message as the back-end receives it (event 5).
struct SipIncomingMessage {
    SipAgent* agent = nullptr;
    char text[1024] = "";
    char deviceId[32] = "";
};

class SipAgent {
public:
    // Handler events.
    enum { kEventNewCall = 2, kEventCloseCall = 4, kEventNewMessage = 5, kEventMessageAnswer = 6 };
    // Call events 2 and 4 with the call; for 2 the answer is 0 when the media started (any
    // other value ends the call). Runs on the agent's event thread.
    using CallHandler = std::function<int(SipAgent*, int, const SipCall&)>;
    // (agent, event, result, pending player, text, incoming message or null); runs on the
    // agent's event thread.
    using Handler = std::function<void(SipAgent*, int, int, void*, const char*,
                                       const SipIncomingMessage*)>;

    // Reads the voice settings lines; null when a value is missing, too long or the start
    // fails (socket, event thread). Every line goes to logPath's file and, tagged "SIP", to the
    // player log when one is given (borrowed: it outlives the agent).
    static std::unique_ptr<SipAgent> Create(int count, const char* const* lines,
                                            Handler handler = {}, const char* logPath = nullptr,
                                            video::PlayerLog* playerLog = nullptr);
    ~SipAgent();
    SipAgent(const SipAgent&) = delete;
    SipAgent& operator=(const SipAgent&) = delete;

    // 1 registered, 0 refused or no answer in time, -1 the request could not be built. Waits
    // (pumping this thread's messages) at most the transaction time-out and a margin.
    int Register();
    // -2 while another talk message waits for its answer, -1 when it cannot be sent, else 0.
    int SendTalkMessage(const char* peerId, const char* text, int reserved, void* player);
    int SendDrawRectangle(double left, double top, const char* peerId, double right,
                          double bottom, int width, int height, void* player);
    int SendTalkEnd(const char* peerId, void* player);
    // Forgets the pending talk message and the expected call of a player that goes away.
    void ForgetPlayer(void* player);

    void SetCallHandler(CallHandler handler);
    // The client asked deviceId to talk: its INVITE (from the SIP server only) is answered
    // with our audio on localMediaPort. Calls nobody expects are refused. False for a bad id.
    bool ExpectCall(const char* deviceId, int localMediaPort, void* player);
    // Ends the first call with deviceId (BYE) and forgets an expected one; -1 when none.
    int HangUp(const char* deviceId);
    std::vector<SipCall> Calls();
    // Stops the event thread (bounded) and closes the transport. Idempotent. False while the
    // thread still runs: the agent must then outlive it and is not to be deleted.
    bool Shutdown();
    void Log(const char* format, ...);

    bool Registered() const { return m_registered; }
    int NextKeepaliveSn() const { return m_sn; }
    // Shorter waits for tests; the product keeps the defaults.
    void SetKeepaliveSeconds(int seconds) { m_keepaliveMs = seconds * 1000; }
    void SetTransactionTimeoutMs(int ms);

    // The body of the keepalive with serial number sn.
    static std::string KeepaliveBody(int sn, const char* account);
    static std::string TalkMessageBody(const char* peerId, const char* text);
    // Sender and text of a talk message body; false when it is not one.
    static bool ParseIncoming(const std::string& body, SipIncomingMessage* out);
    // True when id is made only of characters a SIP user part takes without escaping.
    static bool IsPeerId(const char* id);

private:
    SipAgent();
    bool Start();
    void Run();
    void Handle(const sip::Event& e);
    void SendKeepalive();
    void OnCallNew(const sip::Event& e);
    void OnCallAck(int callId);
    void OnCallClosed(int callId);
    void EndCalls();
    int WaitedRegistration();
    int SendTalk(const char* peerId, const std::string& body, int expires, void* player);

    platform::CriticalSection m_lock;
    FILE* m_log = nullptr;
    video::PlayerLog* m_playerLog = nullptr;   // the back-end's, borrowed; may be null
    std::atomic<bool> m_registered{false};
    platform::OwnedHandle m_thread;
    platform::OwnedHandle m_registerEvent;
    std::atomic<bool> m_stop{false};
    int m_localPort = 0;
    std::string m_domain, m_account, m_password, m_serverId, m_serviceAddr, m_localAddr;
    int m_servicePort = 0;
    std::atomic<int> m_sn{21};
    Handler m_handler;
    void* m_pending = nullptr;       // guarded by m_lock
    // Lock order: m_lock, then the SIP core's own lock (calls into m_stack may hold m_lock).
    struct ExpectedCall {
        std::string deviceId;
        int localPort = 0;
        void* player = nullptr;
    };
    std::vector<ExpectedCall> m_expected;   // guarded by m_lock
    std::vector<SipCall> m_calls;           // guarded by m_lock
    CallHandler m_callHandler;
    int m_pendingId = 0;             // the stack's id of the pending talk message
    int m_registrationId = 0;
    std::atomic<int> m_registerResult{0};
    long long m_lastKeepalive = 0;   // milliseconds of GetTickCount64
    int m_keepaliveMs = 60000;
    int m_transactionMs = 32000;
    std::unique_ptr<sip::Stack> m_stack;
    bool m_shutDown = false;
    bool m_threadEnded = false;
};
