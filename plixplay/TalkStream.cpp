/*
 * Carries two-way talk as 20 ms frames of G.711 A-law over RTP, sent bare or wrapped in an MPEG
 * program stream. TalkSession::Start binds one UDP socket for both directions and starts a thread;
 * its Run loop sends a frame whenever one is due and spends the time between on the peer's
 * packets. Each turn also mixes both sides into the WAV recording. The lock covers the recorder
 * and the counters, which callers reach from other threads, while the queue of the peer's samples
 * stays with the talk thread. Stop ends that thread before it closes the socket and the recording.
 */
#include "plixplay/TalkStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Thread.h"

namespace plixtalk {

namespace {

constexpr uint32_t kMuxRate = 6106;   // in units of 50 bytes/s; only informative here
constexpr size_t kMaxPeerFrames = 10;   // 200 ms of the peer's sound waiting to be mixed
constexpr int kSoundBuffers = 8;

// Takes bits from the highest down, starts from all ones and does not invert the result. Appended
// high byte first, it makes the same sum over data and CRC together come out as zero.
uint32_t Crc32Mpeg(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return crc;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

uint32_t Get16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

void PutLe(FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) fputc(int((v >> (8 * i)) & 0xFF), f);
}

uint32_t GetLe(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Five digits at most keep atoi within range; 0 and values above 65535 fail afterwards. By then
// the port has been written, so callers must go by the return value.
bool ParsePort(const std::string& text, int* port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *port = atoi(text.c_str());
    return *port > 0 && *port <= 65535;
}

// The waveIn and waveOut calls the sound input and output differ by.
struct WaveInCalls {
    using Handle = HWAVEIN;
    static UINT Count() { return waveInGetNumDevs(); }
    static MMRESULT Open(Handle* h, const WAVEFORMATEX* f) { return waveInOpen(h, WAVE_MAPPER, f, 0, 0, CALLBACK_NULL); }
    static void Prepare(Handle h, WAVEHDR* b) { waveInPrepareHeader(h, b, sizeof(WAVEHDR)); }
    static void Unprepare(Handle h, WAVEHDR* b) { waveInUnprepareHeader(h, b, sizeof(WAVEHDR)); }
    static void Reset(Handle h) { waveInReset(h); }
    static void Close(Handle h) { waveInClose(h); }
};

struct WaveOutCalls {
    using Handle = HWAVEOUT;
    static UINT Count() { return waveOutGetNumDevs(); }
    static MMRESULT Open(Handle* h, const WAVEFORMATEX* f) { return waveOutOpen(h, WAVE_MAPPER, f, 0, 0, CALLBACK_NULL); }
    static void Prepare(Handle h, WAVEHDR* b) { waveOutPrepareHeader(h, b, sizeof(WAVEHDR)); }
    static void Unprepare(Handle h, WAVEHDR* b) { waveOutUnprepareHeader(h, b, sizeof(WAVEHDR)); }
    static void Reset(Handle h) { waveOutReset(h); }
    static void Close(Handle h) { waveOutClose(h); }
};

// One sound device of the talk's format (8 kHz, 16-bit mono) with its 20 ms buffers prepared.
template <typename Calls>
class SoundDevice {
public:
    ~SoundDevice() { Close(); }
    // Reset comes first because it hands back the buffers still queued, and a queued header can be
    // neither unprepared nor left behind at closing. A second call finds a null handle and does
    // nothing.
    void Close() {
        if (!m_device) return;
        Calls::Reset(m_device);
        for (WAVEHDR& h : m_headers) Calls::Unprepare(m_device, &h);
        Calls::Close(m_device);
        m_device = nullptr;
    }

protected:
    // False when the system has no such device or it cannot be opened.
    bool OpenDevice() {
        if (Calls::Count() == 0) return false;
        WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, kSampleRate, kSampleRate * 2, 2, 16, 0};
        if (Calls::Open(&m_device, &format) != MMSYSERR_NOERROR) {
            m_device = nullptr;
            return false;
        }
        for (int i = 0; i < kSoundBuffers; ++i) {
            m_headers[i] = {};
            m_headers[i].lpData = reinterpret_cast<LPSTR>(m_buffers[i]);
            m_headers[i].dwBufferLength = sizeof m_buffers[i];
            Calls::Prepare(m_device, &m_headers[i]);
        }
        return true;
    }

    typename Calls::Handle m_device = nullptr;
    // The device keeps pointers into these two arrays while it is open, so the object must not be
    // moved or copied then.
    WAVEHDR m_headers[kSoundBuffers];
    int16_t m_buffers[kSoundBuffers][kFrameSamples];
};

// The system's sound input, 20 ms at a time; nothing when it has none.
class SoundInput : public SoundDevice<WaveInCalls> {
public:
    bool Open() {
        if (!OpenDevice()) return false;
        // Every buffer is queued before the start, so that capture has somewhere to write from its
        // first sample.
        for (WAVEHDR& h : m_headers) waveInAddBuffer(m_device, &h, sizeof(WAVEHDR));
        return waveInStart(m_device) == MMSYSERR_NOERROR;
    }
    // The next captured frame; false when none is ready yet.
    bool Take(int16_t* frame) {
        // Buffers come back in the order they were queued, so the one at m_next is the oldest. It
        // is copied out and queued again at once, which keeps that order.
        WAVEHDR& h = m_headers[m_next];
        if (!m_device || !(h.dwFlags & WHDR_DONE)) return false;
        memcpy(frame, m_buffers[m_next], sizeof m_buffers[m_next]);
        waveInAddBuffer(m_device, &h, sizeof(WAVEHDR));
        m_next = (m_next + 1) % kSoundBuffers;
        return true;
    }

private:
    int m_next = 0;
};

// The system's sound output; frames are dropped while all its buffers are queued.
class SoundOutput : public SoundDevice<WaveOutCalls> {
public:
    bool Open() {
        if (!OpenDevice()) return false;
        // WHDR_DONE stands for a free buffer in Play, so all of them have to carry it before the
        // first frame.
        for (WAVEHDR& h : m_headers) h.dwFlags |= WHDR_DONE;
        return true;
    }
    void Play(const int16_t* frame) {
        if (!m_device) return;
        for (int i = 0; i < kSoundBuffers; ++i) {
            if (!(m_headers[i].dwFlags & WHDR_DONE)) continue;
            memcpy(m_buffers[i], frame, sizeof m_buffers[i]);
            // Cleared before the write: the device sets the flag again once the buffer has been
            // played, and clearing it later could wipe that out and lose the buffer.
            m_headers[i].dwFlags &= ~WHDR_DONE;
            waveOutWrite(m_device, &m_headers[i], sizeof(WAVEHDR));
            return;
        }
    }
};

}  // namespace

// Reduces the sample to 13 bits, finds its segment by size and keeps four bits below the leading
// one. For 1000 the value is 125, the segment 2 and the code 0x2F, which the mask 0xD5 turns into
// 0xFA; AlawDecode gives 1008 for it.
uint8_t AlawEncode(int16_t sample) {
    static const int kSegmentEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // One less than the magnitude, so -1 becomes 0 and the lowest value, -4096, becomes 4095,
        // which still fits the last segment.
        value = -value - 1;
    }
    int segment = 0;
    while (segment < 8 && value > kSegmentEnd[segment]) ++segment;
    if (segment >= 8) return uint8_t(0x7F ^ mask);
    int code = segment << 4;
    code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return uint8_t(code ^ mask);
}

int16_t AlawDecode(uint8_t code) {
    code ^= 0x55;
    // The 8 puts the result in the middle of its step; 0x108 is that 8 together with the leading
    // bit that segments above 0 leave out of the code.
    int value = (code & 0x0F) << 4;
    int segment = (code & 0x70) >> 4;
    if (segment == 0)
        value += 8;
    else
        value = (value + 0x108) << (segment - 1);
    return int16_t((code & 0x80) ? value : -value);
}

std::vector<uint8_t> BuildRtp(int payloadType, uint16_t sequence, uint32_t stamp, uint32_t ssrc,
                              const uint8_t* payload, size_t size) {
    // 0x80 is version 2 with no padding, extension or contributing sources, so the header is
    // exactly 12 bytes. The mask keeps the marker bit clear.
    std::vector<uint8_t> out = {0x80, uint8_t(payloadType & 0x7F)};
    Put16(out, sequence);
    for (uint32_t v : {stamp, ssrc}) {
        Put16(out, v >> 16);
        Put16(out, v & 0xFFFF);
    }
    out.insert(out.end(), payload, payload + size);
    return out;
}

// Accepts a packet only if header, extension and padding fit into size; an empty payload is
// allowed. The payload pointer refers into data, so it is good only as long as the caller's
// buffer.
bool ParseRtp(const uint8_t* data, size_t size, RtpPacket* out) {
    if (size < 12 || (data[0] >> 6) != 2) return false;
    // The low four bits count contributing sources of 4 bytes each. A first byte of 0x92 has two
    // of them and an extension: the header is 20 bytes, and an extension length of 1 makes it 28.
    size_t head = 12 + 4 * size_t(data[0] & 0x0F);
    if (data[0] & 0x10) {   // header extension
        if (size < head + 4) return false;
        head += 4 + 4 * size_t(Get16(data + head + 2));
    }
    size_t end = size;
    if (data[0] & 0x20) {   // padding
        // The last byte counts the padding, itself included, so 0 cannot be right.
        size_t pad = data[size - 1];
        if (pad == 0 || pad > size) return false;
        end -= pad;
    }
    if (head > end) return false;
    out->payloadType = data[1] & 0x7F;
    out->sequence = uint16_t(Get16(data + 2));
    out->stamp = (Get16(data + 4) << 16) | Get16(data + 6);
    out->ssrc = (Get16(data + 8) << 16) | Get16(data + 10);
    out->payload = data + head;
    out->size = end - head;
    return true;
}

// Builds a pack header, the stream map if asked for, and one audio packet. The time stamp is in 90
// kHz units, of which the low 33 bits are kept, and it serves as the pack's clock as well.
std::vector<uint8_t> PsWrapAudio(const uint8_t* alaw, size_t size, uint64_t pts, bool withMap) {
    std::vector<uint8_t> out = {0x00, 0x00, 0x01, 0xBA};
    uint64_t scr = pts & 0x1FFFFFFFFULL;
    // The 33 bits are split into groups of 3, 15 and 15 with a fixed marker bit after each, hence
    // the uneven shifts and the 0x04 bits.
    out.push_back(uint8_t(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 0x03)));
    out.push_back(uint8_t(scr >> 20));
    out.push_back(uint8_t(((scr >> 12) & 0xF8) | 0x04 | ((scr >> 13) & 0x03)));
    out.push_back(uint8_t(scr >> 5));
    out.push_back(uint8_t(((scr << 3) & 0xF8) | 0x04));   // extension 0
    out.push_back(0x01);
    out.push_back(uint8_t(kMuxRate >> 14));
    out.push_back(uint8_t(kMuxRate >> 6));
    out.push_back(uint8_t(((kMuxRate << 2) & 0xFC) | 0x03));
    out.push_back(0xF8);   // no stuffing
    if (withMap) {
        size_t at = out.size();
        // The length 0x000E is 14: the ten bytes that follow it here and the four of the CRC. A
        // changed entry must keep this in step. The CRC is taken from the start code on.
        std::vector<uint8_t> map = {0x00, 0x00, 0x01, 0xBC, 0x00, 0x0E, 0xE0, 0xFF, 0x00, 0x00, 0x00, 0x04,
                                    0x90 /* G.711 A-law */, 0xC0, 0x00, 0x00};
        out.insert(out.end(), map.begin(), map.end());
        uint32_t crc = Crc32Mpeg(out.data() + at, map.size());
        Put16(out, crc >> 16);
        Put16(out, crc & 0xFFFF);
    }
    out.insert(out.end(), {0x00, 0x00, 0x01, 0xC0});
    // Counts what follows the length field: three header bytes, five of time stamp and the sound,
    // so 168 for 160 bytes. The field has 16 bits, which limits size to 65527.
    Put16(out, uint32_t(3 + 5 + size));
    out.push_back(0x80);
    out.push_back(0x80);   // a time stamp follows
    out.push_back(5);
    uint64_t p = pts & 0x1FFFFFFFFULL;
    // The same 3, 15 and 15 bit split, here with the marker as the lowest bit of the first, third
    // and fifth byte.
    out.push_back(uint8_t(0x21 | ((p >> 29) & 0x0E)));
    out.push_back(uint8_t(p >> 22));
    out.push_back(uint8_t(((p >> 14) & 0xFE) | 0x01));
    out.push_back(uint8_t(p >> 7));
    out.push_back(uint8_t(((p << 1) & 0xFE) | 0x01));
    out.insert(out.end(), alaw, alaw + size);
    return out;
}

// Walks the stream from start code to start code and appends the body of each audio packet to out,
// which is not cleared first. A packet that runs past the end stops the walk, but sound already
// taken is kept.
bool PsUnwrapAudio(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    bool found = false;
    size_t i = 0;
    while (i + 4 <= size) {
        // Not at a start code: move on by one byte until the next one turns up.
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) {
            ++i;
            continue;
        }
        uint8_t id = data[i + 3];
        if (id == 0xBA) {
            if (i + 14 > size) break;
            // The low three bits of the last header byte tell how many stuffing bytes follow the
            // pack header.
            i += 14 + (data[i + 13] & 0x07);
            continue;
        }
        if (i + 6 > size) break;
        size_t end = i + 6 + Get16(data + i + 4);
        if (end > size) break;
        if (id >= 0xC0 && id <= 0xDF && i + 9 <= end) {
            // Byte 8 is the length of the optional header fields. For packets from PsWrapAudio it
            // is 5, so the sound starts 14 bytes in.
            size_t start = i + 9 + data[i + 8];
            if (start <= end) {
                out->insert(out->end(), data + start, data + end);
                found = true;
            }
        }
        i = end;
    }
    return found;
}

bool ParseTalkUrl(const char* url, TalkTarget* out) {
    if (!url || strncmp(url, "rtp://", 6) != 0) return false;
    std::string rest = url + 6;
    std::string query;
    size_t q = rest.find('?');
    // The query is cut off first, so that a slash or colon in it cannot be taken for one of the
    // address.
    if (q != std::string::npos) {
        query = rest.substr(q + 1);
        rest.resize(q);
    }
    size_t slash = rest.find('/');
    size_t colon = rest.find(':');
    if (slash == std::string::npos || colon == std::string::npos || colon > slash) return false;
    TalkTarget t;
    t.host = rest.substr(0, colon);
    in_addr addr;
    if (inet_pton(AF_INET, t.host.c_str(), &addr) != 1) return false;
    if (!ParsePort(rest.substr(colon + 1, slash - colon - 1), &t.port)) return false;
    t.stream = rest.substr(slash + 1);
    if (t.stream.empty() || t.stream.size() > 10 || t.stream.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The stream number doubles as the SSRC unless the query gives one. Ten digits cannot overflow
    // 64 bits, so the range check after the loop sees the true value and refuses 4294967296.
    uint64_t ssrc = strtoull(t.stream.c_str(), nullptr, 10);
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string pair = query.substr(0, amp);
        // A trailing & leaves an empty query and ends the loop, while && yields a pair with an
        // empty key, which is refused.
        query = amp == std::string::npos ? "" : query.substr(amp + 1);
        size_t eq = pair.find('=');
        std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        if (key == "ssrc") {
            if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
                return false;
            ssrc = strtoull(value.c_str(), nullptr, 10);
        } else if (key == "local") {
            if (!ParsePort(value, &t.localPort)) return false;
        } else {
            return false;
        }
    }
    if (ssrc > 0xFFFFFFFFULL) return false;
    t.ssrc = uint32_t(ssrc);
    *out = t;
    return true;
}

// Loads mono sound at the talk's rate, as 16-bit PCM or 8-bit A-law; there is no resampling.
// Reading stops at about 64 MB, and what lies beyond is left out.
bool ReadWav8k(const char* path, std::vector<int16_t>* samples) {
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && data.size() < 64u * 1024 * 1024)
        data.insert(data.end(), chunk, chunk + n);
    fclose(f);
    if (data.size() < 12 || memcmp(data.data(), "RIFF", 4) != 0 || memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= data.size();) {
        uint32_t size = GetLe(data.data() + at + 4, 4);
        const uint8_t* body = data.data() + at + 8;
        // A chunk that claims more than the file holds is cut to what is there, so a recording
        // with a missing end can still be used.
        size_t avail = std::min<size_t>(size, data.size() - at - 8);
        if (memcmp(data.data() + at, "fmt ", 4) == 0 && avail >= 16) {
            format = int(GetLe(body, 2));
            channels = int(GetLe(body + 2, 2));
            rate = GetLe(body + 4, 4);
            bits = int(GetLe(body + 14, 2));
        } else if (memcmp(data.data() + at, "data", 4) == 0) {
            // Without an earlier fmt chunk the channel count is still 0, so sound data that comes
            // first is refused here.
            if (channels != 1 || rate != uint32_t(kSampleRate)) return false;
            samples->clear();
            if (format == 1 && bits == 16) {
                for (size_t i = 0; i + 1 < avail; i += 2) samples->push_back(int16_t(GetLe(body + i, 2)));
            } else if (format == 6 && bits == 8) {
                for (size_t i = 0; i < avail; ++i) samples->push_back(AlawDecode(body[i]));
            } else {
                return false;
            }
            return !samples->empty();
        }
        // Chunks are padded to an even length: one of 5 bytes moves the position by 8 + 5 + 1 =
        // 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Ends any recording in progress, empties the file and writes a 44-byte header for no sound yet.
// The 36 is the part of that header after the RIFF size field.
bool WavWriter::Open(const char* path) {
    Close();
    m_file = path ? fopen(path, "w+b") : nullptr;
    if (!m_file) return false;
    m_bytes = 0;
    fwrite("RIFF", 1, 4, m_file);
    PutLe(m_file, 36, 4);
    fwrite("WAVEfmt ", 1, 8, m_file);
    PutLe(m_file, 16, 4);
    PutLe(m_file, 1, 2);   // PCM
    PutLe(m_file, 1, 2);   // mono
    PutLe(m_file, kSampleRate, 4);
    PutLe(m_file, kSampleRate * 2, 4);
    PutLe(m_file, 2, 2);
    PutLe(m_file, 16, 2);
    fwrite("data", 1, 4, m_file);
    PutLe(m_file, 0, 4);
    fflush(m_file);
    return true;
}

// Does nothing without an open file, which lets Run call it for every frame. After the first 160
// samples the data size at offset 40 is 320 and the RIFF size at offset 4 is 356.
void WavWriter::Append(const int16_t* samples, size_t count) {
    if (!m_file) return;
    fseek(m_file, 0, SEEK_END);
    for (size_t i = 0; i < count; ++i) PutLe(m_file, uint16_t(samples[i]), 2);
    m_bytes += uint32_t(count * 2);
    // The sizes are kept right, so a recording cut short by a crash still plays.
    fseek(m_file, 4, SEEK_SET);
    PutLe(m_file, 36 + m_bytes, 4);
    fseek(m_file, 40, SEEK_SET);
    PutLe(m_file, m_bytes, 4);
    fflush(m_file);
}

void WavWriter::Close() {
    if (m_file) fclose(m_file);
    m_file = nullptr;
}

// Binding to port 0 makes the system choose a port. The socket is closed again before returning,
// so the number is a suggestion and not a reservation; 0 means failure.
int FreeUdpPort() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return 0;
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof sa;
    int port = 0;
    if (bind(s, (sockaddr*)&sa, sizeof sa) == 0 && getsockname(s, (sockaddr*)&sa, &len) == 0)
        port = ntohs(sa.sin_port);
    close(s);
    return port;
}

TalkSession::TalkSession() { pthread_mutex_init(&m_lock, nullptr); }

TalkSession::~TalkSession() {
    Stop();
    pthread_mutex_destroy(&m_lock);
}

bool TalkSession::Start(const TalkTarget& target, bool programStream, const TalkSource& source, EventSink sink,
                        std::string* error) {
    if (m_thread) {
        *error = "talk already started";
        return false;
    }
    m_target = target;
    m_ps = programStream;
    m_source = source;
    m_sink = std::move(sink);
    m_wave.clear();
    m_wavePos = 0;
    if (!source.wavePath.empty() && !ReadWav8k(source.wavePath.c_str(), &m_wave))
        m_wave.clear();   // an unreadable file: silence
    m_socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(uint16_t(target.localPort));
    socklen_t len = sizeof local;
    if (m_socket < 0 || bind(m_socket, (sockaddr*)&local, sizeof local) != 0 ||
        getsockname(m_socket, (sockaddr*)&local, &len) != 0) {
        *error = "talk port " + std::to_string(target.localPort) + " not available";
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
        return false;
    }
    // Read back from the socket, because a local port of 0 in the target leaves the choice to the
    // system.
    m_localPort = ntohs(local.sin_port);
    m_stop = false;
    m_running = true;   // from here until the thread ends: the talk counts as playing
    m_thread = platform::StartThread([this] { Run(); });
    if (!m_thread) {
        m_running = false;
        close(m_socket);
        m_socket = -1;
        *error = "talk thread not started";
        return false;
    }
    return true;
}

// The socket may be closed only after the join, as Run uses it until its end. The sink is called
// on the talk thread, so calling Stop from it would make that thread wait for itself.
void TalkSession::Stop() {
    if (!m_thread) return;
    m_stop = true;
    platform::JoinThread(m_thread);
    close(m_socket);
    m_socket = -1;
    StopRecord();
}

bool TalkSession::StartRecord(const char* path) {
    platform::MutexLock hold(m_lock);
    // Fails outside a running talk, since only Run appends sound to the file.
    return m_running && m_record.Open(path);
}

void TalkSession::StopRecord() {
    platform::MutexLock hold(m_lock);
    m_record.Close();
}

bool TalkSession::Recording() {
    platform::MutexLock hold(m_lock);
    return m_record.IsOpen();
}

TalkCounters TalkSession::Counters() {
    platform::MutexLock hold(m_lock);
    return m_counters;
}

// Repeats the file without a gap, carrying the position from frame to frame. A file of 100 samples
// fills a 160-sample frame with all 100 and then its first 60. Without a file the frame is
// silence.
void TalkSession::NextLocalFrame(int16_t* frame) {
    if (m_wave.empty()) {
        std::fill(frame, frame + kFrameSamples, int16_t(0));
        return;
    }
    for (int i = 0; i < kFrameSamples; ++i) {
        frame[i] = m_wave[m_wavePos];
        m_wavePos = (m_wavePos + 1) % m_wave.size();
    }
}

void TalkSession::Receive(std::vector<int16_t>* peerQueue) {
    uint8_t buffer[2048];
    sockaddr_in from = {};
    socklen_t len = sizeof from;
    // Takes one datagram at most and never blocks, so a wake-up without data cannot hold up the
    // sending.
    ssize_t n = recvfrom(m_socket, buffer, sizeof buffer, MSG_DONTWAIT, (sockaddr*)&from, &len);
    RtpPacket packet;
    if (n <= 0 || !ParseRtp(buffer, size_t(n), &packet)) return;
    std::vector<uint8_t> alaw;
    if (packet.payloadType == kPayloadAlaw)
        alaw.assign(packet.payload, packet.payload + packet.size);
    else if (packet.payloadType == kPayloadPs)
        PsUnwrapAudio(packet.payload, packet.size, &alaw);
    {
        platform::MutexLock hold(m_lock);
        // Packets of other payload types are counted too, though they add no sound.
        m_counters.packetsReceived++;
        m_counters.bytesReceived += uint32_t(packet.size);
    }
    for (uint8_t code : alaw) peerQueue->push_back(AlawDecode(code));
    // Beyond ten frames, 1600 samples, the oldest sound is dropped, which bounds the delay when
    // the peer sends faster than the loop plays.
    size_t limit = kMaxPeerFrames * kFrameSamples;
    if (peerQueue->size() > limit) peerQueue->erase(peerQueue->begin(), peerQueue->end() - limit);
}

void TalkSession::Run() {
    SoundInput input;
    SoundOutput output;
    bool microphone = m_source.useSoundInput && input.Open();
    bool speaker = m_source.playPeer && output.Open();
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(m_target.port));
    inet_pton(AF_INET, m_target.host.c_str(), &to.sin_addr);
    uint16_t sequence = uint16_t(GetTickCount64());
    uint32_t stamp = 0;
    uint32_t sent = 0;
    std::vector<int16_t> peer;
    if (m_sink) m_sink(Started);
    ULONGLONG next = GetTickCount64();
    while (!m_stop) {
        ULONGLONG now = GetTickCount64();
        if (now >= next) {
            int16_t local[kFrameSamples];
            // If the microphone has no frame ready, the file or silence fills in, so a packet
            // still leaves on time.
            if (!microphone || !input.Take(local)) NextLocalFrame(local);
            uint8_t alaw[kFrameSamples];
            for (int i = 0; i < kFrameSamples; ++i) alaw[i] = AlawEncode(local[i]);
            std::vector<uint8_t> payload;
            // A frame of 160 samples is 1800 units of the 90 kHz clock; the product is formed in
            // 64 bits because it soon outgrows 32. The map goes with the first packet and then
            // every 25th, about twice a second, so a receiver that joins late can find it.
            if (m_ps)
                payload = PsWrapAudio(alaw, sizeof alaw, uint64_t(stamp) * 90000 / kSampleRate, sent % 25 == 0);
            else
                payload.assign(alaw, alaw + sizeof alaw);
            std::vector<uint8_t> packet =
                BuildRtp(m_ps ? kPayloadPs : kPayloadAlaw, sequence++, stamp, m_target.ssrc, payload.data(),
                         payload.size());
            // Only successful sends are counted, but sequence and stamp move on regardless, so the
            // stream's time keeps up with the clock.
            if (sendto(m_socket, packet.data(), packet.size(), 0, (sockaddr*)&to, sizeof to) > 0) ++sent;
            stamp += kFrameSamples;
            // The peer's sound of the same 20 ms: played, and mixed with ours into the record.
            int16_t remote[kFrameSamples] = {};
            // A short queue fills only the start of the frame; the rest stays zero and is heard as
            // silence.
            size_t have = std::min<size_t>(peer.size(), kFrameSamples);
            std::copy(peer.begin(), peer.begin() + long(have), remote);
            peer.erase(peer.begin(), peer.begin() + long(have));
            if (speaker && have) output.Play(remote);
            int16_t mixed[kFrameSamples];
            for (int i = 0; i < kFrameSamples; ++i)
                mixed[i] = int16_t(std::clamp(int(local[i]) + int(remote[i]), -32768, 32767));
            {
                platform::MutexLock hold(m_lock);
                m_counters.packetsSent = sent;
                m_record.Append(mixed, kFrameSamples);
            }
            // Counted from the time due and not from now, so small delays do not add up. Due at
            // 1000 and reached at 1100, the next is due at 1020 and missed frames follow at once;
            // reached at 1300, the count starts afresh from there.
            next += 20;
            if (now > next + 200) next = now;   // a long stall is not made up for in a burst
            continue;
        }
        pollfd p = {m_socket, POLLIN, 0};
        // Waits until the next frame is due and 20 ms at most, which also limits how long a stop
        // request goes unnoticed. Here now is below next, so the unsigned difference cannot wrap.
        if (poll(&p, 1, int(std::min<ULONGLONG>(next - now, 20))) > 0) Receive(&peer);
    }
    // Cleared before the sink hears of the end, so that a StartRecord made from then on fails.
    m_running = false;
    if (m_sink) m_sink(Ended);
}

}  // namespace plixtalk
