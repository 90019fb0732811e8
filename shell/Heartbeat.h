#pragma once
// The platform heartbeat: one call every 8 seconds with the logged-in account's id, on a
// thread of its own, for as long as the session lasts. A failed heartbeat changes nothing;
// the next one follows on time. The owner stops and joins it before the session data goes.
#include <atomic>
#include <functional>

#include <windows.h>

#include "platform/Handles.h"

constexpr DWORD kHeartbeatMs = 8000;

// How long to wait after a heartbeat that took elapsedMs before the next one starts.
DWORD HeartbeatDelayMs(DWORD elapsedMs);

class Heartbeat {
public:
    // Sends one heartbeat and returns when it has ended (bounded by its own time-out).
    using Sender = std::function<void(int accountId)>;

    Heartbeat() = default;
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // sender defaults to the platform call (a synchronous request with a short time-out).
    bool Start(int accountId, Sender sender = Sender());
    // Ends the thread after the heartbeat in flight, and joins it.
    void Stop();
    bool IsRunning() const { return static_cast<bool>(m_thread); }

private:
    void Run(int accountId, const Sender& sender);

    platform::OwnedHandle m_thread;
    platform::OwnedHandle m_stop;       // manual-reset; set by Stop; open while the thread runs
};
