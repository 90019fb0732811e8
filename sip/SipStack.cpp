/*
 * Runs a SIP endpoint over one UDP socket, turning network traffic and elapsed time into a queue
 * of events. Poll drives it: each pass runs the timers, hands out one queued event if there is
 * one, then reads at most one datagram, which is matched to a pending request by Via branch or
 * handled as a new request. The other public calls build a message, send it at once and leave
 * repeats and time-outs to later Poll passes. Shared state lives in Impl under one mutex, which
 * Poll releases while it waits. Listen has to succeed before requests can be sent.
 */
#include "sip/SipStack.h"

#include "platform/MonotonicClock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "sip/Osip.h"

namespace sip {

namespace {

// Retransmission interval of a new request; it doubles after each repeat up to kT2Ms. A request
// started at 0 ms is sent again at 500, 1500, 3500 and 7500 ms, then every 4000 ms.
constexpr int kT1Ms = 500;
constexpr int kT2Ms = 4000;
// How long a sent answer stays in the answers map. One sent at 10000 ms can be replayed until
// 42000 ms; after that the same request is handled as a new one.
constexpr int kAnswerKeepMs = 32000;

long long NowMs() {
    return platform::MonotonicMs();
}

// oSIP's parser tables are global to the process, so they are set up once however many Stack
// objects exist. This has to happen before the first parse.
void ParserInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { parser_init(); });
}

// Strips one pair of surrounding quotes, which oSIP leaves on digest parameters. A null pointer
// gives an empty string, so a missing parameter and an empty one look the same to the caller. A
// lone quote has size 1 and is left as it is.
std::string Unquote(const char* s) {
    if (!s) return "";
    std::string v = s;
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

// One parsed message, freed with the holder.
struct Parsed {
    osip_message_t* msg = nullptr;
    Parsed() = default;
    // Copying is disabled because two holders of the same pointer would free the message twice.
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    ~Parsed() { if (msg) osip_message_free(msg); }
};

// Also accepts a To header, since oSIP defines osip_to_t as the same type as osip_from_t. Gives an
// empty string when the header, its URI or the user part is absent.
std::string UserOf(osip_from_t* party) {
    osip_uri_t* uri = party ? osip_from_get_url(party) : nullptr;
    return uri && uri->username ? uri->username : "";
}

// Request-URI without the "sip:" scheme and parameters is not needed: the URI text is used as is.
struct HostPort {
    std::string host;
    int port = 5060;
};

// Fills out only on success, so after a failure the caller still has its old values. A URI without
// a port gets 5060.
bool ParseUriHost(const std::string& uriText, HostPort* out) {
    osip_uri_t* uri = nullptr;
    if (osip_uri_init(&uri) != 0) return false;
    // Some schemes, such as tel:, parse without a host, so the host is checked as well as the
    // parse result.
    bool ok = osip_uri_parse(uri, uriText.c_str()) == 0 && uri->host;
    if (ok) {
        out->host = uri->host;
        out->port = uri->port ? atoi(uri->port) : 5060;
    }
    osip_uri_free(uri);
    return ok;
}

}  // namespace

// The methods in here take no lock themselves and expect the caller to hold it. The mutex is not
// recursive, so locking it again from inside one of them would deadlock.
struct Stack::Impl {
    std::mutex lock;
    int sock = -1;
    std::string localAddr;
    int localPort = 0;
    // One limit for three waits: a request without a final answer, an incoming call the
    // application has not answered, and a 200 without its ACK. It is compared on every timer pass,
    // so a change also affects waits already running.
    int timeoutMs = 32000;
    std::mt19937 random{std::random_device{}()};
    // Shared by registrations, messages, calls and our own BYEs, so an id is not reused between
    // these kinds.
    int nextId = 1;

    // A client non-INVITE transaction.
    struct Client {
        int id = 0;
        bool isRegister = false;
        std::string branch;
        // The complete request as sent. Repeats send these same bytes, so branch and CSeq stay
        // equal and the peer can recognise a retransmission.
        std::string text;
        sockaddr_in to{};
        long long started = 0;
        long long nextSend = 0;
        int interval = kT1Ms;
        // Set by a 1xx answer. It stops the repeats but not the time-out, which still counts from
        // started.
        bool provisional = false;
        bool silent = false;   // our BYE: neither its answer nor its time-out is an event
        std::string toUser;
    };
    std::map<std::string, Client> clients;   // by branch

    struct Registration {
        int id = 0;
        RegisterParams params;
        // Call-ID and From tag stay the same for every REGISTER of this registration while cseq
        // grows, which lets the server put them in order.
        std::string callId;
        std::string fromTag;
        int cseq = 0;
        bool challengeAnswered = false;   // one authenticated retry per challenge
        // Holds a full header line including its line end, or nothing before the first challenge,
        // so SendRegister can insert it without a test.
        std::string authorization;        // last Authorization header line, for refreshes
        long long refreshAt = 0;          // 0: no refresh due
    };
    std::map<int, Registration> registrations;

    // MESSAGEs to one destination share a Call-ID, From tag and CSeq sequence, so the peer
    // sees them as one conversation.
    struct Conversation {
        std::string callId;
        std::string fromTag;
        int cseq = 0;
    };
    std::map<std::string, Conversation> conversations;   // by To URI

    struct Answer {
        std::string text;
        sockaddr_in to{};
        long long until = 0;
    };
    // Also keeps a repeated request from being processed twice: OnRequest looks here before
    // anything else.
    std::map<std::string, Answer> answers;   // by branch and method, for retransmissions

    // An incoming call (server side of an INVITE and its dialog).
    struct Call {
        int id = 0;
        std::shared_ptr<osip_message_t> invite;   // a copy, to build later answers from
        std::string callId;
        std::string answerKey;     // the INVITE's key in answers
        // Used in each answer to the INVITE and again as the From tag of our BYE. The peer
        // identifies the dialog by it, so it must not change during the call.
        std::string localTag;
        sockaddr_in peer{};
        bool answered = false;     // 200 sent
        long long started = 0;
        // Nonzero only while the 200 waits for its ACK. With answered set, zero means the call is
        // confirmed.
        long long answeredAt = 0;
        long long nextSend = 0;
        int interval = kT1Ms;
        std::string ok;            // the 200, repeated until the ACK
        int byeCseq = 1;
    };
    std::map<int, Call> calls;
    std::deque<Event> events;

    // Random text for branches, tags, Call-IDs and cnonces. The 36 is the number of characters in
    // the table without its ending null. Each call advances the shared generator, which is one
    // reason the lock must be held.
    std::string Token(int len) {
        static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string s;
        for (int i = 0; i < len; ++i) s += chars[random() % 36];
        return s;
    }

    // The result of sendto is not checked. For pending client requests and unacknowledged 200s, a
    // datagram that did not go out is covered by the next timed repeat.
    void SendRaw(const std::string& text, const sockaddr_in& to) {
        sendto(sock, text.data(), text.size(), 0, (const sockaddr*)&to, sizeof to);
    }

    bool Resolve(const std::string& uriText, sockaddr_in* to) {
        HostPort hp;
        if (!ParseUriHost(uriText, &hp)) return false;
        memset(to, 0, sizeof *to);
        to->sin_family = AF_INET;
        to->sin_port = htons((uint16_t)hp.port);
        return inet_pton(AF_INET, hp.host.c_str(), &to->sin_addr) == 1;
    }

    // The rport parameter asks the peer to answer to the port the request came from, which matters
    // behind NAT. The branch comes back in the answer, where OnResponse uses it to find the
    // transaction.
    std::string Via(const std::string& branch) {
        return "Via: SIP/2.0/UDP " + localAddr + ":" + std::to_string(localPort) +
               ";rport;branch=" + branch + "\r\n";
    }

    void Start(Client c, const sockaddr_in& to) {
        c.to = to;
        c.started = NowMs();
        c.interval = kT1Ms;
        c.nextSend = c.started + c.interval;
        SendRaw(c.text, to);
        // The key is copied into the map before the move assignment empties c, so using c.branch
        // on the same line is fine.
        clients[c.branch] = std::move(c);
    }

    // Builds a fresh REGISTER as a new transaction with its own branch and the next CSeq. Used for
    // the first attempt, the retry after a challenge and the refreshes; only expires and
    // r.authorization differ in substance. False means the proxy URI could not be resolved and
    // nothing was sent.
    bool SendRegister(Registration& r, int expires) {
        sockaddr_in to;
        if (!Resolve(r.params.proxyUri, &to)) return false;
        HostPort server;
        ParseUriHost(r.params.proxyUri, &server);
        std::string requestUri = "sip:" + server.host + ":" + std::to_string(server.port);
        Client c;
        c.id = r.id;
        c.isRegister = true;
        c.branch = "z9hG4bK" + Token(16);
        char cseq[32];
        snprintf(cseq, sizeof cseq, "%d", ++r.cseq);
        c.text = "REGISTER " + requestUri + " SIP/2.0\r\n" + Via(c.branch) +
                 "Max-Forwards: 70\r\n"
                 "From: <" + r.params.fromUri + ">;tag=" + r.fromTag + "\r\n"
                 "To: <" + r.params.fromUri + ">\r\n"
                 "Call-ID: " + r.callId + "\r\n"
                 "CSeq: " + cseq + " REGISTER\r\n"
                 "Contact: <sip:" + r.params.account + "@" + localAddr + ":" +
                 std::to_string(localPort) + ">\r\n" +
                 r.authorization +
                 "Expires: " + std::to_string(expires) + "\r\n"
                 "Content-Length: 0\r\n\r\n";
        Start(std::move(c), to);
        return true;
    }

    // Builds the Authorization line for the challenge in a 401/407. False without one.
    bool Answer401(Registration& r, osip_message_t* resp) {
        osip_www_authenticate_t* wa = nullptr;
        bool proxy = false;
        osip_message_get_www_authenticate(resp, 0, &wa);
        if (!wa) {
            // A 407 carries its challenge in Proxy-Authenticate, and the reply must then go in
            // Proxy-Authorization. The header that is present decides this, not the status code.
            osip_message_get_proxy_authenticate(resp, 0, &wa);
            proxy = wa != nullptr;
        }
        if (!wa) return false;
        std::string realm = Unquote(osip_www_authenticate_get_realm(wa));
        std::string nonce = Unquote(osip_www_authenticate_get_nonce(wa));
        std::string opaque = Unquote(osip_www_authenticate_get_opaque(wa));
        std::string qops = Unquote(osip_www_authenticate_get_qop_options(wa));
        // Without a nonce there is nothing to compute a digest from, so this counts as no
        // challenge and the registration fails.
        if (nonce.empty()) return false;
        HostPort server;
        ParseUriHost(r.params.proxyUri, &server);
        std::string uri = "sip:" + server.host + ":" + std::to_string(server.port);
        std::string qop = qops.find("auth") != std::string::npos ? "auth" : "";
        // The cnonce belongs to the qop form of the digest. Without qop it stays empty, and the
        // header line below leaves out qop, nc and cnonce together.
        std::string cnonce = qop.empty() ? "" : Token(12);
        std::string nc = "00000001";
        std::string response = DigestResponse(r.params.account, realm, r.params.password,
                                               "REGISTER", uri, nonce, nc, cnonce, qop);
        std::string line = proxy ? "Proxy-Authorization: " : "Authorization: ";
        line += "Digest username=\"" + r.params.account + "\", realm=\"" + realm +
                "\", nonce=\"" + nonce + "\", uri=\"" + uri + "\", response=\"" + response +
                "\", algorithm=MD5";
        // The server expects its opaque value back unchanged, so it is sent only when one was
        // given.
        if (!opaque.empty()) line += ", opaque=\"" + opaque + "\"";
        if (!qop.empty()) line += ", qop=" + qop + ", nc=" + nc + ", cnonce=\"" + cnonce + "\"";
        r.authorization = line + "\r\n";
        return true;
    }

    // Finds the lifetime in seconds. An expires parameter on the first Contact wins over the
    // Expires header because it is read last: a header of 3600 with a Contact value of 600 gives
    // 600. A missing, zero or unreadable value falls back to asked.
    int GrantedExpires(osip_message_t* resp, int asked) {
        osip_header_t* h = nullptr;
        osip_message_get_expires(resp, 0, &h);
        int granted = h && h->hvalue ? atoi(h->hvalue) : 0;
        osip_contact_t* contact = nullptr;
        osip_message_get_contact(resp, 0, &contact);
        osip_generic_param_t* p = nullptr;
        if (contact && osip_contact_param_get_byname(contact, (char*)"expires", &p) == 0 && p &&
            p->gvalue)
            granted = atoi(p->gvalue);
        return granted > 0 ? granted : asked;
    }

    void OnRegisterAnswer(const Client& c, osip_message_t* resp, int status) {
        auto it = registrations.find(c.id);
        // Register may have replaced this registration while the request was in flight; its late
        // answer is then dropped without an event.
        if (it == registrations.end()) return;
        Registration& r = it->second;
        Event e;
        e.id = r.id;
        e.status = status;
        if (status >= 200 && status < 300) {
            r.challengeAnswered = false;
            int granted = GrantedExpires(resp, r.params.authExpires);
            // Refresh half way, so one lost refresh still leaves time for another.
            r.refreshAt = NowMs() + granted * 500LL;
            e.kind = Event::RegistrationSuccess;
            events.push_back(e);
            return;
        }
        // A first 401 or 407 is answered quietly with a new REGISTER and the application sees no
        // event. A second one in the same round means the credentials were not accepted, so it
        // falls through to the failure event.
        if ((status == 401 || status == 407) && !r.challengeAnswered && Answer401(r, resp)) {
            r.challengeAnswered = true;
            if (SendRegister(r, r.params.authExpires)) return;
        }
        r.refreshAt = 0;
        e.kind = Event::RegistrationFailure;
        events.push_back(e);
    }

    void OnResponse(osip_message_t* resp) {
        osip_via_t* via = nullptr;
        osip_message_get_via(resp, 0, &via);
        osip_generic_param_t* branch = nullptr;
        if (!via || osip_via_param_get_byname(via, (char*)"branch", &branch) != 0 || !branch ||
            !branch->gvalue)
            return;
        auto it = clients.find(branch->gvalue);
        if (it == clients.end()) return;   // a late retransmission of an answer
        int status = osip_message_get_status_code(resp);
        if (status < 200) {
            it->second.provisional = true;
            return;
        }
        // The transaction is moved out and erased before it is handled, because OnRegisterAnswer
        // may add a new client to the same map. A repeated final answer then finds no entry and
        // causes no second event.
        Client c = std::move(it->second);
        clients.erase(it);
        if (c.silent) return;
        if (c.isRegister) {
            OnRegisterAnswer(c, resp, status);
            return;
        }
        Event e;
        // Only a final answer gets this far, so 2xx is success, and a 3xx redirect counts as a
        // failure because it is not followed.
        e.kind = status < 300 ? Event::MessageAnswered : Event::MessageFailure;
        e.id = c.id;
        e.status = status;
        e.toUser = c.toUser;
        events.push_back(e);
    }

    // Builds an answer by copying the headers SIP requires to match the request: every Via, From,
    // To, Call-ID and CSeq. A nonempty sdp also adds Contact and the body. Returns an empty string
    // on failure, which Reply ignores.
    std::string BuildAnswer(osip_message_t* req, int status, const char* reason,
                            const std::string& tag = "", const std::string& sdp = "") {
        osip_message_t* resp = nullptr;
        if (osip_message_init(&resp) != 0) return "";
        // oSIP takes ownership of the version, reason and tag strings and frees them with the
        // message, so each must be a heap copy and not a literal.
        osip_message_set_version(resp, osip_strdup("SIP/2.0"));
        osip_message_set_status_code(resp, status);
        osip_message_set_reason_phrase(resp, osip_strdup(reason));
        osip_list_clone(&req->vias, &resp->vias, (int (*)(void*, void**))osip_via_clone);
        osip_from_clone(req->from, &resp->from);
        osip_to_clone(req->to, &resp->to);
        osip_generic_param_t* toTag = nullptr;
        // A To that already has a tag belongs to an existing dialog and keeps it. Otherwise the
        // caller's tag is used, or a random one when the answer starts no dialog.
        if (resp->to && osip_to_get_tag(resp->to, &toTag) != 0)
            osip_to_set_tag(resp->to, osip_strdup((tag.empty() ? Token(10) : tag).c_str()));
        osip_call_id_clone(req->call_id, &resp->call_id);
        osip_cseq_clone(req->cseq, &resp->cseq);
        if (sdp.empty()) {
            osip_message_set_content_length(resp, "0");
        } else {
            // The peer sends its ACK and BYE to this Contact, so it has to name the address and
            // port this socket is bound to.
            std::string contact = "<sip:" + UserOf(req->to) + "@" + localAddr + ":" +
                                  std::to_string(localPort) + ">";
            osip_message_set_contact(resp, contact.c_str());
            osip_message_set_content_type(resp, "application/sdp");
            osip_message_set_body(resp, sdp.data(), sdp.size());
        }
        char* text = nullptr;
        size_t len = 0;
        std::string out;
        if (osip_message_to_str(resp, &text, &len) == 0 && text) {
            out.assign(text, len);
            osip_free(text);
        }
        osip_message_free(resp);
        return out;
    }

    // Sends an answer and keeps it for retransmissions of the request (key from AnswerKey).
    void Reply(const std::string& key, const std::string& answer, const sockaddr_in& to) {
        if (answer.empty()) return;
        SendRaw(answer, to);
        // A later answer to the same request replaces the earlier one. For an INVITE, the 100
        // gives way to the 200 or the refusal, so a repeated INVITE gets the newest state.
        if (!key.empty()) answers[key] = Answer{answer, to, NowMs() + kAnswerKeepMs};
    }

    // A request's retransmissions share its branch and method (a CANCEL shares the INVITE's
    // branch and needs its own answer).
    static std::string AnswerKey(osip_message_t* req) {
        osip_via_t* via = nullptr;
        osip_message_get_via(req, 0, &via);
        osip_generic_param_t* branch = nullptr;
        if (!via || osip_via_param_get_byname(via, (char*)"branch", &branch) != 0 || !branch ||
            !branch->gvalue || !req->sip_method)
            return "";
        return std::string(branch->gvalue) + " " + req->sip_method;
    }

    static std::string CallIdOf(osip_message_t* req) {
        char* text = nullptr;
        if (!req->call_id || osip_call_id_to_str(req->call_id, &text) != 0 || !text) return "";
        std::string out = text;
        osip_free(text);
        return out;
    }

    // Matches on the Call-ID alone; tags are not compared. The pointer is valid only until that
    // call is erased.
    Call* FindCall(const std::string& callId) {
        for (auto& [id, call] : calls)
            if (call.callId == callId) return &call;
        return nullptr;
    }

    static std::string HeaderOf(osip_message_t* req, const char* name) {
        osip_header_t* h = nullptr;
        if (osip_message_header_get_byname(req, name, 0, &h) < 0 || !h || !h->hvalue) return "";
        return h->hvalue;
    }

    void OnInvite(osip_message_t* req, const std::string& key, const sockaddr_in& from) {
        std::string callId = CallIdOf(req);
        osip_generic_param_t* tag = nullptr;
        // A To tag means the INVITE refers to a dialog that already exists, so it is a re-INVITE
        // and not a new call.
        bool inDialog = req->to && osip_to_get_tag(req->to, &tag) == 0;
        if (callId.empty() || inDialog || FindCall(callId)) {
            // A second offer inside a call is not supported: the call keeps its media.
            Reply(key, BuildAnswer(req, 488, "Not Acceptable Here"), from);
            return;
        }
        Call call;
        call.id = nextId++;
        osip_message_t* copy = nullptr;
        if (osip_message_clone(req, &copy) != 0 || !copy) return;
        // The request itself is freed when OnDatagram returns, but the 200, 480, 487 or BYE may be
        // built much later, so the call owns a clone.
        call.invite.reset(copy, osip_message_free);
        call.callId = callId;
        call.answerKey = key;
        call.localTag = Token(10);
        call.peer = from;
        call.started = NowMs();
        // The immediate 100 stops the caller from repeating the INVITE while the application
        // decides. It also enters the answers map, so a repeat that is already on its way does not
        // open a second call.
        Reply(key, BuildAnswer(req, 100, "Trying", call.localTag), from);
        Event e;
        e.kind = Event::CallNew;
        e.id = call.id;
        e.fromUser = UserOf(req->from);
        char host[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
        e.fromHost = host;
        e.subject = HeaderOf(req, "subject");
        e.ssrcHeader = HeaderOf(req, "ssrc");
        osip_body_t* body = nullptr;
        if (osip_message_get_body(req, 0, &body) == 0 && body && body->body)
            e.body.assign(body->body, body->length);
        calls[call.id] = std::move(call);
        events.push_back(e);
    }

    // Ends a call from the network or timer side and reports it. RefuseCall and EndCall erase the
    // call directly, so the application gets no CallClosed for an ending it asked for.
    void CloseCall(int id, int status) {
        Event e;
        e.kind = Event::CallClosed;
        e.id = id;
        e.status = status;
        calls.erase(id);
        events.push_back(e);
    }

    // ACK, BYE and CANCEL of a call; false when req is none of them.
    bool OnCallRequest(osip_message_t* req, const std::string& key, const sockaddr_in& from) {
        bool ack = MSG_IS_ACK(req), bye = MSG_IS_BYE(req), cancel = MSG_IS_CANCEL(req);
        if (!ack && !bye && !cancel) return false;
        Call* call = FindCall(CallIdOf(req));
        if (ack) {   // never answered; an ACK of a refusal finds no call
            // Only the first ACK gives an event: it clears answeredAt, so a repeated ACK fails
            // this test.
            if (call && call->answered && call->answeredAt) {
                call->answeredAt = 0;   // confirmed: no more repeats of the 200
                Event e;
                e.kind = Event::CallAck;
                e.id = call->id;
                events.push_back(e);
            }
            return true;
        }
        // A CANCEL that arrives after our 200 came too late: it gets its own 200 and the call goes
        // on. A BYE or CANCEL for an unknown Call-ID gets 481.
        if (!call || (cancel && call->answered)) {
            Reply(key, BuildAnswer(req, call ? 200 : 481, call ? "OK" : "Call Does Not Exist"),
                  from);
            return true;
        }
        Reply(key, BuildAnswer(req, 200, "OK"), from);
        if (cancel)
            Reply(call->answerKey,
                  BuildAnswer(call->invite.get(), 487, "Request Terminated", call->localTag),
                  call->peer);
        // The id is passed by value, since CloseCall erases the object that call points to.
        CloseCall(call->id, 0);
        return true;
    }

    // Our BYE inside the call's dialog, as a client transaction whose answer is not an event.
    void SendBye(Call& call) {
        osip_message_t* inv = call.invite.get();
        auto uriText = [](osip_uri_t* uri) {
            char* text = nullptr;
            std::string out;
            if (uri && osip_uri_to_str(uri, &text) == 0 && text) {
                out = text;
                osip_free(text);
            }
            return out;
        };
        osip_contact_t* contact = nullptr;
        osip_message_get_contact(inv, 0, &contact);
        std::string remoteUri = uriText(inv->from ? osip_from_get_url(inv->from) : nullptr);
        std::string target = contact ? uriText(osip_contact_get_url(contact)) : "";
        // The request goes to the caller's Contact if it gave one, otherwise to its From URI. The
        // datagram itself is sent to the address the INVITE came from.
        if (target.empty()) target = remoteUri;
        osip_generic_param_t* remoteTag = nullptr;
        osip_from_get_tag(inv->from, &remoteTag);
        Client c;
        c.id = nextId++;
        c.silent = true;
        c.branch = "z9hG4bK" + Token(16);
        c.text = "BYE " + target + " SIP/2.0\r\n" + Via(c.branch) +
                 "Max-Forwards: 70\r\n"
                 "From: <" + uriText(inv->to ? osip_to_get_url(inv->to) : nullptr) + ">;tag=" +
                 call.localTag + "\r\n"
                 "To: <" + remoteUri + ">" +
                 (remoteTag && remoteTag->gvalue ? ";tag=" + std::string(remoteTag->gvalue) : "") +
                 "\r\n"
                 "Call-ID: " + call.callId + "\r\n"
                 "CSeq: " + std::to_string(call.byeCseq++) + " BYE\r\n"
                 "Content-Length: 0\r\n\r\n";
        Start(std::move(c), call.peer);
    }

    void OnRequest(osip_message_t* req, const sockaddr_in& from) {
        std::string key = AnswerKey(req);
        auto seen = answers.find(key);
        // Comes first so that a repeated MESSAGE gets the stored answer and not a second
        // MessageNew event. An empty key means the request had no usable branch, and such requests
        // are not remembered.
        if (!key.empty() && seen != answers.end()) {
            SendRaw(seen->second.text, seen->second.to);   // the peer lost our answer
            return;
        }
        if (OnCallRequest(req, key, from)) return;
        if (MSG_IS_INVITE(req)) {
            OnInvite(req, key, from);
            return;
        }
        bool message = MSG_IS_MESSAGE(req);
        std::string answer = message ? BuildAnswer(req, 200, "OK")
                                     : BuildAnswer(req, 501, "Not Implemented");
        // Without an answer no event is raised either. The peer gets no reply and will send again,
        // which gives the message another chance.
        if (answer.empty()) return;
        SendRaw(answer, from);
        if (!key.empty()) answers[key] = Answer{answer, from, NowMs() + kAnswerKeepMs};
        if (!message) return;
        Event e;
        e.kind = Event::MessageNew;
        e.fromUser = UserOf(req->from);
        char host[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
        e.fromHost = host;
        osip_body_t* body = nullptr;
        if (osip_message_get_body(req, 0, &body) == 0 && body && body->body)
            e.body.assign(body->body, body->length);
        events.push_back(e);
    }

    void OnDatagram(const char* data, size_t len, const sockaddr_in& from) {
        Parsed p;
        if (osip_message_init(&p.msg) != 0) return;
        if (osip_message_parse(p.msg, data, len) != 0) return;   // not SIP: dropped
        if (MSG_IS_RESPONSE(p.msg))
            OnResponse(p.msg);
        else
            OnRequest(p.msg, from);
    }

    // Repeats unacknowledged 200s; a call never acknowledged, or never answered, is ended.
    long long RunCallTimers(long long now) {
        // At most 500 ms ahead, even when nothing is pending.
        long long next = now + 500;
        // Ids are collected and closed after the loop, because erasing from calls inside the
        // range-for would invalidate its iterator.
        std::vector<int> lost;
        for (auto& [id, call] : calls) {
            if (!call.answered && now - call.started >= timeoutMs) {
                Reply(call.answerKey,
                      BuildAnswer(call.invite.get(), 480, "Temporarily Unavailable", call.localTag),
                      call.peer);
                lost.push_back(id);
            } else if (call.answered && call.answeredAt) {
                if (now - call.answeredAt >= timeoutMs) {
                    // The peer may have received the 200 even though its ACK did not arrive, so
                    // the call is ended with a BYE; a final answer was already given.
                    SendBye(call);
                    lost.push_back(id);
                    continue;
                }
                if (now >= call.nextSend) {
                    SendRaw(call.ok, call.peer);
                    call.interval = std::min(call.interval * 2, kT2Ms);
                    call.nextSend = now + call.interval;
                }
                next = std::min(next, call.nextSend);
            }
        }
        // Both cases report 408 to the application, although the caller of an unanswered call was
        // sent 480.
        for (int id : lost) CloseCall(id, 408);
        return next;
    }

    // Retransmits, times out and refreshes; returns the next time anything is due.
    long long RunTimers() {
        long long now = NowMs();
        long long next = now + 500;
        for (auto it = clients.begin(); it != clients.end();) {
            Client& c = it->second;
            if (now - c.started >= timeoutMs) {
                // An unanswered BYE is dropped quietly, as its call was forgotten when the BYE was
                // sent.
                if (c.silent) {
                    it = clients.erase(it);
                    continue;
                }
                Event e;
                e.kind = c.isRegister ? Event::RegistrationFailure : Event::MessageFailure;
                e.id = c.id;
                e.toUser = c.toUser;
                if (c.isRegister) {
                    auto r = registrations.find(c.id);
                    // With refreshAt at 0 no further REGISTER goes out for this id until the
                    // application registers again.
                    if (r != registrations.end()) r->second.refreshAt = 0;
                }
                events.push_back(e);
                it = clients.erase(it);
                continue;
            }
            if (!c.provisional && now >= c.nextSend) {
                SendRaw(c.text, c.to);
                c.interval = std::min(c.interval * 2, kT2Ms);
                c.nextSend = now + c.interval;
            }
            next = std::min(next, std::min(c.nextSend, c.started + timeoutMs));
            ++it;
        }
        for (auto& [id, r] : registrations) {
            if (r.refreshAt && now >= r.refreshAt) {
                // Cleared before sending, so a refresh goes out once and not on every pass; a
                // successful answer sets the next time. Resetting challengeAnswered allows the
                // server one new challenge, for example when the old nonce has expired.
                r.refreshAt = 0;
                r.challengeAnswered = false;
                if (!SendRegister(r, r.params.authExpires)) {
                    Event e;
                    e.kind = Event::RegistrationFailure;
                    e.id = id;
                    events.push_back(e);
                }
            } else if (r.refreshAt) {
                next = std::min(next, r.refreshAt);
            }
        }
        next = std::min(next, RunCallTimers(now));
        // Runs after the call timers, which may have just stored new answers; those have a later
        // end time and stay.
        for (auto it = answers.begin(); it != answers.end();)
            it = now >= it->second.until ? answers.erase(it) : std::next(it);
        return next;
    }
};

Stack::Stack() : m(new Impl) { ParserInitOnce(); }

// Closes the socket without sending a BYE or ending registrations. No thread may still be inside
// Poll at this point.
Stack::~Stack() {
    if (m->sock >= 0) close(m->sock);
}

bool Stack::Listen(const std::string& addr, int port) {
    std::lock_guard<std::mutex> hold(m->lock);
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons((uint16_t)port);
    if (inet_pton(AF_INET, addr.c_str(), &sa.sin_addr) != 1 ||
        bind(s, (sockaddr*)&sa, sizeof sa) != 0) {
        close(s);
        return false;
    }
    // With port 0 the system picks a free port. Reading it back gives the real number, which Via
    // and Contact must carry.
    socklen_t len = sizeof sa;
    getsockname(s, (sockaddr*)&sa, &len);
    m->sock = s;
    // The text goes unchanged into Via, Contact and Call-ID, so it should be an address the peer
    // can reach and not a wildcard.
    m->localAddr = addr;
    m->localPort = ntohs(sa.sin_port);
    return true;
}

int Stack::LocalPort() const { return m->localPort; }

std::string Stack::GuessLocalAddress(const std::string& host) {
    std::string out = "127.0.0.1";
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return out;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(5060);
    // connect on UDP sends nothing: it only picks the route and so the source address.
    if (inet_pton(AF_INET, host.c_str(), &sa.sin_addr) == 1 &&
        connect(s, (sockaddr*)&sa, sizeof sa) == 0) {
        socklen_t len = sizeof sa;
        char text[INET_ADDRSTRLEN];
        if (getsockname(s, (sockaddr*)&sa, &len) == 0 &&
            inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text))
            out = text;
    }
    close(s);
    return out;
}

void Stack::SetTransactionTimeoutMs(int ms) {
    std::lock_guard<std::mutex> hold(m->lock);
    m->timeoutMs = ms;
}

int Stack::Register(const RegisterParams& params) {
    std::lock_guard<std::mutex> hold(m->lock);
    if (m->sock < 0) return -1;
    Impl::Registration r;
    r.id = m->nextId++;
    r.params = params;
    r.callId = m->Token(20) + "@" + m->localAddr;
    r.fromTag = m->Token(10);
    // Sent before r is in the map. That is fine because the lock is held, so the answer cannot be
    // processed until the registration is stored.
    if (!m->SendRegister(r, params.expires)) return -1;
    // A new registration of the same address replaces the old one: it is no longer refreshed.
    for (auto it = m->registrations.begin(); it != m->registrations.end();)
        it = it->second.params.fromUri == params.fromUri ? m->registrations.erase(it) : std::next(it);
    int id = r.id;
    m->registrations[id] = std::move(r);
    return id;
}

int Stack::PostTextMessage(const std::string& toUri, const std::string& fromUri,
                       const std::string& contentType, const std::string& body, int expires) {
    std::lock_guard<std::mutex> hold(m->lock);
    sockaddr_in to;
    if (m->sock < 0 || !m->Resolve(toUri, &to)) return -1;
    Impl::Client c;
    c.id = m->nextId++;
    c.branch = "z9hG4bK" + m->Token(16);
    // The user part is kept only so that events can name the recipient. If it cannot be read,
    // toUser stays empty and the message is still sent.
    osip_uri_t* uri = nullptr;
    if (osip_uri_init(&uri) == 0) {
        if (osip_uri_parse(uri, toUri.c_str()) == 0 && uri->username) c.toUser = uri->username;
        osip_uri_free(uri);
    }
    Impl::Conversation& talk = m->conversations[toUri];
    // An empty Call-ID shows that operator[] has just created the entry, so this is the first
    // message to that URI. Later ones reuse the ids and count CSeq up: 20, 21, 22.
    if (talk.callId.empty()) {
        talk.callId = m->Token(20) + "@" + m->localAddr;
        talk.fromTag = m->Token(10);
        talk.cseq = 20;
    }
    c.text = "MESSAGE " + toUri + " SIP/2.0\r\n" + m->Via(c.branch) +
             "Max-Forwards: 70\r\n"
             "From: <" + fromUri + ">;tag=" + talk.fromTag + "\r\n"
             "To: <" + toUri + ">\r\n"
             "Call-ID: " + talk.callId + "\r\n"
             "CSeq: " + std::to_string(talk.cseq++) + " MESSAGE\r\n"
             "Content-Type: " + contentType + "\r\n" +
             (expires >= 0 ? "Expires: " + std::to_string(expires) + "\r\n" : "") +
             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    int id = c.id;
    m->Start(std::move(c), to);
    return id;
}

bool Stack::AnswerCall(int callId, const std::string& sdp) {
    std::lock_guard<std::mutex> hold(m->lock);
    auto it = m->calls.find(callId);
    if (it == m->calls.end() || it->second.answered) return false;
    Impl::Call& call = it->second;
    call.ok = m->BuildAnswer(call.invite.get(), 200, "OK", call.localTag, sdp);
    // Checked before any state changes, so after a failed build the call is still unanswered and
    // can be answered again or refused.
    if (call.ok.empty()) return false;
    call.answered = true;
    call.answeredAt = NowMs();
    call.interval = kT1Ms;
    call.nextSend = call.answeredAt + call.interval;
    // Reply sends the 200 and puts it in place of the stored 100, while RunCallTimers repeats
    // call.ok until the ACK. A repeated INVITE therefore also gets the 200.
    m->Reply(call.answerKey, call.ok, call.peer);
    return true;
}

bool Stack::RefuseCall(int callId, int status) {
    std::lock_guard<std::mutex> hold(m->lock);
    auto it = m->calls.find(callId);
    if (it == m->calls.end() || it->second.answered || status < 400 || status > 699) return false;
    Impl::Call& call = it->second;
    // Only the reason text is chosen here; any other status from 400 to 699 goes out with its own
    // number and the text Decline.
    const char* reason = status == 403 ? "Forbidden" : status == 486 ? "Busy Here"
                       : status == 488 ? "Not Acceptable Here" : "Decline";
    m->Reply(call.answerKey, m->BuildAnswer(call.invite.get(), status, reason, call.localTag),
             call.peer);
    m->calls.erase(it);
    return true;
}

bool Stack::EndCall(int callId) {
    std::lock_guard<std::mutex> hold(m->lock);
    auto it = m->calls.find(callId);
    if (it == m->calls.end()) return false;
    Impl::Call& call = it->second;
    if (call.answered)
        m->SendBye(call);
    else
        m->Reply(call.answerKey, m->BuildAnswer(call.invite.get(), 603, "Decline", call.localTag),
                 call.peer);
    m->calls.erase(it);
    return true;
}

bool Stack::Poll(int waitMs, Event* event) {
    long long deadline = NowMs() + waitMs;
    for (;;) {
        long long next;
        {
            std::lock_guard<std::mutex> hold(m->lock);
            // Timers run before the queue is checked, so a time-out found in this pass can be
            // returned at once. An event from a datagram read just before the deadline is also
            // returned, since the queue is looked at before the time.
            next = m->RunTimers();
            if (!m->events.empty()) {
                *event = std::move(m->events.front());
                m->events.pop_front();
                return true;
            }
        }
        long long now = NowMs();
        if (now >= deadline) return false;
        // Short slices: a request sent by another thread starts its timers without waking us.
        int slice = (int)std::max(0LL, std::min({deadline, next, now + 100}) - now);
        pollfd pfd{m->sock, POLLIN, 0};
        if (m->sock < 0 || poll(&pfd, 1, slice) <= 0) continue;
        char buf[65536];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // Reads one byte less than the buffer holds, leaving room for the ending null written
        // below.
        ssize_t n = recvfrom(m->sock, buf, sizeof buf - 1, 0, (sockaddr*)&from, &len);
        if (n <= 0) continue;
        buf[n] = 0;
        // Taken only now, after the wait and the read, so other threads could send requests in the
        // meantime.
        std::lock_guard<std::mutex> hold(m->lock);
        m->OnDatagram(buf, (size_t)n, from);
    }
}

}  // namespace sip
