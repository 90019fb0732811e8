#include "modules/management/DdbgReport.h"

#include "api/ApiGlobals.h"
#include "common/RunLog.h"
#include "modules/management/MapWobble.h"
#include "shell/PanelMessage.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/widgets/WindowTestKit.h"
#include "webview/BrowserProcess.h"

#include <cstdlib>
#include <fstream>
#include <vector>
#include <memory>
#include <sstream>

namespace {

// Returns an empty string when the exchange fails or the reply holds no string token, so callers
// require a non-empty result before they store it. Each call is a login of its own, and the
// refresh case needs two calls to give different tokens.
std::string LogIn(const testsupport::StandIn& standIn) {
    std::string body = "{\"username\":\"operator\",\"password\":\"Op@2024\",\"tenant\":\"tn-lumaris-01\"}";
    bool ok = false;
    std::string reply = standIn.Exchange("/s/login", &body, &ok);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors);
    return ok && root["token"].isString() ? root["token"].asString() : std::string();
}

// Keeps the low byte of each character, which is exact for ASCII tokens but garbles Chinese box
// texts.
std::string Narrow(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) out += (char)text[i];
    return out;
}

// The path is relative, so the result depends on the working directory. A log that cannot be
// opened reads as an empty string, in which a search for a token would find nothing.
std::string RunLogText() {
    std::ifstream in("log/appRun.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ReportFixture {
    TestHost host;
    CDDBGPanel* panel = nullptr;
    std::vector<CString> boxes;   // any box the panel shows is recorded and closed
    widgettest::ModalDriver closer{[this](HWND dialog) {
        if (dialog) {
            // 0xFFFF is the control id of the text in a system message box. A dialog without that
            // control is recorded by its title alone.
            HWND text = ::GetDlgItem(dialog, 0xFFFF);
            boxes.push_back(widgettest::WindowText(dialog) + L": " + (text ? widgettest::WindowText(text) : CString()));
            ::EndDialog(dialog, IDOK);
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return true;
    }};
    ReportFixture() {
        REQUIRE(host.CreateHost(0, 0, 900, 500));
        host.ShowWindow(SW_SHOW);
    }
    // The panel is a child of the host, so its window and object go first. The pointer is still
    // null when a case fails before Open.
    ~ReportFixture() {
        if (panel) {
            panel->DestroyWindow();
            delete panel;
        }
        host.DestroyWindow();
    }
    void Open() {
        panel = new CDDBGPanel;
        REQUIRE(panel->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 500), &host, 4012));
    }
    CString Token() {
        CString result;
        // Until the document has loaded the script is not called and the result is empty, which
        // keeps the polling callers waiting.
        if (!panel->ReportView()->IsDocumentComplete()) return CString();
        panel->ReportView()->CallJScript(L"reportToken", {}, &result);
        return result;
    }
    void PressRefresh() {
        // Sends what a real click sends to the button's parent, and returns only after the handler
        // has run.
        panel->Bar()->SendMessage(WM_COMMAND, MAKEWPARAM(kDdbgRefreshButtonId, BN_CLICKED),
                                  (LPARAM)panel->Bar()->RefreshButton().m_hWnd);
    }
};

// A window whose timer drives a wobble, as the web views' own timers do.
class WobbleHost : public TestHost {
public:
    MapWobble wobble;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A tick the wobble claims ends here; other timers go on to the base window.
        if (message == WM_TIMER && wobble.OnTimer(wParam)) return 0;
        return TestHost::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST_CASE("the report address carries the token as one encoded value") {
    CHECK(DdbgReportAddress("http://127.0.0.1:8080", "abc123") ==
          "http://127.0.0.1:8080/modules/mobrix/supervisionreport?token=abc123");
    // The ampersand, equals sign and space become %26, %3D and %20. Left raw, the address would
    // read as token=a followed by a second argument b.
    CHECK(DdbgReportAddress("http://h", "a&b=c d") == "http://h/modules/mobrix/supervisionreport?token=a%26b%3Dc%20d");
}

TEST_CASE("the report shows the current login's token, refresh takes a new login's, and the log never holds it") {
    REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
    REQUIRE(OpenRunLog());
    testsupport::StandIn standIn;
    REQUIRE(standIn.Running());
    g_apiBaseUrl = standIn.BaseUrl();
    std::string first = LogIn(standIn);
    REQUIRE(!first.empty());
    // Stored before the panel opens, because the opening request is expected to carry this token.
    SetLoginToken(first);
    ReportFixture f;
    f.Open();
    bool shown = widgettest::PumpUntil([&] { return Narrow(f.Token()) == first; }, 30000);
    // Printed ahead of the REQUIRE, so that a failed load shows in the output which boxes came up.
    for (const CString& box : f.boxes) MESSAGE(Narrow(box));
    REQUIRE(shown);
    CHECK(f.boxes.empty());
    widgettest::Screenshot("supervision_report");

    std::string second = LogIn(standIn);
    REQUIRE(!second.empty());
    REQUIRE(second != first);
    SetLoginToken(second);
    f.PressRefresh();
    REQUIRE(widgettest::PumpUntil([&] { return Narrow(f.Token()) == second; }, 30000));
    Json::Value requests = standIn.Requests();
    int seen = 0;
    for (const Json::Value& r : requests)
        if (r["path"].asString() == "/modules/mobrix/supervisionreport") {
            ++seen;
            // The first matching request comes from opening the panel, the second from the
            // refresh.
            CHECK(r["queryArgs"]["token"].asString() == (seen == 1 ? first : second));
        }
    CHECK(seen == 2);
    std::string log = RunLogText();
    CHECK(log.find("web view: browser") != std::string::npos);   // the log is the one written
    CHECK(log.find(first) == std::string::npos);
    CHECK(log.find(second) == std::string::npos);
    // The token belongs to the process, so it is cleared for the cases that follow.
    SetLoginToken("");
}

TEST_CASE("a thousand refreshes leave the panel-message pool as it was, also without a browser") {
    setenv("LUMARIS_BROWSER", "", 1);
    ReportFixture f;
    f.Open();
    // Counted after opening, so records used by the opening itself do not enter the comparison.
    int before = PanelMessagePool::InUse();
    for (int i = 0; i < 1000; ++i) f.PressRefresh();
    CHECK(PanelMessagePool::InUse() == before);   // each refresh kept its record before
    CHECK(f.panel->ReportView()->BrowserMissing());
    widgettest::Screenshot("supervision_report_no_browser");
    unsetenv("LUMARIS_BROWSER");
}

TEST_CASE("WobbleWnd shakes on a timer without holding the UI thread and puts the window back") {
    TestHost target;
    REQUIRE(target.CreateHost(100, 100, 300, 200));
    target.ShowWindow(SW_SHOW);
    CRect before;
    target.GetWindowRect(&before);
    WobbleHost timerHost;
    REQUIRE(timerHost.CreateHost(0, 0, 50, 50));
    timerHost.wobble.Start(&timerHost, target.m_hWnd);
    CHECK(timerHost.wobble.Running());   // back at once: the shaking runs on the timer
    bool moved = false;
    REQUIRE(widgettest::PumpUntil([&] {
        CRect now;
        target.GetWindowRect(&now);
        // Latches the first displaced sample, since the last one may already be back at rest.
        moved = moved || now != before;
        return !timerHost.wobble.Running();
    }, 30000));
    CRect after;
    target.GetWindowRect(&after);
    CHECK(moved);
    CHECK(after == before);   // it stayed displaced before
    timerHost.DestroyWindow();
    target.DestroyWindow();
}
