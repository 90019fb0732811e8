#include "video/CAVPlayerVLC.h"

#include "api/ApiGlobals.h"
#include "platform/Thread.h"
#include "tests/support/Doctest.h"
#include "tests/video/VideoTestSupport.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vlc/vlc.h>

using namespace videotest;

namespace {

// Called by each test, so InitPlay has to succeed again once LibVLC is up. The count of 5 must
// match args, in which "-I" and "dummy" are two entries. Ignoring the configuration keeps a user's
// own VLC settings out of the results.
void EnsureVlc() {
    static const char* const args[] = {"-I", "dummy", "--ignore-config", "--no-audio", "--verbose=0"};
    REQUIRE(CAVPlayerVLC::InitPlay(5, args));
}

struct PlayerGuard {   // gives the slot back on every path out of a test
    CAVPlayerVLC* player;
    ~PlayerGuard() { delete player; }
};

// Compares raw bytes, so the file is opened in binary mode. A missing file or one shorter than
// magic answers false. A magic given as a literal must hold no zero byte, because the conversion
// to std::string would stop there.
bool FileStartsWith(const std::string& path, const std::string& magic) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string head(magic.size(), '\0');
    size_t n = fread(&head[0], 1, head.size(), f);
    fclose(f);
    return n == magic.size() && head == magic;
}

// A file that cannot be opened reads as empty text, so a search in it simply finds nothing.
std::string FileText(const char* path) {
    std::string text;
    if (FILE* f = fopen(path, "rb")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        fclose(f);
    }
    return text;
}

// Turns true after timeoutMs on a thread of its own, so a spinning loop can end without a
// call that would make the compiler read memory again.
class DeadlineFlag {
public:
    // The event is manual-reset and starts unset; only the destructor sets it, to cut the wait
    // short. The thread starts in the constructor's body, when m_passed already has its initial
    // value.
    explicit DeadlineFlag(DWORD timeoutMs) : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = platform::StartThread([this, timeoutMs] {
            WaitForSingleObject(m_done.Get(), timeoutMs);
            // Also set when the destructor wakes the thread early, which does no harm since nobody
            // may read the flag by then. Relaxed order is enough because the flag guards no other
            // data.
            m_passed.store(true, std::memory_order_relaxed);
        });
    }
    // Waking the thread first means the join does not last for the rest of the timeout. The join
    // must come before the members go, since the thread uses both m_done and m_passed.
    ~DeadlineFlag() {
        SetEvent(m_done.Get());
        platform::JoinThread(m_thread);
    }
    bool Passed() const { return m_passed.load(std::memory_order_relaxed); }

private:
    platform::OwnedHandle m_done;
    platform::OwnedHandle m_thread;
    std::atomic<bool> m_passed{false};
};

}  // namespace

TEST_CASE("LibVLC player plays a camera over TCP, records, snapshots and stops") {
    EnsureVlc();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    TestPane pane(0, 0);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    PlayerGuard guard{player};
    recorder.Install(player);

    REQUIRE(player->OpenLive("cam1", CameraUrl(port, "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, kMsgPlayerNotify));
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 5; }));
    // Playing is expected as the very first state recorded for this player, with no connecting
    // state before it.
    CHECK(recorder.States().front() == E_AV_State_Playing);
    CHECK(player->IsPlayingNow(true));

    // Moving pictures: two captures a second of stream apart differ.
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > 10; }));
    std::vector<uint32_t> first = CaptureWindow(pane.Hwnd());
    uint32_t painted = player->PaintedFrames();
    // Counts painted frames and not elapsed time, so a slow machine waits longer and does not
    // compare two equal pictures.
    REQUIRE(PumpUntil([&] { return player->PaintedFrames() > painted + 25; }));
    std::vector<uint32_t> second = CaptureWindow(pane.Hwnd());
    CHECK(first != second);
    // The corner pixel serves as the background colour. An empty pane would be that colour
    // throughout, so fewer than half of the pixels may match it.
    uint32_t gray = first[0];
    CHECK(std::count(first.begin(), first.end(), gray) < long(first.size() / 2));   // a picture, not the background

    std::string dir = TempDir("vlc_live");
    // This and the two subcases below run in separate passes through the test, each with its own
    // opening above and its own stop below.
    SUBCASE("snapshots take the source size and the extension's format") {
        CHECK(player->Snapshot((dir + "/shot.jpg").c_str(), 0, 0) == 0);
        // These are the first bytes of a JPEG, and below of a PNG: the extension alone has to
        // choose the format.
        CHECK(FileStartsWith(dir + "/shot.jpg", "\xFF\xD8\xFF"));
        CHECK(Probe(dir + "/shot.jpg", "width") == "320");
        CHECK(Probe(dir + "/shot.jpg", "height") == "240");
        CHECK(player->Snapshot((dir + "/shot.png").c_str(), 0, 0) == 0);
        CHECK(FileStartsWith(dir + "/shot.png", "\x89PNG"));
    }
    SUBCASE("a recording holds the video the camera sent") {
        std::string clip = dir + "/clip.mp4";
        REQUIRE(player->Record(clip.c_str(), true) == 0);
        CHECK(player->IsRecording(true));
        int from = player->GetPlaybackSecond();
        // Records about three seconds by the player's own clock but asks for only 1.0 in the file,
        // which allows for a late first picture.
        REQUIRE(PumpUntil([&] { return player->GetPlaybackSecond() >= from + 3; }));
        CHECK(player->Record(nullptr, true) == 0);
        CHECK_FALSE(player->IsRecording(true));
        CHECK(Probe(clip, "codec_name") == "h264");
        CHECK(ProbeDuration(clip) >= 1.0);
    }
    SUBCASE("statistics advance while playing") {
        AVStats block = {};
        int delta = 0;
        // The first answer only sets the starting point, kept in before.
        REQUIRE(PumpUntil([&] { return player->GetStats(true, &delta, nullptr, &block); }));
        int before = block.demuxReadBytes;
        REQUIRE(PumpUntil([&] { return player->GetStats(true, &delta, nullptr, &block); }));
        CHECK(block.demuxReadBytes > before);
        // The delta is counted from the previous answer: with 1000 bytes read then and 1600 now,
        // it must be 600.
        CHECK(delta == block.demuxReadBytes - before);
        CHECK(block.decodedVideo > 0);
    }

    CHECK(player->Stop(true, false) == 0);
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Stop); }));
    CHECK(player->GetState() == E_AV_State_Stop);
    auto stopNotes = [&] {
        auto notes = pane.Notifications();
        // A stop reaches the window as a notification with both parameters 0, so only those pairs
        // are counted.
        return std::count(notes.begin(), notes.end(), std::make_pair(WPARAM(0), LPARAM(0)));
    };
    // The window message travels apart from the recorder's callback and may come later, hence a
    // wait of its own before the exact count.
    CHECK(PumpUntil([&] { return stopNotes() > 0; }));
    CHECK(stopNotes() == 1);
}

TEST_CASE("LibVLC player reports failures of the stream as the operator needs them") {
    EnsureVlc();
    TestPane pane(330, 0);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    PlayerGuard guard{player};
    recorder.Install(player);

    SUBCASE("an unreachable camera ends in the error state") {
        // The open itself succeeds even though nothing answers at that address: the failure comes
        // later, as a state.
        REQUIRE(player->OpenLive("gone", "rtsp://127.0.0.1:1/none", pane.Hwnd(), nullptr, true, 1, 0, 0));
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_PlayErr); }));
        CHECK_FALSE(recorder.Saw(E_AV_State_Playing));
    }
    // The start failed at once and no LibVLC event followed: the open said yes and the owner
    // never heard anything.
    SUBCASE("an address that cannot start reaches the owner as a play error") {
        // 99999 lies above 65535, the highest TCP port, so no connection can even be tried.
        REQUIRE(player->OpenLive("bad", "rtsp://127.0.0.1:99999/none", pane.Hwnd(), nullptr, true, 1, 0, 0));
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_PlayErr); }));
        CHECK(player->GetState() == E_AV_State_PlayErr);
        // Converted to std::string to compare the text and not two pointers.
        CHECK(recorder.Entries().back().which == std::string("failure"));
    }
    SUBCASE("a camera killed mid-stream is lost") {
        // The subcases that kill or freeze a camera start their own process, so the shared camera
        // stays usable for other tests.
        StandinProcess camera;
        REQUIRE(StartCameras(camera, "cam1"));
        REQUIRE(player->OpenLive("cam", CameraUrl(camera.Port(), "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
        camera.Kill();
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Lost); }));
        CHECK(player->GetState() == E_AV_State_Lost);
    }
    SUBCASE("a hung camera is noticed and stop returns") {
        StandinProcess camera;
        REQUIRE(StartCameras(camera, "cam1"));
        REQUIRE(player->OpenLive("cam", CameraUrl(camera.Port(), "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
        // A frozen process does not close its connection, so the loss has to be noticed from the
        // silence alone.
        camera.Freeze();
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Lost); }));
        CHECK(player->Stop(true, true) == 0);   // would block for ever if LibVLC waited on the camera
        camera.Thaw();
    }
    // Play again on a stream that plays (a watchdog replay) must not turn the operator's later
    // stop into a play failure.
    SUBCASE("a stop after Play on a playing stream is reported as a stop") {
        StandinProcess camera;
        REQUIRE(StartCameras(camera, "cam1"));
        REQUIRE(player->OpenLive("cam", CameraUrl(camera.Port(), "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
        CHECK(player->Play() == 0);
        CHECK(player->Stop(true, false) == 0);   // at once: no event came between the two
        // Waiting for either state lets a wrong play error show up at the checks below and not as
        // a timeout.
        REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Stop) || recorder.Saw(E_AV_State_PlayErr); }));
        CHECK(recorder.Saw(E_AV_State_Stop));
        CHECK_FALSE(recorder.Saw(E_AV_State_PlayErr));
    }
    SUBCASE("a snapshot before any picture is a black 800x600 JPEG and stop returns at once") {
        StandinProcess camera;
        REQUIRE(StartCameras(camera, "cam1"));
        camera.Freeze();   // accepts the connection, never answers
        // The open succeeds although the camera is silent, which leaves a player that is open but
        // has no picture for the snapshot.
        REQUIRE(player->OpenLive("cam", CameraUrl(camera.Port(), "cam1").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
        std::string dir = TempDir("vlc_early");
        CHECK(player->Snapshot((dir + "/early.jpg").c_str(), 0, 0) == 0);
        CHECK(Probe(dir + "/early.jpg", "width") == "800");
        CHECK(Probe(dir + "/early.jpg", "height") == "600");
        CHECK(player->Stop(true, true) == 0);
        camera.Thaw();
    }
}

TEST_CASE("LibVLC player plays a recording over HTTP, seeks, and ends once") {
    EnsureVlc();
    std::string url = RecordingUrl();
    REQUIRE(!url.empty());
    TestPane pane(0, 250);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    PlayerGuard guard{player};
    recorder.Install(player);

    REQUIRE(player->OpenLive("rec", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, kMsgPlayerNotify));
    // Time alone could advance without a picture, so painted frames are asked for as well.
    REQUIRE(PumpUntil([&] { return player->GetTime() >= 1000 && player->PaintedFrames() > 5; }));
    // GetLength is in milliseconds; 9000 leaves a second of slack on the ten-second recording.
    CHECK(player->GetLength() >= 9000);
    CHECK(player->Faster() == 0);
    // Comparing floats exactly works here because 2 and 0.5 have exact binary forms.
    CHECK(player->GetRate() == 2.0f);
    CHECK(player->Slower() == 0);   // 2 first becomes 1, then halves
    CHECK(player->GetRate() == 0.5f);
    // Left at half speed, the last four seconds after the seek would take eight to play.
    CHECK(player->NormalSpeed() == 0);
    // SetTime takes seconds and GetTime gives milliseconds. Being past 6000 but still under 9000
    // shows that the seek landed there and the stream did not just run on.
    player->SetTime(6);
    REQUIRE(PumpUntil([&] { return player->GetTime() >= 6000; }));
    CHECK(player->GetTime() < 9000);
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_End); }));
    CHECK(player->GetState() == E_AV_State_End);
    // Each event is logged with LibVLC's number for it (the lines named only the state).
    std::string log = FileText("log/avPlay_vlc.log");
    // The text searched for begins with the name given to OpenLive, and the event number comes
    // from LibVLC's header, so it follows the library the test is built with.
    CHECK(log.find("rec(D) event=" + std::to_string(libvlc_MediaPlayerPlaying)) != std::string::npos);
    // Time reports come from LibVLC's time-changed event (by name: its number is another event).
    auto entries = recorder.Entries();
    CHECK(std::count_if(entries.begin(), entries.end(), [](const CallbackRecorder::Entry& e) {
              return std::string(e.which) == "time";
          }) >= 5);
    // Counted after the end was seen and compared again once the witness plays, so any callback
    // caused by the Stop below would show as a difference.
    size_t callbacks = recorder.Count();
    // The end already finished the stream: the Stopped that follows must change nothing.
    player->Stop(true, true);
    CAVPlayerVLC* witness = AllocPlayerVLC(pane.Hwnd(), nullptr);   // a later event on the same bridge
    REQUIRE(witness);
    PlayerGuard witnessGuard{witness};
    CallbackRecorder witnessRecorder;
    witnessRecorder.Install(witness);
    REQUIRE(witness->OpenLive("w", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, 0));
    REQUIRE(PumpUntil([&] { return witnessRecorder.Saw(E_AV_State_Playing); }));
    CHECK(recorder.Count() == callbacks);
    CHECK(player->GetState() == E_AV_State_End);
}

TEST_CASE("LibVLC players stop when the platform ends the session, and open no stream after it") {
    // A recording went on streaming after the forced logout until the process ended.
    EnsureVlc();
    std::string url = RecordingUrl();
    REQUIRE(!url.empty());
    TestPane pane(0, 250);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    CallbackRecorder recorder;
    PlayerGuard guard{player};
    recorder.Install(player);
    REQUIRE(player->OpenLive("rec", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, kMsgPlayerNotify));
    REQUIRE(PumpUntil([&] { return recorder.Saw(E_AV_State_Playing); }));
    EndPlatformTraffic();
    CAVPlayerVLC::StopAllPlayers();
    // A CHECK around the wait, not a REQUIRE: leaving the test here would skip
    // ResumePlatformTraffic and block the streams of later tests.
    CHECK(PumpUntil([&] { return recorder.Saw(E_AV_State_Stop); }));
    CHECK_FALSE(player->IsPlayingNow(true));
    CHECK_FALSE(player->Replay());
    CHECK_FALSE(player->OpenLive("rec", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, kMsgPlayerNotify));
    ResumePlatformTraffic();
    // The same player must open again once traffic is allowed, so the refusal above was not a
    // lasting state of the player.
    CHECK(player->OpenLive("rec", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, kMsgPlayerNotify));
    player->Stop(true, true);
}

TEST_CASE("LibVLC player records an HTTP recording from the position being watched") {
    EnsureVlc();
    std::string url = RecordingUrl();
    REQUIRE(!url.empty());
    TestPane pane(0, 250);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    PlayerGuard guard{player};

    REQUIRE(player->OpenLive("rec", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, kMsgPlayerNotify));
    // Moves at least a second into the recording, so that recording starts from a position other
    // than the beginning.
    REQUIRE(PumpUntil([&] { return player->GetTime() >= 1000 && player->PaintedFrames() > 5; }));
    std::string clip = TempDir("vlc_http_record") + "/clip.mp4";
    REQUIRE(player->Record(clip.c_str(), true) == 0);
    CHECK(player->IsRecording(true));
    int64_t from = player->GetTime();
    REQUIRE(PumpUntil([&] { return player->GetTime() >= from + 1500; }));
    CHECK(player->Record(nullptr, true) == 0);
    CHECK_FALSE(player->IsRecording(true));
    CHECK(Probe(clip, "codec_type") == "video");
    double seconds = ProbeDuration(clip);
    CHECK(seconds >= 1.0);
    // Reading on from about second 1 to the end would give a clip of some 9 seconds, while about
    // 1.5 seconds were watched.
    CHECK(seconds < 8.0);   // kept to playback speed, not read on to the end of the 10 s file
    CHECK(player->Stop(true, true) == 0);
}

TEST_CASE("LibVLC player delivers nothing after Release, even to the slot's next user") {
    EnsureVlc();
    int port = SharedCameraPort();
    REQUIRE(port > 0);
    TestPane pane(330, 250);
    CAVPlayerVLC* first = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(first);
    CallbackRecorder firstRecorder;
    firstRecorder.Install(first);
    REQUIRE(first->OpenLive("a", CameraUrl(port, "cam2").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
    REQUIRE(PumpUntil([&] { return firstRecorder.Saw(E_AV_State_Playing); }));
    size_t before = firstRecorder.Count();
    // The count was taken just before this, and firstRecorder stays alive to the end of the test,
    // so a late event that still reached it would be counted.
    delete first;   // Release while playing; its Stopped is still on its way

    CAVPlayerVLC* second = AllocPlayerVLC(pane.Hwnd(), nullptr);
    // Without the same slot the test would prove nothing, since the first stream's late events
    // could not be mistaken for the second's.
    REQUIRE(second == first);   // the same slot, reused
    PlayerGuard guard{second};
    CallbackRecorder secondRecorder;
    secondRecorder.Install(second);
    REQUIRE(second->OpenLive("b", CameraUrl(port, "cam3").c_str(), pane.Hwnd(), nullptr, true, 1, 0, 0));
    // By the time the second stream plays, the first one's Stopped has had time to arrive.
    REQUIRE(PumpUntil([&] { return secondRecorder.Saw(E_AV_State_Playing); }));
    CHECK(firstRecorder.Count() == before);
    // Late events of the first stream went to nobody: the second owner saw only its own.
    CHECK_FALSE(secondRecorder.Saw(E_AV_State_Stop));
    CHECK_FALSE(secondRecorder.Saw(E_AV_State_Lost));
}

TEST_CASE("LibVLC player's picture size and second reach a UI thread that only reads them") {
    EnsureVlc();
    std::string url = RecordingUrl();
    REQUIRE(!url.empty());
    TestPane pane(330, 250);
    CAVPlayerVLC* player = AllocPlayerVLC(pane.Hwnd(), nullptr);
    REQUIRE(player);
    PlayerGuard guard{player};
    REQUIRE(player->OpenLive("rec", url.c_str(), pane.Hwnd(), nullptr, true, 1, 1, 0));
    // The event thread writes these while this loop only reads them: as plain ints they were
    // read once before the loop, which then spun on the stale copy until the deadline.
    DeadlineFlag deadline(kDeadlineMs);
    // The body is empty on purpose: no messages are pumped and no call is made, so the new value
    // can only come from another thread.
    while (player->GetVideoWidth() == 0 && !deadline.Passed()) {
    }
    while (player->GetPlaybackSecond() < 2 && !deadline.Passed()) {
    }
    // The loops also end at the deadline, so reaching this line proves nothing yet and the values
    // are checked again.
    CHECK(player->GetVideoWidth() == 320);
    CHECK(player->GetVideoHeight() == 240);
    CHECK(player->GetPlaybackSecond() >= 2);
}
