/*
 * Plays live addresses and files through LibVLC, with one media::PlaySession per open and a single
 * backend holding the instance, the log and the event bridge. An open drops the old session, takes
 * a new generation number and creates the next session with it. Session events are queued with
 * that number and handled on the bridge's thread, which discards those of an older generation. The
 * handlers turn them into player states and owner callbacks. m_played[0] tracks progress: 0 before
 * playing, 1 once playing, -1 once the finish is being reported. m_stopRequested[0] tells a
 * requested stop from a lost stream.
 */
#include "video/CAVPlayerVLC.h"

#include "media/EventBridge.h"
#include "media/FrameBatch.h"
#include "media/PlaySession.h"
#include "video/PlayerLog.h"
#include "video/PlayerPool.h"
#include "video/PlayerRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <vlc/vlc.h>

namespace {

using media::SessionEvent;

constexpr int kPoolSize = 32;
constexpr int kNetworkCachingMs = 1000;
constexpr int kLiveCachingMs = 300;
constexpr int kFileCachingMs = 1000;
constexpr DWORD kStopWaitMs = 2000;
// Milliseconds, as LibVLC counts time. JumpForward passes it as it is and JumpBack negated.
constexpr int64_t kJumpMs = 5000;

// State shared by all players of this back-end. The lock serialises InitPlay and ShutdownPlay;
// shutDown is atomic because destructors read it without that lock.
struct Backend {
    CRITICAL_SECTION lock;
    libvlc_instance_t* vlc = nullptr;
    video::PlayerLog log;
    media::EventBridge bridge;
    bool rtspTcp = true;
    std::atomic<bool> shutDown{false};
    Backend() { InitializeCriticalSection(&lock); }
};

// The LibVLC event behind a session event, for the per-event log line; 0 for the pictures and
// the whole-second time changes, which would be a line per frame or per second.
int LoggedVlcEvent(SessionEvent event) {
    switch (event) {
    case SessionEvent::Opening: return libvlc_MediaPlayerOpening;
    case SessionEvent::Buffering: return libvlc_MediaPlayerBuffering;
    case SessionEvent::Playing: return libvlc_MediaPlayerPlaying;
    case SessionEvent::Paused: return libvlc_MediaPlayerPaused;
    case SessionEvent::Stopped: return libvlc_MediaPlayerStopped;
    case SessionEvent::EndReached: return libvlc_MediaPlayerEndReached;
    case SessionEvent::Error: return libvlc_MediaPlayerEncounteredError;
    default: return 0;
    }
}

// Built on first use, so it does not depend on the order in which static objects of the program
// are initialised.
Backend& Vlc() {
    static Backend backend;
    return backend;
}

video::PlayerPool<CAVPlayerVLC, kPoolSize>& Pool() {
    static video::PlayerPool<CAVPlayerVLC, kPoolSize> pool;
    return pool;
}


}  // namespace

CAVPlayerVLC* AllocPlayerVLC(HWND view, void* context) {
    return Pool().Take(view, context);
}

int FreePlayerSlotsVLC() {
    return Pool().FreeCount();
}

// The destructor has already run by this point, so the pool gets back a slot whose session is
// finished with.
void CAVPlayerVLC::operator delete(void* p) {
    Pool().GiveBack(p);
}

// May be called again: the log and the instance are made only when missing, and the bridge's Start
// is called whenever there is an instance. A failed libvlc_new leaves b.vlc null, so the next call
// tries again.
bool CAVPlayerVLC::InitPlay(int argc, const char* const* argv) {
    Backend& b = Vlc();
    platform::CsLock hold(b.lock);
    if (!b.log.IsOpen()) {
        CreateDirectoryW(L"log", nullptr);
        b.log.Open("log/avPlay_vlc.log");
    }
    if (!b.vlc) {
        // The plain colour conversion (its fast path) unless the application asks otherwise:
        // the default bicubic mode sends even unscaled pictures through the slow path.
        std::vector<const char*> args = {"--swscale-mode=0"};
        // The order matters: these follow the swscale default, which they may override, and come
        // before the hardware setting, which therefore has the last word. A negative argc counts
        // as 0 and inserts nothing.
        args.insert(args.end(), argv, argv + std::max(argc, 0));
        // Pictures go to memory: a hardware decoder's surfaces have no converter to RV32.
        args.push_back("--avcodec-hw=none");
        // An instance made after ShutdownPlay clears shutDown, so destructors release their
        // sessions in the normal way again.
        b.vlc = libvlc_new(int(args.size()), args.data());
        if (!b.vlc)
            b.log.Write("libvlc_new failed: %s", libvlc_errmsg() ? libvlc_errmsg() : "");
        else
            b.shutDown = false;
    }
    bool ok = b.vlc && b.bridge.Start(&CAVPlayerVLC::OnBridgeEvent, &media::FrameBatch::FlushAll, media::FrameBatch::kFlushGapMs);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // The backend was constructed before this is registered, so at exit the handler runs
        // before the backend is destroyed. Players destroyed after it then skip LibVLC. The hooked
        // flag, guarded by the lock held here, keeps the registration to one.
        atexit([] { Vlc().shutDown = true; });
    }
    return ok;
}

// These stops are neither quiet nor waiting: each one posts to its view and clears its message id,
// and the states follow through the bridge. The players keep their pool slots.
void CAVPlayerVLC::StopAllPlayers() {
    for (CAVPlayerVLC* player : Pool().Taken())
        player->Stop(false, false);
}

// The bridge is stopped before the instance is released, so that events are not handled while the
// library goes away. The flag is set even when there was no instance to release.
void CAVPlayerVLC::ShutdownPlay() {
    Backend& b = Vlc();
    platform::CsLock hold(b.lock);
    b.bridge.Stop();
    if (b.vlc) {
        libvlc_release(b.vlc);
        b.vlc = nullptr;
    }
    b.shutDown = true;
}

// Null before a successful InitPlay and again after ShutdownPlay.
libvlc_instance_t* CAVPlayerVLC::Instance() {
    return Vlc().vlc;
}

CAVPlayerVLC::CAVPlayerVLC(HWND view, void* context) : CAVPlayer(view, context) {}

CAVPlayerVLC::~CAVPlayerVLC() {
    if (!Vlc().shutDown)
        Release();
    else
        (void)m_session.release();   // LibVLC is gone: its objects cannot be touched any more
}

// First half of an event's way. LibVLC must not be called back from its own event callbacks, so
// the event is only queued here. The cookie is the player's address, and it is passed on without
// being dereferenced.
void CAVPlayerVLC::OnSessionEvent(void* cookie, uint32_t generation, SessionEvent event, int64_t value) {
    // A LibVLC or FFmpeg thread: memory only. A picture only joins the next batch of paints:
    // it need not wake the bridge when that batch is already due.
    Vlc().bridge.Push({cookie, generation, int(event), value}, event != SessionEvent::Frame);
}

// Second half, on the bridge thread. The target is looked up among the taken slots instead of
// being used as a pointer, because the player may have been deleted since the push. If a session
// was created with generation 7 and DropSession has since moved the player to 8, its late events
// fail the comparison.
void CAVPlayerVLC::OnBridgeEvent(const media::BridgeEvent& event) {
    Pool().WithTakenSlot(event.target, [&](CAVPlayerVLC* player) {
        if (player->m_generation == event.generation && !player->m_released && player->m_session)
            player->HandleEvent(event.kind, event.value);
    });
}

// Creates the session and starts it. False means that no session exists. A session that was
// created but would not start still gives true, and its failure arrives later as an Error event.
bool CAVPlayerVLC::OpenSession(const std::string& url, bool isFile, bool live) {
    media::SessionOptions options;
    options.url = url;
    options.isFile = isFile;
    options.tcp = Vlc().rtspTcp;
    options.live = live;
    options.networkCachingMs = kNetworkCachingMs;
    options.liveCachingMs = kLiveCachingMs;
    options.fileCachingMs = kFileCachingMs;
    RECT client = {};
    // A client rectangle starts at 0,0, so right and bottom are the width and height. Without a
    // view the target size keeps the defaults of the options.
    if (m_view && GetClientRect(m_view, &client)) {
        options.targetWidth = client.right;
        options.targetHeight = client.bottom;
    }
    uint32_t generation = NextGeneration();
    // Set before the session is created, because its events may come as soon as it exists and
    // would be dropped if the number did not match yet.
    m_generation = generation;
    std::string error;
    m_session = media::PlaySession::Create(Vlc().vlc, options, &CAVPlayerVLC::OnSessionEvent, this,
                                              generation, &error);
    if (!m_session) {
        Vlc().log.Write("ID#%d[%s] open %s failed: %s", m_playerNumber, m_peerName, url.c_str(), error.c_str());
        return false;
    }
    // Rotation and display mode belong to the player and outlive a session, so each new one is
    // given them before it plays its first picture.
    m_session->Frames().SetRotation(m_rotation);
    m_session->SetDisplayMode(m_display);
    if (m_view)
        m_session->AttachWindow(m_view);
    if (!m_session->Play()) {
        Vlc().log.Write("ID#%d[%s] play %s failed", m_playerNumber, m_peerName, url.c_str());
        // No LibVLC event follows a start that failed: the owner hears of it as of any other
        // failed start, as a play error on the event thread.
        OnSessionEvent(this, generation, SessionEvent::Error, 0);
    }
    return true;
}

// The session is taken out under the delivery lock, so a handler in progress finishes first and
// later ones find the pointer null. It is destroyed after unlocking, because stopping can take
// time and the event thread needs the same lock. With no session, only the generation changes.
void CAVPlayerVLC::DropSession() {
    LockDelivery();
    m_generation = NextGeneration();   // late events of the old stream are dropped from now on
    std::unique_ptr<media::PlaySession> old = std::move(m_session);
    UnlockDelivery();
    old.reset();   // stops it: ring, LibVLC, ingest
}

// All the checks come before the stop, so a refused or empty address leaves the current session in
// place. Only then is the old stream stopped and dropped and the fields overwritten.
bool CAVPlayerVLC::OpenLive(const char* name, const char* url, HWND view, void* context, bool reset, int flags,
                            int mode, UINT messageId) {
    if (!Vlc().vlc && !InitPlay(0, nullptr))
        return false;
    if (!url || !*url)
        return false;
    if (!video::IsStreamAddressAllowed(url, false)) {
        Vlc().log.Write("ID#%d[%s] refused address %s", m_playerNumber, m_peerName, url);
        return false;
    }
    if (RefusedAfterSession(&Vlc().log, url))
        return false;
    // Runs while m_view and m_messageId still hold the old values. A message id of 0 lets the old
    // stream's stop post to its view; any other keeps it quiet.
    Stop(false, messageId != 0);
    DropSession();
    Vlc().log.Write("Location %s", url);
    if (reset)
        ResetForOpen();
    m_context = context;
    m_view = view;
    m_url = url;
    m_mode = mode;
    m_flags = flags;
    m_state = E_AV_State_Idle;
    // The previous stream may have left -1 here, and with that OnStreamFinished would ignore a
    // failure of the new one.
    m_played[0] = 0;
    m_played[1] = 0;
    m_messageId = messageId;
    m_name = name ? name : "";
    // Mode 0 opens the address as live. OnEndReached reads the same mode later: running out is
    // reported as Lost for 0 and as End otherwise.
    bool ok = OpenSession(m_url, false, mode == 0);
    m_openTime = time(nullptr);
    // Replay, GetStats and NotifyOwner tell a stream from a file by this flag.
    m_streamFlag = true;
    return ok;
}

// Follows the order of OpenLive without its address checks. Mode 1 makes the end of the file an
// End, not a Lost. m_url keeps the path as given and only the session gets the native form, so
// Replay converts it again.
bool CAVPlayerVLC::OpenFile(const char* name, const char* path, HWND view, void* context) {
    if (!Vlc().vlc && !InitPlay(0, nullptr))
        return false;
    if (!path || !*path)
        return false;
    Stop(false, true);
    DropSession();
    Vlc().log.Write("Location %s", path);
    m_context = context;
    m_view = view;
    m_url = path;
    m_mode = 1;
    m_state = E_AV_State_Idle;
    m_played[0] = 0;
    m_played[1] = 0;
    m_name = name ? name : "";
    bool ok = OpenSession(NativePath(path), true, false);
    m_openTime = time(nullptr);
    m_streamFlag = false;
    return ok;
}

// Needs a session that still exists, even a finished one. A stream must pass RefusedAfterSession
// again; a file need not. If the reopening fails there is no session left, and further replays
// return false until a new open.
bool CAVPlayerVLC::Replay() {
    if (!m_session || (m_streamFlag && RefusedAfterSession(&Vlc().log, m_url.c_str())))
        return false;
    Stop(false, true);
    DropSession();
    m_rate = 1.0f;
    m_state = E_AV_State_Idle;
    m_played[0] = 0;
    // The Stop above has just set this to 1. Left so, a later loss of the replayed stream would be
    // reported as a requested stop.
    m_stopRequested[0] = 0;
    bool file = !m_streamFlag;
    Vlc().log.Write("ID#%d[%s] replay %s", m_playerNumber, m_peerName, m_url.c_str());
    return OpenSession(file ? NativePath(m_url.c_str()) : m_url, file, !file);
}

// Starts the session that is already open and never creates one, so it gives -1 after a failed
// open. Clearing the stop request makes a later unexpected stop count as a loss.
int CAVPlayerVLC::Play() {
    if (!m_session)
        return -1;
    m_stopRequested[0] = 0;
    // Play on a stream that already plays changes nothing in LibVLC and brings no new Playing
    // event: keeping the marker lets a later stop report a stop, not a failure.
    if (m_played[0] != 1)
        m_played[0] = 0;
    m_watchdogStamp = GetTickCount();
    return m_session->Play() ? 0 : -1;
}

bool CAVPlayerVLC::SetStreamRate(float rate) {
    return m_session && libvlc_media_player_set_rate(m_session->Player(), rate) == 0;
}

// LibVLC's pause is a toggle, so a second call resumes a paused stream. The player state changes
// only when the Paused or Playing event arrives.
int CAVPlayerVLC::Pause() {
    if (!m_session)
        return -1;
    libvlc_media_player_pause(m_session->Player());
    return 0;
}

// The common body of Stop, StopEx and SleepStop. The session object stays, so Play can start it
// again. Without wait the result is 0 and the outcome is reported by the event handlers; with wait
// the caller is held until they set m_stopEvent or the time runs out.
int CAVPlayerVLC::StopStream(bool quiet, bool wait, bool pump) {
    m_stopRequested[0] = 1;
    m_stopRequested[1] = 1;
    m_talkRecord = false;
    m_demux = false;
    int result = 0;
    if (m_session) {
        // The reset has to come before the session is stopped: a signal left by an earlier finish
        // would end the wait at once, and a reset after the stop could wipe out the new one.
        if (wait)
            ResetEvent(m_stopEvent.Get());
        Record(nullptr, true);
        // A stream marked -1 has been reported already, and the handlers return early for it
        // without setting the event. Waiting for it would only use up the 2 seconds.
        bool wasRunning = m_played[0] != -1;
        m_session->Stop();
        if (wait && wasRunning) {
            bool stopped = pump ? WaitStopPumping(kStopWaitMs)
                                : WaitForSingleObject(m_stopEvent.Get(), kStopWaitMs) == WAIT_OBJECT_0;
            // Only the blocking wait reports a timeout. A pumping stop that runs out of time still
            // returns 0.
            if (!stopped && !pump)
                result = -1;
        }
    }
    // A waiting stop posts nothing, whatever quiet says. The id is cleared after the post, so
    // NotifyOwner stays silent when the Stopped event of this stop comes in.
    if (!quiet && !wait) {
        PostToView(0, 0);
        m_messageId = 0;
    }
    return result;
}

int CAVPlayerVLC::Stop(bool, bool quiet) {
    return StopStream(quiet, false, false);
}

// Both arguments are ignored: the stop is quiet and handles messages while it waits.
int CAVPlayerVLC::StopEx(bool, bool) {
    return StopStream(true, true, true);
}

// Like StopEx, but the calling thread is blocked for up to 2 seconds and handles no messages
// meanwhile.
int CAVPlayerVLC::SleepStop(bool, bool) {
    return StopStream(true, true, false);
}

// Setting the flag under the lock waits for a handler in progress, and OnBridgeEvent drops what
// comes after. A second call, such as the destructor's after an explicit Release, finds no session
// left.
void CAVPlayerVLC::Release() {
    // Released first: the stop below must not reach an owner that is letting go.
    LockDelivery();
    m_released = true;
    UnlockDelivery();
    Stop(false, false);
    Stop(false, true);
    DropSession();
}

// A null path ends the recording, which is how StopStream uses it before stopping the session.
// Only the video stream can be recorded. m_videoRecord is set after the session has accepted the
// start, so a failed start does not show as recording.
int CAVPlayerVLC::Record(const char* path, bool videoStream) {
    if (!videoStream || !m_session) {
        m_lastError = videoStream ? "recording: the player plays nothing" : "recording: this player has no talk";
        return -1;
    }
    if (!path) {
        m_videoRecord = false;
        m_session->StopRecording();
        return 0;
    }
    std::string error;
    if (!m_session->StartRecording(NativePath(path), &error)) {
        Vlc().log.Write("ID#%d[%s] record %s failed: %s", m_playerNumber, m_peerName, path, error.c_str());
        m_lastError = "recording: " + error;
        return -1;
    }
    m_videoRecord = true;
    return 0;
}

int CAVPlayerVLC::Snapshot(const char* path, int width, int height) {
    if (!m_session || !path) {
        m_lastError = "snapshot: the player plays nothing";
        return -1;
    }
    // ReadMediaInfo fills the size when playing begins. Until then the session is asked, and what
    // it knows is kept.
    if (m_videoWidth == 0 || m_videoHeight == 0) {
        m_videoWidth = m_session->SourceWidth();
        m_videoHeight = m_session->SourceHeight();
    }
    // One missing dimension replaces both: 640 by 0 on a 1920 by 1080 source gives 1920 by 1080,
    // not a scaled 640. An unknown source falls back to 800 by 600.
    if (width == 0 || height == 0) {
        int sourceWidth = m_videoWidth, sourceHeight = m_videoHeight;
        width = sourceWidth > 0 ? sourceWidth : 800;
        height = sourceHeight > 0 ? sourceHeight : 600;
    }
    std::string error;
    if (!m_session->Snapshot(NativePath(path), width, height, &error)) {
        Vlc().log.Write("ID#%d[%s] snapshot %s failed: %s", m_playerNumber, m_peerName, path, error.c_str());
        m_lastError = "snapshot: " + error;
        return -1;
    }
    return 0;
}

// The request is limited first, so 130 is kept as 100 and -5 as 0. m_volume holds the player's own
// scale; LibraryVolume converts it for LibVLC. Without a session only the number is kept.
void CAVPlayerVLC::SetVolume(int volume) {
    m_volume = std::clamp(volume, 0, 100);
    if (m_session)
        libvlc_audio_set_volume(m_session->Player(), video::LibraryVolume(m_volume));
}

// Steps from the stored value, not from GetVolume, whose answer is on LibVLC's scale.
void CAVPlayerVLC::VolumeUp() {
    SetVolume(video::VolumeStepUp(m_volume));
}

void CAVPlayerVLC::VolumeDown() {
    SetVolume(video::VolumeStepDown(m_volume));
}

// The bits of which select what changes: 1 the fill, 2 the ratio, 4 the scale; the rest keeps its
// value. With which 6, aspect type 2 and scale kind 1, the picture becomes 4:3 at 50 percent; with
// aspect type 9 neither changes. Without a session nothing is stored.
void CAVPlayerVLC::SetDisplay(int fit, int aspectType, int scaleKind, int which) {
    // Drawn by our renderer: "full screen" means the picture fills the pane.
    static const char* const kAspects[] = {"0:0", "1:1", "4:3", "16:9", "16:10", "5:4"};
    static const int kScalePercents[] = {0, 50, 25, 200};   // 0: sized to the pane
    if (!m_session)
        return;
    if (which & 1)
        m_display.fill = fit == 1;
    bool ratioKnown = aspectType >= 0 && aspectType < 6;
    if ((which & 2) && ratioKnown)
        media::ParseAspectRatio(kAspects[aspectType], &m_display.aspectWidth, &m_display.aspectHeight);
    // Another ratio type ends the call. The scale follows the scale kind (never the ratio
    // type), as in the closed-library player.
    if ((which & 4) && (ratioKnown || !(which & 2)) && scaleKind >= 0 && scaleKind < 4)
        m_display.scalePercent = kScalePercents[scaleKind];
    m_session->SetDisplayMode(m_display);
}

// Sets the angle and does not add to it, so calling twice still gives 90. Without a session the
// value waits for the next OpenSession.
void CAVPlayerVLC::Rotate90() {
    m_rotation = 90;
    if (m_session)
        m_session->Frames().SetRotation(m_rotation);
}

void CAVPlayerVLC::Rotate270() {
    m_rotation = 270;
    if (m_session)
        m_session->Frames().SetRotation(m_rotation);
}

void CAVPlayerVLC::SetTime(int seconds) {
    // Widened before multiplying: 2,200,000 seconds make 2,200,000,000 ms, more than a 32-bit int
    // can hold.
    if (m_session)
        libvlc_media_player_set_time(m_session->Player(), libvlc_time_t(seconds) * 1000);
}

void CAVPlayerVLC::JumpForward() {
    if (m_session)
        libvlc_media_player_set_time(m_session->Player(), video::JumpTarget(GetTime(), GetLength(), kJumpMs));
}

void CAVPlayerVLC::JumpBack() {
    if (m_session)
        libvlc_media_player_set_time(m_session->Player(), video::JumpTarget(GetTime(), GetLength(), -kJumpMs));
}

// True as long as a session exists, also when it is paused, stopped or finished. IsPlayingNow asks
// LibVLC itself.
bool CAVPlayerVLC::IsPlaying(bool) {
    return m_session != nullptr;
}

// Needs a stop request as well: a stream that ran out without one does not count as ended here.
bool CAVPlayerVLC::IsEnded(bool videoStream) {
    return !IsPlayingNow(videoStream) && m_stopRequested[0] != 0;
}

bool CAVPlayerVLC::IsPlayingNow(bool videoStream) {
    return videoStream && m_session && libvlc_media_player_is_playing(m_session->Player()) == 1;
}

bool CAVPlayerVLC::IsRecording(bool videoStream) {
    return videoStream && m_session && m_videoRecord && m_session->IsRecording();
}

int CAVPlayerVLC::GetPosition() {
    // LibVLC's fraction of the length in thousandths: 0.25 becomes 250.
    return m_session ? int(libvlc_media_player_get_position(m_session->Player()) * 1000) : 0;
}

// Milliseconds. 0 means no session, while LibVLC itself answers -1 when it has no media.
int64_t CAVPlayerVLC::GetLength() {
    return m_session ? libvlc_media_player_get_length(m_session->Player()) : 0;
}

int64_t CAVPlayerVLC::GetTime() {
    return m_session ? libvlc_media_player_get_time(m_session->Player()) : 0;
}

int CAVPlayerVLC::GetVolume() {
    if (!m_session)
        return 0;
    int volume = libvlc_audio_get_volume(m_session->Player());
    return volume >= 0 ? volume : video::LibraryVolume(m_volume);   // no audio output: what we asked for
}

uint32_t CAVPlayerVLC::PaintedFrames() const {
    return m_session ? m_session->PaintedFrames() : 0;
}

// Posts 1 where the post in StopStream carries 0. Files, and streams whose message id is 0, stay
// silent.
void CAVPlayerVLC::NotifyOwner() {
    if (m_streamFlag && m_messageId != 0)
        PostToView(0, 1);
}

// Takes the size from the session first, then lets a video track that states its own width replace
// it. With several tracks of one type the last one wins.
void CAVPlayerVLC::ReadMediaInfo() {
    if (!m_session)
        return;
    libvlc_media_player_t* player = m_session->Player();
    if (m_session->SourceWidth() > 0) {
        m_videoWidth = m_session->SourceWidth();
        m_videoHeight = m_session->SourceHeight();
    }
    // LibVLC returns the media with a reference added, hence the release at the end; the track
    // array has a release of its own.
    libvlc_media_t* media = libvlc_media_player_get_media(player);
    if (!media)
        return;
    libvlc_media_track_t** tracks = nullptr;
    unsigned count = libvlc_media_tracks_get(media, &tracks);
    for (unsigned i = 0; i < count; ++i) {
        const libvlc_media_track_t* track = tracks[i];
        const char* codec = libvlc_media_get_codec_description(track->i_type, track->i_codec);
        if (track->i_type == libvlc_track_audio) {
            m_audioDesc = codec ? codec : "";
            m_audioProps[0] = int(track->i_bitrate);
            m_audioProps[1] = int(track->audio->i_rate);
            m_audioProps[2] = int(track->audio->i_channels);
        } else if (track->i_type == libvlc_track_video) {
            m_videoDesc = codec ? codec : "";
            m_trackId = track->i_id;
            m_videoProps[0] = int(track->i_bitrate);
            // Whole frames per second, rounded down: 30000/1001 gives 29. A zero denominator gives
            // 0 instead of a division by zero.
            m_videoProps[1] = track->video->i_frame_rate_den ? int(track->video->i_frame_rate_num /
                                                                    track->video->i_frame_rate_den) : 0;
            if (track->video->i_width > 0) {
                m_videoWidth = int(track->video->i_width);
                m_videoHeight = int(track->video->i_height);
            }
        }
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    libvlc_media_release(media);
}

// True only when fresh counters were read. For a file, or a stream not playing now, the outputs
// are left untouched.
bool CAVPlayerVLC::GetStats(bool, int* byteDelta, int*, AVStats* block) {
    if (!m_streamFlag || !IsPlayingNow(true))
        return false;
    int64_t now = time(nullptr);
    // The clock counts whole seconds: after a read at second 100, a call at 101 gets the cached
    // block and one at 102 reads again.
    if (now - m_statsTime <= 1) {
        if (block)
            *block = m_statsCache;
        if (byteDelta)
            *byteDelta = -1;   // too soon after the last read: nothing new, not a stall
        return false;
    }
    libvlc_media_t* media = libvlc_media_player_get_media(m_session->Player());
    if (!media)
        return false;
    libvlc_media_stats_t stats = {};
    bool ok = libvlc_media_get_stats(media, &stats) != 0;
    libvlc_media_release(media);
    if (!ok)
        return false;
    // Moved on only after a successful read, so a failed one can be tried again at once.
    m_statsTime = now;
    // Filled by position, so this order must match the order of the members of AVStats.
    AVStats fresh = {stats.i_read_bytes, stats.f_input_bitrate, stats.i_demux_read_bytes,
                     stats.f_demux_bitrate, stats.i_demux_corrupted, stats.i_demux_discontinuity,
                     stats.i_decoded_video, stats.i_decoded_audio, stats.i_displayed_pictures,
                     stats.i_lost_pictures, stats.i_played_abuffers, stats.i_lost_abuffers,
                     stats.i_sent_packets, stats.i_sent_bytes, stats.f_send_bitrate};
    if (byteDelta)   // the counters are 32-bit and wrap on a long stream
        *byteDelta = int(video::CounterDelta(uint32_t(fresh.demuxReadBytes), uint32_t(m_statsCache.demuxReadBytes)));
    // Replaced only after the delta above has been taken against the previous read.
    m_statsCache = fresh;
    if (block)
        *block = fresh;
    return true;
}

// The event thread, under this slot's delivery lock, for an event of the current open only.
void CAVPlayerVLC::HandleEvent(int kind, int64_t value) {
    video::PlayerLog* log = &Vlc().log;
    // LibVLC reports buffering over and over while it plays: only the first report is logged.
    int vlcEvent = LoggedVlcEvent(SessionEvent(kind));
    if (vlcEvent && !(SessionEvent(kind) == SessionEvent::Buffering && (m_played[0] != 0 ||
                                                                     m_state == E_AV_State_Buffering)))
        log->Write("ID#%d[%s] %s(%s) event=%d", m_playerNumber, m_peerName, m_name.c_str(), "D", vlcEvent);
    switch (SessionEvent(kind)) {
    case SessionEvent::Frame:
        // The session cannot be null in here: OnBridgeEvent has checked it, and DropSession takes
        // it away under the delivery lock.
        m_session->RequestPaint();
        break;
    case SessionEvent::Opening:
        Deliver(log, E_AV_State_Connecting, true, nullptr, nullptr);
        break;
    case SessionEvent::Buffering:
        // LibVLC keeps reporting buffering while it plays; only the start is a player state.
        if (m_played[0] == 0 && m_state != E_AV_State_Buffering)
            Deliver(log, E_AV_State_Buffering, true, nullptr, nullptr);
        break;
    case SessionEvent::Playing:
        // Read before the state is delivered, so the owner's OnPlaying callback finds the size and
        // codec already filled in.
        ReadMediaInfo();
        m_playbackSecond = 0;
        m_previousSecond = 0;
        m_watchdogStamp = GetTickCount();
        m_playingTime = time(nullptr);
        m_played[0] = 1;
        Deliver(log, E_AV_State_Playing, true, OnPlaying, nullptr);
        break;
    case SessionEvent::Paused:
        Deliver(log, E_AV_State_Pausing, true, OnPause, nullptr);
        break;
    case SessionEvent::Stopped:
    case SessionEvent::Error:
        OnStreamFinished();
        break;
    case SessionEvent::EndReached:
        OnEndReached();
        break;
    case SessionEvent::TimeChanged: {
        m_state = E_AV_State_Position;
        int second = int(value / 1000);
        m_playbackSecond = second;
        if (m_watchdog)
            m_watchdogStamp = GetTickCount();
        // The value is in milliseconds and the owner hears of whole seconds only: after 4200, a
        // 4700 brings no call and 5100 brings one. Playing resets the previous second to 0, so
        // second 0 itself is not announced.
        if (second != m_previousSecond) {
            m_previousSecond = second;
            if (OnTimeChanged)
                OnTimeChanged(this, true, nullptr);
        }
        break;
    }
    }
}

// Reports one outcome for Stopped and Error alike. A stream that had played gives Stop if that was
// requested and Lost if not. One that never played gives PlayErr, even after a stop request of 1;
// only the value 2 suppresses it.
void CAVPlayerVLC::OnStreamFinished() {
    video::PlayerLog* log = &Vlc().log;
    int played = m_played[0];
    if (played == -1)
        return;   // a second Stopped, or Stopped after the end: already reported
    // Marked before anything is delivered, so a stop that begins meanwhile sees a finished stream
    // and does not wait for it.
    m_played[0] = -1;
    if (played == 1) {
        NotifyOwner();
        if (m_stopRequested[0] == 1)
            Deliver(log, E_AV_State_Stop, true, OnStop, nullptr);
        else
            Deliver(log, E_AV_State_Lost, true, OnFailure, nullptr);
    } else if (m_stopRequested[0] != 2) {
        Deliver(log, E_AV_State_PlayErr, true, OnFailure, nullptr);
    }
    // Set last, so a waiting stop returns only after the outcome has been delivered.
    SetEvent(m_stopEvent.Get());
}

// The stream ran out by itself. The marker becomes -1, so a Stopped event that follows is ignored.
// Unlike OnStreamFinished, it notifies the view even when nothing had played.
void CAVPlayerVLC::OnEndReached() {
    video::PlayerLog* log = &Vlc().log;
    int played = m_played[0];
    if (played == -1)
        return;
    m_played[0] = -1;
    NotifyOwner();
    // An end before any Playing event, or while the state is still Connecting, counts as a failed
    // start and not as an end.
    if (played != 1 || m_state == E_AV_State_Connecting) {
        Deliver(log, E_AV_State_PlayErr, true, OnFailure, nullptr);
    } else {
        int state = m_mode != 0 ? E_AV_State_End : E_AV_State_Lost;
        Deliver(log, state, true, OnEnd, nullptr);
        log->Write("ID#%d[%s] %s(%s) pAVPlayer->m_iResult =%d, url=%s", m_playerNumber, m_peerName,
                   m_name.c_str(), "D", state, m_url.c_str());
    }
    // Signalled here too, so a stop that began waiting just before the end does not sit out its
    // full time.
    SetEvent(m_stopEvent.Get());
}
