// The text chat window on a real window under Xvfb: sending through the panel's command,
// receiving the phone's texts, the log file and its history read back in colour.
#include "modules/preview/talk/CTalkDlg.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "modules/preview/CTalkDlgState.h"
#include "platform/Path.h"
#include "resources/talk_res.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;

namespace {

struct Stage {
    CWnd window;
    Stage(int width, int height) {
        EnsureSkin();
        REQUIRE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, height), nullptr, 0));
    }
    ~Stage() { window.DestroyWindow(); }
};

std::string ReadBytes(const CString& path) {
    std::ifstream in(platform::UnixPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The panel's side of command 55: what it was given, and its answer.
struct PanelSide {
    std::vector<CString> sent;
    std::vector<int> peers;
    int answer = 0;
    CTalkDlg::SendCommand Command() {
        return [this](const CString& line, int peer) {
            sent.push_back(line);
            peers.push_back(peer);
            return answer;
        };
    }
};

void Type(CTalkDlg& dlg, const CString& text) {
    dlg.GetDlgItem(IDC_TALK_INPUT)->SetWindowText(text);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
}

CString InputText(CTalkDlg& dlg) {
    CString text;
    dlg.GetDlgItem(IDC_TALK_INPUT)->GetWindowText(text);
    return text;
}

}  // namespace

TEST_CASE("chat: a line goes to the panel, the phone's answer comes back, both are logged and read back") {
    TempDir dir;
    CString folder = CString(dir.Path()) + L"\\cache\\chat\\";
    Stage stage(640, 300);
    PanelSide panel;
    {
        CTalkDlg dlg(panel.Command(), L"operator", folder);
        REQUIRE(dlg.CreatePage(&stage.window));
        dlg.MoveWindow(0, 0, 640, 300);
        dlg.ShowWindow(SW_SHOW);
        // No peer yet: the input is read-only and nothing is sent.
        CHECK((dlg.GetDlgItem(IDC_TALK_INPUT)->GetStyle() & ES_READONLY) != 0);
        Type(dlg, L"ignored");
        CHECK(panel.sent.empty());

        REQUIRE(dlg.SetPeer(201, L"巡检员张三"));
        CHECK((dlg.GetDlgItem(IDC_TALK_INPUT)->GetStyle() & ES_READONLY) == 0);
        CHECK(dlg.LogPath() == folder + L"operator-201");

        Type(dlg, L"请到三号门");
        REQUIRE(panel.sent.size() == 1);
        CHECK(panel.sent[0].Find(L"operator  ") == 0);
        CHECK(panel.sent[0].Right(7) == L"请到三号门\r\n");
        CHECK(InputText(dlg).IsEmpty());

        // A refused send keeps the text and logs nothing.
        panel.answer = -1;
        Type(dlg, L"not sent");
        CHECK(InputText(dlg) == L"not sent");
        panel.answer = 0;
        dlg.GetDlgItem(IDC_TALK_INPUT)->SetWindowText(L"");

        std::string utf8 = "收到，马上过去";
        dlg.SendMessage(MSG_TALK_TEXT, 0, reinterpret_cast<LPARAM>(utf8.c_str()));
        CString history = dlg.HistoryText();
        CHECK(history.Find(L"请到三号门") >= 0);
        CHECK(history.Find(L"巡检员张三  ") >= 0);
        CHECK(history.Find(L"收到，马上过去") >= 0);
        CHECK(history.Find(L"not sent") < 0);
        CHECK(dlg.HistoryColorAt(0) == CTalkDlg::kTitleColor);
        CHECK(dlg.HistoryColorAt(history.Find(L"请到")) == CTalkDlg::kTextColor);
        PumpUntil([] { return false; }, 300);
        Screenshot("talk_chat");
    }
    // The log: UTF-16LE after FF FE, two lines per message, the titles in their tags.
    std::string bytes = ReadBytes(folder + L"operator-201");
    REQUIRE(bytes.size() > 2);
    CHECK(uint8_t(bytes[0]) == 0xFF);
    CHECK(uint8_t(bytes[1]) == 0xFE);
    std::vector<ChatHistoryLine> lines = ParseChatLog(bytes);
    REQUIRE(lines.size() == 4);
    CHECK(lines[0].title);
    CHECK(lines[1].text == L"请到三号门\r\n");
    CHECK(lines[2].title);
    CHECK(lines[3].text == L"收到，马上过去\r\n");

    // Chatting with the same phone user again shows the earlier messages.
    CTalkDlg again(panel.Command(), L"operator", folder);
    REQUIRE(again.CreatePage(&stage.window));
    again.MoveWindow(0, 0, 640, 300);
    again.ShowWindow(SW_SHOW);
    REQUIRE(again.SetPeer(201, L"巡检员张三"));
    CString history = again.HistoryText();
    CHECK(history.Find(L"请到三号门") >= 0);
    CHECK(history.Find(L"收到，马上过去") >= 0);
    CHECK(history.Find(L"<ChatTitle>") < 0);
    CHECK(again.HistoryColorAt(0) == CTalkDlg::kTitleColor);
}

TEST_CASE("chat: over-long lines are refused and stay in the box") {
    TempDir dir;
    CString folder = CString(dir.Path()) + L"\\chat\\";
    Stage stage(640, 300);
    PanelSide panel;
    CTalkDlg dlg(panel.Command(), L"operator", folder);
    REQUIRE(dlg.CreatePage(&stage.window));
    REQUIRE(dlg.SetPeer(7, L"phone"));
    CString longLine;
    for (int i = 0; i < 257; ++i) longLine += L"a";
    Type(dlg, longLine);
    CHECK(panel.sent.empty());
    CHECK(InputText(dlg) == longLine);
    // The notice closes by itself; take it down now so the next test starts clean.
    PumpUntil([] { return ActiveDialog() != nullptr; }, 2000);
    if (HWND notice = ActiveDialog()) ::DestroyWindow(notice);
    CString fits;
    for (int i = 0; i < 255; ++i) fits += L"a";
    Type(dlg, fits);
    CHECK(panel.sent.size() == 1);
}
