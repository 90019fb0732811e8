#include "media/PlaySession.h"

#include "media/HeapSettings.h"
#include "media/ImageWriter.h"
#include "platform/Owned.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <vlc/vlc.h>

namespace media {

namespace {

constexpr size_t kRingBytes = 2 * 1024 * 1024;
// LibVLC puts a prefetch filter before every input it cannot seek fast (our ring, HTTP): a
// buffer as large as its read size (16 MiB by default) that keeps the bytes already played as
// history for seeking back. Filled at the stream's bit rate, that was 16 MiB more resident
// memory per stream after a few minutes (16 cameras: 256 MiB) for a history nothing seeks
// into. The demuxer needs room only for what it has not read yet; the ring holds the backlog.
constexpr int kPrefetchKiB = 512;
constexpr int kPrefetchReadBytes = 64 * 1024;
constexpr DWORD kIngestJoinMs = 3000;

bool StartsWith(const std::string& text, const char* head) {
    return text.compare(0, strlen(head), head) == 0;
}

// The events the back-ends handle; attaching only these keeps the event thread quiet.
constexpr libvlc_event_e kEvents[] = {
    libvlc_MediaPlayerOpening, libvlc_MediaPlayerBuffering, libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped, libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged,
};

// Caching, transport and the part of a recording to play, as media options.
void AddMediaOptions(libvlc_media_t* media, const SessionOptions& options, bool ingest) {
    char option[64];
    if (options.isFile) {
        snprintf(option, sizeof(option), ":file-caching=%d", options.fileCachingMs);
        libvlc_media_add_option(media, option);
    } else {
        if (options.tcp)
            libvlc_media_add_option(media, ":rtsp-tcp");
        if (options.live) {
            snprintf(option, sizeof(option), ":network-caching=%d", options.networkCachingMs);
            libvlc_media_add_option(media, option);
            snprintf(option, sizeof(option), ":live-caching=%d", options.liveCachingMs);
            libvlc_media_add_option(media, option);
        }
    }
    // A part of a recording: LibVLC seeks to the start itself and ends the input at the end
    // (EndReached), so time, length and seeks keep the recording's own clock.
    if (!ingest) {
        if (options.startMs > 0) {
            snprintf(option, sizeof(option), ":start-time=%.3f", double(options.startMs) / 1000.0);
            libvlc_media_add_option(media, option);
        }
        if (options.endMs > 0) {
            snprintf(option, sizeof(option), ":stop-time=%.3f", double(options.endMs) / 1000.0);
            libvlc_media_add_option(media, option);
        }
    }
    // One decoder thread per stream costs no CPU at 16 streams and saves memory and threads.
    libvlc_media_add_option(media, ":avcodec-threads=1");
    snprintf(option, sizeof(option), ":prefetch-buffer-size=%d", kPrefetchKiB);
    libvlc_media_add_option(media, option);
    snprintf(option, sizeof(option), ":prefetch-read-size=%d", kPrefetchReadBytes);
    libvlc_media_add_option(media, option);
}

}  // namespace

std::unique_ptr<PlaySession> PlaySession::Create(libvlc_instance_t* vlc, const SessionOptions& options,
                                                 SessionSink sink, void* cookie, uint32_t generation,
                                                 std::string* error) {
    SetUpHeapForStreams();   // before any stream thread
    std::unique_ptr<PlaySession> session(new PlaySession());
    session->m_sink = sink;
    session->m_cookie = cookie;
    session->m_generation = generation;
    PlaySession* self = session.get();
    session->m_frames = std::make_shared<VideoFrames>([self] { self->Emit(SessionEvent::Frame, 0); });
    session->m_surface = std::make_unique<VideoSurface>(session->m_frames);
    session->m_frames->SetTargetSize(options.targetWidth, options.targetHeight);

    libvlc_media_t* media = nullptr;
    if (!StartsWith(options.url, "rtsp://")) {
        session->m_recorderOptions.url = options.url;
        session->m_recorderOptions.stallMs = options.stallMs;
    }
    if (options.isFile) {
        media = libvlc_media_new_path(vlc, options.url.c_str());
    } else if (StartsWith(options.url, "rtsp://")) {
        // Debian's LibVLC has no RTSP client: FFmpeg reads the camera, LibVLC plays MPEG-TS.
        session->m_ingestOptions.url = options.url;
        session->m_ingestOptions.tcp = options.tcp;
        session->m_ingestOptions.stallMs = options.stallMs;
        media = libvlc_media_new_callbacks(vlc, &PlaySession::MediaOpen, &PlaySession::MediaRead, nullptr,
                                           &PlaySession::MediaClose, self);
        if (media)
            libvlc_media_add_option(media, ":demux=ts");
    } else {
        media = libvlc_media_new_location(vlc, options.url.c_str());
    }
    if (!media) {
        *error = "libvlc media creation failed for " + options.url;
        return nullptr;
    }
    AddMediaOptions(media, options, session->IsIngest());
    session->m_player = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    if (!session->m_player) {
        *error = "libvlc_media_player_new_from_media failed";
        return nullptr;
    }
    session->m_frames->AttachTo(session->m_player);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(session->m_player);
    for (libvlc_event_e type : kEvents) {
        if (libvlc_event_attach(events, type, &PlaySession::OnVlcEvent, self) != 0) {
            *error = "libvlc_event_attach failed";
            return nullptr;
        }
    }
    return session;
}

PlaySession::~PlaySession() {
    if (m_player) {
        Stop();
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(m_player);
        for (libvlc_event_e type : kEvents)
            libvlc_event_detach(events, type, &PlaySession::OnVlcEvent, this);
        libvlc_media_player_release(m_player);
    }
    if (m_surface)
        m_surface->Detach();
    // A stream's decoder, demuxer and ingest threads each malloc in an arena of their own, and
    // glibc keeps what they freed: 4 closed streams left about 45 MB resident until the program
    // ended. Give it back now that those threads are gone.
    malloc_trim(0);
}

bool PlaySession::StartIngest() {
    if (m_ingest && !m_ingest->Join(0))
        return true;   // still running
    auto ring = std::make_shared<ByteRing>(kRingBytes);
    {
        // The input reading the old ring copies the pointer at each read: replaced while it
        // was being copied, the old ring's count was raised after it had been freed.
        platform::MutexLock lock(m_ringLock);
        m_ring = ring;
    }
    m_ingest = RtspIngest::Start(m_ingestOptions, std::move(ring));
    return m_ingest != nullptr;
}

bool PlaySession::Play() {
    if (IsIngest() && libvlc_media_player_get_state(m_player) != libvlc_Paused && !StartIngest())
        return false;
    return libvlc_media_player_play(m_player) == 0;
}

std::shared_ptr<ByteRing> PlaySession::Ring() const {
    platform::MutexLock lock(m_ringLock);
    return m_ring;
}

void PlaySession::Stop() {
    if (std::shared_ptr<ByteRing> ring = Ring())
        ring->Close();
    libvlc_media_player_stop(m_player);
    if (m_ingest) {
        m_ingest->RequestStop();
        m_ingest->Join(kIngestJoinMs);   // on time-out the ingest thread ends by itself later
        m_ingest->StopRecording();
    }
    StopRecorder();
}

void PlaySession::RequestPaint() {
    if (m_frames->ShownWidth() == 0) {
        // The buffers LibVLC asks for carry the decoder's padded lines; the picture's own
        // size is the visible one.
        unsigned w = 0, h = 0;
        if (libvlc_video_get_size(m_player, 0, &w, &h) == 0 && w > 0 && h > 0)
            m_frames->SetShownSize(int(w), int(h));
    }
    m_surface->RequestPaint();
}

void PlaySession::Emit(SessionEvent event, int64_t value) {
    m_sink(m_cookie, m_generation, event, value);
}

void PlaySession::OnVlcEvent(const libvlc_event_t* event, void* opaque) {
    auto* self = static_cast<PlaySession*>(opaque);
    switch (event->type) {
    case libvlc_MediaPlayerOpening:
        self->Emit(SessionEvent::Opening, 0);
        break;
    case libvlc_MediaPlayerBuffering:
        self->Emit(SessionEvent::Buffering, int64_t(event->u.media_player_buffering.new_cache));
        break;
    case libvlc_MediaPlayerPlaying:
        self->Emit(SessionEvent::Playing, 0);
        break;
    case libvlc_MediaPlayerPaused:
        self->Emit(SessionEvent::Paused, 0);
        break;
    case libvlc_MediaPlayerStopped:
        self->Emit(SessionEvent::Stopped, 0);
        break;
    case libvlc_MediaPlayerEndReached:
        self->Emit(SessionEvent::EndReached, 0);
        break;
    case libvlc_MediaPlayerEncounteredError:
        self->Emit(SessionEvent::Error, 0);
        break;
    case libvlc_MediaPlayerTimeChanged: {
        int64_t ms = event->u.media_player_time_changed.new_time;
        if (self->m_lastSecond.exchange(ms / 1000) != ms / 1000)
            self->Emit(SessionEvent::TimeChanged, ms);
        break;
    }
    default:
        break;
    }
}

int PlaySession::MediaOpen(void* opaque, void** data, uint64_t* size) {
    *data = opaque;
    *size = UINT64_MAX;
    return 0;
}

ssize_t PlaySession::MediaRead(void* opaque, unsigned char* buf, size_t len) {
    auto* self = static_cast<PlaySession*>(opaque);
    std::shared_ptr<ByteRing> ring = self->Ring();
    return ring ? ssize_t(ring->Read(buf, len)) : 0;
}

void PlaySession::MediaClose(void*) {}

bool PlaySession::StartRecording(const std::string& unixPath, std::string* error) {
    if (IsIngest()) {
        if (!m_ingest) {
            *error = "the camera stream is not open";
            return false;
        }
        return m_ingest->StartRecording(unixPath, error);
    }
    if (IsRecording()) {
        *error = "already recording";
        return false;
    }
    StopRecorder();   // one that ended by itself at the end of the stream
    IngestOptions options = m_recorderOptions;
    options.startMs = std::max<int64_t>(0, libvlc_media_player_get_time(m_player));
    m_recorder = RtspIngest::Start(options, nullptr);
    if (!m_recorder) {
        *error = "the recorder thread did not start";
        return false;
    }
    if (!m_recorder->StartRecording(unixPath, error)) {
        StopRecorder();
        return false;
    }
    return true;
}

bool PlaySession::StopRecording() {
    if (IsIngest())
        return m_ingest && m_ingest->StopRecording();
    bool was = IsRecording();
    StopRecorder();
    return was;
}

void PlaySession::StopRecorder() {
    if (!m_recorder)
        return;
    m_recorder->RequestStop();
    m_recorder->Join(kIngestJoinMs);   // on time-out the recorder ends by itself later
    m_recorder->StopRecording();
    m_recorder.reset();
}

bool PlaySession::IsRecording() const {
    const std::shared_ptr<RtspIngest>& source = IsIngest() ? m_ingest : m_recorder;
    return source && source->IsRecording();
}

bool PlaySession::Snapshot(const std::string& unixPath, int width, int height, std::string* error) const {
    return WriteImageFile(unixPath, m_frames->CopyNewest(), width, height, error);
}

int PlaySession::SourceWidth() const {
    if (m_frames->ShownWidth() > 0)
        return m_frames->ShownWidth();
    int w = m_frames->SourceWidth();
    return w > 0 ? w : (m_ingest ? m_ingest->Width() : 0);
}

int PlaySession::SourceHeight() const {
    if (m_frames->ShownHeight() > 0)
        return m_frames->ShownHeight();
    int h = m_frames->SourceHeight();
    return h > 0 ? h : (m_ingest ? m_ingest->Height() : 0);
}

IngestCounters PlaySession::IngestStats() const {
    return m_ingest ? m_ingest->Counters() : IngestCounters{};
}

}  // namespace media
