/*
 * Run is the thread's whole life: OpenInput finds the first video stream, OpenTs prepares the
 * muxer if there is a ring, and ReadPackets loops until a stop, a read error or a failed TS write.
 * Each video packet it keeps goes to FeedRecording and, with a ring, through the muxer to
 * WriteToRing. Owner calls meet the thread at m_lock, which covers the recording and error text,
 * and at atomics for the stop flag, counters and picture size. StartRecording only opens the file;
 * the ingest thread writes the header later, when a key frame and its size are known.
 */
#include "media/RtspIngest.h"

#include "platform/MonotonicClock.h"
#include "platform/Thread.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include "platform/Owned.h"
}

namespace media {

namespace {

constexpr int kTsBufferBytes = 64 * 1024;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// A network address with no host or a port outside 1-65535 can never connect: refused before a
// thread is started for it. Paths (the recorder's files) have no "://" and pass.
bool CanConnect(const std::string& url) {
    if (url.find("://") == std::string::npos)
        return true;
    // av_url_split leaves port at -1 when the address names none, so -1 passes, as does 554, while
    // 0 and 70000 are refused.
    char proto[16] = {}, auth[8] = {}, host[256] = {}, path[8] = {};   // only host and port matter
    int port = -1;
    av_url_split(proto, sizeof(proto), auth, sizeof(auth), host, sizeof(host), &port, path, sizeof(path),
                 url.c_str());
    return host[0] != '\0' && (port == -1 || (port > 0 && port <= 65535));
}

}  // namespace

std::shared_ptr<RtspIngest> RtspIngest::Start(const IngestOptions& options, std::shared_ptr<ByteRing> ring) {
    if (!CanConnect(options.url))
        return nullptr;
    std::shared_ptr<RtspIngest> ingest(new RtspIngest(options, std::move(ring)));
    // The lambda copies this reference, so the object outlives Run even if the owner lets go
    // first. The last release can then happen on the ingest thread, which is why the destructor
    // does not join.
    std::shared_ptr<RtspIngest> keep = ingest;
    ingest->m_thread = platform::StartThread([keep] { keep->Run(); });
    if (!ingest->m_thread)
        return nullptr;
    return ingest;
}

RtspIngest::RtspIngest(const IngestOptions& options, std::shared_ptr<ByteRing> ring)
    : m_options(options), m_ring(std::move(ring)) {
    pthread_mutex_init(&m_lock, nullptr);
}

// Run closes the recording when it ends, but without a ring StartRecording can still open a file
// after that; this closes such a file.
RtspIngest::~RtspIngest() {
    {
        platform::MutexLock lock(m_lock);
        CloseRecordingLocked();
    }
    pthread_mutex_destroy(&m_lock);
}

bool RtspIngest::Join(DWORD timeoutMs) {
    return !m_thread || WaitForSingleObject(m_thread.Get(), timeoutMs) == WAIT_OBJECT_0;
}

int64_t RtspIngest::NowMs() {
    return platform::MonotonicMs();
}

// FFmpeg polls this during blocking calls, and 1 aborts them. With stallMs 5000 and the last
// activity at 10000, the call at 15000 still returns 0 and the one at 15001 returns 1.
int RtspIngest::Interrupt(void* self) {
    auto* ingest = static_cast<RtspIngest*>(self);
    if (ingest->m_stop)
        return 1;
    // A camera that stops sending (a hung process keeps its socket open) gives no error at all.
    return NowMs() - ingest->m_lastActivityMs > ingest->m_options.stallMs ? 1 : 0;
}

int RtspIngest::WriteToRing(void* self, uint8_t* buf, int size) {
    auto* ingest = static_cast<RtspIngest*>(self);
    // The error comes back out of av_write_frame and ends the loop in ReadPackets.
    return ingest->m_ring->Write(buf, size_t(size)) ? size : AVERROR_EOF;
}

void RtspIngest::SetError(const std::string& text) {
    platform::MutexLock lock(m_lock);
    m_error = text;
}

std::string RtspIngest::Error() const {
    platform::MutexLock lock(m_lock);
    return m_error;
}

IngestCounters RtspIngest::Counters() const {
    return {m_counters.bytesRead.load(), m_counters.packets.load(), m_counters.keyFrames.load()};
}

void RtspIngest::Run() {
    // Starts the stall clock before connecting; left at 0, Interrupt could abort the open at once.
    m_lastActivityMs = NowMs();
    AVFormatContext* input = nullptr;
    AVFormatContext* ts = nullptr;
    int videoIndex = -1;
    // The trailer inside is written only when OpenTs succeeded, since a muxer without a header
    // must not get one.
    if (OpenInput(&input, &videoIndex) && (!m_ring || OpenTs(input, videoIndex, &ts))) {
        ReadPackets(input, videoIndex, ts);
        if (ts)
            av_write_trailer(ts);
    }
    {
        // Done before the input closes, because m_inputVideo points into it and StartRecording
        // takes non-null as connected.
        platform::MutexLock lock(m_lock);
        CloseRecordingLocked();
        m_inputVideo = nullptr;
    }
    if (ts) {
        // Freed through pb, not through the pointer OpenTs allocated, because avio may have
        // replaced the buffer. avformat_free_context leaves a custom pb to its owner.
        av_freep(&ts->pb->buffer);
        avio_context_free(&ts->pb);
        avformat_free_context(ts);
    }
    avformat_close_input(&input);
    // Reached after a failed open too, so the ring is told of the end on each path.
    if (m_ring)
        m_ring->FinishWriting();
}

bool RtspIngest::OpenInput(AVFormatContext** input, int* videoIndex) {
    AVFormatContext* in = avformat_alloc_context();
    if (!in) {
        SetError("avformat_alloc_context failed");
        return false;
    }
    in->interrupt_callback.callback = &RtspIngest::Interrupt;
    in->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", m_options.tcp ? "tcp" : "udp", 0);
    // FFmpeg counts this in microseconds: 5000 ms becomes 5000000. The product is 64-bit so that a
    // long stall time does not overflow int.
    av_dict_set_int(&options, "timeout", int64_t(m_options.stallMs) * 1000, 0);
    // On failure this frees the context and nulls the pointer, so the avformat_close_input in Run
    // has nothing left to do.
    int rc = avformat_open_input(&in, m_options.url.c_str(), nullptr, &options);
    av_dict_free(&options);
    *input = in;
    if (rc < 0) {
        SetError("avformat_open_input " + m_options.url + ": " + AvError(rc));
        return false;
    }
    // Stream -1 means AV_TIME_BASE units, so 12000 ms becomes 12000000. The result is ignored: a
    // failed seek does not end the ingest.
    if (m_options.startMs > 0)   // the key frame before the watched position
        av_seek_frame(in, -1, m_options.startMs * (AV_TIME_BASE / 1000), AVSEEK_FLAG_BACKWARD);
    // No avformat_find_stream_info: it costs more than a second before the first picture.
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        if (in->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            *videoIndex = int(i);
            platform::MutexLock lock(m_lock);
            m_inputVideo = in->streams[i];
            return true;
        }
    }
    SetError("no video stream in " + m_options.url);
    return false;
}

bool RtspIngest::OpenTs(AVFormatContext* input, int videoIndex, AVFormatContext** tsOut) {
    AVFormatContext* ts = nullptr;
    if (avformat_alloc_output_context2(&ts, nullptr, "mpegts", nullptr) < 0 || !ts) {
        SetError("mpegts muxer unavailable");
        return false;
    }
    *tsOut = ts;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kTsBufferBytes));
    ts->pb = avio_alloc_context(buffer, kTsBufferBytes, 1, this, nullptr, &RtspIngest::WriteToRing, nullptr);
    if (!ts->pb) {
        av_free(buffer);
        SetError("avio_alloc_context failed");
        return false;
    }
    ts->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVStream* out = avformat_new_stream(ts, nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, input->streams[videoIndex]->codecpar) < 0) {
        SetError("mpegts stream setup failed");
        return false;
    }
    // A tag from the input's container may be invalid in MPEG-TS; 0 lets the muxer choose.
    out->codecpar->codec_tag = 0;
    // Only a hint: avformat_write_header may change it, so ReadPackets rescales to whatever
    // out->time_base holds afterwards.
    out->time_base = input->streams[videoIndex]->time_base;
    int rc = avformat_write_header(ts, nullptr);
    if (rc < 0) {
        SetError("mpegts header: " + AvError(rc));
        return false;
    }
    return true;
}

void RtspIngest::ReadPackets(AVFormatContext* input, int videoIndex, AVFormatContext* ts) {
    AVStream* in = input->streams[videoIndex];
    AVStream* out = ts ? ts->streams[0] : nullptr;   // no ts: recorder only
    AVPacket* pkt = av_packet_alloc();
    bool seenKey = false;
    int64_t lastDts = AV_NOPTS_VALUE;
    int64_t clockBase = AV_NOPTS_VALUE;
    while (!m_stop) {
        int rc = av_read_frame(input, pkt);
        if (rc < 0) {
            // A requested stop also makes the read fail, through Interrupt, and is not recorded as
            // an error.
            if (!m_stop)
                SetError("av_read_frame: " + AvError(rc));
            break;
        }
        // Packets of other streams count as activity too, so this stands before the stream filter.
        m_lastActivityMs = NowMs();
        if (pkt->stream_index != videoIndex) {
            av_packet_unref(pkt);
            continue;
        }
        m_counters.bytesRead += uint64_t(pkt->size);
        ++m_counters.packets;
        bool key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        if (key)
            ++m_counters.keyFrames;
        if (!seenKey && !key) {
            av_packet_unref(pkt);
            continue;   // LibVLC starts cleanly only at a key frame
        }
        // Tried at each key frame until a size is found.
        if (key && m_width == 0)
            LearnPictureSize(in, pkt);
        seenKey = true;
        // The first key frame comes without pts: give it one rather than dropping a whole GOP.
        if (pkt->pts == AV_NOPTS_VALUE)
            pkt->pts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : (lastDts == AV_NOPTS_VALUE ? 0 : lastDts + 1);
        // Muxers need rising dts and pts no lower than dts. After lastDts 100, a packet with dts
        // 100 and pts 90 gets dts 101, then pts 101.
        if (pkt->dts == AV_NOPTS_VALUE || (lastDts != AV_NOPTS_VALUE && pkt->dts <= lastDts))
            pkt->dts = lastDts == AV_NOPTS_VALUE ? pkt->pts : std::max(pkt->pts, lastDts + 1);
        if (pkt->pts < pkt->dts)
            pkt->pts = pkt->dts;
        lastDts = pkt->dts;
        if (!ts) {
            // Pacing can sleep longer than stallMs, so the activity time is renewed afterwards;
            // otherwise Interrupt would take the wait for a stall.
            if (!SkipForRecorder(in, pkt, &clockBase))
                FeedRecording(in, pkt);
            av_packet_unref(pkt);
            m_lastActivityMs = NowMs();
            continue;
        }
        // Must come before the rescale below, which changes pkt in place: FeedRecording expects
        // the input's time base.
        FeedRecording(in, pkt);
        pkt->stream_index = 0;
        av_packet_rescale_ts(pkt, in->time_base, out->time_base);
        rc = av_write_frame(ts, pkt);
        av_packet_unref(pkt);
        if (rc < 0)
            break;   // the ring was closed: the player is stopping
    }
    av_packet_free(&pkt);
}

// Delays packets and drops none; the result is false on every path. If the first dts is 40000 ms
// at clock 100000, clockBase is 60000, and a packet at 40500 waits until 100500. Late packets pass
// at once, and sleeping in slices of at most 50 ms lets a stop through quickly.
bool RtspIngest::SkipForRecorder(const AVStream* in, const AVPacket* pkt, int64_t* clockBase) const {
    int64_t streamMs = av_rescale_q(pkt->dts, in->time_base, AVRational{1, 1000});
    // Keep to playback speed: a file or a fast server would otherwise be recorded to its end.
    if (*clockBase == AV_NOPTS_VALUE)
        *clockBase = NowMs() - streamMs;
    for (int64_t wait = *clockBase + streamMs - NowMs(); wait > 0 && !m_stop; wait = *clockBase + streamMs - NowMs())
        Sleep(DWORD(std::min<int64_t>(wait, 50)));
    return false;
}

void RtspIngest::LearnPictureSize(const AVStream* stream, const AVPacket* pkt) {
    if (stream->codecpar->width > 0 && stream->codecpar->height > 0) {   // a file's header has it
        // Height is stored before width, here and below, because a nonzero m_width is the test for
        // a known size.
        m_height = stream->codecpar->height;
        m_width = stream->codecpar->width;
        return;
    }
    // Without stream info the size is 0x0, which the MP4 header refuses: parse the key frame.
    AVCodecParserContext* parser = av_parser_init(stream->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(nullptr);
    if (parser && codec && avcodec_parameters_to_context(codec, stream->codecpar) >= 0) {
        // Each packet is taken as one whole picture, so the parser need not wait for the next one
        // to find its end.
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        uint8_t* data = nullptr;
        int size = 0;
        av_parser_parse2(parser, codec, &data, &size, pkt->data, pkt->size, pkt->pts, pkt->dts, 0);
        if (parser->width > 0 && parser->height > 0) {
            m_height = parser->height;
            m_width = parser->width;
        }
    }
    if (parser)
        av_parser_close(parser);
    avcodec_free_context(&codec);
}

bool RtspIngest::StartRecording(const std::string& unixPath, std::string* why) {
    platform::MutexLock lock(m_lock);
    // A camera stream must be connected; a recorder opens its stream after this call.
    if (m_record) {
        *why = "already recording";
        return false;
    }
    if (m_ring && !m_inputVideo) {
        *why = "no video from the camera yet";
        return false;
    }
    AVFormatContext* mp4 = nullptr;
    if (avformat_alloc_output_context2(&mp4, nullptr, "mp4", unixPath.c_str()) < 0 || !mp4) {
        *why = "no MP4 writer";
        return false;
    }
    AVStream* out = avformat_new_stream(mp4, nullptr);
    int rc = out ? avio_open(&mp4->pb, unixPath.c_str(), AVIO_FLAG_WRITE) : AVERROR(ENOMEM);
    if (rc < 0) {
        *why = "cannot create the recording file (" + AvError(rc) + ")";
        avformat_free_context(mp4);
        return false;
    }
    // Set only once the file is open, so a failed start leaves no recording behind.
    m_record = mp4;
    m_recordStarted = false;
    return true;
}

void RtspIngest::FeedRecording(const AVStream* in, const AVPacket* pkt) {
    platform::MutexLock lock(m_lock);
    if (!m_record)
        return;
    if (!m_recordStarted) {
        // Until a key frame with a known size arrives, packets are passed over and the file stays
        // open without a header.
        if (!(pkt->flags & AV_PKT_FLAG_KEY) || m_width == 0)
            return;
        AVStream* out = m_record->streams[0];
        int rc = avcodec_parameters_copy(out->codecpar, in->codecpar);
        out->codecpar->codec_tag = 0;
        out->time_base = in->time_base;
        out->codecpar->width = m_width;
        out->codecpar->height = m_height;
        AVDictionary* options = nullptr;
        // Fragments keep what was written when the process dies mid-recording.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        if (rc >= 0)
            rc = avformat_write_header(m_record, &options);
        av_dict_free(&options);
        if (rc < 0) {
            // Assigned directly because m_lock is already held; SetError would lock it a second
            // time.
            m_error = "recording header: " + AvError(rc);
            avio_closep(&m_record->pb);
            avformat_free_context(m_record);
            m_record = nullptr;
            return;
        }
        m_recordStarted = true;
        // Makes the recording start at zero: with a base of 9000, dts 12000 is written as 3000
        // before rescaling.
        m_recordBase = pkt->dts;
    }
    // The clone shares the data but has its own timestamps, leaving pkt unchanged for the TS
    // muxer. The write below takes over its reference, and av_packet_free then releases the
    // emptied packet.
    AVPacket* copy = av_packet_clone(pkt);
    if (!copy)
        return;
    copy->stream_index = 0;
    copy->pts -= m_recordBase;
    copy->dts -= m_recordBase;
    av_packet_rescale_ts(copy, in->time_base, m_record->streams[0]->time_base);
    if (av_interleaved_write_frame(m_record, copy) < 0)
        m_error = "recording write failed";
    av_packet_free(&copy);
}

// The caller holds m_lock, except that it may be called with no recording open. The trailer is
// skipped if no header was written.
void RtspIngest::CloseRecordingLocked() {
    if (!m_record)
        return;
    if (m_recordStarted)
        av_write_trailer(m_record);
    avio_closep(&m_record->pb);
    avformat_free_context(m_record);
    m_record = nullptr;
    m_recordStarted = false;
}

bool RtspIngest::StopRecording() {
    platform::MutexLock lock(m_lock);
    // True even if no key frame had reached the file yet.
    bool was = m_record != nullptr;
    CloseRecordingLocked();
    return was;
}

bool RtspIngest::IsRecording() const {
    platform::MutexLock lock(m_lock);
    return m_record != nullptr;
}

}  // namespace media
