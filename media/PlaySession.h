#pragma once
// One opened stream: a LibVLC player drawing into memory (VideoFrames) and, for rtsp://
// addresses, the FFmpeg ingest that feeds it through a ByteRing. Both player back-ends build
// on it. Events leave through a sink function that runs on native threads and must only
// touch memory; every event carries the generation the owner gave at creation.
//
// Threads: create, Play, Stop, the window calls and destruction on the owner's UI thread;
// the query calls from any Win32 thread.
#include "media/ByteRing.h"
#include "media/RtspIngest.h"
#include "media/VideoFrames.h"
#include "media/VideoSurface.h"

#include <windows.h>
#include <pthread.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

namespace media {

enum class SessionEvent : int {
    Opening = 1,
    Buffering,
    Playing,
    Paused,
    Stopped,
    EndReached,
    Error,
    TimeChanged,   // value: time in ms; sent only when the whole second changes
    Frame,         // a new picture is in memory
};

using SessionSink = void (*)(void* cookie, uint32_t generation, SessionEvent event, int64_t value);

struct SessionOptions {
    std::string url;              // rtsp://, http(s)://, rtp://, or a Unix path with isFile
    bool isFile = false;
    bool tcp = true;              // RTSP over the control connection
    bool live = true;             // adds the network and live caching options
    int networkCachingMs = 1000;
    int liveCachingMs = 300;
    int fileCachingMs = 1000;
    int stallMs = 5000;           // an RTSP camera silent this long counts as lost
    int targetWidth = 0;          // decode size (the pane's); 0 = the source size
    int targetHeight = 0;
    int64_t startMs = 0;          // a recording or file played from here (0 = its start)
    int64_t endMs = 0;            // ... and ending here with EndReached (0 = its own end)
};

class PlaySession {
public:
    static std::unique_ptr<PlaySession> Create(libvlc_instance_t* vlc, const SessionOptions& options,
                                               SessionSink sink, void* cookie, uint32_t generation,
                                               std::string* error);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Starts playing; an RTSP stream whose ingest has ended is connected again first.
    bool Play();
    // Ring first (the read callback returns at once), then LibVLC, then the ingest: no wait
    // here depends on the camera answering.
    void Stop();

    libvlc_media_player_t* Player() const { return m_player; }
    bool AttachWindow(HWND window) { return m_surface->Attach(window); }
    void DetachWindow() { m_surface->Detach(); }
    HWND Window() const { return m_surface->Window(); }
    // A new picture is in memory: the event thread asks the pane to draw it.
    void RequestPaint();
    uint32_t PaintedFrames() const { return m_surface->PaintedFrames(); }
    // Set before Play, the mode also sizes the decoded pictures to the rectangle they fill.
    void SetDisplayMode(const DisplayMode& mode) {
        m_frames->SetTargetMode(mode);
        m_surface->SetDisplayMode(mode);
    }
    DisplayMode GetDisplayMode() const { return m_surface->GetDisplayMode(); }
    VideoSurface& Surface() { return *m_surface; }
    VideoFrames& Frames() { return *m_frames; }
    bool IsIngest() const { return m_ingestOptions.url.size() > 0; }

    bool StartRecording(const std::string& unixPath, std::string* error);
    bool StopRecording();
    bool IsRecording() const;
    bool Snapshot(const std::string& unixPath, int width, int height, std::string* error) const;
    int SourceWidth() const;
    int SourceHeight() const;
    IngestCounters IngestStats() const;

private:
    PlaySession() = default;
    bool StartIngest();
    void StopRecorder();
    static void OnVlcEvent(const libvlc_event_t* event, void* self);
    static int MediaOpen(void* self, void** data, uint64_t* size);
    static ssize_t MediaRead(void* self, unsigned char* buf, size_t len);
    static void MediaClose(void* self);
    void Emit(SessionEvent event, int64_t value);
    std::shared_ptr<ByteRing> Ring() const;

    SessionSink m_sink = nullptr;
    void* m_cookie = nullptr;
    uint32_t m_generation = 0;
    libvlc_media_player_t* m_player = nullptr;
    std::shared_ptr<VideoFrames> m_frames;
    std::unique_ptr<VideoSurface> m_surface;
    IngestOptions m_ingestOptions;            // url empty: LibVLC reads the address itself
    // Replaced when a replay connects the camera again, while LibVLC's input may still read
    // the last of the old one: copied and replaced only under m_ringLock.
    std::shared_ptr<ByteRing> m_ring;
    mutable pthread_mutex_t m_ringLock = PTHREAD_MUTEX_INITIALIZER;
    std::shared_ptr<RtspIngest> m_ingest;
    IngestOptions m_recorderOptions;          // HTTP and files: a recorder reads the address again
    std::shared_ptr<RtspIngest> m_recorder;
    std::atomic<int64_t> m_lastSecond{-1};
};

}  // namespace media
