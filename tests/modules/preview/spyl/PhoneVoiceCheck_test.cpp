// What a phone play says about voice talk, on the panel against the stand-in's SIP server.
#include <cstdlib>
#include <cstring>

#include "common/AudioDevices.h"
#include "tests/modules/preview/spyl/SpylPhoneStage.h"

using namespace widgettest;

namespace {

// The SIP server's answers to REGISTER with this result (the stand-in challenges first: 401).
int Registers(int result) {
    int n = 0;
    Json::Value log = VoiceLog();   // kept: a loop over a temporary's member would dangle
    for (const Json::Value& entry : log["log"])
        if (entry["kind"].asString() == "register" && entry["result"].asInt() == result)
            ++n;
    return n;
}

const wchar_t kOnlyVideo[] = L"仅能观看视频，不能进行语音对讲！(恢复音频设备后请重启本程序)";
const wchar_t kOffer[] = L"选择\"是\"重新注册，选择\"否\"观看视频，不进行语音对讲";

}  // namespace

TEST_CASE("a phone play offers a refused SIP registration again; a success makes the client voice-ready") {
    VoiceReady voice(false);   // the login's registration was refused
    struct Row {
        const char* what;
        int button;            // the answer to the offer
        bool serverRefuses;
        std::vector<CString> captions, texts;
        int readiness, refused, accepted;   // after the play; REGISTERs the server answered 403 / 200
    } rows[] = {
        {"no: only the video", IDCANCEL, false, {L"Sip服务注册失败"}, {kOffer}, -1, 0, 0},
        {"yes, refused again", IDOK, true, {L"Sip服务注册失败", L"Sip注册失败"}, {kOffer, L"不能进行可以进行语音对讲"}, -1, 1, 0},
        {"yes, accepted", IDOK, false, {L"Sip服务注册失败", L"Sip注册成功"}, {kOffer, L"可以进行语音对讲"}, 1, 0, 1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        Fixture f([](Fixture& x) { x.state.voiceState = -1; });
        VoiceReady::RefuseRegistrations(row.serverRefuses);
        SpylPanelTest t(*f.panel);
        int refusedBefore = Registers(403), acceptedBefore = Registers(200);
        {
            BoxCloser closer(row.button);
            closer.shot = "spyl_sip_offer";
            PlayPhone(f, t);   // the phone's video plays whatever the answer
            CHECK(closer.captions == row.captions);
            CHECK(closer.seen == row.texts);
            // The offer tells the operator to choose "是" or "否": its buttons read so (确定/取消).
            REQUIRE_FALSE(closer.buttons.empty());
            CHECK(closer.buttons[0] == L"是/否");
        }
        CHECK(f.state.voiceState == row.readiness);
        CHECK(Registers(403) - refusedBefore == row.refused);
        CHECK(Registers(200) - acceptedBefore == row.accepted);
        VoiceReady::RefuseRegistrations(false);
    }
}

TEST_CASE("a phone played while the local audio failed says that only its video will come") {
    Fixture f([](Fixture& x) { x.state.voiceState = -2; });
    SpylPanelTest t(*f.panel);
    BoxCloser closer;
    PlayPhone(f, t);   // the phone's video still plays
    CHECK(closer.captions == std::vector<CString>{L"本地音频初始化失败"});
    CHECK(closer.seen == std::vector<CString>{kOnlyVideo});
}

// Run twice by ctest: with a sound driver that presents a capture device (Wine's ALSA driver on
// ALSA's null device, LUMARIS_MICROPHONE=present) and without one, as under a bare Xvfb.
TEST_CASE("a phone play with voice ready checks the microphone") {
    const char* expected = std::getenv("LUMARIS_MICROPHONE");
    bool present = expected && std::strcmp(expected, "present") == 0;
    REQUIRE(HasAudioInputDevice() == present);
    VoiceReady voice;
    Fixture f([](Fixture& x) { x.state.voiceState = 1; });
    SpylPanelTest t(*f.panel);
    BoxCloser closer;
    PlayPhone(f, t);
    if (present) {
        CHECK(closer.seen.empty());
    } else {
        CHECK(closer.captions == std::vector<CString>{L"音频输入设备异常"});
        CHECK(closer.seen == std::vector<CString>{kOnlyVideo});
    }
    CHECK(f.state.audioInputFault == !present);
}
