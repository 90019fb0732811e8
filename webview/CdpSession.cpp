/*
 * Talks to a browser process over its pipe in DevTools JSON messages. Send and Call write requests
 * from the UI thread, while one reader thread runs ReadLoop, cuts the incoming bytes into messages
 * and hands each to Dispatch. A message with an integer id becomes a reply for the Call waiting on
 * that id; one with a method name is posted to the target window. m_lock guards the two containers
 * both threads touch, m_replies and m_waiting.
 */
#include "webview/CdpSession.h"

#include <vector>

#include "common/RunLog.h"
#include "platform/PumpWait.h"
#include "platform/Thread.h"
#include "webview/PageScripts.h"

namespace webview {

namespace {

constexpr DWORD kReaderJoinMs = 5000;
constexpr int kReapMs = 3000;
// A message past this size is no DevTools message of ours: the browser is broken, stop reading.
constexpr size_t kMaxMessageBytes = 64u << 20;

}  // namespace

CdpSession::CdpSession(HWND target, UINT eventMessage) : m_target(target), m_eventMessage(eventMessage) {}

CdpSession::~CdpSession() { Stop(); }

bool CdpSession::Start(const std::string& binary, std::string* errorText) {
    if (!m_process.Start(binary, errorText)) return false;
    // Reset before the thread starts: ReadLoop sets m_ended on its way out, and a later reset
    // could wipe that.
    m_ended = false;
    m_stopping = false;
    m_reader = platform::StartThread([this] { ReadLoop(); });
    if (!m_reader.Get()) {
        *errorText = "the reader thread could not start";
        Stop();
        return false;
    }
    WriteRunLog("web view: browser %d started (%s)", (int)m_process.Pid(), binary.c_str());
    return true;
}

void CdpSession::Stop() {
    // Set before the command pipe closes, because the reader may see the end at once and checks
    // this flag before posting the ended event.
    m_stopping = true;
    int pid = (int)m_process.Pid();
    m_process.CloseCommands();
    if (m_reader.Get() && !platform::JoinThread(m_reader, kReaderJoinMs)) {
        // The browser keeps its reply pipe open: Reap kills it, which ends the read.
        m_process.Reap(0);
        platform::JoinThread(m_reader, kReaderJoinMs);
    }
    m_process.Reap(kReapMs);
    if (pid > 0) WriteRunLog("web view: browser %d ended", pid);
}

void CdpSession::ReadLoop() {
    try {
        std::vector<char> pending;
        char buffer[65536];
        for (;;) {
            long n = m_process.Read(buffer, sizeof buffer);
            if (n <= 0) break;
            size_t start = 0;
            // A zero byte ends each message, and a message may span reads. Reading "ab", zero, "c"
            // and then "d", zero dispatches "ab" and later "cd"; pending carries the "c" across.
            for (long i = 0; i < n; ++i) {
                if (buffer[i] != 0) continue;
                pending.insert(pending.end(), buffer + start, buffer + i);
                Dispatch(pending.data(), pending.size());
                pending.clear();
                start = (size_t)i + 1;
            }
            pending.insert(pending.end(), buffer + start, buffer + n);
            if (pending.size() > kMaxMessageBytes) break;
        }
    } catch (...) {
        platform::LogCaught("web view reader");
    }
    // Reached on every way out of the loop, exceptions included, so a Call still waiting gives up.
    m_ended = true;
    if (m_stopping) return;
    // The view must hear of it: its last picture would otherwise stay and look alive.
    auto ended = std::make_unique<Json::Value>();
    (*ended)["method"] = kBrowserEndedEvent;
    // A posted value belongs to the window; if posting fails, the unique_ptr still owns it and
    // frees it.
    if (::PostMessageW(m_target, m_eventMessage, 0, (LPARAM)ended.get())) ended.release();
}

void CdpSession::Dispatch(const char* text, size_t length) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    auto message = std::make_unique<Json::Value>();
    std::string errors;
    if (!reader->parse(text, text + length, message.get(), &errors) || !message->isObject()) return;
    // The non-const [] of jsoncpp adds a missing member as null, so a posted event carries a null
    // "id".
    const Json::Value& id = (*message)["id"];
    if (id.isInt()) {
        platform::CsLock hold(m_lock);
        // Only a Call waits for its reply; those of Send and of calls that timed out are dropped.
        if (m_waiting.count(id.asInt()) != 0) m_replies[id.asInt()] = std::move(*message);
        return;
    }
    if (!(*message)["method"].isString()) return;
    if (::PostMessageW(m_target, m_eventMessage, 0, (LPARAM)message.get())) message.release();
}

// A call whose reply has arrived but is not yet taken counts twice, once in each container.
size_t CdpSession::HeldReplies() const {
    platform::CsLock hold(m_lock);
    return m_replies.size() + m_waiting.size();
}

int CdpSession::Send(const std::string& method, const Json::Value& params, const std::string& sessionId) {
    // Ids start at 1, which leaves 0 free to mean failure.
    int id = m_nextId++;
    Json::Value message;
    message["id"] = id;
    message["method"] = method;
    if (!params.isNull()) message["params"] = params;
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    return m_process.Send(JsonText(message)) ? id : 0;
}

bool CdpSession::Call(const std::string& method, const Json::Value& params, const std::string& sessionId,
                      Json::Value* result, DWORD timeoutMs, std::string* error) {
    {
        platform::CsLock hold(m_lock);
        m_waiting.insert(m_nextId);   // before sending: the reply may come at once
    }
    // Send takes this same number, since only the UI thread advances m_nextId. It returns 0 on
    // failure, so the id to withdraw is kept here.
    const int waited = m_nextId;
    int id = Send(method, params, sessionId);
    if (id == 0) {
        platform::CsLock hold(m_lock);
        m_waiting.erase(waited);
        *error = method + ": the browser is gone";
        return false;
    }
    Json::Value reply;
    bool got = platform::PumpUntil(
        [&] {
            platform::CsLock hold(m_lock);
            auto it = m_replies.find(id);
            // The reply is looked up first, so one that came just before the browser ended still
            // counts.
            if (it == m_replies.end()) return m_ended.load();
            reply = std::move(it->second);
            m_replies.erase(it);
            return true;
        },
        timeoutMs);
    {
        // Both go under one lock: a reply arriving later finds no waiting id and is dropped by
        // Dispatch.
        platform::CsLock hold(m_lock);
        m_waiting.erase(id);
        m_replies.erase(id);
    }
    // Got with a null reply means the wait stopped because of m_ended.
    if (!got || reply.isNull()) {
        *error = method + (got ? ": the browser ended" : ": no reply in time");
        return false;
    }
    if (reply["error"].isObject()) {
        *error = method + ": " + reply["error"]["message"].asString();
        return false;
    }
    if (result) *result = reply["result"];
    return true;
}

}  // namespace webview
