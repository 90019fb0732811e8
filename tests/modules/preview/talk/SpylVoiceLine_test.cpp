// The panel's voice line with a real closed-library player playing a stand-in camera, calling a
// phone of the stand-in's SIP server, storing the call and handing its files on.
#include "modules/preview/talk/SpylVoiceLine.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "platform/Path.h"
#include "tests/support/Deadline.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"
#include "tests/video/SippPeer.h"
#include "tests/video/VideoTestSupport.h"
#include "video/CAVPlayerPLIX.h"
#include "video/SipAgent.h"

using namespace spyl;

namespace {

const char* kAccount = "34020000001320000042";
const char* kPhone = "34020000001370000201";

std::string SourceDir() {
    const char* dir = getenv("LUMARIS_SOURCE");
    return dir ? dir : ".";
}

// A file that can't be opened yet gives an empty string, so the size polls in the storage step
// simply stay false until the recorder has created it. Binary mode keeps sizes and line ends
// exact.
std::string ReadAll(const CString& path) {
    std::ifstream in(platform::UnixPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The platform's calls, answered by the stand-in (talk) or kept (upload addresses, hand-offs).
struct StandinPlatform : VoicePlatform {
    const testsupport::StandIn& standin;
    std::string token;
    std::vector<std::pair<CString, CString>> handed;
    bool addressFails = false;
    // Logs in once on construction; the token from the reply then goes into the body of each talk
    // request.
    explicit StandinPlatform(const testsupport::StandIn& s) : standin(s) {
        std::string login = R"({"username":"operator","password":"Op@2024","tenant":"tn-lumaris-01"})";
        Json::Value root;
        Json::Reader().parse(standin.Exchange("/s/login", &login), root);
        token = root["token"].asString();
    }
    // Sends one JSON request and waits for the parsed reply. A member absent from an object reply
    // reads as 0 or an empty string, so TalkStart takes a reply without a code as a refusal.
    Json::Value Post(const std::string& path, const std::string& pcid, const std::string& phone) {
        Json::Value body;
        body["token"] = token;
        body["pcid"] = pcid;
        body["phoneid"] = phone;
        std::string text = Json::FastWriter().write(body);
        Json::Value root;
        Json::Reader().parse(standin.Exchange(path, &text), root);
        return root;
    }
    // The server's text is copied out on success and refusal alike; only code 1 counts as a
    // started talk.
    bool TalkStart(const std::string& sip, const std::string& phone, CString* subMsg) override {
        Json::Value root = Post("/api/dict/talkStart", sip, phone);
        *subMsg = CString(root["subMsg"].asString().c_str());
        return root["code"].asInt() == 1;
    }
    void TalkStop(const std::string& sip, const std::string& phone) override {
        Post("/api/dict/talkStop", sip, phone);
    }
    // Takes the same blocking route as TalkStop, so the request has been exchanged by the time
    // this returns and the later count of talkStop requests does not race with it.
    void TalkStopNoWait(const std::string& sip, const std::string& phone) override { TalkStop(sip, phone); }
    // Builds an address that shows its inputs: choice 5 and a.mp4 give /upload/5/a.mp4. A
    // recording with no length gets no address.
    bool UploadAddress(const CString& fileName, double length, int choice, CString* address) override {
        if (addressFails || length <= 0) return false;
        address->Format(L"http://127.0.0.1/upload/%d/%s", choice, fileName.GetString());
        return true;
    }
    // Uploads nothing. The pairs are kept in call order, which the test relies on when it expects
    // the mp4 before the wav.
    bool HandOff(const CString& localPath, const CString& address) override {
        handed.push_back({localPath, address});
        return true;
    }
};

// Answers the line's questions without a user and records what it was told, so the test can check
// texts and states afterwards.
struct Prompts : VoicePrompts {
    std::vector<CString> notices, messages;
    std::vector<int> states;
    // This choice comes back in two places: as the first line of the task file and as the folder
    // in the upload address.
    CString storage = L"5";
    bool confirm = false;
    void Notice(const CString& text, int) override { notices.push_back(text); }
    // Title and text are joined with a bar, so one substring search covers both.
    void Message(const CString& title, const CString& text, bool) override { messages.push_back(title + L"|" + text); }
    // The question is kept with a leading question mark, which tells it apart from plain messages
    // in the same list.
    bool Confirm(const CString& text) override {
        messages.push_back(L"?" + text);
        return confirm;
    }
    CString ChooseStorage() override { return storage; }
    void Refresh(const VoiceStateBlock& block) override { states.push_back(block.voiceState); }
    // The condition is never true, so the wait ends only by its time limit, while messages go on
    // being pumped.
    void Wait(DWORD ms) override { videotest::PumpUntil([] { return false; }, ms); }
};

// Matches a part of the text, so a title or other wording around the expected phrase does not
// matter.
bool Contains(const std::vector<CString>& texts, const wchar_t* text) {
    for (const CString& t : texts)
        if (t.Find(text) >= 0) return true;
    return false;
}

}  // namespace

TEST_CASE("a phone call from the video window: call, store, hand the files on, hang up") {
    testsupport::StandIn standin;
    REQUIRE(standin.Running());
    std::string voice = standin.Exchange("/standin/voice/log", nullptr);
    Json::Value root;
    Json::Reader().parse(voice, root);
    int sipPort = root["data"]["port"].asInt();
    REQUIRE(sipPort > 0);
    std::string wave = SourceDir() + "/tests/data/video/sip/talk_tone.wav";
    std::string lines[] = {"enable-voice", "local-port=" + std::to_string(videotest::FreeUdpPort()),
                           "service-addr=127.0.0.1", "service-port=" + std::to_string(sipPort),
                           "sip-domain=34020000002000000001", std::string("sip-account=") + kAccount,
                           "sip-passwd=sip@42", "talk-wave=" + wave, "enable-log=avlive.log", "no-audio"};
    // The pointers borrow the buffers of lines, so that array must stay alive and unchanged until
    // InitPlay has returned.
    std::vector<const char*> argv;
    for (const std::string& l : lines) argv.push_back(l.c_str());
    REQUIRE(CAVPlayerPLIX::InitPlay(int(argv.size()), argv.data()));
    REQUIRE(CAVPlayerPLIX::SipRegister());

    int cameras = videotest::SharedCameraPort();
    REQUIRE(cameras > 0);
    videotest::TestPane pane(0, 0);
    CAVPlayerPLIX* player = AllocPlayerPLIX(pane.Hwnd(), nullptr);
    REQUIRE(player);
    snprintf(player->m_peerName, sizeof player->m_peerName, "%s", kPhone);
    REQUIRE(player->OpenLive("phone", videotest::CameraUrl(cameras, "cam4").c_str(), pane.Hwnd(), nullptr, true, 1,
                             0, 0));
    // The camera picture must be running before the call, because the call is placed from a pane
    // that already plays.
    REQUIRE(videotest::PumpUntil([&] { return player->IsPlayingNow(true); }));

    TempDir dir;
    StandinPlatform platform(standin);
    Prompts prompts;
    SpylVoiceLine line(platform, prompts, kAccount, dir.Path() + L"\\");

    // Nothing happens before the pane plays.
    line.CallOrHangUp(player, kPhone, false, {player});
    // The player does play here; it is the false passed as the third argument that makes the line
    // refuse, with a message and no change of state.
    CHECK(Contains(prompts.messages, L"当前未播放手机视频"));
    CHECK(line.Block().voiceState == kVoiceIdle);

    line.CallOrHangUp(player, kPhone, true, {player});
    CHECK(line.Block().voiceState == kVoiceInCall);
    CHECK(line.Block().player == player);
    CHECK(std::string(line.Block().phoneId) == kPhone);
    // The whole list is compared, so it also proves that the refused attempt above caused no
    // refresh.
    CHECK(prompts.states == std::vector<int>{kVoiceCalling, kVoiceInCall});
    CHECK(Contains(prompts.notices, L"呼叫成功"));
    // With false the question is about the call's own stream, not the camera picture: it turns
    // true after the call is up and must be false again after the hang-up.
    REQUIRE(videotest::PumpUntil([&] { return player->IsPlayingNow(false); }));

    // Storage: both files written, the task file says "recording" until it stops.
    line.ToggleStorage();
    REQUIRE(line.Block().storageFlag == 1);
    CHECK(Contains(prompts.notices, L"手机对讲存储开启成功"));
    CString base = line.StorageFolder() + line.StorageName();
    CHECK(ReadAll(line.StorageFolder() + L"task") == "5\nmp4:recording\nwav:recording\n");
    // Waits for 16000 bytes of sound beyond the usual 44-byte WAV header, so a file holding only a
    // header does not pass.
    REQUIRE(videotest::PumpUntil([&] { return ReadAll(base + L".wav").size() > 44 + 16000; }));
    REQUIRE(videotest::PumpUntil([&] { return ReadAll(base + L".mp4").size() > 1000; }, 20000));
    // The second toggle stops the recording, rewrites the task file and hands both files over
    // before it returns, so the checks below need no waiting.
    line.ToggleStorage();
    CHECK(line.Block().storageFlag == 0);
    CHECK(ReadAll(line.StorageFolder() + L"task") == "5\nmp4:recorded\nwav:recorded\n");
    // Required rather than checked, since the lines below index both entries.
    REQUIRE(platform.handed.size() == 2);
    CHECK(platform.handed[0].first == base + L".mp4");
    CHECK(platform.handed[0].second == L"http://127.0.0.1/upload/5/" + line.StorageName() + L".mp4");
    CHECK(platform.handed[1].first == base + L".wav");
    CHECK(Contains(prompts.notices, L"停止存储成功"));

    // Hang-up: talk stop reaches the stand-in, its call ends, the line is idle.
    line.CallOrHangUp(player, kPhone, true, {player});
    CHECK(line.Block().voiceState == kVoiceIdle);
    CHECK(Contains(prompts.notices, L"挂断成功"));
    CHECK_FALSE(player->IsPlaying(false));
    CHECK(standin.CountRequests("/api/dict/talkStop") >= 2);
    // The idle state above is only the line's view; this asks the SIP agent itself whether a call
    // was left open.
    CHECK(CAVPlayerPLIX::Agent()->Calls().empty());

    // A pane without its phone's id starts nothing.
    line.CallOrHangUp(player, "", true, {player});
    CHECK(line.Block().voiceState == kVoiceIdle);
    // The player goes first, while the library it belongs to is still initialised.
    delete player;
    CAVPlayerPLIX::ShutdownPlay();
}
