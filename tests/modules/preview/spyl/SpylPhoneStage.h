#pragma once
// A phone user on the panel's stage: its play beside a camera, the message boxes it raises, and
// the closed library's voice module at the stand-in's SIP server.
#include <string>
#include <vector>

#include <json/json.h>

#include "resources/spylright_res.h"
#include "tests/modules/preview/spyl/SpylPanelFixture.h"
#include "tests/video/SippPeer.h"

inline constexpr const char* kPhone = "34020000001370000201";
inline constexpr const char* kVoiceAccount = "34020000001320000042";

// Closes every box with the given button (OK: yes) and keeps their captions and texts.
struct BoxCloser {
    explicit BoxCloser(int button = IDOK) : button(button) {}
    int button;
    bool emptyToo = false;        // boxes without a text are closed (and kept) too
    const char* shot = nullptr;   // a screenshot of the first box under this name
    std::vector<CString> seen, captions, buttons;   // buttons: "OK text/Cancel text" of each box
    bool shooting = false;        // the screenshot pumps messages: the driver's timer comes back
    widgettest::ModalDriver driver{[this](HWND dlg) {
        if (!dlg || shooting)
            return true;
        HWND textControl = ::GetDlgItem(dlg, IDC_MSG_TEXT);
        CString text = widgettest::WindowText(textControl);
        if (text.IsEmpty() && !(emptyToo && textControl))
            return true;
        seen.push_back(text);
        captions.push_back(widgettest::WindowText(dlg));
        buttons.push_back(widgettest::WindowText(::GetDlgItem(dlg, IDOK)) + L"/" +
                          widgettest::WindowText(::GetDlgItem(dlg, IDCANCEL)));
        if (shot && seen.size() == 1) {
            shooting = true;
            widgettest::Screenshot(shot);
            shooting = false;
        }
        widgettest::Answer(dlg, MAKEWPARAM(button, BN_CLICKED));
        return true;
    }};
};

// A phone user playing in window 1 (on a stand-in camera's stream, carried with the device).
inline void PlayPhone(Fixture& f, SpylPanelTest& t) {
    using widgettest::PumpUntil;
    REQUIRE(f.panel->MainView().SendCommand(3, 0, 0, nullptr) == -1);   // four windows
    t.Select(0);
    REQUIRE(f.Play(Camera(kCam1, L"东街口大门"), nullptr) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 0); }, kPlayMs));
    DeviceInfo phone = Camera(kPhone, L"巡逻员王强");
    phone.deviceType = DeviceInfo::kPhoneType;
    phone.deviceId = 201;   // the phone user's account id: its chat log's key
    SetCarriedAddress(phone, t.Binding(0)->url);
    REQUIRE(f.Play(phone, nullptr, CMD_SPYL_PLAY_WINDOW, 1) == 0);
    REQUIRE(PumpUntil([&] { return PanePlaying(t, 1); }, kPlayMs));
    t.Select(1);
    t.Right()->SendMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
}

inline CString Button(SpylPanelTest& t, UINT id) {
    return widgettest::WindowText(::GetDlgItem(t.Right()->Cloud().m_hWnd, id));
}

// What the stand-in's SIP server saw.
inline Json::Value VoiceLog() {
    Json::Value root;
    Json::Reader().parse(apitest::Server().Exchange("/standin/voice/log", nullptr), root);
    return root["data"];
}

// The closed library's voice module started against the stand-in's SIP server and registered,
// as a login with voice leaves it (or, with registered false, as one whose registration was
// refused); the library without voice again afterwards.
struct VoiceReady {
    explicit VoiceReady(bool registered = true) {
        apitest::FreshServer();
        int sipPort = VoiceLog()["port"].asInt();
        REQUIRE(sipPort > 0);
        CAVPlayerPLIX::ShutdownPlay();
        std::string lines[] = {"enable-voice", "local-port=" + std::to_string(videotest::FreeUdpPort()),
                               "service-addr=127.0.0.1", "service-port=" + std::to_string(sipPort),
                               "sip-domain=34020000002000000001", std::string("sip-account=") + kVoiceAccount,
                               "sip-passwd=sip@42", "enable-log=avlive.log", "no-audio"};
        std::vector<const char*> argv;
        for (const std::string& l : lines)
            argv.push_back(l.c_str());
        REQUIRE(CAVPlayerPLIX::InitPlay(int(argv.size()), argv.data()));
        if (!registered)
            RefuseRegistrations(true);
        REQUIRE(CAVPlayerPLIX::SipRegister() == registered);
    }
    ~VoiceReady() {
        RefuseRegistrations(false);
        CAVPlayerPLIX::ShutdownPlay();
    }
    // The stand-in's SIP server refuses (403) or accepts every REGISTER from now on.
    static void RefuseRegistrations(bool refuse) {
        std::string body = refuse ? "{\"sipRefuse\": true}" : "{\"sipRefuse\": false}";
        bool ok = false;
        apitest::Server().Exchange("/__standin/state", &body, &ok);
        REQUIRE(ok);
    }
};
