#pragma once
// The library's talk stream: our audio to the peer as G.711 A-law over RTP (optionally wrapped
// in an MPEG program stream), the peer's audio received on our port and played, and the call
// recorded as a WAV file. One sending thread per talk; 20 ms of sound per packet.
#include <windows.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace plixtalk {

constexpr int kSampleRate = 8000;
constexpr int kFrameSamples = 160;   // 20 ms
constexpr int kPayloadAlaw = 8;      // RTP payload type of plain A-law
constexpr int kPayloadPs = 96;       // RTP payload type of a program stream

uint8_t AlawEncode(int16_t sample);
int16_t AlawDecode(uint8_t code);

struct RtpPacket {
    int payloadType = 0;
    uint16_t sequence = 0;
    uint32_t stamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr;
    size_t size = 0;
};
std::vector<uint8_t> BuildRtp(int payloadType, uint16_t sequence, uint32_t stamp, uint32_t ssrc,
                              const uint8_t* payload, size_t size);
// False for anything that is not an RTP version 2 packet (padding and extension are honoured).
bool ParseRtp(const uint8_t* data, size_t size, RtpPacket* out);

// One A-law frame as a program stream: pack header, the stream map when withMap, one audio PES
// with its time stamp (90 kHz).
std::vector<uint8_t> PsWrapAudio(const uint8_t* alaw, size_t size, uint64_t pts, bool withMap);
// The audio PES payloads of a program stream packet, appended to out; false when none.
bool PsUnwrapAudio(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// Where a talk goes: "rtp://<IPv4>:<port>/<stream>[?ssrc=<digits>&local=<port>]".
struct TalkTarget {
    std::string host;
    int port = 0;
    std::string stream;
    uint32_t ssrc = 0;     // the call's SSRC (decimal digits), else the stream number
    int localPort = 0;     // where the peer's audio arrives; 0: any free port
};
bool ParseTalkUrl(const char* url, TalkTarget* out);

// 16-bit mono samples at 8 kHz of a WAV file (PCM 16-bit or A-law); false for anything else.
bool ReadWav8k(const char* path, std::vector<int16_t>* samples);

// A 16-bit mono 8 kHz WAV file written as the call goes; its sizes are right after each write.
class WavWriter {
public:
    ~WavWriter() { Close(); }
    bool Open(const char* path);
    void Append(const int16_t* samples, size_t count);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    FILE* m_file = nullptr;
    uint32_t m_bytes = 0;
};

struct TalkCounters {
    uint32_t packetsSent = 0;
    uint32_t packetsReceived = 0;
    uint32_t bytesReceived = 0;
};

// Where our sound comes from when no sound input is used: a WAV file (looped) or silence.
struct TalkSource {
    bool useSoundInput = false;   // the system's sound input, when it has one
    bool playPeer = false;        // the peer's sound to the system's sound output
    std::string wavePath;         // else this file; empty: silence
};

class TalkSession {
public:
    enum Event { Started, Ended };
    using EventSink = std::function<void(Event)>;
    TalkSession();
    ~TalkSession();
    TalkSession(const TalkSession&) = delete;
    TalkSession& operator=(const TalkSession&) = delete;

    // Binds the local port and starts the thread; Started comes from the thread. False when
    // the port or the thread could not be had (nothing is sent then).
    bool Start(const TalkTarget& target, bool programStream, const TalkSource& source, EventSink sink,
               std::string* error);
    // Ends the thread (Ended comes before it returns) and closes a recording.
    void Stop();
    bool Running() const { return m_running; }
    bool StartRecord(const char* path);
    void StopRecord();
    bool Recording();
    TalkCounters Counters();
    int LocalPort() const { return m_localPort; }

private:
    void Run();
    void NextLocalFrame(int16_t* frame);
    void Receive(std::vector<int16_t>* peerQueue);

    TalkTarget m_target;
    bool m_ps = false;
    TalkSource m_source;
    EventSink m_sink;
    int m_socket = -1;
    int m_localPort = 0;
    std::vector<int16_t> m_wave;
    size_t m_wavePos = 0;
    platform::OwnedHandle m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    pthread_mutex_t m_lock;   // guards the recording and the counters
    WavWriter m_record;
    TalkCounters m_counters;
};

// A UDP port nobody holds right now (for the answer of a call before its talk starts).
int FreeUdpPort();

}  // namespace plixtalk
