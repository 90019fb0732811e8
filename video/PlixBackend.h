// The closed-library back-end's process-wide part, shared by the player's files: the library
// instance, the voice agent, the ring thread and the pool of players.
#pragma once

#include "platform/Handles.h"
#include "plixplay/plixplay.h"
#include "video/CAVPlayerPLIX.h"
#include "video/PlayerLog.h"
#include "video/PlayerPool.h"
#include "video/SipAgent.h"

#include <atomic>
#include <memory>
#include <string>

namespace plixbackend {

constexpr int kPoolSize = 16;

struct Backend {
    CRITICAL_SECTION lock;
    libplix_instance_t* instance = nullptr;
    video::PlayerLog log;
    char errorText[256] = {};
    std::atomic<bool> exiting{false};
    std::unique_ptr<SipAgent> agent;   // the one voice agent; made by the first start with settings
    // Ring signalling ("ring-wave=" setting): start, stop and quit events, the looping thread.
    platform::OwnedHandle ringStart, ringStop, ringQuit, ringThread;
    std::string ringFile;
    std::atomic<bool> ringing{false};
    std::atomic<int> rings{0};
    Backend() { InitializeCriticalSection(&lock); }
};

Backend& Plix();
video::PlayerPool<CAVPlayerPLIX, kPoolSize>& Pool();
// Ends the ring of an incoming call (the ring thread keeps running for the next one).
void StopRinging();

}  // namespace plixbackend
