// The closed-library back-end's process-wide part: start and end of the library and the voice
// agent, the ring thread, the pool of players and the agent's call events.
#include "video/PlixBackend.h"

#include "platform/Thread.h"
#include "plixplay/plixplay.h"

#include <mmsystem.h>

#include <cstring>
#include <string>
#include <vector>

namespace plixbackend {

Backend& Plix() {
    static Backend backend;
    return backend;
}

video::PlayerPool<CAVPlayerPLIX, kPoolSize>& Pool() {
    static video::PlayerPool<CAVPlayerPLIX, kPoolSize> pool;
    return pool;
}

namespace {

constexpr const char* kTalkAnnounce = "{\"encodingPackString\":\"ps\",\"streamName\":\"localAudio\"},";

// The ring thread: plays the ring file looped between a ring start and a ring stop.
void RingLoop() {
    Backend& b = Plix();
    WCHAR file[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, b.ringFile.c_str(), -1, file, MAX_PATH - 1);
    HANDLE startOrQuit[] = {b.ringStart.Get(), b.ringQuit.Get()};
    HANDLE stopOrQuit[] = {b.ringStop.Get(), b.ringQuit.Get()};
    while (WaitForMultipleObjects(2, startOrQuit, FALSE, INFINITE) == WAIT_OBJECT_0) {
        b.ringing = true;
        b.rings++;
        if (!PlaySoundW(file, nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP | SND_NODEFAULT))
            b.log.Write("ring %s not played", b.ringFile.c_str());
        DWORD why = WaitForMultipleObjects(2, stopOrQuit, FALSE, INFINITE);
        PlaySoundW(nullptr, nullptr, 0);
        b.ringing = false;
        if (why != WAIT_OBJECT_0)
            break;
    }
}

void StartRing(const char* file) {
    Backend& b = Plix();
    if (b.ringThread)
        return;
    b.ringFile = file;
    b.ringStart.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    b.ringStop.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    b.ringQuit.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (b.ringStart && b.ringStop && b.ringQuit)
        b.ringThread = platform::StartThread(&RingLoop);
}

// "ring-wave=<file>" of the settings, or null.
const char* RingSetting(int argc, const char* const* argv) {
    for (int i = 0; i < argc; ++i)
        if (argv[i] && strncmp(argv[i], "ring-wave=", 10) == 0 && argv[i][10])
            return argv[i] + 10;
    return nullptr;
}

}  // namespace

void StopRinging() {
    Backend& b = Plix();
    if (!b.ringThread)
        return;
    ResetEvent(b.ringStart.Get());
    SetEvent(b.ringStop.Get());
}

}  // namespace plixbackend

using namespace plixbackend;


CAVPlayerPLIX* AllocPlayerPLIX(HWND view, void* context) {
    return Pool().Take(view, context);
}

int FreePlayerSlotsPLIX() {
    return Pool().FreeCount();
}

CAVPlayerPLIX* FindPlayerByPeer(const char* peer, CAVPlayerPLIX* pending) {
    if (!peer)
        return nullptr;
    CAVPlayerPLIX* found = Pool().Find([peer](CAVPlayerPLIX* p) { return strcmp(p->m_peerName, peer) == 0; });
    if (found)
        return found;
    // Another camera's player must never take a call event meant for an unknown peer.
    if (pending && Pool().Find([pending](CAVPlayerPLIX* p) { return p == pending; }))
        return pending;
    Plix().log.Write("not find %s", peer);
    return nullptr;
}

CAVPlayerPLIX* FindPlayerByHandle(int handle, bool* isVideo) {
    if (handle == 0)
        return nullptr;
    CAVPlayerPLIX* found = Pool().Find([handle](CAVPlayerPLIX* p) {
        return p->VideoHandle() == handle || p->TalkHandle() == handle;
    });
    if (found && isVideo)
        *isVideo = found->VideoHandle() == handle;
    return found;
}

void CAVPlayerPLIX::operator delete(void* p) {
    Pool().GiveBack(p);
}

bool CAVPlayerPLIX::InitPlay(int argc, const char* const* argv) {
    Backend& b = Plix();
    platform::CsLock hold(b.lock);
    if (!b.instance) {
        // The SIP voice agent is not built yet: the start reports failure, video still plays.
        b.instance = libplix_new(GetModuleHandleW(nullptr), argc, argv, b.errorText[0] ? nullptr : b.errorText);
        if (b.instance) {
            b.instance->eventCallback = &CAVPlayerPLIX::OnLibraryEvent;
            if (const char* ring = RingSetting(argc, argv))
                StartRing(ring);
        }
        if (!b.log.IsOpen()) {
            const char* folder = b.instance ? b.instance->config->logFolder : "log";
            CreateDirectoryW(L"log", nullptr);
            b.log.Open((std::string(folder) + "/avPlay_plix.log").c_str());
        }
        b.log.Write(b.instance ? "InitPlay OK" : "InitPlay error");
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            atexit([] { Plix().exiting = true; });
        }
    }
    if (!b.agent && argc > 0) {
        b.agent = SipAgent::Create(argc, argv, &CAVPlayerPLIX::OnAgentEvent, "log/sip.log", &b.log);
        b.log.Write(b.agent ? "SipAgent start OK" : "SipAgent start error");
        if (b.agent)
            b.agent->SetCallHandler(&CAVPlayerPLIX::OnAgentCall);
        if (!b.agent && b.instance && !b.instance->errorText[0])
            snprintf(b.instance->errorText, sizeof b.instance->errorText, "%s", "SIP init error");
    }
    return b.instance && b.agent;
}

namespace {

// Hangs up every call, then stops the agent's thread. A thread that would not stop still uses
// the agent: it stays for the rest of the process rather than being freed under it.
void EndAgent(Backend& b) {
    if (!b.agent)
        return;
    if (b.agent->Shutdown())
        b.agent.reset();
    else
        b.agent.release();
}

}  // namespace

void CAVPlayerPLIX::EndVoiceSession() {
    std::vector<SipCall> calls;
    if (SipAgent* agent = Agent())
        calls = agent->Calls();
    {
        Backend& b = Plix();
        platform::CsLock hold(b.lock);
        EndAgent(b);
    }
    // The agent's BYE ended each call at the phone; without the agent the talks stop their
    // audio and send nothing more.
    for (const SipCall& call : calls)
        if (CAVPlayerPLIX* player = FindPlayerByPeer(call.deviceId.c_str(), static_cast<CAVPlayerPLIX*>(call.player)))
            player->HangCall();
    Plix().log.Write("voice session ended");
}

void CAVPlayerPLIX::StopAllPlayers() {
    for (CAVPlayerPLIX* player : Pool().Taken())
        player->Stop(false, false);
}

void CAVPlayerPLIX::ShutdownPlay() {
    Backend& b = Plix();
    platform::CsLock hold(b.lock);
    EndAgent(b);
    if (b.instance) {
        libplix_delete(b.instance);
        b.instance = nullptr;
    }
    if (b.ringThread) {
        SetEvent(b.ringQuit.Get());
        platform::JoinThread(b.ringThread, 5000);
    }
    b.exiting = true;
}

bool CAVPlayerPLIX::Ringing() {
    return Plix().ringing;
}

int CAVPlayerPLIX::RingCount() {
    return Plix().rings;
}

int CAVPlayerPLIX::OnAgentCall(SipAgent*, int event, const SipCall& call) {
    video::PlayerLog& log = Plix().log;
    auto* pending = static_cast<CAVPlayerPLIX*>(call.player);
    if (event == SipAgent::kEventNewCall) {
        log.Write("avPlayer E_CALL_INCOMING");
        // The library's talk address: the call's media address, port and stream number, with
        // the SSRC our packets carry and the port our answer named.
        std::string url = "rtp://" + call.mediaAddr + ":" + std::to_string(call.mediaPort) + "/" + call.stream +
                          "?ssrc=" + call.ssrc + "&local=" + std::to_string(call.localPort);
        CAVPlayerPLIX* player = FindPlayerByPeer(call.deviceId.c_str(), pending);
        if (!player)
            return -1;   // the agent hangs up
        log.Write("%s %s", player->m_peerName, url.c_str());
        // Not under the slot's lock: the library's event thread takes its own lock, then the
        // slot's, and the call below takes the library's.
        bool made = !player->m_released && player->MakeCall("localAudio", url.c_str(), 1, kTalkAnnounce, 0);
        if (!made)
            log.Write("Hangup delay!");
        return made ? 0 : -1;
    }
    if (event == SipAgent::kEventCloseCall) {
        log.Write("avPlayer E_CALL_CLOSED");
        CAVPlayerPLIX* player = FindPlayerByPeer(call.deviceId.c_str(), pending);
        if (!player)
            return 0;
        log.Write("%s", player->m_peerName);
        Pool().WithTakenSlot(player, [&](CAVPlayerPLIX* p) {
            if (p->m_released)
                return;
            p->m_state = E_AV_State_End;
            if (p->OnFailure)
                p->OnFailure(p, false, nullptr);
        });
    }
    return 0;
}

bool CAVPlayerPLIX::ExpectCall() {
    SipAgent* agent = Agent();
    int port = plixplay_talk_free_port();
    if (!agent || port <= 0)
        return false;
    return agent->ExpectCall(m_peerName, port, this);
}

libplix_instance_t* CAVPlayerPLIX::Instance() {
    return Plix().instance;
}

const char* CAVPlayerPLIX::ErrorText() {
    return Plix().instance ? Plix().instance->errorText : Plix().errorText;
}

bool CAVPlayerPLIX::SipRegister() {
    SipAgent* agent = Agent();
    return agent && agent->Register() == 1;
}

SipAgent* CAVPlayerPLIX::Agent() {
    Backend& b = Plix();
    platform::CsLock hold(b.lock);
    return b.agent.get();
}

void CAVPlayerPLIX::OnAgentEvent(SipAgent*, int event, int result, void* pending, const char* text,
                                 const SipIncomingMessage* msg) {
    video::PlayerLog& log = Plix().log;
    log.Write("SIP event %d %d %s", event, result, text ? text : "");
    if (event == SipAgent::kEventNewMessage && msg) {
        log.Write("avPlayer E_MESSAGE_INCOMING");
        CAVPlayerPLIX* player = FindPlayerByPeer(msg->deviceId, nullptr);
        if (!player)
            return;
        log.Write("%s", player->m_peerName);
        // Only a player still showing its phone takes the text: one released meanwhile (or
        // whose slot went to another stream) is not called.
        Pool().WithTakenSlot(player, [&](CAVPlayerPLIX* p) {
            bool video = false;
            if (p->m_released || !p->VideoHandle() || FindPlayerByHandle(p->VideoHandle(), &video) != p)
                return;
            p->Deliver(&log, -1, video, p->OnTalkMessage, const_cast<char*>(msg->text));
        });
    } else if (event == SipAgent::kEventMessageAnswer) {
        log.Write("avPlayer E_MESSAGE_OUTCOMING");
        // The pending player may have gone meanwhile: only a slot still taken is read.
        Pool().WithTakenSlot(pending, [&](CAVPlayerPLIX* p) {
            log.Write("%s result %s", p->m_peerName, result == 0 ? "OK" : "ERR");
            // The phone did not take the message: what was marked for it is taken back.
            if (result != 0 && p->VideoHandle())
                plixplay_media_player_mark(p->VideoHandle(), nullptr, p->m_drawMode);
        });
    }
}
