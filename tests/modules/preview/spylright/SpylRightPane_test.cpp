// The right pane on real windows against the stand-in: the pad's presses and releases reach the
// platform in order (also when the press is answered slowly), presets, cruise routes with the
// selector and the "05" question, and the phone buttons for a phone user.
#include "modules/preview/SPYLDlgRight.h"

#include <json/json.h>

#include "modules/preview/SpylPadLayout.h"
#include "modules/preview/SpylSelectDlgs.h"
#include "resources/spylright_res.h"
#include "resources/widgets_res.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/StandInTree.h"
#include "tests/modules/preview/spylright/TestStage.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;
using namespace spyl;

namespace {

constexpr char kBall[] = "34020000001320000001";       // PTZ, two cruise routes
constexpr char kCruising[] = "34020000001320000007";   // PTZ, cruising at the stand-in
constexpr char kNoRoutes[] = "34020000001320000004";   // PTZ, no cruise routes

// Pass 0 for ptz to get a camera that differs from the others in its PTZ flag alone; the cruise
// checks use that to provoke the "not supported" message.
DeviceInfo Camera(const char* number, int ptz = 1) {
    DeviceInfo d;
    d.value = number;
    d.name = "camera";
    d.deviceType = 131;
    d.isSupportPtz = ptz;
    d.online = 1;
    return d;
}

// The panel as the pane sees it: the focused device and the PTZ path through the sequencer.
class TestHost : public SpylPaneHost {
public:
    TestHost() : sequencer(transport, prompts) {}
    // Returning false leaves out untouched, so clearing hasDevice is enough to simulate an empty
    // panel even though device still holds a camera.
    bool FocusedDevice(DeviceInfo& out) override {
        if (!hasDevice)
            return false;
        out = device;
        return true;
    }
    void SendPtz(int code) override {
        // The code is recorded before the sequencer sees it. codes therefore shows what the pane
        // asked for, while PtzCalls shows what reached the server, and the two can be checked
        // separately.
        codes.push_back(code);
        sequencer.Submit(device.value, code);
    }
    void SendPhoneCommand(int command) override { phoneCommands.push_back(command); }
    // Hands out the address of the host's own talk state. A test changes the fields in place and
    // then sends the pane a refresh message to have them shown.
    const TalkState* Talk() override { return &talk; }
    bool ForcePtzMode() override { return false; }
    void PostDeviceNodeEvent(const DeviceInfo& d, int action) override {
        posted.push_back(d.value + "/" + std::to_string(action));
    }

    bool hasDevice = true;
    DeviceInfo device = Camera(kBall);
    TalkState talk;
    PlatformPtzTransport transport;
    DialogPtzPrompts prompts;
    // Must stay declared after transport and prompts: members are constructed in declaration
    // order, so both exist when the constructor passes them in, and they are destroyed after the
    // sequencer.
    PtzSequencer sequencer;
    std::vector<int> codes;
    std::vector<int> phoneCommands;
    std::vector<std::string> posted;
};

struct Stage : TestStage {
    Stage() : TestStage(240, 420) {}
};

// The PTZ calls the stand-in received, as "path operator/speed".
std::vector<std::string> PtzCalls(const Json::Value& requests) {
    std::vector<std::string> out;
    for (const Json::Value& r : requests) {
        std::string path = r["path"].asString();
        // The prefix is 20 characters long, so substr(20) keeps what follows it:
        // "/api/dict/deviceCtrlPtz" with operator 1 and speed 63 becomes "Ptz 1/63". Requests to
        // other paths are skipped, and the order of arrival is kept.
        if (path.rfind("/api/dict/deviceCtrl", 0) == 0)
            out.push_back(path.substr(20) + " " + r["queryArgs"]["operator"].asString() + "/" +
                          r["queryArgs"]["speed"].asString());
    }
    return out;
}

// Collects the JSON bodies of the requests whose path matches exactly, in the order they are
// listed. The size of the result is thus the number of calls made to that path.
std::vector<Json::Value> Bodies(const Json::Value& requests, const std::string& path) {
    std::vector<Json::Value> out;
    for (const Json::Value& r : requests)
        if (r["path"].asString() == path)
            out.push_back(r["json"]);
    return out;
}

// The pane on the stage, logged in at a fresh stand-in.
struct PaneOnStandIn {
    // The initialisers run in declaration order: the server is reset first, then the login, then
    // the window and the objects the pane is built from. pane comes last, so it is also destroyed
    // first, while its host, platform calls, prompts and parent window still exist.
    testsupport::StandIn& server = apitest::FreshServer();
    bool loggedIn = apitest::LoginOperator();
    Stage stage;
    TestHost host;
    SpylPlatformCalls platform;
    SpylDialogPrompts prompts;
    SPYLDlgRight pane{host, platform, prompts};
    PaneOnStandIn() {
        // The login result is kept in a member and checked here, because the initialisers above
        // have already run by the time the constructor body starts.
        REQUIRE(loggedIn);
        REQUIRE(pane.CreatePane(&stage.window, 4103));
        pane.MoveWindow(0, 0, 240, 420);
    }
};

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

// Both messages are sent, not posted, so the pad has handled the press and the release when this
// returns. A modal box opened by either runs inside the call, which is why a test sets up its
// dialog driver beforehand.
void PressRelease(SpylPtzPad& pad, int area) {
    POINT p = pad.AreaCentre(area);
    pad.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
    pad.SendMessage(WM_LBUTTONUP, 0, At(p));
}

// Closes the next box whose text is text with its OK (or yes) button; records what it saw.
struct BoxCloser {
    std::vector<CString> seen;
    // The callback captures this and writes to seen. Being declared after seen, the driver is
    // destroyed before the list, and a BoxCloser must stay where it was constructed.
    std::unique_ptr<ModalDriver> driver;
    explicit BoxCloser(int button = IDOK) {
        driver = std::make_unique<ModalDriver>([this, button](HWND dlg) {
            // Returning true keeps the driver going, both while there is no dialog yet and after a
            // box was answered, so one BoxCloser can work through a chain of boxes.
            if (!dlg)
                return true;
            CString text = WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT));
            // A dialog with no message text is neither answered nor recorded, so seen holds real
            // messages only.
            if (text.IsEmpty())
                return true;
            seen.push_back(text);
            Answer(dlg, MAKEWPARAM(button, BN_CLICKED));
            return true;
        });
    }
};

}  // namespace

TEST_CASE("right pane: pad presses and releases reach the stand-in in order, slow press included") {
    PaneOnStandIn fixture;
    testsupport::StandIn& server = fixture.server;
    TestHost& host = fixture.host;
    SPYLDlgRight& pane = fixture.pane;
    Pump();
    CHECK(pane.Cloud().Mode() == PaneMode::Ptz);
    CHECK(pane.Folder().Sections().size() == 1);
    SpylPtzPad& pad = pane.Cloud().Pad();
    REQUIRE(pad.IsWindowVisible());

    PressRelease(pad, 1);    // up
    PressRelease(pad, 10);   // zoom in
    PressRelease(pad, 13);   // focus in
    // Each pair is a press code followed by the release code 5: area 1 gives 2, area 10 gives 10
    // and area 13 gives 13.
    CHECK(host.codes == std::vector<int>{2, 5, 10, 5, 13, 5});
    // Release code 5 arrives as the same "Ptz 0/0" stop after zoom and focus as after a movement.
    CHECK(PtzCalls(server.Requests()) == std::vector<std::string>{"Ptz 1/63", "Ptz 0/0", "Zoom 2/63", "Ptz 0/0",
                                                                  "Focus 2/3", "Ptz 0/0"});

    // The press is answered slowly; the release arrives (as the mouse does) while it waits.
    server.Reset();
    // With a count of 1 the delay hits the first Ptz call, the press. The stop that follows is
    // answered without it, so a stop sent too early would show up ahead of "Ptz 3/63".
    Json::Value delay;
    delay["kind"] = "delay";
    delay["path"] = "/api/dict/deviceCtrlPtz";
    delay["seconds"] = 0.6;
    delay["count"] = 1;
    REQUIRE(server.Fault(delay));
    POINT left = pad.AreaCentre(3);
    // The release is queued before the press is sent. SendMessage delivers the press directly, and
    // the release waits until messages are pumped, either during the slow call or by Pump below;
    // the order at the server must be the same in both cases.
    pad.PostMessage(WM_LBUTTONUP, 0, At(left));
    pad.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(left));
    Pump();
    CHECK(PtzCalls(server.Requests()) == std::vector<std::string>{"Ptz 3/63", "Ptz 0/0"});
    CHECK(pad.PressedArea() == 0);

    // A cruising camera: "07", the question, the forced stop; the release then sends nothing.
    server.Reset();
    host.device = Camera(kCruising);
    {
        BoxCloser closer(IDOK);
        PressRelease(pad, 7);
        Pump();
        CHECK(closer.seen == std::vector<CString>{L"此摄像头处于自动巡航中，是否中断自动巡航",
                                                  L"自动巡航已中断，请重新开始控制云台"});
    }
    // The stop listed here is the forced one sent after the question. A third entry would mean
    // that the mouse release had also reached the server.
    CHECK(PtzCalls(server.Requests()) == std::vector<std::string>{"Ptz 4/63", "Ptz 0/0"});
    Screenshot("spyl_right_pane");
}

TEST_CASE("right pane: presets and cruise routes against the stand-in") {
    PaneOnStandIn fixture;
    testsupport::StandIn& server = fixture.server;
    TestHost& host = fixture.host;
    SPYLDlgRight& pane = fixture.pane;
    SpylPtzPad& pad = pane.Cloud().Pad();

    SUBCASE("set preset") {
        BoxCloser closer;
        PressRelease(pad, kAreaSetPreset);
        CHECK(closer.seen == std::vector<CString>{L"创建预置点成功"});
        // The event carries the device number and action 3. It is expected after a successful
        // preset; the refused case below expects no event.
        CHECK(host.posted == std::vector<std::string>{std::string(kBall) + "/3"});
        CHECK(Bodies(server.Requests(), "/device/setPreset").size() == 1);
    }
    SUBCASE("set preset refused: the server's reason is shown") {
        Json::Value refuse;
        refuse["kind"] = "code0";
        refuse["path"] = "/device/setPreset";
        refuse["message"] = "设备离线";
        REQUIRE(server.Fault(refuse));
        BoxCloser closer;
        PressRelease(pad, kAreaSetPreset);
        CHECK(closer.seen == std::vector<CString>{L"错误消息：设备离线"});
        CHECK(host.posted.empty());
    }
    SUBCASE("cruise routes listed, the second chosen and started; no stop on release") {
        bool sawSelector = false;
        bool inStep = false;   // the screenshot pumps messages: the step must not run nested
        ModalDriver driver([&](HWND dlg) {
            if (inStep || !dlg || !::GetDlgItem(dlg, IDC_SPLY_CBOX_LIST))
                return true;
            // Index 1 picks the second route. The OK click is posted instead of sent, so this
            // callback can finish before the dialog handles the click and closes.
            inStep = true;
            HWND combo = ::GetDlgItem(dlg, IDC_SPLY_CBOX_LIST);
            CHECK(WindowText(dlg) == L"巡航路径选择");
            CHECK(WindowText(::GetDlgItem(dlg, IDC_SPLY_CBOX_LABEL)) == L"巡航路径");
            CHECK(::SendMessageW(combo, CB_GETCOUNT, 0, 0) == 2);
            if (!sawSelector) {
                Pump();
                Screenshot("spyl_cruise_selector");
            }
            sawSelector = true;
            ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
            ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SPLY_CBOX_OK, BN_CLICKED), 0);
            inStep = false;
            return false;
        });
        PressRelease(pad, kAreaCruisePath);
        CHECK(sawSelector);
        std::vector<Json::Value> starts = Bodies(server.Requests(), "/device/startCruise");
        REQUIRE(starts.size() == 1);
        CHECK(starts[0]["cruiseGr"].asInt() == 2);
        // asString turns a JSON boolean into "true" or "false" too, so this check accepts the flag
        // as a boolean or as text.
        CHECK(starts[0]["isForceCtrl"].asString() == "false");
        // The cruise area has release code 0. If its release sent the usual code 5, a "Ptz 0/0"
        // stop would appear here right after the start.
        CHECK(PtzCalls(server.Requests()).empty());
    }
    SUBCASE("a running cruise answers 05: asked once, started forced on yes") {
        host.device = Camera(kCruising);
        Json::Value state;
        // Puts this camera on the server's list of cruising devices, so that the unforced start is
        // answered with "05".
        state["preview_cruising"] = Json::Value(Json::arrayValue);
        state["preview_cruising"].append(kCruising);
        std::string body = Json::writeString(Json::StreamWriterBuilder(), state);
        server.Exchange("/__standin/state", &body);
        // Replaces the route list with a single route numbered 5. The selector is then confirmed
        // without choosing anything, and the 5 in the start request shows that the preselected
        // entry was used.
        Json::Value routes;
        routes["kind"] = "reply";
        routes["path"] = "/device/getCruise";
        routes["reply"]["code"] = 1;
        routes["reply"]["listInfo"][0]["cruiseGr"] = 5;
        routes["reply"]["listInfo"][0]["cruiseName"] = "夜巡";
        REQUIRE(server.Fault(routes));
        std::vector<CString> questions;
        // One driver serves two kinds of dialog, told apart by their controls: the route selector
        // is confirmed, and a message box is recorded and answered with yes. questions therefore
        // counts the boxes alone.
        ModalDriver driver([&](HWND dlg) {
            if (!dlg)
                return true;
            if (::GetDlgItem(dlg, IDC_SPLY_CBOX_LIST)) {
                ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SPLY_CBOX_OK, BN_CLICKED), 0);
            } else if (::GetDlgItem(dlg, IDC_MSG_TEXT)) {
                questions.push_back(WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)));
                Answer(dlg, MAKEWPARAM(IDOK, BN_CLICKED));
            }
            return true;
        });
        PressRelease(pad, kAreaCruisePath);
        CHECK(questions == std::vector<CString>{L"设备正在巡航， 确认进行操作？"});
        std::vector<Json::Value> starts = Bodies(server.Requests(), "/device/startCruise");
        // The first start is unforced and gets "05"; after the yes the same route is sent again
        // with the force flag. A third request would mean that the question loop had repeated.
        REQUIRE(starts.size() == 2);
        CHECK(starts[0]["isForceCtrl"].asString() == "false");
        CHECK(starts[1]["isForceCtrl"].asString() == "true");
        CHECK(starts[1]["cruiseGr"].asInt() == 5);
    }
    SUBCASE("no routes, no PTZ, no device") {
        BoxCloser closer;
        host.device = Camera(kNoRoutes);
        PressRelease(pad, kAreaCruisePath);
        // This camera does have routes, so the message can come only from its PTZ flag being 0 and
        // not from an empty route list.
        host.device = Camera(kBall, 0);
        PressRelease(pad, kAreaCruisePath);
        host.hasDevice = false;
        PressRelease(pad, kAreaSetPreset);
        CHECK(closer.seen == std::vector<CString>{L"巡航路径为空，请预先配置", L"此设备不支持巡航设置",
                                                  L"当前无预览设备"});
    }
}

TEST_CASE("right pane: a phone user shows the phone buttons by talk state") {
    Stage stage;
    TestHost host;
    SpylPlatformCalls platform;
    SpylDialogPrompts prompts;
    // The device is set before CreatePane because the mode is checked right after creation,
    // without a refresh message in between.
    host.device = Camera("34020000001370000201");
    host.device.deviceType = DeviceInfo::kPhoneType;
    SPYLDlgRight pane(host, platform, prompts);
    REQUIRE(pane.CreatePane(&stage.window, 4103));
    pane.MoveWindow(0, 0, 240, 420);
    CHECK(pane.Cloud().Mode() == PaneMode::Phone);
    HWND cloud = pane.Cloud().m_hWnd;
    CHECK_FALSE(pane.Cloud().Pad().IsWindowVisible());
    CHECK(::IsWindowVisible(::GetDlgItem(cloud, IDC_SPYL_VOICE)));
    CHECK(WindowText(::GetDlgItem(cloud, IDC_SPYL_VOICE)) == L"语音呼叫");

    // The call counts as this phone's because peer equals the device number. With state 2 the
    // voice button then offers to hang up; the pane shows the change once it gets the refresh
    // message.
    host.talk.peer = host.device.value;
    host.talk.state = 2;
    host.talk.flagSet = true;
    pane.SendMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
    CHECK(WindowText(::GetDlgItem(cloud, IDC_SPYL_VOICE)) == L"语音挂断");
    CHECK(WindowText(::GetDlgItem(cloud, IDC_SPYL_FLAG)) == L"停止标志");
    ::SendMessageW(cloud, WM_COMMAND, MAKEWPARAM(IDC_SPYL_VOICE, BN_CLICKED), 0);
    ::SendMessageW(cloud, WM_COMMAND, MAKEWPARAM(IDC_SPYL_FLAG, BN_CLICKED), 0);
    ::SendMessageW(cloud, WM_COMMAND, MAKEWPARAM(IDC_SPYL_TEXT_MESSAGE, BN_CLICKED), 0);
    // The pane has no talk-stop control of its own; its command id still sends the stop (54).
    ::SendMessageW(cloud, WM_COMMAND, MAKEWPARAM(IDC_SPYL_TALK_STOP, BN_CLICKED), 0);
    // "设置标志" opened the chat and "文本消息" marked the picture.
    CHECK(host.phoneCommands == std::vector<int>{50, 52, 51, 54});
    Pump();
    Screenshot("spyl_right_phone");

    host.device = Camera(kBall);
    pane.SendMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
    CHECK(pane.Cloud().Mode() == PaneMode::Ptz);
    CHECK(pane.Cloud().Pad().IsWindowVisible());
}

TEST_CASE("phone buttons by talk state") {
    struct Row {
        const char* name;
        const char* peer;
        int state;
        bool message, flag;
        const wchar_t* voice;
        bool enabled, blink;
        const wchar_t* flagText;
    };
    // The phone asked about is "p1". The second row has a waiting message and a set flag as well,
    // but they belong to peer "999", so nothing blinks, the flag text stays at its default and the
    // voice button is disabled.
    const Row rows[] = {
        {"no call", "", 0, false, false, L"语音呼叫", true, false, L"设置标志"},
        {"another phone in the call", "999", 2, true, true, L"语音呼叫", false, false, L"设置标志"},
        {"calling this phone", "p1", 1, false, false, L"呼叫中...", false, false, L"设置标志"},
        {"hanging up", "p1", 3, false, false, L"挂断中...", false, false, L"设置标志"},
        {"in the call, message waiting, flag set", "p1", 2, true, true, L"语音挂断", true, true, L"停止标志"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        TalkState t;
        t.peer = row.peer;
        t.state = row.state;
        t.messageWaiting = row.message;
        t.flagSet = row.flag;
        PhoneButtons b = PhoneButtonsFor("p1", t);
        CHECK(b.voiceText == CString(row.voice));
        CHECK(b.voiceEnabled == row.enabled);
        CHECK(b.blinkMessage == row.blink);
        CHECK(b.flagText == CString(row.flagText));
    }
}

TEST_CASE("the pad stays for a phone while the session's voice failed to start or register") {
    // The sign alone does not decide: -1 and -2 force the pad, while -3 leaves the phone buttons
    // in place, as 0 and 1 do.
    const struct {
        int voiceState;
        bool forces;
    } rows[] = {{1, false}, {0, false}, {-1, true}, {-2, true}, {-3, false}};
    DeviceInfo phone;
    phone.deviceType = DeviceInfo::kPhoneType;
    TalkState talk;
    for (const auto& row : rows) {
        CAPTURE(row.voiceState);
        CHECK(VoiceForcesPtz(row.voiceState) == row.forces);
        CHECK(ModeFor(true, phone, VoiceForcesPtz(row.voiceState), &talk) == (row.forces ? PaneMode::Ptz : PaneMode::Phone));
    }
}

TEST_CASE("pad areas: hit tests and the codes of press and release") {
    // Areas are numbered from 1 because PadHitTest returns 0 for "no area". Testing each centre
    // also shows that no other area is reported in its place.
    for (int area = 1; area <= kPadAreaCount; ++area) {
        CAPTURE(area);
        const RECT& r = PadAreaAt(area).rect;
        CHECK(PadHitTest({(r.left + r.right) / 2, (r.top + r.bottom) / 2}) == area);
        CHECK(PadReleaseCode(area) == (area == kAreaCruisePath ? 0 : 5));
    }
    // Indexed by area - 1: area 1 has code 2, area 7 has 6 and area 21 has 19, while areas 6, 19
    // and 20 have 0. The loop below runs to kPadAreaCount, so a new area needs its entry here.
    const int press[] = {2, 1, 4, 8, 7, 0, 6, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 19};
    for (int area = 1; area <= kPadAreaCount; ++area)
        CHECK(PadAreaAt(area).pressCode == press[area - 1]);
    CHECK(PadHitTest({0, 0}) == 0);
    CHECK(PadHitTest({kPadWidthPx + 5, 5}) == 0);
}

TEST_CASE("cruise selector and project selector dialogs") {
    EnsureSkin();
    // The first entry has an empty name, so the list must show its id, "3", instead. The ids
    // differ from the list positions, which lets the test tell an id from an index.
    std::vector<ChoiceEntry> entries = {{3, L""}, {7, L"白天巡航"}};
    CSplyRightCtrlDlgCBox cbox(L"标题", L"标签", entries);
    ModalDriver pick([&](HWND dlg) {
        if (!dlg || !::GetDlgItem(dlg, IDC_SPLY_CBOX_LIST))
            return true;
        HWND combo = ::GetDlgItem(dlg, IDC_SPLY_CBOX_LIST);
        // CB_GETLBTEXT is not told the size of the buffer, so the buffer must be large enough for
        // the entry's text and its terminating null.
        wchar_t first[32] = {};
        ::SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        CHECK(CString(first) == L"3");
        CHECK(::SendMessageW(combo, CB_GETCURSEL, 0, 0) == 0);
        ::SendMessageW(combo, CB_SETCURSEL, 1, 0);
        ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_SPLY_CBOX_OK, BN_CLICKED), 0);
        return false;
    });
    CHECK(cbox.DoModal() == IDOK);
    // Position 1 was selected and the result is 7, the id of that entry.
    CHECK(cbox.ChosenId() == 7);

    // The selector gets its tree through this callback, so the test can supply a fixed tree
    // without a server; returning true reports that the load worked.
    SplyTreeSelect select([](std::vector<DistrictInfo>& out) {
        out = StandInTree();
        return true;
    });
    // Step 0 confirms with the root selected, which must bring up the message box. Step 1 waits
    // until that box has been answered and then picks a district. Step 2 does nothing more while
    // the dialog closes.
    int step = 0;
    std::vector<CString> boxes;
    ModalDriver choose([&](HWND dlg) {
        if (!dlg)
            return true;
        // Message boxes are handled first and in every step, since the refusal appears while the
        // selector is still open. The entry added to boxes is what lets step 1 continue.
        if (::GetDlgItem(dlg, IDC_MSG_TEXT)) {
            boxes.push_back(WindowText(::GetDlgItem(dlg, IDC_MSG_TEXT)));
            Answer(dlg, MAKEWPARAM(IDOK, BN_CLICKED));
            return true;
        }
        if (!::GetDlgItem(dlg, IDC_SPYL_TREE_SELECT))
            return true;
        CEquipmentTree& tree = select.Tree();
        HTREEITEM root = tree.GetRootItem();
        if (step == 0) {
            CHECK(tree.GetItemText(root) == L"全部项目");
            tree.SelectItem(root);   // the root is no district
            ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            step = 1;
        } else if (step == 1 && !boxes.empty()) {
            // Walks from the root to its first child and on to that child's second child, the
            // district whose code Run is expected to return.
            HTREEITEM top = tree.GetChildItem(root);
            tree.Expand(top, TVE_EXPAND);
            HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(top));
            CHECK(tree.GetItemText(second) == L"南街街道");
            tree.SelectItem(second);
            step = 2;   // before the screenshot pumps messages and runs this step again
            Pump();
            Screenshot("spyl_project_selector");
            ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return true;
    });
    CHECK(select.Run() == "35010202");
    // Exactly one box: the root was refused once, and the second OK, with a district selected, was
    // accepted without a message.
    CHECK(boxes == std::vector<CString>{L"请选择项目"});
}
