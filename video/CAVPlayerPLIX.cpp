/*
 * Plays video and talk through the plixplay library, each on its own integer handle, where 0 means
 * no stream. An open ends the old handles, creates a new one, gives it address and window and
 * plays it; a call sets up the talk handle beside the video. Library events arrive by handle, are
 * matched to their player under its slot lock and end in Deliver. The pairs m_played and
 * m_stopRequested, index 0 for video and 1 for talk, decide whether an ending stream is told as a
 * stop, a loss or a failed start.
 */
#include "video/CAVPlayerPLIX.h"

#include "platform/PumpWait.h"
#include "platform/Thread.h"
#include "plixplay/plixplay.h"
#include "video/PlayerLog.h"
#include "video/PlayerPool.h"
#include "video/PlayerRules.h"
#include "video/PlixBackend.h"
#include "video/SipAgent.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr DWORD kStopWaitMs = 2000;

}  // namespace

using namespace plixbackend;

CAVPlayerPLIX::CAVPlayerPLIX(HWND view, void* context) : CAVPlayer(view, context) {}

CAVPlayerPLIX::~CAVPlayerPLIX() {
    // Once exiting is set, the destructor leaves the library and the SIP agent alone and does not
    // release the handles.
    if (!Plix().exiting)
        Release();
}

// Ends both streams. stopValue goes into both request flags before the library is called, because
// the stop event reads them: 1 makes OnStreamStopped report a playing stream as stopped, 0 as
// lost.
void CAVPlayerPLIX::InternStop(int stopValue, bool libraryFlag, bool passStopText) {
    m_stopRequested[0] = stopValue;
    m_stopRequested[1] = stopValue;
    m_videoRecord = false;
    m_talkRecord = false;
    if (m_talk) {
        Plix().log.Write("ID#%d[%s] InternStop up %d,%d,%d", m_playerNumber, m_peerName, stopValue, libraryFlag,
                         passStopText);
        ReleaseTalk();
    }
    if (m_video) {
        Plix().log.Write("ID#%d[%s] InternStop down %d,%d,%d", m_playerNumber, m_peerName, stopValue, libraryFlag,
                         passStopText);
        int handle = m_video;
        plixplay_media_player_stop(handle, libraryFlag ? -1 : 0,
                                   passStopText && !m_stopText.empty() ? m_stopText.c_str() : nullptr);
        // The stop's own event is delivered before the release returns; later ones never are.
        plixplay_media_player_release(handle);
        // Cleared after the release and not before: OnLibraryEvent compares the event's handle
        // with m_video, so an earlier 0 would drop the stop event the release still delivers.
        m_video = 0;
    }
}

// Ends the talk stream and, with hangUpCall, the peer's SIP call as well. Without a talk handle it
// does nothing, so a call that is still awaited has to be hung up by the caller, as HangCall does.
void CAVPlayerPLIX::ReleaseTalk(bool hangUpCall) {
    if (!m_talk)
        return;
    SipAgent* agent = hangUpCall ? Agent() : nullptr;
    if (agent) {
        agent->HangUp(m_peerName);
        // The camera picture outlives the call, so the mark drawn during it is taken off and the
        // phone is told that marking ended.
        if (m_video) {
            plixplay_media_player_mark(m_video, nullptr, m_drawMode);
            agent->SendTalkEnd(m_peerName, this);
        }
    }
    int out = 0;
    plixplay_media_player_set_draw(m_talk, &out, -1);
    plixplay_media_player_stop(m_talk, 0, nullptr);
    plixplay_media_player_release(m_talk);
    m_talk = 0;
}

// The address and session checks come before InternStop, so a refused open leaves the running
// stream alone. After that point the old stream is gone, even when the new one fails.
bool CAVPlayerPLIX::OpenStream(const char* name, const char* url, int64_t start, int64_t end, HWND view,
                               void* context, bool reset, int flags, UINT messageId, bool live) {
    // The library is started on first use; the next test catches a start that failed.
    if (!Plix().instance)
        InitPlay(0, nullptr);
    if (!Plix().instance || !url)
        return false;
    if (!video::IsStreamAddressAllowed(url, false)) {
        Plix().log.Write("ID#%d[%s] refused address %s", m_playerNumber, m_peerName, url);
        return false;
    }
    if (RefusedAfterSession(&Plix().log, url))
        return false;
    InternStop(live ? 0 : (reset ? 1 : 0), false, messageId != 0);
    Plix().log.Write("Location %s", url);
    // Has to follow InternStop, which has just written stopValue into both request flags; the
    // reset clears them again.
    if (reset)
        ResetForOpen();
    m_context = context;
    m_view = view;
    m_url = url;
    m_flags = flags;
    m_messageId = messageId;
    m_name = name ? name : "";
    m_state = E_AV_State_Idle;
    // Back to "has not played yet". The old stream's stop left -1 here, and with that a new stream
    // that fails before playing would pass for a repeated stop and go unreported.
    m_played[0] = 0;
    m_stopRequested[0] = 0;
    m_openTime = time(nullptr);
    int video = plixplay_media_new(Plix().instance, live ? &m_playerNumber : nullptr);
    if (!video)
        return false;
    // Event handling holds the same lock, so a callback cannot meet the new handle together with
    // the old generation.
    LockDelivery();
    m_generation = NextGeneration();   // owners tell this open's reports from older ones by it
    m_video = video;
    UnlockDelivery();
    if (plixplay_media_location(video, url, flags & 1, start, end, 10) != 0) {
        Plix().log.Write("ID#%d[%s] plixplay_media_location %s", m_playerNumber, m_peerName, url);
        plixplay_media_player_release(video);
        m_video = 0;
        return false;
    }
    if (plixplay_media_player_set_hwnd(video, view, messageId) != 0) {
        plixplay_media_player_release(video);
        m_video = 0;
        Plix().log.Write("ID#%d[%s] plixplay_media_player_set_hwnd %s", m_playerNumber, m_peerName, url);
        return false;
    }
    // Bit 1 of flags and the nine bits from bit 8 go to the play call, bit 0 went to the location
    // call. For flags 0x302 that is 0 for the location, then 1 and 3 here. Play and Replay unpack
    // them the same way.
    if (plixplay_media_player_play(video, (flags >> 1) & 1, (flags >> 8) & 0x1FF) != 0) {
        Plix().log.Write("ID#%d[%s] plixplay_media_player_play %s", m_playerNumber, m_peerName, url);
        plixplay_media_player_unset_hwnd(video);
        return false;
    }
    return true;
}

bool CAVPlayerPLIX::OpenLive(const char* name, const char* url, HWND view, void* context, bool reset, int flags,
                             int, UINT messageId) {
    return OpenStream(name, url, 0, 0, view, context, reset, flags, messageId, true);
}

bool CAVPlayerPLIX::OpenPlayback(const char* name, const char* url, int64_t start, int64_t end, HWND view,
                                 void* context, bool reset, int flags, int, UINT messageId) {
    return OpenStream(name, url, start, end, view, context, reset, flags, messageId, false);
}

// Touches the talk side alone: a running video keeps its handle, generation and state flags. Each
// failure after the new handle exists releases it, so m_talk is 0 again when this returns false.
bool CAVPlayerPLIX::MakeCall(const char*, const char* url, int, const char* announce, int) {
    Plix().log.Write("makeCall %s", url ? url : "");
    if (!Plix().instance || !video::IsStreamAddressAllowed(url, true))
        return false;
    if (RefusedAfterSession(&Plix().log, url))
        return false;
    // An old talk goes without its SIP call: the call now being opened is the peer's too.
    ReleaseTalk(false);
    m_talkRecord = false;
    // Both are cleared after the old talk is released, since its stop event leaves m_played[1] at
    // -1. Left so, a call that fails before it plays would be ignored as a repeated stop.
    m_stopRequested[1] = 0;
    m_played[1] = 0;
    m_callUrl = url;
    m_talk = plixplay_media_new(Plix().instance, nullptr);
    if (!m_talk)
        return false;
    if (plixplay_media_announce(m_talk, url, 1, announce) != 0) {
        Plix().log.Write("MakeCall announce error");
        ReleaseTalk(false);
        return false;
    }
    if (plixplay_media_player_play(m_talk, 0, 0) != 0) {
        Plix().log.Write("MakeCall play error");
        ReleaseTalk(false);
        return false;
    }
    Plix().log.Write("MakeCall OK");
    return true;
}

// Call this before MakeCall: it clears the signal of an earlier call, and arming later could wipe
// out the signal of a talk that already plays.
bool CAVPlayerPLIX::ArmOpenedEvent() {
    Backend& b = Plix();
    if (b.ringThread) {
        // The stop signal is cleared before the start is given, so the ring thread does not begin
        // with a leftover stop pending.
        ResetEvent(b.ringStop.Get());
        SetEvent(b.ringStart.Get());
    }
    if (!m_openedEvent)
        m_openedEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    else
        ResetEvent(m_openedEvent.Get());
    return static_cast<bool>(m_openedEvent);
}

// Waits until the talk stream plays, by the armed event or, without one, by asking the library
// repeatedly. The two ways treat small values differently: 0 seconds means 5 seconds with the
// event and no waiting time without it.
bool CAVPlayerPLIX::WaitOpened(int seconds) {
    // The UI thread waits here: panes keep painting and the dialog keeps answering meanwhile.
    if (!m_openedEvent)
        return platform::PumpUntil([this] { return IsPlayingNow(false); }, DWORD(std::max(seconds, 0)) * 1000);
    return platform::PumpUntilSignalled(m_openedEvent.Get(), DWORD(seconds < 1 ? 5 : seconds) * 1000);
}

// Opens the remembered address again with the stored flags, window and message id. The session
// check is repeated because the platform may have ended the session since the first open.
bool CAVPlayerPLIX::Replay() {
    if (m_url.empty() || !Plix().instance || RefusedAfterSession(&Plix().log, m_url.c_str()))
        return false;
    InternStop(0, false, true);
    InternStop(0, false, false);
    Plix().log.Write("replay %d", m_playerNumber);
    m_played[0] = 0;
    m_video = plixplay_media_new(Plix().instance, nullptr);
    if (!m_video || plixplay_media_location(m_video, m_url.c_str(), m_flags & 1, 0, 0, 10) != 0)
        return false;
    if (m_view)
        plixplay_media_player_set_hwnd(m_video, m_view, m_messageId);
    return plixplay_media_player_play(m_video, (m_flags >> 1) & 1, (m_flags >> 8) & 0x1FF) == 0;
}

bool CAVPlayerPLIX::StepBack(int value) {
    return m_video && plixplay_media_player_back(m_video, value) == 0;
}

int CAVPlayerPLIX::Play() {
    if (!m_video)
        return -1;
    // A fresh stamp gives the restarted stream another 5 seconds before CheckReplay steps in
    // again.
    m_watchdogStamp = GetTickCount();
    return plixplay_media_player_play(m_video, (m_flags >> 1) & 1, (m_flags >> 8) & 0x1FF) == 0 ? 0 : -1;
}

bool CAVPlayerPLIX::SetStreamRate(float rate) {
    return m_video && plixplay_media_player_set_rate(m_video, rate) == 0;
}

int CAVPlayerPLIX::Pause() {
    return m_video ? plixplay_media_player_pause(m_video) : -1;
}

int CAVPlayerPLIX::Stop(bool libraryFlag, bool quiet) {
    Plix().log.Write("ID#%d[%s] stop", m_playerNumber, m_peerName);
    // The talk recording is closed while m_talk still exists; after InternStop, Record would turn
    // the request down.
    Record(nullptr, false);
    InternStop(1, libraryFlag, quiet);
    if (!quiet) {
        // Posted before the id is cleared, because PostToView drops messages once the id is 0. A
        // quiet stop posts nothing and keeps the id, so the player still counts as busy.
        PostToView(0, 0);
        m_messageId = 0;
    }
    return 0;
}

int CAVPlayerPLIX::StopEx(bool libraryFlag, bool quiet) {
    m_videoRecord = false;
    m_talkRecord = false;
    // Clears the signal of an earlier end, which would let the wait below return at once. A signal
    // set during InternStop stays until that wait takes it.
    ResetEvent(m_stopEvent.Get());
    Record(nullptr, false);
    // Read before InternStop clears the handles. A player without streams gets no stop event and
    // would otherwise wait the full 2000 ms.
    bool had = m_video != 0 || m_talk != 0;
    InternStop(1, libraryFlag, quiet);
    if (!quiet) {
        PostToView(0, 0);
        m_messageId = 0;
    }
    if (had)
        WaitStopPumping(kStopWaitMs);
    return 0;
}

// Unlike StopEx this blocks without dispatching window messages, posts nothing to the pane and
// reports whether the stop was confirmed: 0 when the event came within 2000 ms, -1 when it did
// not.
int CAVPlayerPLIX::SleepStop(bool libraryFlag, bool quiet) {
    // OnStreamStopped signals the event just for a stream that has played, so with nothing playing
    // there is no signal to wait for.
    if (!IsPlayingNow(true) && !IsPlayingNow(false))
        return 0;
    ResetEvent(m_stopEvent.Get());
    Record(nullptr, false);
    InternStop(1, libraryFlag, quiet);
    return WaitForSingleObject(m_stopEvent.Get(), kStopWaitMs) == WAIT_OBJECT_0 ? 0 : -1;
}

int CAVPlayerPLIX::HangCall() {
    StopRinging();
    if (!m_talk) {
        // A call asked for but not come yet: it must not be answered any more.
        if (SipAgent* agent = Agent())
            agent->HangUp(m_peerName);
        return 0;
    }
    m_talkRecord = false;
    // Set before the release, so that the stop event is told as OnStop and not as a lost talk. The
    // video's flag is left alone.
    m_stopRequested[1] = 1;
    Plix().log.Write("HangCall");
    ReleaseTalk();
    return 0;
}

// Both pointers must be valid; they are written on success and keep their old values when there is
// no talk or the library gives no statistics.
bool CAVPlayerPLIX::TalkCounters(uint32_t* sent, uint32_t* received) {
    plixplay_media_stats_t stats = {};
    if (!m_talk || plixplay_media_get_stats(m_talk, &stats) != 0)
        return false;
    *sent = stats.talkPacketsSent;
    *received = stats.talkPacketsReceived;
    return true;
}

void CAVPlayerPLIX::Release() {
    // A talk message still waiting for its answer must not come back to a released player.
    if (SipAgent* agent = Agent())
        agent->ForgetPlayer(this);
    // Taking the lock waits out an event being handled; from then on OnLibraryEvent sees
    // m_released and drops the rest, including the stops below. The lock is left again before
    // those calls: the event thread needs it, and the library finishes delivering a stop before
    // its release returns.
    LockDelivery();
    m_released = true;
    UnlockDelivery();
    // Only this player's handles end: the library keeps every other player running.
    plixplay_media_player_will_exit();
    ReleaseTalk();
    // With the handles at 0 a second Release, as from the destructor, ends no stream twice.
    if (m_video) {
        plixplay_media_player_stop(m_video, 0, nullptr);
        plixplay_media_player_release(m_video);
        m_video = 0;
    }
}

// A null path stops the recording, any other starts one. videoStream chooses between the picture's
// recorder and the local talk recorder; without the matching stream the call fails and m_lastError
// says why.
int CAVPlayerPLIX::Record(const char* path, bool videoStream) {
    int rc = -1;
    if (videoStream) {
        if (!m_video) {
            m_lastError = "recording: the player plays nothing";
            return -1;
        }
        if (!path) {
            m_videoRecord = false;
            rc = plixplay_media_player_recorder_stop(m_video);
        } else {
            rc = plixplay_media_player_recorder_start(m_video, NativePath(path).c_str());
            m_videoRecord = rc == 0;
        }
    } else {
        if (!m_talk) {
            m_lastError = "talk recording: no talk is running";
            return -1;
        }
        // This library call takes no handle; the m_talk test above is what ties the recording to
        // this player's call. The converted path is a temporary that lives until the call returns.
        rc = plixplay_media_player_local_audio_record(path ? NativePath(path).c_str() : nullptr);
        m_talkRecord = path && rc == 0;
    }
    if (rc != 0)
        m_lastError = plixplay_errmsg();
    return rc;
}

int CAVPlayerPLIX::Demux(bool videoStream, int value1, int value2) {
    if (!videoStream || !m_video)
        return -1;
    // Both values 0 ask for a stop; one value other than 0 is enough to start.
    if (value1 == 0 && value2 == 0) {
        m_demux = false;
        return plixplay_media_player_demuxer_stop(m_video);
    }
    int rc = plixplay_media_player_demuxer_start(m_video, value1, value2);
    m_demux = rc == 0;
    return rc;
}

int CAVPlayerPLIX::Snapshot(const char* path, int width, int height) {
    if (!m_video || !path) {
        m_lastError = "snapshot: the player plays nothing";
        return -1;
    }
    // The size is still 0 when no media information has been read, so the library is asked
    // directly.
    if (m_videoWidth == 0 || m_videoHeight == 0) {
        m_videoWidth = plixplay_video_get_width(m_video);
        m_videoHeight = plixplay_video_get_height(m_video);
    }
    // One missing side replaces both: 640 by 0 on a 1920 by 1080 stream gives a full-size picture,
    // not one scaled to 640.
    if (width == 0 || height == 0) {
        width = m_videoWidth;
        height = m_videoHeight;
    }
    int rc = plixplay_media_player_take_snapshot(m_video, 0, NativePath(path).c_str(), width, height);
    if (rc != 0)
        m_lastError = plixplay_errmsg();
    return rc;
}

int CAVPlayerPLIX::AudioBypass(bool apply, bool on) {
    if (apply && m_video) {
        plixplay_audio_set_bypass(m_video, on);
        Plix().log.Write(on ? "set ByPass" : "clear ByPass");
    }
    return -1;
}

bool CAVPlayerPLIX::IsBusy() {
    // A player with a message id still belongs to a pane, even when its stream has ended; a stop
    // that is not quiet clears the id and frees it.
    return IsPlayingNow(true) || m_messageId != 0;
}

void CAVPlayerPLIX::SetVolume(int volume) {
    // m_volume stays on the operator's 0-100 scale and is converted just for the library call, so
    // the step functions always start from the operator's value.
    m_volume = std::clamp(volume, 0, 100);
    if (m_video)
        plixplay_audio_set_volume(m_video, video::LibraryVolume(m_volume));
}

void CAVPlayerPLIX::VolumeUp() {
    SetVolume(video::VolumeStepUp(m_volume));
}

void CAVPlayerPLIX::VolumeDown() {
    SetVolume(video::VolumeStepDown(m_volume));
}

int CAVPlayerPLIX::Mute(bool on) {
    return m_video ? plixplay_audio_set_mute(m_video, on) : -1;
}

// which is a bit mask of the settings to change: 1 the fit, 2 the aspect ratio, 4 the scale. With
// which 5 and scaleKind 3, the fit is set and the scale becomes 200, while aspectType is ignored.
// A scaleKind outside the table changes nothing.
void CAVPlayerPLIX::SetDisplay(int fit, int aspectType, int scaleKind, int which) {
    static const char* const kAspects[] = {"0:0", "1:1", "4:3", "16:9", "16:10", "5:4"};
    static const int kScales[] = {100, 50, 25, 200};
    if (!m_video)
        return;
    if (which & 1)
        plixplay_video_set_aspect_fit(m_video, fit == 1);
    if (which & 2)
        plixplay_video_set_aspect_ratio(m_video, aspectType >= 0 && aspectType < 6 ? kAspects[aspectType] : "");
    if ((which & 4) && scaleKind >= 0 && scaleKind < 4)
        plixplay_video_set_scale(m_video, kScales[scaleKind]);
}

void CAVPlayerPLIX::SetTime(int seconds) {
    // Widened before the multiplication: an int in milliseconds would overflow beyond 2147483
    // seconds.
    if (m_video)
        plixplay_media_player_set_time(m_video, int64_t(seconds) * 1000);
}

// Returns 0 when drawing is on afterwards and -1 when it is off, whether it was switched off or
// the call failed. The mode is kept in either case, since the later mark calls pass it on.
int CAVPlayerPLIX::SetDraw(int mode) {
    m_drawMode = mode;
    int out = -1;
    if (!m_video || plixplay_media_player_set_draw(m_video, &out, mode) != 0) {
        Plix().log.Write("draw = false");
        m_drawOn = 0;
        return -1;
    }
    m_drawOn = out >= 0 ? 1 : 0;
    Plix().log.Write(m_drawOn ? "draw = true" : "draw = false");
    if (m_drawOn)
        return 0;
    // Drawing went off: the mark goes and the phone is told the marking ended.
    plixplay_media_player_mark(m_video, nullptr, m_drawMode);
    if (SipAgent* agent = Agent())
        agent->SendTalkEnd(m_peerName, this);
    return -1;
}

int CAVPlayerPLIX::Mark(bool, const RECT* rect, int value) {
    return m_video ? plixplay_media_player_mark(m_video, rect, value) : -1;
}

int CAVPlayerPLIX::SendTalkMessage(const char* text) {
    SipAgent* agent = Agent();
    if (!agent || !text) return -1;
    // The agent gets this player for the answer; Release makes it forget the player before the
    // handles go.
    return agent->SendTalkMessage(m_peerName, text, 0, this);
}

// The three queries read one library value differently: above 0 counts as playing here, exactly 1
// in IsPlayingNow, and -1 as ended in IsEnded. Without a handle all three say false.
bool CAVPlayerPLIX::IsPlaying(bool videoStream) {
    int handle = videoStream ? m_video : m_talk;
    return handle && plixplay_media_player_is_playing(handle) > 0;
}

bool CAVPlayerPLIX::IsEnded(bool videoStream) {
    int handle = videoStream ? m_video : m_talk;
    return handle && plixplay_media_player_is_playing(handle) == -1;
}

bool CAVPlayerPLIX::IsPlayingNow(bool videoStream) {
    int handle = videoStream ? m_video : m_talk;
    return handle && plixplay_media_player_is_playing(handle) == 1;
}

bool CAVPlayerPLIX::IsRecording(bool videoStream) {
    if (videoStream)
        return IsPlayingNow(true) && m_videoRecord;
    // The talk side asks the library's recorder and not m_talkRecord, so the answer follows what
    // the recorder is really doing.
    return m_talk && plixplay_media_player_local_audio_is_record() != 0;
}

bool CAVPlayerPLIX::IsDemuxing() {
    return IsPlayingNow(true) && m_demux;
}

int CAVPlayerPLIX::GetPosition() {
    // The library's fraction becomes thousandths, cut towards zero: 0.5 gives 500.
    return m_video ? int(plixplay_media_player_get_position(m_video) * 1000) : 0;
}

int64_t CAVPlayerPLIX::GetLength() {
    return m_video ? plixplay_media_player_get_length(m_video) : 0;
}

int64_t CAVPlayerPLIX::GetTime() {
    return m_video ? plixplay_media_player_get_time(m_video) : 0;
}

int CAVPlayerPLIX::GetVolume() {
    return m_video ? plixplay_audio_get_volume(m_video) : 0;
}

// Runs on the event thread when the video starts to play. A track with a negative number, or one
// whose description cannot be read, leaves the earlier values in place.
void CAVPlayerPLIX::ReadMediaInfo() {
    plixplay_media_info_t info = {};
    if (!m_video || plixplay_media_get_info(m_video, &info) != 0)
        return;
    char text[256];
    if (info.videoTrack >= 0 && plixplay_video_get_desc(info.videoTrack, text, int(sizeof(text))) == 0) {
        m_videoDesc = text;
        m_videoProps[0] = info.bitRate;
        m_videoProps[1] = info.frameRate;
        m_videoProps[2] = info.width;
        m_videoWidth = info.width;
        m_videoHeight = info.height;
        m_trackId = info.videoTrack;
    }
    if (info.audioTrack >= 0 && plixplay_audio_get_desc(info.audioTrack, text, int(sizeof(text))) == 0)
        m_audioDesc = text;
}

bool CAVPlayerPLIX::GetStats(bool, int* byteDelta, int* secondsSinceTalk, AVStats* block) {
    // Answered before the video checks, so the caller gets the talk time even when the method
    // returns false. It is -1 until a talk has played.
    if (secondsSinceTalk) {
        int64_t talkStart = m_talkStart;
        *secondsSinceTalk = talkStart ? int(time(nullptr) - talkStart) : -1;
    }
    if (!m_streamFlag || !IsPlayingNow(true))
        return false;
    int64_t now = time(nullptr);
    // Whole seconds are compared: after a read at second 100, calls at 100 and 101 get the cached
    // block and the next real read comes at 102.
    if (now - m_statsTime <= 1) {
        if (block)
            *block = m_statsCache;
        if (byteDelta)
            *byteDelta = -1;   // too soon after the last read: nothing new, not a stall
        return false;
    }
    plixplay_media_stats_t stats = {};
    if (plixplay_media_get_stats(m_video, &stats) != 0)
        return false;
    // Stamped after the library answered, so a failed read can be tried again at once.
    m_statsTime = now;
    AVStats fresh = {};
    fresh.readBytes = int32_t(stats.readBytes);
    fresh.demuxReadBytes = int32_t(stats.demuxReadBytes);
    fresh.decodedVideo = int32_t(stats.decodedPictures);
    fresh.displayedPictures = int32_t(stats.displayedPictures);
    fresh.lostPictures = int32_t(stats.lostPictures);
    // The delta adds the growth of both counters since the cached read: from 1000 and 800 to 1500
    // and 1200 it is 500 + 400 = 900. It must be taken before the cache is overwritten below.
    if (byteDelta)   // both counters are 32-bit and wrap on a long stream
        *byteDelta = int(video::CounterDelta(stats.readBytes, uint32_t(m_statsCache.readBytes)) +
                         video::CounterDelta(stats.demuxReadBytes, uint32_t(m_statsCache.demuxReadBytes)));
    m_statsCache = fresh;
    if (block)
        *block = fresh;
    return true;
}

void CAVPlayerPLIX::NotifyOwner() {
    // The second value 1 tells this message from the 0 that Stop and StopEx post. During a stop
    // m_video is still set, so the pane hears of that too.
    if (m_video)
        PostToView(0, 1);
}

// The library's event thread.
void CAVPlayerPLIX::OnLibraryEvent(int handle, int event, void* data) {
    bool video = true;
    CAVPlayerPLIX* player = FindPlayerByHandle(handle, &video);
    if (!player)
        return;
    Pool().WithTakenSlot(player, [&](CAVPlayerPLIX* p) {
        // Checked again under the slot's lock: the handle may have changed owner meanwhile.
        if (!p->m_released && (video ? p->m_video : p->m_talk) == handle)
            p->HandleEvent(video, event, data);
    });
}

// Runs on the library's event thread with the slot lock held, so the callbacks called from here
// must return quickly and must not wait for the UI thread.
void CAVPlayerPLIX::HandleEvent(bool video, int event, void* data) {
    video::PlayerLog* log = &Plix().log;
    int stream = video ? 0 : 1;
    switch (event) {
    case PLIXPLAY_EVENT_OPENING:
        Deliver(log, E_AV_State_Connecting, video, OnConnecting, data);
        break;
    case PLIXPLAY_EVENT_BUFFERING:
        // Opening and buffering share OnConnecting; an owner that must tell them apart reads
        // GetState.
        Deliver(log, E_AV_State_Buffering, video, OnConnecting, data);
        break;
    case PLIXPLAY_EVENT_PLAYING:
        if (video) {
            // Read before Deliver, so that OnPlaying already finds the picture size and the track.
            ReadMediaInfo();
            m_playbackSecond = 0;
            m_watchdogStamp = GetTickCount();
        } else {
            m_talkStart = time(nullptr);
            StopRinging();
        }
        m_played[stream] = 1;
        if (!video && m_openedEvent)   // a call is open when its talk stream plays, not the camera
            SetEvent(m_openedEvent.Get());
        Deliver(log, E_AV_State_Playing, video, OnPlaying, data);
        break;
    case PLIXPLAY_EVENT_PAUSED:
        Deliver(log, E_AV_State_Pausing, video, OnPause, data);
        break;
    case PLIXPLAY_EVENT_FAILED:
    case PLIXPLAY_EVENT_SOURCE_ENDED:
        // Reported at once, as a stop would be: the library's own stop report that may follow
        // finds the stream ended and is ignored. No wait here: this runs on the library's one
        // event thread, under this slot's lock and the library's delivery lock, so a wait held
        // every player's events and the library's calls with it. A stop asked for before this
        // event is told as a stop (its flag is set before the library is told).
    case PLIXPLAY_EVENT_STOPPED:
        OnStreamStopped(video);
        break;
    case kLibraryEvent28:
        Deliver(log, -1, video, OnEvent28, data);
        break;
    case kLibraryEventText:
        Deliver(log, -1, video, OnTalkMessage, data);
        break;
    case PLIXPLAY_EVENT_MARKED:
        if (video && m_drawOn && data)
            OnMarked(*static_cast<const plixplay_marked_t*>(data));
        break;
    case PLIXPLAY_EVENT_END:
        // A stream already told as ended is not reported twice.
        if (m_played[stream] == -1)
            break;
        NotifyOwner();
        // An end that comes while the stream is still connecting is told as a play error, because
        // nothing was shown. The state is read before Deliver overwrites it.
        Deliver(log, m_state == E_AV_State_Connecting ? E_AV_State_PlayErr : E_AV_State_End, video, OnEnd, data);
        SetEvent(m_stopEvent.Get());
        // A stop report that follows the end finds -1 and is ignored; otherwise a finished
        // recording would also be told as lost.
        m_played[stream] = -1;
        break;
    case PLIXPLAY_EVENT_TIME: {
        // Set directly and not through Deliver, which would write a log line for every time
        // report.
        m_state = E_AV_State_Position;
        // Milliseconds are cut to whole seconds, so 61000 to 61999 all give 61 and OnTimeChanged
        // is called once for them. A report without data keeps the current second.
        int second = data ? int(*static_cast<int64_t*>(data) / 1000) : m_playbackSecond.load();
        // Each time report renews the stamp, even within the same second, so CheckReplay acts when
        // the reports have stopped for more than 5 seconds.
        if (m_watchdog)
            m_watchdogStamp = GetTickCount();
        if (second != m_playbackSecond) {
            m_playbackSecond = second;
            if (OnTimeChanged)
                OnTimeChanged(this, video, data);
        }
        break;
    }
    default:
        break;
    }
}

// The operator drew a rectangle on the picture during a call: it stays marked and the phone is
// told where, in fractions of the picture.
void CAVPlayerPLIX::OnMarked(const plixplay_marked_t& drawn) {
    m_mark = {drawn.left, drawn.top, drawn.right, drawn.bottom};
    plixplay_media_player_mark(m_video, &m_mark, m_drawMode);
    // Without a state or a callback this just writes the event's log line.
    Deliver(&Plix().log, -1, true, nullptr, nullptr);
    SipAgent* agent = Agent();
    // An empty picture size would make the divisions below meaningless; the mark on the local
    // picture stays even then.
    if (!agent || drawn.width <= 0 || drawn.height <= 0)
        return;
    // Doubles keep the divisions from being cut to 0: left 480 in a picture 1920 wide is sent as
    // 0.25.
    double w = drawn.width, h = drawn.height;
    agent->SendDrawRectangle(drawn.left / w, drawn.top / h, m_peerName, drawn.right / w, drawn.bottom / h, drawn.width,
                             drawn.height, this);
}

// Tells the end of a stream once, by what came before: a stream that played ends as Stop when it
// was asked to and as Lost when not, and one that had not played yet ends as PlayErr.
void CAVPlayerPLIX::OnStreamStopped(bool video) {
    video::PlayerLog* log = &Plix().log;
    int stream = video ? 0 : 1;
    int played = m_played[stream];
    if (played == -1)
        return;   // a repeated stop
    m_played[stream] = -1;
    if (played == 1) {
        NotifyOwner();
        if (m_stopRequested[stream])
            Deliver(log, E_AV_State_Stop, video, OnStop, nullptr);
        else
            Deliver(log, E_AV_State_Lost, video, OnFailure, nullptr);
        // Signalled after the callback, so StopEx and SleepStop go on waiting until the owner has
        // been told.
        SetEvent(m_stopEvent.Get());
        // A request explains one stop; left set, it would make a later loss look like a stop.
        m_stopRequested[stream] = 0;
    } else {
        Deliver(log, E_AV_State_PlayErr, video, OnFailure, nullptr);
    }
}
