#pragma once
// Reads an RTSP camera with FFmpeg's libraries on a Win32 thread of its own and remuxes its
// video to MPEG-TS into a ByteRing that LibVLC plays from (Debian's LibVLC has no RTSP client).
// The same packets feed an MP4 recording on request, from the next key frame, so recording
// needs no second connection.
//
// Started without a ring it is a recorder only: it reads an HTTP address or a file from the
// position being watched at playback speed (LibVLC plays those itself and cannot record).
//
// Lifetime: the ingest thread holds its own reference, so an owner that gives up waiting
// for the join may drop its reference safely; the thread ends at its next interrupt check.
#include "media/ByteRing.h"

#include <windows.h>
#include <pthread.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Handles.h"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace media {

struct IngestOptions {
    std::string url;
    bool tcp = true;            // RTSP interleaved over the control connection
    int stallMs = 5000;         // no packet for this long (or no answer at connect) ends the stream
    int64_t startMs = 0;        // recorder only: packets before this stream time are skipped
};

struct IngestCounters {
    uint64_t bytesRead = 0;     // RTP payload bytes taken from the camera
    uint32_t packets = 0;
    uint32_t keyFrames = 0;
};

class RtspIngest {
public:
    // ring null: recorder only (see above). Null when the address can never connect or the
    // thread did not start.
    static std::shared_ptr<RtspIngest> Start(const IngestOptions& options, std::shared_ptr<ByteRing> ring);
    ~RtspIngest();
    RtspIngest(const RtspIngest&) = delete;
    RtspIngest& operator=(const RtspIngest&) = delete;

    void RequestStop() { m_stop = true; }
    // Waits for the thread at most timeoutMs; false when it is still running.
    bool Join(DWORD timeoutMs);

    // Opens the file now (so the answer is honest); packets go in from the next key frame once
    // the stream is open. False with why it could not start in *why.
    bool StartRecording(const std::string& unixPath, std::string* why);
    // Writes the MP4 trailer and closes the file. False when nothing was recording.
    bool StopRecording();
    bool IsRecording() const;

    IngestCounters Counters() const;
    // The picture size read from the first key frame; 0 before it.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool EverReceived() const { return m_counters.packets.load() > 0; }
    std::string Error() const;

private:
    RtspIngest(const IngestOptions& options, std::shared_ptr<ByteRing> ring);
    void Run();
    bool OpenInput(AVFormatContext** input, int* videoIndex);
    bool OpenTs(AVFormatContext* input, int videoIndex, AVFormatContext** ts);
    void ReadPackets(AVFormatContext* input, int videoIndex, AVFormatContext* ts);
    void LearnPictureSize(const AVStream* stream, const AVPacket* pkt);
    bool SkipForRecorder(const AVStream* in, const AVPacket* pkt, int64_t* clockBase) const;
    void FeedRecording(const AVStream* in, const AVPacket* pkt);
    void CloseRecordingLocked();
    static int Interrupt(void* self);
    static int WriteToRing(void* self, uint8_t* buf, int size);
    static int64_t NowMs();
    void SetError(const std::string& text);

    IngestOptions m_options;
    std::shared_ptr<ByteRing> m_ring;
    platform::OwnedHandle m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_lastActivityMs{0};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    struct {
        std::atomic<uint64_t> bytesRead{0};
        std::atomic<uint32_t> packets{0};
        std::atomic<uint32_t> keyFrames{0};
    } m_counters;

    // Guards the recording and the error text; never held across network reads.
    mutable pthread_mutex_t m_lock;
    AVFormatContext* m_record = nullptr;      // open output, header not yet written until a key frame
    bool m_recordStarted = false;
    int64_t m_recordBase = 0;                 // input pts of the first recorded key frame
    AVStream* m_inputVideo = nullptr;         // set while the thread reads a stream
    std::string m_error;
};

}  // namespace media
