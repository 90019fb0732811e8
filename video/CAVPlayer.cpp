/*
 * Implements a player without a stream, which refuses to open or play, together with the helpers a
 * real back-end builds on. Speed changes go through the virtual SetStreamRate and are remembered
 * once it succeeds; the base version refuses, so a plain player stays at rate 1. Events pass
 * through Deliver, which stores the state before it logs and calls the owner, so a callback
 * already sees the new state.
 */
#include "video/CAVPlayer.h"

#include "api/ApiGlobals.h"
#include "common/TextConvert.h"
#include "platform/Path.h"
#include "platform/PumpWait.h"
#include "video/PlayerLog.h"
#include "video/PlayerRules.h"

// The stop event is auto-reset and starts unsignalled: a signal nobody waited for stays set, so a
// back-end resets it before a stop it wants to wait on.
CAVPlayer::CAVPlayer(HWND view, void* context)
    : m_context(context), m_view(view), m_stopEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

CAVPlayer::~CAVPlayer() = default;

bool CAVPlayer::OpenFile(const char*, const char*, HWND, void*) { return false; }
bool CAVPlayer::OpenLive(const char*, const char*, HWND, void*, bool, int, int, UINT) { return false; }
bool CAVPlayer::OpenPlayback(const char*, const char*, int64_t, int64_t, HWND, void*, bool, int, int, UINT) {
    return false;
}
bool CAVPlayer::MakeCall(const char*, const char*, int, const char*, int) { return false; }
bool CAVPlayer::ArmOpenedEvent() { return false; }
bool CAVPlayer::WaitOpened(int) { return false; }
bool CAVPlayer::Replay() { return false; }
bool CAVPlayer::StepBack(int) { return false; }
int CAVPlayer::Play() { return -1; }

int CAVPlayer::CheckReplay() {
    // The unsigned subtraction survives the wrap of the tick counter: stamp 0xFFFFFF00 and now
    // 0x00000100 give 512 ms. At exactly 5000 ms nothing is restarted yet.
    if (!m_watchdog || GetTickCount() - m_watchdogStamp <= 5000)
        return -1;
    return Play();
}

bool CAVPlayer::SetStreamRate(float) { return false; }

void CAVPlayer::ApplyRate() {
    // The result is dropped: when the stream refuses, m_rate still holds the wanted rate and a
    // later call tries again.
    if (m_rate != 1.0f)
        SetStreamRate(m_rate);
}

int CAVPlayer::NormalSpeed() {
    if (!SetStreamRate(1.0f))
        return -1;
    m_rate = 1.0f;
    return 0;
}

int CAVPlayer::Faster() {
    float next = 0;
    // The rule is asked first, so without a next rate the stream is not touched; m_rate changes
    // after the stream accepted, which keeps both in step.
    if (!video::NextFasterRate(m_rate, &next) || !SetStreamRate(next))
        return -1;
    m_rate = next;
    return 0;
}

int CAVPlayer::Slower() {
    float next = 0;
    if (!video::NextSlowerRate(m_rate, &next) || !SetStreamRate(next))
        return -1;
    m_rate = next;
    return 0;
}
int CAVPlayer::Pause() { return -1; }
int CAVPlayer::Stop(bool, bool) { return -1; }
int CAVPlayer::StopEx(bool, bool) { return -1; }
int CAVPlayer::SleepStop(bool, bool) { return -1; }
int CAVPlayer::HangCall() { return -1; }
void CAVPlayer::Release() { m_released = true; }
int CAVPlayer::Record(const char*, bool) {
    m_lastError = "recording: this player records nothing";
    return -1;
}
int CAVPlayer::Demux(bool, int, int) { return -1; }
int CAVPlayer::Snapshot(const char*, int, int) {
    m_lastError = "snapshot: this player shows nothing";
    return -1;
}
int CAVPlayer::AudioBypass(bool, bool) { return -1; }
bool CAVPlayer::IsBusy() { return false; }
void CAVPlayer::SetVolume(int) {}
void CAVPlayer::VolumeUp() {}
void CAVPlayer::VolumeDown() {}
int CAVPlayer::Mute(bool) { return -1; }
void CAVPlayer::SetDisplay(int, int, int, int) {}
void CAVPlayer::Rotate90() {}
void CAVPlayer::Rotate270() {}
void CAVPlayer::SetTime(int) {}
void CAVPlayer::JumpForward() {}
void CAVPlayer::JumpBack() {}
int CAVPlayer::SetDraw(int) { return -1; }
int CAVPlayer::Mark(bool, const RECT*, int) { return -1; }
int CAVPlayer::SendTalkMessage(const char*) { return -1; }
bool CAVPlayer::IsPlaying(bool) { return false; }
bool CAVPlayer::IsEnded(bool) { return false; }
bool CAVPlayer::IsPlayingNow(bool) { return false; }
bool CAVPlayer::IsRecording(bool) { return false; }
bool CAVPlayer::IsDemuxing() { return false; }
int CAVPlayer::GetPosition() { return 0; }
int64_t CAVPlayer::GetLength() { return 0; }
int64_t CAVPlayer::GetTime() { return 0; }
int CAVPlayer::GetVolume() { return 0; }
bool CAVPlayer::GetStats(bool, int*, int*, AVStats*) { return false; }

void CAVPlayer::Deliver(video::PlayerLog* log, int state, bool videoStream, AVPlayerCallback callback,
                        void* extra) {
    // A negative state reports an event that is no change of state, such as a talk message:
    // m_state stays and the log line carries no state name.
    if (state >= 0)
        m_state = state;
    if (log)
        log->Write("ID#%d[%s] %s(%s) event=%s", m_playerNumber, m_peerName, m_name.c_str(),
                   videoStream ? "D" : "U", state >= 0 ? video::StateName(state) : "");
    if (callback)
        callback(this, videoStream, extra);
}

bool CAVPlayer::RefusedAfterSession(video::PlayerLog* log, const char* url) const {
    if (!PlatformTrafficEnded())
        return false;
    if (log)
        log->Write("ID#%d[%s] %s refused: the platform ended the session", m_playerNumber, m_peerName,
                   url ? url : "");
    return true;
}

void CAVPlayer::PostToView(WPARAM wp, LPARAM lp) const {
    // Message id 0 means the owner takes no messages; a back-end clears the id to silence the pane
    // after a stop.
    if (m_view && m_messageId != 0)
        PostMessageW(m_view, m_messageId, wp, lp);
}

bool CAVPlayer::WaitStopPumping(DWORD timeoutMs) {
    return platform::PumpUntilSignalled(m_stopEvent.Get(), timeoutMs);
}

// Callbacks, volume, address and stream handles are not touched here, so a back-end has to end its
// old stream itself before the reset.
void CAVPlayer::ResetForOpen() {
    m_playerNumber = 0;
    m_stopRequested[0] = 0;
    m_stopRequested[1] = 0;
    m_statsCache = {};
    m_statsTime = 0;
    m_released = false;
    m_rate = 1.0f;
    m_streamFlag = true;
    m_audioDesc.clear();
    m_videoDesc.clear();
}

void CAVPlayer::LockDelivery() const {
    if (m_deliveryLock)
        EnterCriticalSection(m_deliveryLock);
}

void CAVPlayer::UnlockDelivery() const {
    if (m_deliveryLock)
        LeaveCriticalSection(m_deliveryLock);
}

uint32_t CAVPlayer::NextGeneration() {
    // One counter serves all players, so two players' opens get different numbers too. The first
    // is 1, which leaves 0 for a player that has not been opened.
    static std::atomic<uint32_t> next{0};
    return ++next;
}

std::string CAVPlayer::NativePath(const char* utf8Path) {
    CString wide;
    Utf8ToCString(wide, utf8Path);
    return platform::UnixPath(wide);
}
