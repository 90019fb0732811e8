#include "video/CAVPlayerPLIX.h"

#include "api/ApiGlobals.h"
#include "plixplay/plixplay.h"
#include "tests/support/Doctest.h"
#include "tests/video/SippPeer.h"
#include "tests/video/VideoTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace videotest;

namespace {

// Called at the start of each test that opens a stream or waits for a call, so InitPlay has to
// succeed again on a library that is already running. The port string is static: one free port is
// picked for the whole process and repeated calls pass the same settings.
void EnsurePlix() {
    static const std::string localPort = "local-port=" + std::to_string(FreeUdpPort());
    const char* const lines[] = {"enable-voice", localPort.c_str(), "service-addr=127.0.0.1",
                                 "service-port=5060", "sip-domain=3402000000", "sip-account=1001",
                                 "sip-passwd=x", "ring-wave=ring.wav", "enable-log=avlive.log", "no-audio"};
    // The voice agent starts with the library (it registers only when asked).
    CHECK(CAVPlayerPLIX::InitPlay(10, lines));
    REQUIRE(CAVPlayerPLIX::Instance() != nullptr);
    CHECK(CAVPlayerPLIX::Agent() != nullptr);
    CHECK(std::strlen(CAVPlayerPLIX::ErrorText()) == 0);
}

// Deletes the player when the scope ends, also when a REQUIRE throws, so a failed test does not
// leave a pool slot taken for the tests after it.
struct Guard {
    CAVPlayerPLIX* player;
    ~Guard() { delete player; }
};

// Records the thread each event arrives on.
std::vector<DWORD> g_eventThreads;
// Stands in for the recorder's own playing callback. It finds the recorder through m_userData,
// which must already point to a CallbackRecorder, and adds an entry itself so that Saw and States
// still see the playing state.
void RecordThread(CAVPlayer* p, bool, void*) {
    auto* recorder = static_cast<CallbackRecorder*>(p->m_userData);
    std::lock_guard<std::mutex> guard(recorder->lock);
    recorder->entries.push_back({p->GetState(), "playing"});
    g_eventThreads.push_back(GetCurrentThreadId());
}

}  // namespace

TEST_CASE("closed-library stand-in plays a camera on its own event thread and stops once") {
    EnsurePlix();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    TestPane pane(660, 0);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    // Declared after the recorder and so destroyed before it: the player is gone before the object
    // its callbacks write to.
    Guard guard{player};
    recorder.Install(player);
    // Set after Install so that this callback is the one left in place for the playing event.
    player->OnPlaying = &RecordThread;

    REQUIRE(player->OpenLive("cam4", CameraUrl(port, "cam4").c_str(), pane.Hwnd(), nullptr, true, 1, 0, kMsgPlayerNotify));
    CHECK(player->m_playerNumber == player->VideoHandle());   // the library numbered the player
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
    std::vector<int> states = recorder.States();
    CHECK(states.front() == E_AV_State_Connecting);
    // If Playing were missing, find would return end() and the comparison would still hold, so
    // this check leans on the wait for Playing above.
    CHECK(std::find(states.begin(), states.end(), E_AV_State_Playing) > std::find(states.begin(), states.end(), E_AV_State_Connecting));
    REQUIRE(!g_eventThreads.empty());
    // The test thread is the one that pumps messages, so a different id shows that the callback
    // did not arrive through the message loop.
    CHECK(g_eventThreads.back() != GetCurrentThreadId());

    // Moving pictures in the pane.
    REQUIRE(PumpUntil([&] { return player->GetTime() > 500; }));
    std::vector<uint32_t> first = CaptureWindow(pane.Hwnd());
    int64_t at = player->GetTime();
    // GetTime counts milliseconds, so at least a second of stream lies between the two captures.
    REQUIRE(PumpUntil([&] { return player->GetTime() > at + 1000; }));
    CHECK(CaptureWindow(pane.Hwnd()) != first);

    // The operator's volume scale: 50 reaches the library as 65, a step down as 45 -> 58.
    player->SetVolume(50);
    CHECK(player->GetVolume() == 65);
    player->VolumeDown();
    // Both pairs fit a factor of 1.3 with the fraction dropped: 50 gives 65, and 45 gives 58.5,
    // seen here as 58.
    CHECK(player->GetVolume() == 58);

    std::string dir = TempDir("plix_live");
    // Width and height of 0 ask for the picture's own size, which the two probes below expect to
    // be 320x240.
    CHECK(player->Snapshot((dir + "/shot.jpg").c_str(), 0, 0) == 0);
    CHECK(Probe(dir + "/shot.jpg", "width") == "320");
    CHECK(Probe(dir + "/shot.jpg", "height") == "240");
    REQUIRE(player->Record((dir + "/clip.mp4").c_str(), true) == 0);
    int64_t from = player->GetTime();
    REQUIRE(PumpUntil([&] { return player->GetTime() > from + 2500; }));
    // A null path ends the recording. About 2.5 seconds were played since it began, but only 1.0
    // is required of the clip, which leaves room for a late first picture.
    CHECK(player->Record(nullptr, true) == 0);
    CHECK(ProbeDuration(dir + "/clip.mp4") >= 1.0);

    SUBCASE("what the stand-in cannot do fails cleanly, and drawing turns over") {
        CHECK_FALSE(player->StepBack(1));
        CHECK(player->Demux(true, 1, 1) == -1);
        CHECK_FALSE(player->IsDemuxing());
        // Drawing is the library's on a playing picture (test_talk_mark): on, then off again.
        CHECK(player->SetDraw(1) == 0);
        CHECK(player->SetDraw(1) == -1);
        CHECK(player->SendTalkMessage("hello") == -1);
        // The stand-in talks now (test_talk_path); a talk address it cannot use fails cleanly.
        CHECK_FALSE(player->MakeCall("localAudio", "rtp://phone.example:5004/1", 1, "{}", 0));
        CHECK(player->TalkHandle() == 0);
        CHECK(player->IsPlayingNow(true));   // the video went on through all of it
    }

    player->Stop(true, false);
    // The stop is waited for here because the count below is only meaningful once the callback has
    // come.
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Stop); }));
    size_t stops = 0;
    for (int s : recorder.States())
        stops += s == E_AV_State_Stop ? 1 : 0;
    CHECK(stops == 1);
}

TEST_CASE("closed-library stand-in plays a recording to its end") {
    EnsurePlix();
    std::string url = RecordingUrl();
    REQUIRE(!url.empty());
    TestPane pane(660, 250);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    Guard guard{player};
    recorder.Install(player);
    // A start and end of 0 play the whole recording.
    REQUIRE(player->OpenPlayback("rec", url.c_str(), 0, 0, pane.Hwnd(), nullptr, true, 1, 0, kMsgPlayerNotify));
    REQUIRE(PumpUntil([&] { return player->GetTime() >= 1000; }));
    // The picture's own size: the decoder's padding lines once made this 320x258.
    std::string dir = TempDir("plix_rec");
    CHECK(player->Snapshot((dir + "/shot.jpg").c_str(), 0, 0) == 0);
    CHECK(Probe(dir + "/shot.jpg", "width") == "320");
    CHECK(Probe(dir + "/shot.jpg", "height") == "240");
    // SetTime takes seconds while GetTime answers in milliseconds, so 7 here matches 7000 below.
    // Seeking also leaves only about three of the ten seconds to wait for the end.
    player->SetTime(7);
    REQUIRE(PumpUntil([&] { return player->GetTime() >= 7000; }));
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_End); }));
    CHECK(player->IsEnded(true));
}

TEST_CASE("closed-library stand-in plays the asked part of a recording and ends there") {
    EnsurePlix();
    std::string url = RecordingUrl();   // 10 s, a key frame every second
    REQUIRE(!url.empty());
    TestPane pane(660, 500);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    Guard guard{player};
    recorder.Install(player);
    // Seconds 3 to 6 of the recording.
    REQUIRE(player->OpenPlayback("rec", url.c_str(), 3, 6, pane.Hwnd(), nullptr, true, 1, 0, kMsgPlayerNotify));
    int64_t first = -1, last = -1;
    // Each poll samples the position while the picture plays: first keeps the earliest positive
    // time and last the highest. Lost and PlayErr also end the wait, so a broken stream fails at
    // the check for End below and not by running out the deadline.
    REQUIRE(PumpUntil([&] {
        if (player->IsPlayingNow(true)) {
            int64_t t = player->GetTime();
            if (t > 0 && first < 0)
                first = t;
            last = std::max(last, t);
        }
        return recorder.Saw(E_AV_State_End) || recorder.Saw(E_AV_State_Lost) || recorder.Saw(E_AV_State_PlayErr);
    }));
    CHECK(recorder.Saw(E_AV_State_End));
    // Times are on the recording's own scale, not counted from the part's start. The part runs
    // from 3000 to 6000, and the bounds allow 100 ms before its start and 500 ms past its end.
    CHECK(first >= 2900);   // played from the start asked, not from the beginning
    CHECK(last >= 4000);
    CHECK(last <= 6500);    // ended at the end asked, not at the recording's own end
    CHECK(player->IsEnded(true));

    // Parts that cannot be played are refused before anything plays.
    struct Part {
        int64_t start, end;
    };
    // In turn: a negative start, an empty part, a reversed part and a negative end. Equal bounds
    // are refused at 5 and 5, although 0 and 0 stand for the whole recording.
    for (Part part : {Part{-1, 0}, Part{5, 5}, Part{6, 3}, Part{0, -2}}) {
        CAPTURE(part.start);
        CAPTURE(part.end);
        CHECK_FALSE(player->OpenPlayback("rec", url.c_str(), part.start, part.end, pane.Hwnd(), nullptr, true, 1, 0, 0));
        // A zero handle shows that the refused open left no stream behind.
        CHECK(player->VideoHandle() == 0);
    }
}

TEST_CASE("closed-library player: a playing camera does not count as an opened call") {
    EnsurePlix();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    TestPane pane(330, 500);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    Guard guard{player};
    recorder.Install(player);
    // Armed before the camera opens, so a camera start that wrongly signalled the event would be
    // caught by the WaitOpened below.
    REQUIRE(player->ArmOpenedEvent());   // a call is being set up on this pane
    REQUIRE(player->OpenLive("cam3", CameraUrl(port, "cam3").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
    // The camera's start used to signal the call's opened event.
    CHECK_FALSE(player->WaitOpened(1));
    CHECK(player->IsPlayingNow(true));
}

TEST_CASE("closed-library players: release delivers nothing and leaves the others playing") {
    EnsurePlix();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    TestPane paneA(990, 0), paneB(990, 250);
    CAVPlayerPLIX* a = AllocPlayerPLIX(paneA.Hwnd(), nullptr);
    CAVPlayerPLIX* b = AllocPlayerPLIX(paneB.Hwnd(), nullptr);
    REQUIRE(a);
    REQUIRE(b);
    // Only b is guarded; a is released by hand in mid-play and deleted at the end of the test.
    Guard guardB{b};
    CallbackRecorder ra, rb;
    ra.Install(a);
    rb.Install(b);
    REQUIRE(a->OpenLive("a", CameraUrl(port, "cam1").c_str(), paneA.Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(b->OpenLive("b", CameraUrl(port, "cam2").c_str(), paneB.Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(PumpUntil([&] { return ra.Saw(E_AV_State_Playing) && rb.Saw(E_AV_State_Playing); }));
    size_t before = ra.Count();
    a->Release();   // during play: its stop must reach nobody
    int64_t t = b->GetTime();
    // The extra 1.5 seconds of b's stream also give a late event from a time to arrive before ra
    // is counted again.
    REQUIRE(PumpUntil([&] { return b->GetTime() > t + 1500; }));   // the library did not stop for everyone
    CHECK(ra.Count() == before);
    CHECK(b->IsPlayingNow(true));
    delete a;
}

// Needs no running library, only an untouched pool: a player still held by an earlier test would
// make the first count fall short of 16.
TEST_CASE("closed-library pool: the 17th take fails and a call event finds only its own player") {
    std::vector<CAVPlayerPLIX*> taken;
    while (CAVPlayerPLIX* p = AllocPlayerPLIX(nullptr, nullptr))
        taken.push_back(p);
    CHECK(taken.size() == 16);
    // Deleting a player returns its slot, so the next take succeeds and the one after it finds the
    // pool full again.
    delete taken[3];
    taken[3] = AllocPlayerPLIX(nullptr, nullptr);
    CHECK(taken[3] != nullptr);
    CHECK(AllocPlayerPLIX(nullptr, nullptr) == nullptr);

    strcpy(taken[0]->m_peerName, "34020000001320000001");
    strcpy(taken[1]->m_peerName, "13800000000");
    CHECK(FindPlayerByPeer("13800000000", nullptr) == taken[1]);
    // An unknown peer used to fall back to the first taken player and stop an unrelated camera.
    CHECK(FindPlayerByPeer("unknown", nullptr) == nullptr);
    // The second argument is what the search gives back when no taken player has that peer name.
    CHECK(FindPlayerByPeer("unknown", taken[5]) == taken[5]);
    for (CAVPlayerPLIX* p : taken)
        delete p;
    // With the players deleted, all 16 slots must be free again for the tests that follow.
    CHECK(FreePlayerSlotsPLIX() == 16);
}

TEST_CASE("closed-library players refuse local files and devices as stream addresses") {
    EnsurePlix();
    TestPane pane(0, 500);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    Guard guard{player};
    // A plain path, a file URL, a capture device and a Windows path: each must be refused by
    // OpenLive itself, before a video handle exists.
    for (const char* url : {"/etc/passwd", "file:///etc/passwd", "v4l2:///dev/video0", "C:\\windows\\win.ini"}) {
        CAPTURE(std::string(url));
        CHECK_FALSE(player->OpenLive("x", url, pane.Hwnd(), nullptr, true, 1, 0, 0));
        CHECK(player->VideoHandle() == 0);
    }
}

// Without an armed event the wait slept: the panes' messages stayed queued until it ended.
TEST_CASE("closed-library player: waiting for a call keeps dispatching window messages") {
    EnsurePlix();
    TestPane pane(660, 500);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    Guard guard{player};
    // The unarmed pass must come first, since the second pass arms the event on the same player.
    for (bool armed : {false, true}) {
        CAPTURE(armed);
        if (armed)
            REQUIRE(player->ArmOpenedEvent());
        size_t before = pane.Notifications().size();
        // Posting only queues the message. Nothing else in the loop pumps, so the count can rise
        // only if WaitOpened dispatches while it waits.
        REQUIRE(PostMessageW(pane.Hwnd(), kMsgPlayerNotify, 7, 0));
        CHECK_FALSE(player->WaitOpened(1));   // no call is being made
        CHECK(pane.Notifications().size() == before + 1);
    }
}

TEST_CASE("closed-library stand-in: a camera that dies is reported lost once") {
    EnsurePlix();
    // Uses a camera process of its own, because killing the shared one would break the other
    // tests.
    StandinProcess camera;
    REQUIRE(StartCameras(camera, "cam9"));
    TestPane pane(660, 500);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    Guard guard{player};
    recorder.Install(player);
    REQUIRE(player->OpenLive("cam9", CameraUrl(camera.Port(), "cam9").c_str(), pane.Hwnd(), nullptr, true, 1, 0,
                             kMsgPlayerNotify));
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
    // The library reports the broken stream with its own event (13 or 18); the player says lost.
    camera.Kill();
    // Either state ends the wait, so a loss wrongly reported as a play error shows up at the next
    // check and not as a timeout.
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Lost) || recorder.Saw(E_AV_State_PlayErr); }, 30000));
    CHECK(recorder.Saw(E_AV_State_Lost));
    size_t losses = 0;
    for (int s : recorder.States())
        losses += s == E_AV_State_Lost ? 1 : 0;
    CHECK(losses == 1);
}

TEST_CASE("closed-library players stop when the platform ends the session, and open no stream after it") {
    // A camera went on streaming after the forced logout until the process ended.
    EnsurePlix();
    StandinProcess camera;
    REQUIRE(StartCameras(camera, "cam8"));
    TestPane pane(660, 500);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    Guard guard{player};
    recorder.Install(player);
    const std::string url = CameraUrl(camera.Port(), "cam8");
    REQUIRE(player->OpenLive("cam8", url.c_str(), pane.Hwnd(), nullptr, true, 1, 0, kMsgPlayerNotify));
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
    // The order matters: traffic is ended first, so that nothing can open a new stream once the
    // players have been stopped.
    EndPlatformTraffic();
    CAVPlayerPLIX::StopAllPlayers();
    // These are CHECKs because a failed CHECK carries on, so ResumePlatformTraffic below is still
    // reached and later tests can open streams.
    CHECK_FALSE(player->IsPlayingNow(true));
    CHECK_FALSE(player->Replay());
    CHECK_FALSE(player->OpenLive("cam8", url.c_str(), pane.Hwnd(), nullptr, true, 1, 0, kMsgPlayerNotify));
    ResumePlatformTraffic();
}
