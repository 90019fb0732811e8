// The talk of a phone call: the player library's G.711/RTP talk stream, the ring, the WAV record,
// and a whole call against the stand-in's SIP server on 127.0.0.1.
#include "tests/support/Doctest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <json/json.h>

#include "plixplay/TalkStream.h"
#include "tests/support/Deadline.h"
#include "tests/support/StandIn.h"
#include "tests/video/SippPeer.h"
#include "tests/video/StandinProcess.h"
#include "tests/video/sip/VoiceStage.h"
#include "video/CAVPlayerPLIX.h"
#include "video/SipAgent.h"

using namespace plixtalk;

namespace {

// Without LUMARIS_SOURCE the fixture paths are relative to the working directory, so the tests
// must then be started in the source root.
std::string SourceDir() {
    const char* dir = getenv("LUMARIS_SOURCE");
    return dir ? dir : ".";
}

// A file that cannot be opened reads as an empty string, which lets the waits below poll a log or
// WAV that is not there yet.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads four bytes, lowest first: 40 01 00 00 in hex is 320. Each goes through uint8_t because a
// signed char of 0x80 or more would otherwise smear its sign over the higher bytes. The caller
// makes sure that at + 3 lies inside the string.
uint32_t Le32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

}  // namespace

TEST_CASE("A-law codes of G.711") {
    // The code keeps only a step, so back is the middle of that step and not the sample: 100 lies
    // in 96 to 111 and returns as 104. The top bit of the code is set for samples from 0 up, hence
    // 0xD3 for 100 and 0x53 for -100.
    struct Case {
        int16_t sample;
        uint8_t code;
        int16_t back;
    } cases[] = {
        {0, 0xD5, 8},          {-1, 0x55, -8},          {8, 0xD5, 8},          {100, 0xD3, 104},
        {-100, 0x53, -104},    {1000, 0xFA, 1008},      {4096, 0x85, 4224},    {32767, 0xAA, 32256},
        {-32768, 0x2A, -32256},
    };
    for (const Case& c : cases) {
        CAPTURE(c.sample);
        CHECK(AlawEncode(c.sample) == c.code);
        CHECK(AlawDecode(c.code) == c.back);
    }
    // Every code decodes to a value that encodes back to the same code.
    for (int code = 0; code < 256; ++code)
        CHECK(AlawEncode(AlawDecode(uint8_t(code))) == code);
}

TEST_CASE("RTP packets are built and read back; broken ones are refused") {
    uint8_t payload[160];
    memset(payload, 0xD5, sizeof payload);
    std::vector<uint8_t> packet = BuildRtp(8, 65535, 0x01020304, 100000001, payload, sizeof payload);
    // The fixed RTP header of 12 bytes and 160 bytes of payload.
    REQUIRE(packet.size() == 172);
    RtpPacket p;
    REQUIRE(ParseRtp(packet.data(), packet.size(), &p));
    CHECK(p.payloadType == 8);
    CHECK(p.sequence == 65535);
    CHECK(p.stamp == 0x01020304u);
    CHECK(p.ssrc == 100000001u);
    CHECK(p.size == 160);
    // The parsed payload points into the caller's buffer, so the packet must outlive p and must
    // not be resized while p is in use.
    CHECK(p.payload == packet.data() + 12);
    // One CSRC and 4 bytes of padding.
    std::vector<uint8_t> padded = packet;
    // 0xA1 is version 2 in the top two bits, the padding bit 0x20 and a CSRC count of 1.
    padded[0] = 0xA1;
    // The CSRC list follows the 12-byte header, which moves the payload to offset 16.
    padded.insert(padded.begin() + 12, {0, 0, 0, 7});
    // The last padding byte counts the whole padding, itself included. The packet is now 180
    // bytes, and 180 - 16 - 4 leaves the same 160.
    padded.insert(padded.end(), {0, 0, 0, 4});
    REQUIRE(ParseRtp(padded.data(), padded.size(), &p));
    CHECK(p.size == 160);
    CHECK(p.payload == padded.data() + 16);
    // Each row breaks one length or version rule. 0x40 has version 1 in its top bits; the 0xA0
    // packet has 14 bytes but claims 200 of padding; 0x8F announces 15 CSRCs, 60 bytes, in a
    // packet that ends with its header.
    struct Bad {
        const char* why;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"too short", {0x80, 8, 0, 1}},
        {"version 1", std::vector<uint8_t>(20, 0x40)},
        {"padding beyond the packet", {0xA0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 200}},
        {"CSRCs beyond the packet", {0x8F, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Bad& b : bad) {
        CAPTURE(b.why);
        CHECK_FALSE(ParseRtp(b.bytes.data(), b.bytes.size(), &p));
    }
}

TEST_CASE("a program stream carries the A-law frame and its time stamp") {
    uint8_t alaw[160];
    for (int i = 0; i < 160; ++i) alaw[i] = uint8_t(i);
    for (bool withMap : {true, false}) {
        CAPTURE(withMap);
        // The stamp needs all 33 bits of a PES time stamp, so one cut to 32 bits would fail the
        // comparison below.
        std::vector<uint8_t> ps = PsWrapAudio(alaw, sizeof alaw, 0x123456789ULL, withMap);
        CHECK(ps[3] == 0xBA);
        CHECK((ps[4] & 0xC4) == 0x44);   // MPEG-2 pack header markers
        // The pack header takes 14 bytes, so the next start code has its stream id at 14 + 3. The
        // size check comes first to keep that index inside the buffer.
        bool hasMap = ps.size() > 20 && ps[14 + 3] == 0xBC;
        CHECK(hasMap == withMap);
        std::vector<uint8_t> back;
        REQUIRE(PsUnwrapAudio(ps.data(), ps.size(), &back));
        CHECK(back == std::vector<uint8_t>(alaw, alaw + 160));
        // The PES time stamp reads back.
        size_t pes = ps.size() - 160 - 14;
        REQUIRE(ps[pes + 3] == 0xC0);
        const uint8_t* t = &ps[pes + 9];
        // The 33 bits lie in five bytes as 3, 8, 7, 8 and 7 bits, with a marker in the lowest bit
        // of the first, third and fifth. The mask 0x0E and the shifts by one drop the markers; the
        // first three bits land at 32 to 30.
        uint64_t pts = (uint64_t(t[0] & 0x0E) << 29) | (uint64_t(t[1]) << 22) | (uint64_t(t[2] >> 1) << 15) |
                       (uint64_t(t[3]) << 7) | (t[4] >> 1);
        CHECK(pts == 0x123456789ULL);
    }
    std::vector<uint8_t> back;
    // A complete packet, but with a video stream id: a stream without audio counts as a failure.
    const uint8_t video[] = {0, 0, 1, 0xE0, 0, 4, 0x80, 0, 0, 9};
    CHECK_FALSE(PsUnwrapAudio(video, sizeof video, &back));
    // An audio packet that announces 200 bytes while only 4 follow. Nothing of it may reach the
    // output, so back stays empty.
    const uint8_t cut[] = {0, 0, 1, 0xC0, 0, 200, 0x80, 0, 0, 9};
    CHECK_FALSE(PsUnwrapAudio(cut, sizeof cut, &back));
    CHECK(back.empty());
}

TEST_CASE("talk addresses: the call's address, port, stream, SSRC and our port") {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        uint32_t ssrc;
        int local;
    } cases[] = {
        {"rtp://127.0.0.1:30000/1?ssrc=0100000001&local=41000", true, "127.0.0.1", 30000, 100000001, 41000},
        {"rtp://127.0.0.1:30000/7", true, "127.0.0.1", 30000, 7, 0},
        {"rtp://127.0.0.1:30000/1?ssrc=4294967295", true, "127.0.0.1", 30000, 4294967295u, 0},
        {"rtp://127.0.0.1:30000/1?ssrc=4294967296", false},
        {"rtp://phone.example:30000/1", false},   // only an IPv4 literal: no name look-up
        {"rtp://127.0.0.1/1", false},
        {"rtp://127.0.0.1:0/1", false},
        {"rtp://127.0.0.1:70000/1", false},
        {"rtp://127.0.0.1:30000/", false},
        {"rtp://127.0.0.1:30000/1?local=99999", false},
        {"rtp://127.0.0.1:30000/1?what=1", false},
        {"rtsp://127.0.0.1:30000/1", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.url ? c.url : "(null)");
        TalkTarget t;
        REQUIRE(ParseTalkUrl(c.url, &t) == c.ok);
        // Refused rows set no expected fields, and their null host must not be compared.
        if (!c.ok) continue;
        CHECK(t.host == c.host);
        CHECK(t.port == c.port);
        CHECK(t.ssrc == c.ssrc);
        CHECK(t.localPort == c.local);
    }
}

TEST_CASE("the talk's WAV file: written with right sizes, read back as 8 kHz samples") {
    std::vector<int16_t> tone;
    REQUIRE(ReadWav8k((SourceDir() + "/tests/data/video/sip/talk_tone.wav").c_str(), &tone));
    CHECK(tone.size() == 8000);
    std::string path = "talk_wav_test.wav";
    {
        // The block ends the writer's life before the finished file is read.
        WavWriter w;
        REQUIRE(w.Open(path.c_str()));
        w.Append(tone.data(), 160);
        // Sizes are right after every write, before the close.
        std::string mid = ReadAll(path);
        // A header of 44 bytes, then 160 samples of two bytes each. Offset 40 holds the size of
        // the sample data alone.
        CHECK(mid.size() == 44 + 320);
        CHECK(Le32(mid, 40) == 320);
        w.Append(tone.data() + 160, 160);
    }
    std::string bytes = ReadAll(path);
    REQUIRE(bytes.size() == 44 + 640);
    CHECK(bytes.compare(0, 4, "RIFF") == 0);
    // The RIFF size leaves out its own first 8 bytes: 684 - 8 is 36 + 640.
    CHECK(Le32(bytes, 4) == 36 + 640);
    CHECK(Le32(bytes, 24) == 8000);
    std::vector<int16_t> back;
    REQUIRE(ReadWav8k(path.c_str(), &back));
    CHECK(back == std::vector<int16_t>(tone.begin(), tone.begin() + 320));
    CHECK_FALSE(ReadWav8k("no-such-file.wav", &back));
    remove(path.c_str());
}

TEST_CASE("a talk sends 20 ms A-law packets with its SSRC, plain or in a program stream, and takes the peer's") {
    int peer = socket(AF_INET, SOCK_DGRAM, 0);
    REQUIRE(peer >= 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    // Port 0 lets the system choose a free port, and getsockname reads it back for the talk's
    // address.
    REQUIRE(bind(peer, (sockaddr*)&at, sizeof at) == 0);
    REQUIRE(getsockname(peer, (sockaddr*)&at, &len) == 0);
    for (bool ps : {false, true}) {
        CAPTURE(ps);
        TalkTarget target;
        std::string url = "rtp://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/1?ssrc=0100000001";
        REQUIRE(ParseTalkUrl(url.c_str(), &target));
        TalkSource source;
        source.wavePath = SourceDir() + "/tests/data/video/sip/talk_tone.wav";
        TalkSession talk;
        std::string error;
        REQUIRE(talk.Start(target, ps, source, {}, &error));
        int got = 0;
        std::vector<uint8_t> alaw;
        sockaddr_in from = {};
        // At most 200 polls of 100 ms bound the wait to about 20 seconds of silence; ten packets
        // at 20 ms need a fraction of a second.
        for (int i = 0; i < 200 && got < 10; ++i) {
            pollfd p = {peer, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            uint8_t buffer[2048];
            // recvfrom overwrites len with the size of the address it stored, so it is set anew
            // for each packet.
            len = sizeof from;
            ssize_t n = recvfrom(peer, buffer, sizeof buffer, 0, (sockaddr*)&from, &len);
            RtpPacket packet;
            REQUIRE(ParseRtp(buffer, size_t(n), &packet));
            CHECK(packet.ssrc == 100000001u);
            CHECK(packet.payloadType == (ps ? kPayloadPs : kPayloadAlaw));
            alaw.clear();
            if (ps)
                REQUIRE(PsUnwrapAudio(packet.payload, packet.size, &alaw));
            else
                alaw.assign(packet.payload, packet.payload + packet.size);
            // 160 one-byte samples at 8 kHz are 20 ms, whichever way they were wrapped.
            CHECK(alaw.size() == 160);
            ++got;
        }
        REQUIRE(got == 10);
        CHECK(ntohs(from.sin_port) == talk.LocalPort());   // sent from the port our answer named
        // The peer's packets come back to that port and are counted.
        uint8_t silence[160];
        memset(silence, 0xD5, sizeof silence);
        std::vector<uint8_t> back = BuildRtp(8, 1, 0, 7, silence, sizeof silence);
        for (int i = 0; i < 5; ++i)
            sendto(peer, back.data(), back.size(), 0, (sockaddr*)&from, sizeof from);
        // UDP gives the sender no receipt, so the talk's own counter shows when all five have been
        // taken in.
        REQUIRE(testsupport::WaitUntil([&] { return talk.Counters().packetsReceived == 5; }));
        // The talk stops before the drain. Packets of the plain round left in the socket would
        // otherwise fail the payload type check of the program stream round.
        talk.Stop();
        CHECK_FALSE(talk.Running());
        // Drain what is left before the next round.
        uint8_t buffer[2048];
        // MSG_DONTWAIT makes recv return -1 once the queue is empty, which ends the loop.
        while (recv(peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {}
    }
    close(peer);
}

namespace {

using voicestage::CountKind;
using voicestage::kAccount;
using voicestage::StandinCall;
using voicestage::StartVoice;
using voicestage::VoiceLog;

// Atomic, so that the callback may raise it from another thread while the test polls it.
std::atomic<int> g_talkClosed{0};
// Counts only the end of the talk; video events and other states pass by.
void OnClosed(CAVPlayer* p, bool video, void*) {
    if (!video && p->GetState() == E_AV_State_End) g_talkClosed++;
}

}  // namespace

TEST_CASE("a phone call: ring, our A-law to the phone with the call's SSRC, its audio back, the WAV, hang-up") {
    testsupport::StandIn standin;
    REQUIRE(standin.Running());
    int sipPort = VoiceLog(standin)["port"].asInt();
    REQUIRE(sipPort > 0);
    const char* account = kAccount;
    REQUIRE(StartVoice(sipPort));

    const char* phone = "34020000001370000201";
    Json::Value talk;
    talk["pcid"] = account;
    talk["phoneid"] = phone;
    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);   // 0: the client hangs up; 1: the phone does
        CAVPlayerPLIX* player = AllocPlayerPLIX(nullptr, nullptr);
        REQUIRE(player);
        snprintf(player->m_peerName, sizeof player->m_peerName, "%s", phone);
        player->OnFailure = &OnClosed;
        // Reset in each round: a count left from round 0 would let the wait for the phone's
        // hang-up pass at once.
        g_talkClosed = 0;

        // The operator calls: the ring plays until the talk plays.
        REQUIRE(player->ExpectCall());
        REQUIRE(player->ArmOpenedEvent());
        REQUIRE(testsupport::WaitUntil([] { return CAVPlayerPLIX::Ringing(); }));
        REQUIRE(standin.OperatorCall("/api/dict/talkStart", talk)["code"] == 1);
        REQUIRE(player->WaitOpened(20));
        CHECK(player->IsPlayingNow(false));
        REQUIRE(testsupport::WaitUntil([] { return !CAVPlayerPLIX::Ringing(); }));

        // Audio both ways, counted at both ends.
        uint32_t sent = 0, received = 0;
        // 25 packets are half a second of talk at 20 ms each.
        REQUIRE(testsupport::WaitUntil([&] {
            return player->TalkCounters(&sent, &received) && sent >= 25 && received >= 25;
        }));
        bool reached = testsupport::WaitUntil([&] { return StandinCall(standin, phone)["received"].asInt() >= 25; });
        REQUIRE_MESSAGE(reached, Json::FastWriter().write(VoiceLog(standin)));
        Json::Value ssrcs = StandinCall(standin, phone)["ssrcs"];
        REQUIRE(ssrcs.size() == 1);
        CHECK(ssrcs[0].asUInt() == 100000001u);   // the call's "y=" SSRC

        // The talk is recorded as WAV while it runs; our tone is in it.
        std::string wav = "talk_record_" + std::to_string(round) + ".wav";
        REQUIRE(player->Record(wav.c_str(), false) == 0);
        CHECK(player->IsRecording(false));
        // 8000 bytes after the header are 4000 samples, half a second. The file is read while the
        // recording still runs.
        REQUIRE(testsupport::WaitUntil([&] { return ReadAll(wav).size() >= 44 + 8000; }));
        // A null name ends the recording.
        REQUIRE(player->Record(nullptr, false) == 0);
        CHECK_FALSE(player->IsRecording(false));
        std::vector<int16_t> recorded;
        REQUIRE(ReadWav8k(wav.c_str(), &recorded));
        // The root mean square measures loudness whatever the sign of the samples. A-law silence
        // decodes to 8 or -8 and would give about 8, far below 1000.
        double energy = 0;
        for (int16_t s : recorded) energy += double(s) * s;
        CHECK(std::sqrt(energy / double(recorded.size())) > 1000);   // the tone, not silence
        remove(wav.c_str());

        if (round == 0) {
            // A talk message during the call: the answer is logged with the phone's name.
            int messages = CountKind(VoiceLog(standin)["log"], 0, "message");
            REQUIRE(player->SendTalkMessage("ping") == 0);
            REQUIRE(testsupport::WaitUntil([&] { return CountKind(VoiceLog(standin)["log"], 0, "message") > messages; }));
            CHECK(player->HangCall() == 0);
            CHECK_FALSE(player->IsPlaying(false));
            REQUIRE(testsupport::WaitUntil([&] { return StandinCall(standin, phone)["state"].asString() == "ended"; }));
            // Lines after it flushed the log; the agent's own lines are in it too, tagged.
            REQUIRE(testsupport::WaitUntil([&] {
                return ReadAll("log/avPlay_plix.log").find(std::string(phone) + " result OK") != std::string::npos;
            }));
            // The agent's lines reach the log from its own thread: wait for them, do not race them.
            CHECK(testsupport::WaitUntil([&] {
                return ReadAll("log/avPlay_plix.log").find("[SIP] registeration OK") != std::string::npos;
            }));
            CHECK(ReadAll("log/avPlay_plix.log").find("avPlayer E_MESSAGE_OUTCOMING") != std::string::npos);
        } else {
            REQUIRE(standin.OperatorCall("/api/dict/talkStop", talk)["code"] == 1);
            // Here the end comes from the other side, so the test waits for the close callback
            // before it hangs up; HangCall on the ended talk still returns 0.
            REQUIRE(testsupport::WaitUntil([] { return g_talkClosed > 0; }));
            CHECK(player->HangCall() == 0);
        }
        CHECK(CAVPlayerPLIX::Agent()->Calls().empty());
        Json::Value log = VoiceLog(standin)["log"];
        // The log holds the hang-ups of both rounds, so the last entry wins and belongs to the
        // current round.
        std::string by;
        for (const Json::Value& e : log)
            if (e["kind"].asString() == "hangup") by = e["by"].asString();
        CHECK(by == (round == 0 ? "client" : "phone"));
        delete player;
    }
    // One ring per round.
    CHECK(CAVPlayerPLIX::RingCount() == 2);
    CAVPlayerPLIX::ShutdownPlay();
}

// A forced logout left the agent keeping alive, refreshing its registration and holding the
// phone's call with the platform after the platform had ended the session.
TEST_CASE("when the platform ends the session the open call gets its BYE and no SIP message follows") {
    testsupport::StandIn standin;
    REQUIRE(standin.Running());
    int sipPort = VoiceLog(standin)["port"].asInt();
    REQUIRE(sipPort > 0);
    REQUIRE(StartVoice(sipPort));
    // One keepalive a second keeps the later counting window short.
    CAVPlayerPLIX::Agent()->SetKeepaliveSeconds(1);
    // A keepalive must be seen first, or their absence after the end of the session would prove
    // nothing.
    REQUIRE(testsupport::WaitUntil([&] { return CountKind(VoiceLog(standin)["log"], 0, "keepalive") >= 1; }));

    const char* phone = "34020000001370000201";
    CAVPlayerPLIX* player = AllocPlayerPLIX(nullptr, nullptr);
    REQUIRE(player);
    snprintf(player->m_peerName, sizeof player->m_peerName, "%s", phone);
    REQUIRE(player->ExpectCall());
    REQUIRE(player->ArmOpenedEvent());
    Json::Value talk;
    talk["pcid"] = kAccount;
    talk["phoneid"] = phone;
    REQUIRE(standin.OperatorCall("/api/dict/talkStart", talk)["code"] == 1);
    REQUIRE(player->WaitOpened(20));
    REQUIRE(testsupport::WaitUntil([&] { return StandinCall(standin, phone)["received"].asInt() >= 5; }));

    // Counting starts at this index, which leaves out the first agent's registration and earlier
    // keepalives.
    size_t mark = VoiceLog(standin)["log"].size();
    CAVPlayerPLIX::EndVoiceSession();
    CHECK(CAVPlayerPLIX::Agent() == nullptr);
    CHECK_FALSE(player->IsPlaying(false));
    REQUIRE(testsupport::WaitUntil([&] { return StandinCall(standin, phone)["state"].asString() == "ended"; }));

    // The window: a second agent of the same account sends three keepalives at the same pace;
    // the stand-in must have seen only those (its registration included) since the end.
    std::string control[] = {"local-port=" + std::to_string(videotest::FreeUdpPort()), "service-addr=127.0.0.1",
                             "service-port=" + std::to_string(sipPort), "sip-domain=34020000002000000001",
                             std::string("sip-account=") + kAccount, "sip-passwd=sip@42"};
    // The pointers borrow the text of control, which must stay alive and unchanged while Create
    // reads them.
    std::vector<const char*> argv;
    for (const std::string& l : control) argv.push_back(l.c_str());
    auto clock = SipAgent::Create(int(argv.size()), argv.data());
    REQUIRE(clock);
    clock->SetKeepaliveSeconds(1);
    REQUIRE(clock->Register() == 1);
    REQUIRE(testsupport::WaitUntil([&] { return CountKind(VoiceLog(standin)["log"], mark, "keepalive") >= 3; }));
    clock->Shutdown();
    // Read after Shutdown, when the number should no longer move. A next number of 24 gives three
    // keepalives.
    int clockKeepalives = clock->NextKeepaliveSn() - 21;
    // The last keepalive may reach the log late, so wait for at least this many; the exact
    // comparison below then fails if the ended agent sent even one more.
    REQUIRE(testsupport::WaitUntil([&] { return CountKind(VoiceLog(standin)["log"], mark, "keepalive") >= clockKeepalives; }));
    Json::Value log = VoiceLog(standin)["log"];
    CHECK(CountKind(log, mark, "keepalive") == clockKeepalives);
    CHECK(CountKind(log, mark, "register") == 2);   // the clock's challenge and its answer
    CHECK(CountKind(log, mark, "message") == 0);
    // The one hang-up is the BYE for the open call; by tells that it came from the client's side.
    CHECK(CountKind(log, mark, "hangup") == 1);
    std::string by;
    for (const Json::Value& e : log)
        if (e["kind"].asString() == "hangup") by = e["by"].asString();
    CHECK(by == "client");
    CHECK_FALSE(player->ExpectCall());
    delete player;
    CAVPlayerPLIX::ShutdownPlay();
}

TEST_CASE("a talk whose port is taken does not start") {
    TalkTarget target;
    // No local= leaves the port to the system, and UDP needs no listener at the far end for the
    // talk to start.
    REQUIRE(ParseTalkUrl("rtp://127.0.0.1:9/1", &target));
    TalkSource source;
    std::string error;
    TalkSession first;
    REQUIRE(first.Start(target, false, source, {}, &error));
    CHECK(first.Running());
    // Asking for the port that the first talk holds makes the clash certain, whichever port the
    // system chose.
    target.localPort = first.LocalPort();
    TalkSession second;
    CHECK_FALSE(second.Start(target, false, source, {}, &error));
    CHECK_FALSE(second.Running());
    CHECK(error.find("not available") != std::string::npos);
    first.Stop();
    CHECK_FALSE(first.Running());
}
