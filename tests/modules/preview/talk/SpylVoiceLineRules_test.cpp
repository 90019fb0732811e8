// The voice line's rules with stand-in players and platform: the second-line question, refused
// starts, marking outside a call, a storage stopped before any data.
#include "modules/preview/talk/SpylVoiceLine.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "video/CAVPlayer.h"

using namespace spyl;

namespace {

// A player whose talk and video states are plain flags set by the test. ExpectCall counts but does
// not set talking, so a test that needs live talk during a call has to switch it on itself.
struct FakePlayer : CAVPlayer {
    bool talking = false;
    bool videoPlaying = true;
    int hangs = 0, draws = 0, expects = 0;
    FakePlayer() : CAVPlayer(nullptr, nullptr) {}
    bool IsPlaying(bool video) override { return video ? videoPlaying : talking; }
    int HangCall() override {
        ++hangs;
        // Ends the talk as well as counting, so code that asks IsPlaying(false) after the hang-up
        // sees no live talk.
        talking = false;
        return 0;
    }
    int SetDraw(int) override { return ++draws, 0; }
    bool ExpectCall() override { return ++expects, true; }
    int Record(const char*, bool) override { return 0; }   // files stay empty
};

struct FakePlatform : VoicePlatform {
    bool startOk = true;
    CString subMsg;
    int starts = 0, stops = 0, stopsNoWait = 0;
    std::vector<CString> handed;
    bool TalkStart(const std::string&, const std::string&, CString* msg) override {
        // The message is filled in whether or not the start succeeds; startOk alone decides the
        // outcome.
        ++starts;
        *msg = subMsg;
        return startOk;
    }
    void TalkStop(const std::string&, const std::string&) override { ++stops; }
    // Counted apart from TalkStop, so a test can tell which of the two ways the platform was told.
    void TalkStopNoWait(const std::string&, const std::string&) override { ++stopsNoWait; }
    bool UploadAddress(const CString&, double, int, CString* address) override {
        *address = L"http://127.0.0.1/u";
        return true;
    }
    bool HandOff(const CString& path, const CString&) override {
        handed.push_back(path);
        return true;
    }
};

// All prompts go into one list in the order shown. Messages are stored as title|text and questions
// start with a question mark, so a single comparison checks both the kind of prompt and its words.
struct FakePrompts : VoicePrompts {
    std::vector<CString> said;
    bool confirm = false;
    int asked = 0;
    void Notice(const CString& text, int) override { said.push_back(text); }
    void Message(const CString& title, const CString& text, bool) override { said.push_back(title + L"|" + text); }
    bool Confirm(const CString& text) override {
        ++asked;
        said.push_back(L"?" + text);
        return confirm;
    }
    CString ChooseStorage() override { return L"3"; }
    void Refresh(const VoiceStateBlock&) override {}
    void Wait(DWORD) override {}
};

}  // namespace

TEST_CASE("a second line asks first and keeps the live call on no") {
    for (bool yes : {false, true}) {
        CAPTURE(yes);
        TempDir dir;
        FakePlatform platform;
        FakePrompts prompts;
        prompts.confirm = yes;
        SpylVoiceLine line(platform, prompts, "1001", dir.Path() + L"\\");
        FakePlayer first, second;
        // The live talk is set on the player directly and the line itself has no call yet. The
        // question must therefore come from looking through the players passed in, not from the
        // line's own state.
        first.talking = true;
        line.CallOrHangUp(&second, "34020000001370000202", true, {&first, &second});
        CHECK(prompts.asked == 1);
        CHECK(prompts.said[0] == L"?只支持一路语音，是否关闭目前语音");
        // On yes the old talk is hung up and the second call starts. On no neither happens, and
        // the first window's talk goes on.
        CHECK(first.hangs == (yes ? 1 : 0));
        CHECK(platform.starts == (yes ? 1 : 0));
        CHECK(line.Block().voiceState == (yes ? kVoiceInCall : kVoiceIdle));
        CHECK(second.expects == (yes ? 1 : 0));
    }
}

TEST_CASE("a call on a window without its phone's record is only noted in the run log") {
    REQUIRE(OpenRunLog());
    TempDir dir;
    FakePlatform platform;
    FakePrompts prompts;
    SpylVoiceLine line(platform, prompts, "1001", dir.Path() + L"\\");
    FakePlayer player;
    // Two ways to lack a record: no player at all, then a player with an empty phone id. Neither
    // may prompt the operator or reach the platform.
    line.CallOrHangUp(nullptr, "34020000001370000201", true, {&player});
    line.CallOrHangUp(&player, "", true, {&player});
    CHECK(prompts.said.empty());
    CHECK(platform.starts == 0);
    std::ifstream in("log/appRun.log", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line936 = WideToAnsi(L"尝试语音对讲操作时，未获取到用户信息\n");
    size_t first = log.find(line936);
    REQUIRE(first != std::string::npos);
    // Searching on from just past the first match shows that both calls left their own line.
    CHECK(log.find(line936, first + 1) != std::string::npos);
}

// After a refusal the player is hung up and the block is back to idle with its phone id cleared,
// so nothing is left of the failed call. The platform's message is shown when there is one; an
// empty one gives the unknown-error text instead.
TEST_CASE("a refused talk start hangs up and says why") {
    struct Case {
        const wchar_t* subMsg;
        const wchar_t* shown;
    } cases[] = {
        {L"对方忙", L"呼叫失败|错误消息：对方忙"},
        {L"", L"呼叫失败|未知错误！"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FakePlatform platform;
        platform.startOk = false;
        platform.subMsg = c.subMsg;
        FakePrompts prompts;
        SpylVoiceLine line(platform, prompts, "1001", dir.Path() + L"\\");
        FakePlayer player;
        line.CallOrHangUp(&player, "34020000001370000201", true, {&player});
        CHECK(player.hangs == 1);
        CHECK(line.Block().voiceState == kVoiceIdle);
        CHECK(line.Block().phoneId[0] == 0);
        REQUIRE(!prompts.said.empty());
        CHECK(prompts.said.back() == c.shown);
    }
}

TEST_CASE("marking needs a call; a storage without data uploads nothing and stays for the scan") {
    TempDir dir;
    FakePlatform platform;
    FakePrompts prompts;
    SpylVoiceLine line(platform, prompts, "1001", dir.Path() + L"\\");
    FakePlayer player;
    // Outside a call the request is turned down before the player is touched, which the draw count
    // of zero confirms.
    CHECK(line.ToggleMark(&player) == -1);
    CHECK(prompts.said.back() == L"提示|当前不在视频对讲中！");
    CHECK(player.draws == 0);

    line.CallOrHangUp(&player, "34020000001370000201", true, {&player});
    REQUIRE(line.Block().voiceState == kVoiceInCall);
    CHECK(line.ToggleMark(&player) == 0);
    CHECK(line.Block().markFlag == 1);
    // Storage goes on and off again with nothing recorded in between, because the fake player's
    // Record writes no data.
    line.ToggleStorage();
    REQUIRE(line.Block().storageFlag == 1);
    // Taken while storage is on, so the path is at hand for the check after it has stopped.
    CString folder = line.StorageFolder();
    line.ToggleStorage();
    CHECK(line.Block().storageFlag == 0);
    CHECK(line.Upload() == -1);
    CHECK(platform.handed.empty());
    // The upload is refused, yet the task file must stay in the folder, since the later scan works
    // from it.
    CHECK(::GetFileAttributesW(folder + L"task") != INVALID_FILE_ATTRIBUTES);

    // Hanging up takes the mark off once more and ends the talk.
    player.talking = true;
    line.CallOrHangUp(&player, "34020000001370000201", true, {&player});
    CHECK(line.Block().voiceState == kVoiceIdle);
    // One SetDraw came from switching the mark on and one from the hang-up.
    CHECK(player.draws == 2);
    CHECK(player.hangs == 1);
    CHECK(platform.stops == 2);
}

// Two ways a call ends without the operator. TalkFailed acts when the failing player is the one in
// the call, and tells the platform without waiting. ResetIfNoTalk looks through the players and
// clears the call when none of them has live talk.
TEST_CASE("a call's broken talk hangs up and tells the platform; a call without live talk resets") {
    TempDir dir;
    FakePlatform platform;
    FakePrompts prompts;
    SpylVoiceLine line(platform, prompts, "1001", dir.Path() + L"\\");
    FakePlayer phone, other;
    line.CallOrHangUp(&phone, "34020000001370000201", true, {&phone, &other});
    REQUIRE(line.Block().voiceState == kVoiceInCall);
    phone.talking = true;
    // Another player's talk says nothing about this call.
    CHECK_FALSE(line.TalkFailed(&other));
    CHECK(line.Block().voiceState == kVoiceInCall);
    // The talk was cleared in the client only: the call stayed up at the platform and the phone.
    CHECK(line.TalkFailed(&phone));
    CHECK(line.Block().voiceState == kVoiceIdle);
    CHECK(phone.hangs == 1);
    CHECK(platform.stopsNoWait == 1);

    // A call whose end was never reported: the next phone that plays finds no live talk.
    line.CallOrHangUp(&phone, "34020000001370000201", true, {&phone, &other});
    REQUIRE(line.Block().voiceState == kVoiceInCall);
    // TalkFailed's hang-up cleared this flag, so it is set again to give the new call a live talk.
    phone.talking = true;
    CHECK_FALSE(line.ResetIfNoTalk({&phone, &other}));
    CHECK(line.Block().voiceState == kVoiceInCall);
    phone.talking = false;
    CHECK(line.ResetIfNoTalk({&phone, &other}));
    CHECK(line.Block().voiceState == kVoiceIdle);
    // The line is idle by now, so there is no call left to reset and the answer is false.
    CHECK_FALSE(line.ResetIfNoTalk({&phone, &other}));
}
