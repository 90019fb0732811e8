/*
 * Runs a SIP voice agent that registers with a server, sends heartbeats, exchanges XML talk
 * messages and answers calls announced beforehand. Create reads the settings, and Start opens the
 * port and starts the event thread, where Run polls the stack and Handle distributes the events.
 * The pending message, expected calls and running calls are shared with callers' threads under
 * m_lock; handlers run with it released. A call passes from ExpectCall through OnCallNew and
 * OnCallAck to the call handler. Shutdown joins the thread before it destroys the stack.
 */
#include "video/SipAgent.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tinyxml2.h>

#include "platform/Format.h"
#include "platform/PumpWait.h"
#include "platform/Thread.h"
#include "sip/CallSdp.h"
#include "sip/SipStack.h"
#include "video/PlayerLog.h"

namespace {

constexpr const char* kContentType = "application/MANSCDP+xml";
// How long Register waits beyond the transaction time-out before it gives up.
constexpr DWORD kRegisterMarginMs = 5000;
// Run sees m_stop only between polls and after the handlers it calls have returned, so the join
// needs room for a handler in progress.
constexpr DWORD kStopWaitMs = 5000;

// The first line holding key whose value scans; a %s value ends at the first blank.
bool FindText(int count, const char* const* lines, const char* key, std::string* out,
              size_t capacity) {
    for (int i = 0; i < count; ++i) {
        const char* at = lines[i] ? strstr(lines[i], key) : nullptr;
        if (!at) continue;
        at += strlen(key);
        size_t n = strcspn(at, " \t\r\n");
        // A key with nothing after it does not end the search; a later line may still supply the
        // value.
        if (n == 0) continue;
        // The capacity counts a terminating zero, so a capacity of 32 accepts at most 31 bytes.
        if (n >= capacity) return false;   // longer than the field: refused, never cut
        out->assign(at, n);
        return true;
    }
    return false;
}

bool FindInt(int count, const char* const* lines, const char* key, int* out) {
    for (int i = 0; i < count; ++i) {
        const char* at = lines[i] ? strstr(lines[i], key) : nullptr;
        // A value that is not a number is passed over and the next line is tried. Text after the
        // digits is ignored, so "5060x" reads as 5060.
        if (at && sscanf(at + strlen(key), "%d", out) == 1) return true;
    }
    return false;
}

// Copies at most capacity - 1 bytes without cutting a UTF-8 character in two.
void CopyUtf8(char* dst, size_t capacity, const char* src) {
    size_t n = strlen(src);
    if (n >= capacity) {
        // src[n] is the first byte left out. While it is a continuation byte the cut lies inside a
        // character, so n moves back to that character's lead byte. With capacity 6, three ASCII
        // letters and one three-byte character give n = 5, then 4, then 3, and just the letters
        // are kept.
        n = capacity - 1;
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
    }
    memcpy(dst, src, n);
    dst[n] = 0;
}

// "]]>" would end the CDATA section early: split it across two sections.
std::string CdataSafe(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (strncmp(p, "]]>", 3) == 0) {
            // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section ends after "]]" and the
            // second starts with ">", so a parser joins them back into the original text.
            out += "]]]]><![CDATA[>";
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = platform::FormatText(format, args);
    va_end(args);
    return text;
}

}  // namespace

SipAgent::SipAgent() = default;

SipAgent::~SipAgent() {
    // Shutdown comes first because it still writes to the log file closed below.
    Shutdown();
    if (m_log) fclose(m_log);
}

std::unique_ptr<SipAgent> SipAgent::Create(int count, const char* const* lines, Handler handler,
                                           const char* logPath, video::PlayerLog* playerLog) {
    std::unique_ptr<SipAgent> agent(new SipAgent());
    // Opened before the settings are read, so that a refusal of the settings can already be
    // logged.
    if (logPath) agent->m_log = fopen(logPath, "w+");
    agent->m_playerLog = playerLog;
    // Every setting is required, and both ports must be positive. Account and domain must also
    // pass IsPeerId, because they become the user parts of the SIP addresses built later.
    if (!FindInt(count, lines, "local-port=", &agent->m_localPort) || agent->m_localPort <= 0 ||
        !FindText(count, lines, "sip-domain=", &agent->m_domain, 32) ||
        !FindText(count, lines, "sip-account=", &agent->m_account, 64) ||
        !FindText(count, lines, "sip-passwd=", &agent->m_password, 64) ||
        !FindText(count, lines, "service-addr=", &agent->m_serviceAddr, 64) ||
        !FindInt(count, lines, "service-port=", &agent->m_servicePort) ||
        agent->m_servicePort <= 0 || !IsPeerId(agent->m_account.c_str()) ||
        !IsPeerId(agent->m_domain.c_str())) {
        agent->Log("voice settings incomplete");
        return nullptr;
    }
    agent->m_serverId = agent->m_domain;
    // Set before Start, because the event thread may deliver a message as soon as it runs.
    agent->m_handler = std::move(handler);
    if (!agent->Start()) return nullptr;
    return agent;
}

bool SipAgent::Start() {
    // Auto-reset and initially unsignalled: one finished wait in Register uses up the signal.
    m_registerEvent = platform::OwnedHandle(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_registerEvent) return false;
    m_stack.reset(new sip::Stack());
    m_stack->SetTransactionTimeoutMs(m_transactionMs);
    m_localAddr = sip::Stack::GuessLocalAddress(m_serviceAddr);
    if (!m_stack->Listen(m_localAddr, m_localPort)) {
        Log("eXosip_listen_addr error");
        return false;
    }
    // The thread starts last, since Run uses m_stack without testing it and needs a stack that is
    // already listening.
    m_thread = platform::StartThread([this] { Run(); });
    return static_cast<bool>(m_thread);
}

int SipAgent::WaitedRegistration() {
    // Taking the lock makes the event thread wait while Register is still storing the id of the
    // request it has just sent.
    platform::CsLock hold(m_lock);
    return m_registrationId;
}

void SipAgent::SetTransactionTimeoutMs(int ms) {
    // Kept as well as applied: Start hands it to a new stack, and Register derives its own waiting
    // time from it.
    m_transactionMs = ms;
    if (m_stack) m_stack->SetTransactionTimeoutMs(ms);
}

// Blocks the caller until the event thread reports the answer. Returns 1 when registered, 0 when
// refused or timed out, and -1 when there is no usable stack or the request could not be sent.
int SipAgent::Register() {
    if (!m_stack || m_shutDown) return -1;
    sip::RegisterParams p;
    p.fromUri = "sip:" + m_account + "@" + m_localAddr;
    p.proxyUri = "sip:" + m_serverId + "@" + m_serviceAddr + ":" + std::to_string(m_servicePort);
    p.account = m_account;
    p.password = m_password;
    p.expires = 30000;
    p.authExpires = 3600;
    // Result and event are cleared before the request goes out; a signal left over from an earlier
    // attempt that timed out would otherwise end this wait at once.
    m_registerResult = 0;
    ::ResetEvent(m_registerEvent.Get());
    int id;
    {
        // Held until the id is known, so its answer cannot be handled before.
        platform::CsLock hold(m_lock);
        id = m_stack->Register(p);
        m_registrationId = id;
    }
    if (id < 0) {
        Log("could not initialize register");
        return -1;
    }
    Log("registeration waiting...");
    if (!platform::PumpUntilSignalled(m_registerEvent.Get(), m_transactionMs + kRegisterMarginMs)) {
        Log("registeration timeOut");
        return 0;
    }
    if (m_registerResult != 1) {
        Log("registeration fail");
        return 0;
    }
    Log("registeration OK");
    return 1;
}

std::string SipAgent::KeepaliveBody(int sn, const char* account) {
    return Format("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<Notify>\r<CmdType>Keepalive</CmdType>"
                  "\r<SN>%d</SN>\r<DeviceID>%s</DeviceID>\r<Status>OK</Status>\r</Notify>\r",
                  sn, account);
}

std::string SipAgent::TalkMessageBody(const char* peerId, const char* text) {
    // The peer id goes in unescaped, which works because SendTalk refuses ids outside IsPeerId's
    // character set. The text may hold any markup, hence the CDATA section.
    return Format("<Notify>\r\n<CmdType>TalkInteraction</CmdType>\r\n<SN>11</SN>\r\n"
                  "<DeviceId>%s</DeviceId>\r\n<Info>\r\n<Message><![CDATA[%s]]></Message>\r\n"
                  "</Info>\r\n</Notify>\r\n",
                  peerId, CdataSafe(text).c_str());
}

bool SipAgent::IsPeerId(const char* id) {
    if (!id || !*id) return false;
    for (const char* p = id; *p; ++p) {
        char c = *p;
        // The permitted characters need no escaping in a SIP user part or in XML text; a blank,
        // "@" or "<" makes the id invalid. The loop ends at the zero byte, which strchr would
        // otherwise count as found.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              strchr("-_.!~*'()", c)))
            return false;
    }
    return true;
}

bool SipAgent::ParseIncoming(const std::string& body, SipIncomingMessage* out) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(body.c_str(), body.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The root must be Notify and have at least one child element; other documents are refused
    // before out is touched.
    if (!root || strcmp(root->Name(), "Notify") != 0 || !root->FirstChildElement()) return false;
    // Cleared first, so a missing DeviceID or Message leaves an empty string rather than old
    // contents.
    out->deviceId[0] = 0;
    out->text[0] = 0;
    if (const tinyxml2::XMLElement* id = root->FirstChildElement("DeviceID"))
        CopyUtf8(out->deviceId, sizeof out->deviceId, id->GetText() ? id->GetText() : "");
    if (const tinyxml2::XMLElement* info = root->FirstChildElement("Info")) {
        // Message counts only as the first element inside Info; with another element ahead of it
        // the text stays empty and the call still returns true.
        const tinyxml2::XMLElement* first = info->FirstChildElement();
        if (first && strcmp(first->Name(), "Message") == 0 && first->GetText())
            CopyUtf8(out->text, sizeof out->text, first->GetText());
    }
    return true;
}

// Posts one talk message and remembers the player waiting for its answer. Returns 0 when posted,
// -1 for a bad id or a failed post, and -2 while another player's message is still unanswered.
int SipAgent::SendTalk(const char* peerId, const std::string& body, int expires, void* player) {
    if (!m_stack || !IsPeerId(peerId)) {
        Log("message error");
        return -1;
    }
    // Held across the post until the id is stored. The answer is matched under the same lock, so
    // even a very quick one finds the right m_pendingId.
    platform::CsLock hold(m_lock);
    if (m_pending) return -2;
    std::string to = "sip:" + std::string(peerId) + "@" + m_serviceAddr + ":" +
                     std::to_string(m_servicePort);
    std::string from = "sip:" + m_account + "@" + m_localAddr;
    int id = m_stack->PostTextMessage(to, from, kContentType, body, expires);
    if (id < 0) {
        Log("message error");
        return -1;
    }
    m_pending = player;
    m_pendingId = id;
    return 0;
}

int SipAgent::SendTalkMessage(const char* peerId, const char* text, int, void* player) {
    Log("%s:%s", peerId ? peerId : "", text ? text : "");
    // A null peer is blanked only for the body; SendTalk gets the original pointer and refuses it.
    return SendTalk(peerId, TalkMessageBody(peerId ? peerId : "", text ? text : ""), 5, player);
}

// The parameters run left, top, peer, right, bottom, while the body wants top, left, bottom,
// right, so the values are reordered below. Coordinates get four decimals: 0.5 is sent as 0.5000.
int SipAgent::SendDrawRectangle(double left, double top, const char* peerId, double right,
                                double bottom, int width, int height, void* player) {
    std::string body = Format(
        "<Notify>\r<CmdType>TalkInteraction</CmdType>\r<SN>11</SN>\r<DeviceId>%s</DeviceId>\r"
        "<Info>\r<ScreenSurfaces>\r<DrawRectangle>\r<id>3</id>\r<top>%.4f</top>\r"
        "<left>%.4f</left>\r<bottom>%.4f</bottom>\r<right>%.4f</right>\r<color>%d/%d/%d</color>\r"
        "<sizeW>%d</sizeW>\r<sizeH>%d</sizeH>\r<thickness>%d</thickness>\r</DrawRectangle>\r"
        "</ScreenSurfaces>\r</Info>\r</Notify>\r",
        peerId ? peerId : "", top, left, bottom, right, 0, 0, 255, width, height, 1);
    return SendTalk(peerId, body, -1, player);
}

int SipAgent::SendTalkEnd(const char* peerId, void* player) {
    std::string body = Format(
        "<Notify>\r<CmdType>TalkInteraction</CmdType>\r<SN>12</SN>\r<DeviceId>%s</DeviceId>\r"
        "<Info>\r</Info>\r</Notify>\r",
        peerId ? peerId : "");
    // This uses the same single slot as the other talk messages, so ending a talk answers -2 while
    // one of them is unanswered.
    return SendTalk(peerId, body, -1, player);
}

void SipAgent::ForgetPlayer(void* player) {
    platform::CsLock hold(m_lock);
    // With the slot emptied, a late answer no longer matches m_pendingId and Handle drops it
    // instead of passing a stale player pointer to the handler.
    if (player && m_pending == player) {
        m_pending = nullptr;
        m_pendingId = 0;
    }
    for (auto it = m_expected.begin(); it != m_expected.end();)
        it = it->player == player ? m_expected.erase(it) : std::next(it);
}

void SipAgent::SetCallHandler(CallHandler handler) {
    platform::CsLock hold(m_lock);
    m_callHandler = std::move(handler);
}

// Must run before the device's INVITE arrives, because OnCallNew refuses calls it finds no entry
// for. The port is the one our answer will name for media.
bool SipAgent::ExpectCall(const char* deviceId, int localMediaPort, void* player) {
    if (!IsPeerId(deviceId) || localMediaPort <= 0 || localMediaPort > 65535) return false;
    platform::CsLock hold(m_lock);
    // One entry per device: a second request replaces the first, so the newest port and player
    // win.
    for (auto it = m_expected.begin(); it != m_expected.end();)
        it = it->deviceId == deviceId ? m_expected.erase(it) : std::next(it);
    m_expected.push_back(ExpectedCall{deviceId, localMediaPort, player});
    return true;
}

std::vector<SipCall> SipAgent::Calls() {
    platform::CsLock hold(m_lock);
    // Returned as a copy, so the caller can walk it while the event thread changes the list.
    return m_calls;
}

int SipAgent::HangUp(const char* deviceId) {
    if (!deviceId) return -1;
    platform::CsLock hold(m_lock);
    // The expectation is withdrawn too, so an INVITE still on its way is refused. If no call was
    // running yet, the result is nevertheless -1.
    for (auto it = m_expected.begin(); it != m_expected.end();)
        it = it->deviceId == deviceId ? m_expected.erase(it) : std::next(it);
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
        if (!it->active || it->deviceId != deviceId) continue;
        Log("Hangup imediately!");
        if (m_stack) m_stack->EndCall(it->callId);
        // The erase invalidates the iterator, so the function returns without going on with the
        // loop. The call handler is not told about a hang-up made from here.
        m_calls.erase(it);
        Log("Initial StopCall!");
        return 0;
    }
    return -1;
}

void SipAgent::EndCalls() {
    platform::CsLock hold(m_lock);
    for (const SipCall& call : m_calls) {
        Log("Hangup imediately!");
        if (m_stack) m_stack->EndCall(call.callId);
    }
    m_calls.clear();
    // Dropping the expectations as well keeps a late INVITE from opening a new call after this.
    m_expected.clear();
}

void SipAgent::OnCallNew(const sip::Event& e) {
    Log("Received a INVITE[%d] msg from %s, UserName is %s", e.id, e.fromHost.c_str(),
        e.fromUser.c_str());
    Log("message body: %s", e.body.c_str());
    // Our microphone goes only to calls the platform places for a phone we asked to talk.
    if (e.fromHost != m_serviceAddr) {
        Log("INVITE from %s refused: not the SIP server", e.fromHost.c_str());
        // SIP status 403 means forbidden; the offer is not parsed at all in this case.
        m_stack->RefuseCall(e.id, 403);
        return;
    }
    if (!e.subject.empty()) Log("header subject %s ", e.subject.c_str());
    if (!e.ssrcHeader.empty()) Log("header ssrc %s ", e.ssrcHeader.c_str());
    sip::CallOffer offer;
    sip::OfferError error = sip::ParseCallOffer(e.body, e.subject, e.ssrcHeader, &offer);
    if (error != sip::OfferError::None) {
        Log(error == sip::OfferError::NoSsrc ? "no Y field,hangup" : "unable to parse sdp,hangup");
        // SIP status 488 means not acceptable here, used when the offer itself cannot be served.
        m_stack->RefuseCall(e.id, 488);
        return;
    }
    // Held from the search to the end, so HangUp or ForgetPlayer cannot remove the entry while its
    // port and player are being copied.
    platform::CsLock hold(m_lock);
    auto expected = m_expected.begin();
    while (expected != m_expected.end() && expected->deviceId != offer.deviceId) ++expected;
    if (expected == m_expected.end()) {
        Log("INVITE for %s refused: no call expected", offer.deviceId.c_str());
        m_stack->RefuseCall(e.id, 403);
        return;
    }
    SipCall call;
    call.callId = e.id;
    call.active = true;
    call.deviceId = offer.deviceId;
    call.mediaAddr = offer.mediaAddr;
    call.mediaPort = offer.mediaPort;
    call.ssrc = offer.ssrc;
    call.stream = offer.stream;
    call.localPort = expected->localPort;
    call.player = expected->player;
    // One expectation admits one call. It is used up even if the answer below fails, so another
    // try needs a new ExpectCall.
    m_expected.erase(expected);
    if (!m_stack->AnswerCall(e.id, sip::BuildCallAnswer(m_account, m_localAddr, call.localPort,
                                                        call.ssrc))) {
        Log("call %d could not be answered", e.id);
        m_stack->EndCall(e.id);
        return;
    }
    // Listed only once answered. The call is not yet up; the ACK sets that and starts the media.
    m_calls.push_back(call);
    Log("NewCall cid=%d,ssrc=%s,port=%d,deviceId=%s", e.id, call.ssrc.c_str(), call.mediaPort,
        call.deviceId.c_str());
}

void SipAgent::OnCallAck(int callId) {
    SipCall call;
    CallHandler handler;
    {
        platform::CsLock hold(m_lock);
        auto it = m_calls.begin();
        while (it != m_calls.end() && it->callId != callId) ++it;
        // HangUp or EndCalls may have removed the call between our answer and its ACK; then no
        // media is started.
        if (it == m_calls.end() || !it->active) {
            Log("PlayCall discard!");
            return;
        }
        it->up = true;
        // Call and handler are copied so that the handler can run without the lock; it may then
        // take its time or call back into the agent without blocking other threads.
        call = *it;
        handler = m_callHandler;
    }
    Log("ACK received! cid=%d", callId);
    // Without a handler the result is -1, which ends the call just like a failed media start.
    int started = handler ? handler(this, kEventNewCall, call) : -1;
    if (started == 0) {
        Log("PlayCall Accept!");
        return;
    }
    // A call without our media would keep the phone waiting on silence: end it.
    Log("media start failed, hangup");
    platform::CsLock hold(m_lock);
    // Looked up again, because the lock was free while the handler ran and the call may have been
    // hung up meanwhile.
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
        if (it->callId != callId) continue;
        m_stack->EndCall(callId);
        m_calls.erase(it);
        break;
    }
}

void SipAgent::OnCallClosed(int callId) {
    Log("CLOSED received! cid=%d", callId);
    SipCall call;
    CallHandler handler;
    {
        platform::CsLock hold(m_lock);
        auto it = m_calls.begin();
        while (it != m_calls.end() && it->callId != callId) ++it;
        // A call that HangUp or EndCalls already removed is not found here, so its closing is not
        // reported.
        if (it == m_calls.end()) return;
        call = *it;
        m_calls.erase(it);
        handler = m_callHandler;
    }
    // A call closed before its ACK was never announced to the handler, so no close is reported for
    // it either.
    if (call.up && handler) handler(this, kEventCloseCall, call);
    Log("Passive StopCall!");
}

void SipAgent::SendKeepalive() {
    int sn = m_sn++;
    std::string to = "sip:" + m_serverId + "@" + m_serviceAddr + ":" + std::to_string(m_servicePort);
    std::string from = "sip:" + m_account + "@" + m_localAddr + ":" + std::to_string(m_localPort);
    // Addressed to the server id, which is how Handle later tells a heartbeat's answer from a talk
    // message's. It does not occupy the pending slot.
    if (m_stack->PostTextMessage(to, from, kContentType, KeepaliveBody(sn, m_account.c_str()), 5) < 0)
        Log("message error");
    else
        Log("heart beat");
}

void SipAgent::Run() {
    while (!m_stop) {
        sip::Event e;
        bool got = m_stack->Poll(100, &e);
        // Tested after every poll, with or without an event, so steady traffic cannot hold
        // heartbeats back.
        if (m_registered && ::GetTickCount64() - m_lastKeepalive >= (ULONGLONG)m_keepaliveMs) {
            m_lastKeepalive = ::GetTickCount64();
            SendKeepalive();
        }
        if (got) Handle(e);
    }
}

void SipAgent::Handle(const sip::Event& e) {
    switch (e.kind) {
    case sip::Event::RegistrationSuccess:
        Log("EXOSIP_REGISTRATION_SUCCESS %d", e.id);
        // The interval counts from the registration, so the first heartbeat follows one full
        // m_keepaliveMs later.
        m_lastKeepalive = ::GetTickCount64();
        m_registered = true;
        // Every Register waits for its own answer, a second one included.
        if (e.id == WaitedRegistration()) {
            // Stored before the event is set, because Register reads it as soon as it wakes.
            m_registerResult = 1;
            ::SetEvent(m_registerEvent.Get());
        }
        break;
    case sip::Event::RegistrationFailure:
        if (e.status)
            Log("EXOSIP_REGISTRATION_FAILURE %d %d", e.id, e.status);
        else
            Log("EXOSIP_REGISTRATION_FAILURE %d no answer", e.id);
        // The result needs no change: Register set it to 0 beforehand and reads anything but 1 as
        // a failure.
        if (e.id == WaitedRegistration()) ::SetEvent(m_registerEvent.Get());
        break;
    case sip::Event::CallNew:
        OnCallNew(e);
        break;
    case sip::Event::CallAck:
        OnCallAck(e.id);
        break;
    case sip::Event::CallClosed:
        OnCallClosed(e.id);
        break;
    case sip::Event::MessageNew: {
        Log("EXOSIP_MESSAGE_NEW!");
        if (e.fromHost != m_serviceAddr) {
            Log("message from %s ignored", e.fromHost.c_str());
            break;
        }
        Log("I get the msg is: %s", e.body.c_str());
        // The message lives on this stack frame, so a handler must copy whatever it wants to keep
        // after returning.
        SipIncomingMessage msg;
        msg.agent = this;
        if (!ParseIncoming(e.body, &msg)) {
            Log("message body not understood");
            break;
        }
        if (m_handler) m_handler(this, kEventNewMessage, 0, nullptr, "new message", &msg);
        break;
    }
    case sip::Event::MessageAnswered:
    case sip::Event::MessageFailure: {
        bool ok = e.kind == sip::Event::MessageAnswered;
        // Heartbeats go to the server id and talk messages to a peer, so the recipient decides
        // which kind of answer this is.
        if (e.toUser == m_serverId) {
            Log(ok ? "heatbeat %s answer" : "heat beat fail", e.toUser.c_str());
            break;
        }
        void* player = nullptr;
        {
            platform::CsLock hold(m_lock);
            if (e.id != m_pendingId) break;   // its player went away meanwhile
            player = m_pending;
            // The slot is freed before the handler runs, so the handler can send the next message
            // straight away without getting -2.
            m_pending = nullptr;
            m_pendingId = 0;
        }
        Log(ok ? "app %s message ok" : "app %s message fail", e.toUser.c_str());
        if (m_handler)
            m_handler(this, kEventMessageAnswer, ok ? 0 : -1, player,
                      ok ? "message ok" : "message failure", nullptr);
        break;
    }
    default:
        Log("other response! %d", static_cast<int>(e.kind));
        break;
    }
}

bool SipAgent::Shutdown() {
    // A repeated call, such as the destructor's after an explicit one, does nothing more and
    // reports whether the thread had ended.
    if (m_shutDown) return m_threadEnded;
    m_shutDown = true;
    // Calls are ended while the stack still exists and its thread still polls, so the hang-ups can
    // go out.
    EndCalls();
    m_stop = true;
    if (m_thread && !platform::JoinThread(m_thread, kStopWaitMs)) {
        Log("event thread did not stop");
        return false;   // the stack stays: the thread may still use it
    }
    m_threadEnded = true;
    m_stack.reset();
    return true;
}

void SipAgent::Log(const char* format, ...) {
    if (!m_log && !m_playerLog) return;
    va_list args;
    va_start(args, format);
    std::string text = platform::FormatText(format, args);
    va_end(args);
    if (m_playerLog) m_playerLog->WriteTagged("SIP", text.c_str());
    if (!m_log) return;
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    // SendTalk and others log while already holding m_lock, so it must be a lock its owning thread
    // can take again. Here it keeps lines from different threads apart.
    platform::CsLock hold(m_lock);
    fprintf(m_log, "[%d-%d-%d %d:%d:%d.%03d]%s\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
            t.wSecond, t.wMilliseconds, text.c_str());
    // Flushed after each line, so the last entries are in the file even if the process ends
    // abruptly.
    fflush(m_log);
}
