// Marking the picture during a phone call, and the phone's texts, with the closed-library
// back-end on our library stand-in: a camera in a real window, the call and its messages
// through the stand-in's SIP server on 127.0.0.1.
#include "tests/support/Doctest.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <json/json.h>

#include "tests/support/StandIn.h"
#include "tests/video/VideoTestSupport.h"
#include "tests/video/sip/VoiceStage.h"
#include "video/CAVPlayerPLIX.h"
#include "video/SipAgent.h"

using namespace videotest;
using namespace voicestage;

namespace {

constexpr int kMarkMode = 0xFFFF;
constexpr uint32_t kMarkRed = 0x00FF0000;   // BGRX as captured

// The last talk message the stand-in took whose body holds what.
Json::Value LastMessageWith(const testsupport::StandIn& standin, const char* what) {
    Json::Value found;
    Json::Value log = VoiceLog(standin)["log"];
    for (const Json::Value& e : log)
        if (e["kind"].asString() == "message" && e["body"].asString().find(what) != std::string::npos)
            found = e;
    return found;
}

double Field(const std::string& body, const char* name) {
    std::string open = std::string("<") + name + ">";
    size_t at = body.find(open);
    return at == std::string::npos ? -1 : atof(body.c_str() + at + open.size());
}

// How many of seven points along the mark's top edge (pane pixels) are the mark's red, and of
// seven along its left edge. The camera's red bar is narrower than two points' gap, so without
// a mark at most three top points can be red.
std::pair<int, int> RedOnEdges(HWND pane, const RECT& r) {
    RECT client;
    GetClientRect(pane, &client);
    std::vector<uint32_t> pixels = CaptureWindow(pane);
    int top = 0, left = 0;
    for (int i = 1; i < 8; ++i) {
        int x = r.left + (r.right - r.left) * i / 8, y = r.top + (r.bottom - r.top) * i / 8;
        top += (pixels[size_t(r.top) * client.right + x] & 0xFFFFFF) == kMarkRed;
        left += (pixels[size_t(y) * client.right + r.left] & 0xFFFFFF) == kMarkRed;
    }
    return {top, left};
}

bool Marked(HWND pane, const RECT& r) {
    return RedOnEdges(pane, r) == std::make_pair(7, 7);
}

bool Unmarked(HWND pane, const RECT& r) {
    return RedOnEdges(pane, r).first < 4;
}

void Drag(HWND pane, POINT from, POINT to) {
    PostMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    PostMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    PostMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageW(pane, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TextRecorder {
    std::atomic<int> count{0};
    std::string last;   // written before count grows
};
void RecordText(CAVPlayer* p, bool, void* text) {
    auto* recorder = static_cast<TextRecorder*>(p->m_userData);
    recorder->last = text ? static_cast<const char*>(text) : "";
    recorder->count++;
}

struct Player {
    CAVPlayerPLIX* p;
    TextRecorder texts;
    Player(HWND pane, const char* phone) : p(AllocPlayerPLIX(pane, nullptr)) {
        if (!p)
            return;
        snprintf(p->m_peerName, sizeof p->m_peerName, "%s", phone);
        p->m_userData = &texts;
        p->OnTalkMessage = &RecordText;
    }
    ~Player() { delete p; }
    bool Play(HWND pane, const char* camera) {
        return p->OpenLive(camera, CameraUrl(SharedCameraPort(), camera).c_str(), pane, nullptr, true, 1, 0,
                           kMsgPlayerNotify) &&
               PumpUntil([&] { return p->IsPlayingNow(true) && p->GetTime() > 300; });
    }
};

// The library and its agent end with the case, whatever it left behind.
struct VoiceEnds {
    ~VoiceEnds() { CAVPlayerPLIX::ShutdownPlay(); }
};

bool PhoneText(const testsupport::StandIn& standin, const char* phone, const char* text) {
    Json::Value body;
    body["pcid"] = kAccount;
    body["phoneid"] = phone;
    body["text"] = text;
    std::string sent = Json::FastWriter().write(body);
    Json::Value reply;
    Json::Reader().parse(standin.Exchange("/standin/voice/text", &sent), reply);
    return reply["code"].asInt() == 1;
}

}  // namespace

TEST_CASE("a rectangle drawn during a call stays marked, reaches the phone, and goes when the phone refuses a message") {
    testsupport::StandIn standin;
    REQUIRE(standin.Running());
    REQUIRE(SharedCameraPort() > 0);
    VoiceEnds ends;
    REQUIRE(StartVoice(VoiceLog(standin)["port"].asInt()));
    const char* phone = "34020000001370000201";
    TestPane pane(0, 0, 640, 480);
    Player player(pane.Hwnd(), phone);
    REQUIRE(player.p);
    REQUIRE(player.Play(pane.Hwnd(), "cam1"));

    // The call.
    REQUIRE(player.p->ExpectCall());
    REQUIRE(player.p->ArmOpenedEvent());
    Json::Value talk;
    talk["pcid"] = kAccount;
    talk["phoneid"] = phone;
    REQUIRE(standin.OperatorCall("/api/dict/talkStart", talk)["code"] == 1);
    REQUIRE(player.p->WaitOpened(20));

    // Drawing on: the operator outlines the middle of the picture.
    REQUIRE(player.p->SetDraw(kMarkMode) == 0);
    const RECT shown = {160, 120, 480, 360};
    Drag(pane.Hwnd(), {shown.left, shown.top}, {shown.right, shown.bottom});
    bool told = PumpUntil([&] { return !LastMessageWith(standin, "<DrawRectangle>").isNull(); });
    REQUIRE_MESSAGE(told, Json::FastWriter().write(VoiceLog(standin)["log"]));
    std::string body = LastMessageWith(standin, "<DrawRectangle>")["body"].asString();
    CHECK(body.find(std::string("<DeviceId>") + phone + "</DeviceId>") != std::string::npos);
    CHECK(Field(body, "left") == doctest::Approx(0.25).epsilon(0.01));
    CHECK(Field(body, "top") == doctest::Approx(0.25).epsilon(0.01));
    CHECK(Field(body, "right") == doctest::Approx(0.75).epsilon(0.01));
    CHECK(Field(body, "bottom") == doctest::Approx(0.75).epsilon(0.01));
    CHECK(Field(body, "sizeW") > 0);
    // The mark stays over the moving picture.
    REQUIRE(PumpUntil([&] { return Marked(pane.Hwnd(), shown); }));
    SaveWindowShot(pane.Hwnd(), "talk_mark_drawn");
    REQUIRE(PumpUntil([&] { return Marked(pane.Hwnd(), shown) && player.p->GetTime() > 2500; }));

    // The phone refuses the next talk message: the mark goes.
    std::string one = "{\"count\": 1}";
    standin.Exchange("/standin/voice/refuse", &one);
    REQUIRE(player.p->SendTalkMessage("请看标注") == 0);
    REQUIRE(PumpUntil([&] { return Unmarked(pane.Hwnd(), shown); }));
    SaveWindowShot(pane.Hwnd(), "talk_mark_cleared");
    REQUIRE(PumpUntil([] {
        return ReadAll("log/avPlay_plix.log").find("34020000001370000201 result ERR") != std::string::npos;
    }));

    // Drawn again, then drawing off: the mark goes and the phone is told the marking ended.
    const RECT second = {80, 60, 240, 180};
    Drag(pane.Hwnd(), {second.left, second.top}, {second.right, second.bottom});
    REQUIRE(PumpUntil([&] { return Marked(pane.Hwnd(), second); }));
    size_t before = VoiceLog(standin)["log"].size();
    CHECK(player.p->SetDraw(kMarkMode) == -1);
    REQUIRE(PumpUntil([&] { return Unmarked(pane.Hwnd(), second); }));
    REQUIRE(PumpUntil([&] {
        Json::Value log = VoiceLog(standin)["log"];
        for (Json::ArrayIndex i = Json::ArrayIndex(before); i < log.size(); ++i)
            if (log[i]["body"].asString().find("<SN>12</SN>") != std::string::npos)
                return true;
        return false;
    }));
    CHECK(player.p->IsPlayingNow(true));

    CHECK(player.p->HangCall() == 0);
}

TEST_CASE("a phone's text reaches the player showing that phone, never one released meanwhile") {
    testsupport::StandIn standin;
    REQUIRE(standin.Running());
    REQUIRE(SharedCameraPort() > 0);
    VoiceEnds ends;
    REQUIRE(StartVoice(VoiceLog(standin)["port"].asInt()));
    const char* gone = "34020000001370000201";
    const char* shown = "34020000001370000202";
    TestPane paneGone(0, 0), paneShown(330, 0);
    Player released(paneGone.Hwnd(), gone);
    Player live(paneShown.Hwnd(), shown);
    REQUIRE(released.p);
    REQUIRE(live.p);
    REQUIRE(released.Play(paneGone.Hwnd(), "cam2"));
    REQUIRE(live.Play(paneShown.Hwnd(), "cam3"));
    released.p->Release();   // its slot is still taken until it is deleted

    REQUIRE(PhoneText(standin, gone, "to the released one"));
    REQUIRE(PhoneText(standin, shown, "hello"));
    // The agent hands texts over in order: once the second arrived the first was handled.
    REQUIRE(PumpUntil([&] { return live.texts.count >= 1; }));
    CHECK(live.texts.last == "hello");
    CHECK(released.texts.count == 0);
}
