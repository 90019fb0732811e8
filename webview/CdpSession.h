#pragma once
// A DevTools client over the browser's pipe. UI thread object; one reader thread parses what the
// browser writes: replies are kept for Call, events are posted to the target window.
#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <json/json.h>

#include "platform/Handles.h"
#include "webview/BrowserProcess.h"

namespace webview {

// The event posted (as eventMessage, with this method) when the browser ended without Stop:
// killed, crashed or out of memory.
constexpr char kBrowserEndedEvent[] = "Lumaris.browserEnded";

class CdpSession {
public:
    // Events go to target as eventMessage with lParam a new Json::Value the window deletes.
    CdpSession(HWND target, UINT eventMessage);
    ~CdpSession();
    CdpSession(const CdpSession&) = delete;
    CdpSession& operator=(const CdpSession&) = delete;

    bool Start(const std::string& binary, std::string* errorText);
    // Ends the browser and reaps it; the reader thread is joined. Safe to call twice.
    void Stop();
    bool Running() const { return m_process.Running() && !m_ended; }
    pid_t BrowserPid() const { return m_process.Pid(); }

    // Sends without waiting for the reply; 0 when the browser is gone.
    int Send(const std::string& method, const Json::Value& params, const std::string& sessionId);
    // Sends and waits (pumping messages, so events keep coming) for the reply. False on an
    // error reply, a time-out or the browser's end, with *error saying which.
    bool Call(const std::string& method, const Json::Value& params, const std::string& sessionId,
              Json::Value* result, DWORD timeoutMs, std::string* error);
    // Replies held for calls, and calls waiting: both back to 0 between calls.
    size_t HeldReplies() const;

private:
    void ReadLoop();
    void Dispatch(const char* text, size_t length);

    HWND m_target;
    UINT m_eventMessage;
    BrowserProcess m_process;
    platform::OwnedHandle m_reader;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_stopping{false};   // Stop ends the browser: no ended event then
    int m_nextId = 1;  // UI thread only
    mutable platform::CriticalSection m_lock;
    std::map<int, Json::Value> m_replies;  // under m_lock: for calls still waiting
    std::set<int> m_waiting;               // under m_lock: ids of the calls waiting for their reply
};

}  // namespace webview
