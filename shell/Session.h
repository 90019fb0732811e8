#pragma once
// The session's threads and its end on the platform: the app worker (carries the caches'
// notices), the heartbeat (started last, with the account's id) and the logout. Owned by the
// application; UI thread.
//
// Exit order: the heartbeat stops and the engine's queues close (a queued call under way may
// finish), then the logout goes, bounded; only then the worker stops. So nothing from this
// client reaches the platform after its logout.
#include <windows.h>

#include "shell/AppWorker.h"
#include "shell/Heartbeat.h"

// The logout at exit (or at a start-up that ends after the login) never holds the exit up
// for longer than this.
constexpr int kExitLogoutMs = 5000;

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The app worker thread; returns once its queue takes messages.
    bool StartWorker();
    // The heartbeat thread with the logged-in account's id (sender: see Heartbeat::Start).
    bool StartHeartbeat(int accountId, Heartbeat::Sender sender = Heartbeat::Sender());
    bool WorkerRunning() const { return m_worker.IsRunning(); }
    bool HeartbeatRunning() const { return m_heartbeat.IsRunning(); }
    AppWorker& Worker() { return m_worker; }

    // Ends the session on the platform in the exit order above, waiting (pumping) at most
    // timeoutMs for the logout; true when the platform confirmed it. Only the first call
    // does anything; later ones answer the first one's result.
    bool LogOut(int timeoutMs);
    bool LoggedOut() const { return m_loggedOut; }
    // Sends the logout alone and waits at most timeoutMs for it (dispatching this thread's
    // window messages meanwhile); true when the platform confirmed it.
    static bool LogoutBounded(int timeoutMs);

    // The platform ended the session (a forced logout): the heartbeat stops, the engine's queues
    // close and no call or download reaches the platform any more, the logout included (the
    // platform has no session left to end). Done before the operator is told, so nothing goes
    // out while the notice waits.
    void EndTraffic();

    // Ends the heartbeat and the worker and joins them. Safe to call more than once.
    void Stop();

private:
    AppWorker m_worker;
    Heartbeat m_heartbeat;
    bool m_loggedOut = false;
    bool m_logoutConfirmed = false;
};
