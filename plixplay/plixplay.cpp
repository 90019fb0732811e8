#include "plixplay/plixplay.h"

#include "media/EventBridge.h"
#include "media/FrameBatch.h"
#include "media/PlaySession.h"
#include "platform/Handles.h"
#include "plixplay/TalkStream.h"

#include <pthread.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vlc/vlc.h>

struct libplix_engine_t {
    libvlc_instance_t* vlc = nullptr;
    media::EventBridge bridge;
    CRITICAL_SECTION delivery;   // held while an event is delivered; release takes it too
    libplix_instance_t* instance = nullptr;
    FILE* log = nullptr;
    bool audio = true;          // the system's sound input and output may be used
    std::string talkWave;       // our talk's sound without a sound input; empty: silence
};

namespace {

using media::PlaySession;
using media::SessionEvent;

// How long a release waits for the event thread to deliver the handle's last events.
constexpr DWORD kReleaseDrainMs = 5000;

struct Handle {
    libplix_engine_t* engine = nullptr;
    std::string url;
    bool tcp = true;
    int64_t startSec = 0;         // the part of a recording asked for (0, 0: all of it)
    int64_t endSec = 0;
    media::DisplayMode display;   // fill, ratio and scale of the picture in the pane
    HWND window = nullptr;
    UINT messageId = 0;
    int volume = 100;             // the library's scale, as set
    bool played = false;
    bool finished = false;
    std::unique_ptr<PlaySession> session;   // made by play, on the caller's (UI) thread
    // A talk handle (announced): where our sound goes and the running talk.
    bool announced = false;
    plixtalk::TalkTarget target;
    bool programStream = false;
    std::unique_ptr<plixtalk::TalkSession> talk;
    bool drawing = false;                   // the window's thread
    std::deque<plixplay_marked_t> marked;   // drawn, not yet delivered (under g_lock)
};

// A drawn rectangle waits in its handle's list; the bridge carries only this kind.
constexpr int kMarkedKind = 1000;

// Handles are never reused, so an event for a released handle finds nothing.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
std::map<int, std::shared_ptr<Handle>> g_handles;
int g_nextHandle = 0;
int g_lastTalk = 0;   // the talk that started last: the one local audio recording records

std::shared_ptr<Handle> Find(int handle) {
    platform::MutexLock hold(g_lock);
    auto it = g_handles.find(handle);
    return it == g_handles.end() ? nullptr : it->second;
}

// What the calling thread's last failed call said: what failed and why (the library's error
// record, read through plixplay_errmsg).
thread_local std::string t_error;

int Fail(const char* what, const std::string& why) {
    t_error = std::string(what) + ": " + why;
    return -1;
}

// The player a call that writes a file acts on, or null with the error record set.
std::shared_ptr<Handle> PlayerWriting(int handle, const char* path, const char* what) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        Fail(what, "no such player");
    else if (!h->session)
        Fail(what, "the player plays nothing");
    else if (!path)
        Fail(what, "no file named");
    else
        return h;
    return nullptr;
}

libvlc_media_player_t* PlayerOf(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    return h && h->session ? h->session->Player() : nullptr;
}

void Log(libplix_engine_t* engine, const char* format, const char* text) {
    if (!engine->log)
        return;
    fprintf(engine->log, format, text);
    fputc('\n', engine->log);
    fflush(engine->log);
}

void OnSessionEvent(void* cookie, uint32_t generation, SessionEvent event, int64_t value) {
    // A LibVLC or FFmpeg thread: memory only. Pictures wait for the batch already due.
    static_cast<libplix_engine_t*>(cookie)->bridge.Push({cookie, generation, int(event), value},
                                                        event != SessionEvent::Frame);
}

int LibraryEvent(Handle& h, SessionEvent event) {
    switch (event) {
    case SessionEvent::Opening: return PLIXPLAY_EVENT_OPENING;
    case SessionEvent::Buffering: return h.played ? 0 : PLIXPLAY_EVENT_BUFFERING;
    case SessionEvent::Playing: return PLIXPLAY_EVENT_PLAYING;
    case SessionEvent::Paused: return PLIXPLAY_EVENT_PAUSED;
    case SessionEvent::TimeChanged: return PLIXPLAY_EVENT_TIME;
    case SessionEvent::Stopped: return PLIXPLAY_EVENT_STOPPED;
    case SessionEvent::Error: return PLIXPLAY_EVENT_FAILED;
    // A camera stream has no end: when it ends the camera was lost.
    case SessionEvent::EndReached:
        return h.session && h.session->IsIngest() ? PLIXPLAY_EVENT_SOURCE_ENDED : PLIXPLAY_EVENT_END;
    default: return 0;
    }
}

// The instance's event thread: the oldest rectangle drawn on the handle, as event 31.
void DeliverMarked(libplix_engine_t* engine, int handle, Handle& h) {
    plixplay_marked_t marked;
    {
        platform::MutexLock hold(g_lock);
        if (h.marked.empty())
            return;
        marked = h.marked.front();
        h.marked.pop_front();
    }
    if (plixplay_event_cb callback = engine->instance->eventCallback)
        callback(handle, PLIXPLAY_EVENT_MARKED, &marked);
}

// The instance's event thread.
void Deliver(libplix_engine_t* engine, const media::BridgeEvent& event) {
    platform::CsLock delivering(engine->delivery);
    std::shared_ptr<Handle> h = Find(int(event.generation));
    if (h && (h->session || h->talk)) {
        auto kind = SessionEvent(event.kind);
        if (event.kind == kMarkedKind) {
            DeliverMarked(engine, int(event.generation), *h);
        } else if (kind == SessionEvent::Frame) {
            h->session->RequestPaint();
        } else if (int code = LibraryEvent(*h, kind)) {
            if (code == PLIXPLAY_EVENT_PLAYING)
                h->played = true;
            if (code == PLIXPLAY_EVENT_STOPPED || code == PLIXPLAY_EVENT_END || code == PLIXPLAY_EVENT_FAILED ||
                code == PLIXPLAY_EVENT_SOURCE_ENDED)
                h->finished = true;
            int64_t time = event.value;
            plixplay_event_cb callback = engine->instance->eventCallback;
            if (callback)
                callback(int(event.generation), code, code == PLIXPLAY_EVENT_TIME ? &time : nullptr);
        }
    }
}

// Changes the handle's display setting and shows it at once when it plays.
template <typename Change>
int ChangeDisplay(int handle, Change change) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    if (!change(h->display))
        return -1;
    if (h->session)
        h->session->SetDisplayMode(h->display);
    return 0;
}

bool StartsWith(const char* text, const char* head) {
    return strncmp(text, head, strlen(head)) == 0;
}

}  // namespace

extern "C" {

libplix_instance_t* libplix_new(HMODULE, int argc, const char* const* argv, char* errorText) {
    auto* instance = new libplix_instance_t();
    instance->config = new libplix_config_t();
    strcpy(instance->config->logFolder, "log");
    auto* engine = new libplix_engine_t();
    InitializeCriticalSection(&engine->delivery);
    engine->instance = instance;
    instance->engine = engine;
    bool audio = true;
    for (int i = 0; i < argc; ++i) {
        if (!argv[i])
            continue;
        if (StartsWith(argv[i], "enable-log=")) {
            CreateDirectoryW(L"log", nullptr);
            std::string path = std::string(instance->config->logFolder) + "/" + (argv[i] + 11);
            engine->log = fopen(path.c_str(), "w+");
        } else if (strcmp(argv[i], "no-audio") == 0) {
            audio = false;
        } else if (StartsWith(argv[i], "talk-wave=")) {
            engine->talkWave = argv[i] + 10;
        }
    }
    // Pictures go to memory: a hardware decoder's surfaces have no converter to RV32. The
    // colour conversion takes its fast path (the default bicubic mode does not, even unscaled).
    const char* vlcArgs[] = {"-I", "dummy", "--ignore-config", "--verbose=0", "--avcodec-hw=none", "--swscale-mode=0",
                             "--no-audio"};
    engine->audio = audio;
    engine->vlc = libvlc_new(audio ? 6 : 7, vlcArgs);
    const char* failure = nullptr;
    if (!engine->vlc)
        failure = "播放库初始化失败";
    else if (!engine->bridge.Start([engine](const media::BridgeEvent& e) { Deliver(engine, e); },
                                   &media::FrameBatch::FlushAll, media::FrameBatch::kFlushGapMs))
        failure = "播放库事件线程启动失败";
    if (failure) {
        snprintf(instance->errorText, sizeof(instance->errorText), "%s", failure);
        if (errorText)
            strcpy(errorText, instance->errorText);
        libplix_delete(instance);
        return nullptr;
    }
    Log(engine, "libplix_new %s", "OK");
    return instance;
}

void libplix_delete(libplix_instance_t* instance) {
    if (!instance)
        return;
    libplix_engine_t* engine = instance->engine;
    std::map<int, std::shared_ptr<Handle>> mine;
    {
        platform::MutexLock hold(g_lock);
        for (auto it = g_handles.begin(); it != g_handles.end();) {
            if (it->second->engine == engine) {
                mine.insert(*it);
                it = g_handles.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& entry : mine) {
        entry.second->session.reset();
        entry.second->talk.reset();
    }
    engine->bridge.Stop();
    if (engine->vlc)
        libvlc_release(engine->vlc);
    if (engine->log)
        fclose(engine->log);
    DeleteCriticalSection(&engine->delivery);
    delete engine;
    delete instance->config;
    delete instance;
}

int plixplay_media_new(libplix_instance_t* instance, int* playerNumber) {
    if (!instance || !instance->engine)
        return 0;
    auto h = std::make_shared<Handle>();
    h->engine = instance->engine;
    int handle;
    {
        platform::MutexLock hold(g_lock);
        handle = ++g_nextHandle;
        g_handles[handle] = h;
    }
    if (playerNumber)
        *playerNumber = handle;
    return handle;
}

int plixplay_media_location(int handle, const char* url, int tcp, int64_t start, int64_t end, int) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h || !url || !*url || h->session)
        return -1;
    // start and end are seconds into the recording; an end must lie after the start.
    if (start < 0 || end < 0 || (end > 0 && end <= start) || start > INT64_MAX / 1000 ||
        end > INT64_MAX / 1000) {
        Log(h->engine, "location: refused part of the recording for %s", url);
        return -1;
    }
    h->url = url;
    h->tcp = tcp != 0;
    h->startSec = start;
    h->endSec = end;
    return 0;
}

int plixplay_media_announce(int handle, const char* url, int, const char* text) {
    std::shared_ptr<Handle> h = Find(handle);
    plixtalk::TalkTarget target;
    if (!h || h->session || h->talk || !plixtalk::ParseTalkUrl(url, &target)) {
        if (h)
            Log(h->engine, "announce: refused talk address %s", url ? url : "");
        return -1;
    }
    h->announced = true;
    h->target = target;
    // {"encodingPackString":"ps",...} asks for our sound wrapped in a program stream.
    h->programStream = text && strstr(text, "\"encodingPackString\":\"ps\"") != nullptr;
    return 0;
}

int plixplay_media_player_set_hwnd(int handle, HWND window, UINT messageId) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h || !IsWindow(window))
        return -1;
    h->window = window;
    h->messageId = messageId;
    if (h->session)
        h->session->AttachWindow(window);
    return 0;
}

int plixplay_media_player_unset_hwnd(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    if (h->session)
        h->session->DetachWindow();
    h->window = nullptr;
    return 0;
}

namespace {

int PlayTalk(int handle, Handle& h) {
    if (h.talk)
        return h.talk->Running() ? 0 : -1;
    plixtalk::TalkSource source;
    source.useSoundInput = h.engine->audio;
    source.playPeer = h.engine->audio;
    source.wavePath = h.engine->talkWave;
    libplix_engine_t* engine = h.engine;
    {
        // In place before its thread's first event: the event thread looks for it.
        platform::CsLock delivering(engine->delivery);
        h.talk = std::make_unique<plixtalk::TalkSession>();
    }
    std::string error;
    bool started = h.talk->Start(h.target, h.programStream, source, [engine, handle](plixtalk::TalkSession::Event e) {
        SessionEvent kind = e == plixtalk::TalkSession::Started ? SessionEvent::Playing : SessionEvent::Stopped;
        engine->bridge.Push({engine, uint32_t(handle), int(kind), 0});
    }, &error);
    if (!started) {
        Log(h.engine, "talk failed: %s", error.c_str());
        platform::CsLock delivering(engine->delivery);
        h.talk.reset();
        return -1;
    }
    platform::MutexLock hold(g_lock);
    g_lastTalk = handle;
    return 0;
}

}  // namespace

int plixplay_media_player_play(int handle, int, int) {
    std::shared_ptr<Handle> h = Find(handle);
    if (h && h->announced)
        return PlayTalk(handle, *h);
    if (!h || h->url.empty())
        return -1;
    if (!h->session) {
        media::SessionOptions options;
        options.url = h->url;
        options.tcp = h->tcp;
        options.startMs = h->startSec * 1000;
        options.endMs = h->endSec * 1000;
        RECT client = {};
        if (h->window && GetClientRect(h->window, &client)) {
            options.targetWidth = client.right;
            options.targetHeight = client.bottom;
        }
        std::string error;
        h->session = PlaySession::Create(h->engine->vlc, options, &OnSessionEvent, h->engine, uint32_t(handle), &error);
        if (!h->session) {
            Log(h->engine, "play failed: %s", error.c_str());
            return -1;
        }
        h->session->SetDisplayMode(h->display);
        if (h->window)
            h->session->AttachWindow(h->window);
        libvlc_audio_set_volume(h->session->Player(), h->volume);
    }
    h->played = false;
    h->finished = false;
    return h->session->Play() ? 0 : -1;
}

int plixplay_media_player_stop(int handle, int, const char*) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    if (h->session)
        h->session->Stop();
    if (h->talk)
        h->talk->Stop();
    return 0;
}

int plixplay_media_player_release(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    // The events the handle has made so far are delivered first (a stop's own event among
    // them: a busy event thread would otherwise find the handle gone and drop it). After
    // this returns no event of the handle is delivered: the event thread delivers under the
    // same lock and finds the handle gone.
    h->engine->bridge.Drain(kReleaseDrainMs);
    {
        platform::CsLock delivering(h->engine->delivery);
        platform::MutexLock hold(g_lock);
        g_handles.erase(handle);
    }
    h->session.reset();
    h->talk.reset();
    return 0;
}

int plixplay_media_player_will_exit(void) {
    return 0;   // nothing global: other players keep playing
}

int plixplay_media_player_pause(int handle) {
    libvlc_media_player_t* player = PlayerOf(handle);
    if (!player)
        return -1;
    libvlc_media_player_pause(player);
    return 0;
}

int plixplay_media_player_set_rate(int handle, float rate) {
    libvlc_media_player_t* player = PlayerOf(handle);
    return player ? libvlc_media_player_set_rate(player, rate) : -1;
}

int plixplay_media_player_back(int, int) {
    return -1;   // stepping back is not supported
}

int plixplay_media_player_recorder_start(int handle, const char* path) {
    constexpr const char* kWhat = "recording";
    std::shared_ptr<Handle> h = PlayerWriting(handle, path, kWhat);
    if (!h)
        return -1;
    std::string error;
    return h->session->StartRecording(path, &error) ? 0 : Fail(kWhat, error);
}

int plixplay_media_player_recorder_stop(int handle) {
    constexpr const char* kWhat = "recording stop";
    std::shared_ptr<Handle> h = Find(handle);
    if (!h || !h->session)
        return Fail(kWhat, "the player plays nothing");
    return h->session->StopRecording() ? 0 : Fail(kWhat, "nothing was recording");
}

namespace {

std::shared_ptr<Handle> LastTalk() {
    int handle;
    {
        platform::MutexLock hold(g_lock);
        handle = g_lastTalk;
    }
    std::shared_ptr<Handle> h = Find(handle);
    return h && h->talk && h->talk->Running() ? h : nullptr;
}

}  // namespace

int plixplay_media_player_local_audio_record(const char* path) {
    // The talk's sound, ours and the peer's mixed, as 8 kHz 16-bit WAV; null ends it.
    std::shared_ptr<Handle> h = LastTalk();
    if (!h)
        return Fail("talk recording", "no talk is running");
    if (!path) {
        h->talk->StopRecord();
        return 0;
    }
    return h->talk->StartRecord(path) ? 0 : Fail("talk recording", "cannot create the talk's file");
}

int plixplay_media_player_local_audio_is_record(void) {
    std::shared_ptr<Handle> h = LastTalk();
    return h && h->talk->Recording() ? 1 : 0;
}

int plixplay_media_player_demuxer_start(int, int, int) {
    return -1;   // no demuxer in this library
}

int plixplay_media_player_demuxer_stop(int) {
    return -1;
}

int plixplay_media_player_take_snapshot(int handle, int, const char* path, int width, int height) {
    constexpr const char* kWhat = "snapshot";
    std::shared_ptr<Handle> h = PlayerWriting(handle, path, kWhat);
    if (!h)
        return -1;
    std::string error;
    return h->session->Snapshot(path, width > 0 ? width : 800, height > 0 ? height : 600, &error) ? 0
                                                                                               : Fail(kWhat, error);
}

const char* plixplay_errmsg(void) {
    return t_error.c_str();
}

int plixplay_media_player_set_time(int handle, int64_t ms) {
    libvlc_media_player_t* player = PlayerOf(handle);
    if (!player)
        return -1;
    libvlc_media_player_set_time(player, ms);
    return 0;
}

int plixplay_talk_free_port(void) {
    return plixtalk::FreeUdpPort();
}

int plixplay_media_player_set_draw(int handle, int* out, int mode) {
    if (out)
        *out = -1;
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    if (h->announced)
        return 0;   // a talk has no picture: drawing stays off
    if (!h->session || !h->session->Window())
        return -1;
    h->drawing = mode >= 0 && !h->drawing;
    libplix_engine_t* engine = h->engine;
    std::weak_ptr<Handle> weak = h;
    h->session->Surface().SetMarking(h->drawing, [engine, handle, weak](const media::VideoSurface::Marked& m) {
        std::shared_ptr<Handle> drawn = weak.lock();
        if (!drawn)
            return;
        {
            platform::MutexLock hold(g_lock);
            drawn->marked.push_back({m.width, m.height, int(m.rect.left), int(m.rect.top), int(m.rect.right),
                                     int(m.rect.bottom)});
        }
        engine->bridge.Push({engine, uint32_t(handle), kMarkedKind, 0});
    });
    if (out)
        *out = h->drawing ? 0 : -1;
    return 0;
}

int plixplay_media_player_mark(int handle, const RECT* rect, int) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    // Any thread: found again under the delivery lock, the handle is not released meanwhile.
    platform::CsLock delivering(h->engine->delivery);
    if (!Find(handle) || !h->session)
        return -1;
    h->session->Surface().SetMark(rect);
    return 0;
}

int plixplay_media_player_is_playing(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    if (h && h->talk)
        return h->talk->Running() ? 1 : -1;
    if (!h || !h->session)
        return 0;
    switch (libvlc_media_player_get_state(h->session->Player())) {
    case libvlc_Playing: return 1;
    case libvlc_Opening:
    case libvlc_Buffering:
    case libvlc_Paused: return 2;
    case libvlc_Ended:
    case libvlc_Error: return -1;
    default: return h->finished ? -1 : 0;
    }
}

float plixplay_media_player_get_position(int handle) {
    libvlc_media_player_t* player = PlayerOf(handle);
    return player ? libvlc_media_player_get_position(player) : 0.0f;
}

int64_t plixplay_media_player_get_length(int handle) {
    libvlc_media_player_t* player = PlayerOf(handle);
    return player ? libvlc_media_player_get_length(player) : 0;
}

int64_t plixplay_media_player_get_time(int handle) {
    libvlc_media_player_t* player = PlayerOf(handle);
    return player ? libvlc_media_player_get_time(player) : 0;
}

void plixplay_media_player_sync_draw(void) {}

int plixplay_video_get_width(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    return h && h->session ? h->session->SourceWidth() : 0;
}

int plixplay_video_get_height(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    return h && h->session ? h->session->SourceHeight() : 0;
}

int plixplay_video_set_aspect_fit(int handle, int fit) {
    // On: the picture fills the pane; off: it keeps its proportions.
    return ChangeDisplay(handle, [fit](media::DisplayMode& d) { d.fill = fit != 0; return true; });
}

int plixplay_video_set_aspect_ratio(int handle, const char* ratio) {
    // "W:H" keeps that ratio; "0:0" or an empty text goes back to the picture's own.
    return ChangeDisplay(handle, [ratio](media::DisplayMode& d) {
        return media::ParseAspectRatio(ratio, &d.aspectWidth, &d.aspectHeight);
    });
}

int plixplay_video_set_scale(int handle, int percent) {
    // Percent of the source size, centred; 0 sizes the picture to the pane again.
    return ChangeDisplay(handle, [percent](media::DisplayMode& d) {
        if (percent < 0 || percent > 1000)
            return false;
        d.scalePercent = percent;
        return true;
    });
}

int plixplay_video_get_desc(int track, char* text, int size) {
    if (track < 0 || !text || size <= 0)
        return -1;
    snprintf(text, size_t(size), "H264 - MPEG-4 AVC (part 10)");
    return 0;
}

int plixplay_audio_get_desc(int, char* text, int size) {
    if (text && size > 0)
        text[0] = '\0';
    return -1;   // the stand-in cameras send no sound
}

int plixplay_audio_set_volume(int handle, int volume) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h)
        return -1;
    h->volume = volume;
    if (h->session)
        libvlc_audio_set_volume(h->session->Player(), volume);
    return 0;
}

int plixplay_audio_get_volume(int handle) {
    std::shared_ptr<Handle> h = Find(handle);
    return h ? h->volume : -1;
}

int plixplay_audio_set_mute(int handle, int on) {
    libvlc_media_player_t* player = PlayerOf(handle);
    if (!player)
        return -1;
    libvlc_audio_set_mute(player, on);
    return 0;
}

int plixplay_audio_set_bypass(int handle, int) {
    return PlayerOf(handle) ? 0 : -1;
}

int plixplay_media_get_info(int handle, plixplay_media_info_t* info) {
    std::shared_ptr<Handle> h = Find(handle);
    if (!h || !h->session || !info)
        return -1;
    *info = {};
    info->audioTrack = -1;
    info->videoTrack = h->session->SourceWidth() > 0 ? 0 : -1;
    info->width = h->session->SourceWidth();
    info->height = h->session->SourceHeight();
    return 0;
}

int plixplay_media_get_stats(int handle, plixplay_media_stats_t* block) {
    std::shared_ptr<Handle> h = Find(handle);
    if (h && h->talk && block) {
        plixtalk::TalkCounters c = h->talk->Counters();
        *block = {};
        block->readBytes = c.bytesReceived;
        block->talkPacketsSent = c.packetsSent;
        block->talkPacketsReceived = c.packetsReceived;
        return 0;
    }
    if (!h || !h->session || !block)
        return -1;
    *block = {};
    libvlc_media_t* media = libvlc_media_player_get_media(h->session->Player());
    libvlc_media_stats_t stats = {};
    if (media) {
        libvlc_media_get_stats(media, &stats);
        libvlc_media_release(media);
    }
    media::IngestCounters counters = h->session->IngestStats();
    block->readBytes = counters.bytesRead ? uint32_t(counters.bytesRead) : uint32_t(stats.i_read_bytes);
    block->decodedPictures = uint32_t(stats.i_decoded_video);
    block->demuxReadBytes = uint32_t(stats.i_demux_read_bytes);
    block->displayedPictures = uint32_t(stats.i_displayed_pictures);
    block->lostPictures = uint32_t(stats.i_lost_pictures);
    return 0;
}

}  // extern "C"
