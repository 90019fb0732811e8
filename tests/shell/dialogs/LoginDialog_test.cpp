// The login dialog on a real window against the platform stand-in: what it draws over its
// background, closing it while a login is pending, and telling the operator when the
// remembered login could not be kept.
#include "shell/UsrLogin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Receiver.h"
#include "api/httpRequest_Session.h"
#include "platform/Path.h"
#include "resources/shell_res.h"
#include "resources/widgets_res.h"
#include "shell/CLumarisApp.h"
#include "shell/LoginLayout.h"
#include "sqlite/CDbSQLite.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/CurrentDir.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/WidgetTestEnv.h"

using namespace widgettest;
using namespace dialogtest;

namespace {

constexpr COLORREF kPanel = 0x282627;
constexpr COLORREF kMagenta = RGB(255, 0, 255);   // the colour of the test logo

// An application state as start-up leaves it before the login: the tenant list and a local
// database (closed when `openDb` is false, so that nothing can be saved in it). The working
// folder is a fresh one: ".\Corvane.ini" is the test's own, and "skin\" is missing there.
struct LoginFixture {
    TempDir dir;
    CurrentDir inDir{dir.Path()};
    CDbSQLite db;
    CLumarisApp app;

    explicit LoginFixture(bool openDb = true) {
        EnsureSkin();
        app.m_localDb = std::make_unique<LocalDatabase>(db);
        if (openDb) {
            REQUIRE(db.Open(dir.File(L"lumaris.db")));
            REQUIRE(app.m_localDb->CreateUserInfoTable());
        }
        TenantInfo tenant;
        tenant.tenantName = "lumaris";
        tenant.tenantKey = "tn-lumaris-01";
        app.m_tenants.push_back(tenant);
        app.m_versionCaption = L"版本：2.1.0";
        app.SetVoiceStartup([](const VoiceAccount&, CString&) { return true; });
        app.SetSipRegistration([] { return 1; });
    }
};

// Types the sample operator's login with "保存密码" ticked and presses the login button.
bool StartLogin(HWND d) {
    SetText(d, IDC_LOGIN_USER, L"operator");
    SetText(d, IDC_LOGIN_PASSWORD, L"Op@2024");
    ::CheckDlgButton(d, IDC_LOGIN_SAVE_PASSWORD, BST_CHECKED);
    PostClick(d, IDC_LOGIN_BUTTON);
    return true;
}

int CountRequests(const testsupport::StandIn& server, const char* path) {
    int n = 0;
    for (const Json::Value& r : server.Requests()) n += r["path"].asString() == path;
    return n;
}

// A call on the login's queue after the first returns only once the first has handed out its
// result (or found nobody to hand it to).
bool LoginQueueDrained() {
    SyncReceiver receiver;
    auto* request = new httpRequest_Login;
    request->username = "operator";
    request->password = "Op@2024";
    request->tenant = "tn-lumaris-01";
    SendRequest(0, request, &receiver, 60);   // the login's queue, waited for
    bool ended = apitest::Notified(receiver);
    receiver.ReleaseAll();
    return ended;
}

// Pixels of the dialog's client area inside box for which test() holds.
int CountPixels(HWND dialog, const CRect& box, const std::function<bool(COLORREF)>& test) {
    HDC dc = ::GetDC(dialog);
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) n += test(::GetPixel(dc, x, y));
    ::ReleaseDC(dialog, dc);
    return n;
}

bool Bright(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) > 150; }

}  // namespace

// The title and labels were part of the background picture: a configured logo or a missing
// picture took them away, and the configured logo lay at its own size over the fields.
TEST_CASE("the login dialog draws its title and labels itself and fits a configured logo into its box") {
    struct Row {
        bool configuredLogo;
        bool skinPresent;
        const char* screenshot;
    };
    const Row rows[] = {
        {true, false, "login_dialog_configured_logo_no_background"},
        {true, true, "login_dialog_configured_logo"},
        {false, true, "login_dialog"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.configuredLogo);
        CAPTURE(row.skinPresent);
        LoginFixture f;
        std::unique_ptr<CurrentDir> inBuild;
        if (row.skinPresent) inBuild = std::make_unique<CurrentDir>(SkinDir() + L"..");
        if (row.configuredLogo)
            f.app.m_logos.loginLogo =
                platform::DosPath((testsupport::SourceDir() + "/tests/data/shell/login_logo_300x200.png").c_str());
        UsrLogin dlg(f.app);
        Script script({
            [&](HWND d) {
                ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                for (const LoginText& t : kLoginTexts) {
                    CAPTURE(CStringA(t.text).GetString());
                    CHECK(CountPixels(d, t.box, Bright) > 20);
                }
                CRect client;
                ::GetClientRect(d, &client);
                auto magenta = [](COLORREF c) { return c == kMagenta; };
                int inBox = CountPixels(d, kLoginLogoBox, magenta);
                if (row.configuredLogo) {
                    // 300 x 200 scaled into 52 x 52: 52 wide, about 34 high, centred.
                    CHECK(inBox >= 52 * 33);
                    CHECK(inBox <= 52 * 36);
                } else {
                    CHECK(inBox == 0);
                    CHECK(CountPixels(d, kLoginLogoBox, Bright) > 20);   // the skin's lens mark
                }
                CHECK(CountPixels(d, client, magenta) == inBox);   // nothing of it outside the box
                // Under the fields, left of the labels: the dialog's own colour.
                CHECK(CountPixels(d, CRect(8, 110, 56, 300), [](COLORREF c) { return c == kPanel; }) == 48 * 190);
                Screenshot(row.screenshot);
                PostClick(d, IDC_LOGIN_CLOSE);
                return true;
            },
        });
        CHECK(dlg.DoModal() == IDCANCEL);
        CHECK(script.Finished());
    }
}

// While a login was pending the dialog refused Esc and its close button, for up to the
// request's time-out.
TEST_CASE("the login dialog closes while its login is pending, and the late result goes nowhere") {
    struct Row {
        const char* fault;   // how the pending login ends after the dialog has gone
        bool escape;         // Esc, else the close button
    };
    const Row rows[] = {{"hang", true}, {"hang", false}, {"delay", true}};
    for (const Row& row : rows) {
        CAPTURE(row.fault);
        CAPTURE(row.escape);
        testsupport::StandIn& server = apitest::FreshServer();
        REQUIRE(server.Running());
        Json::Value fault;
        fault["kind"] = row.fault;
        fault["path"] = "/s/login";
        fault["seconds"] = row.fault == std::string("hang") ? 30 : 1;
        REQUIRE(server.Fault(fault));
        LoginFixture f;
        UsrLogin dlg(f.app);
        CString statusAtClose;
        Script script({
            StartLogin,
            [&](HWND d) {
                if (CountRequests(server, "/s/login") == 0) return false;
                // Asked again at every tick until the dialog goes: what the status said when it went.
                statusAtClose = Text(d, IDC_LOGIN_STATUS);
                HWND focus = ::GetDlgItem(d, IDC_LOGIN_BUTTON);
                if (row.escape)
                    ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
                else
                    PostClick(d, IDC_LOGIN_CLOSE);
                return false;
            },
        });
        CHECK(dlg.DoModal() == IDCANCEL);
        CHECK(statusAtClose == L"正在登录中心平台...");   // closed before any reply
        REQUIRE(server.Release());
        // The late result found no window; the queue goes on with the next call.
        CHECK(LoginQueueDrained());
        Pump();
        CHECK(f.app.State().userName.IsEmpty());
    }
}

// A remembered login or INI choice that could not be saved was only logged.
TEST_CASE("a login whose choices cannot be saved tells the operator and goes on") {
    struct Row {
        bool dbOpen;
        bool iniWritable;
        bool told;
    };
    const Row rows[] = {{true, true, false}, {false, true, true}, {true, false, true}};
    for (const Row& row : rows) {
        CAPTURE(row.dbOpen);
        CAPTURE(row.iniWritable);
        testsupport::StandIn& server = apitest::FreshServer();
        REQUIRE(server.Running());
        LoginFixture f(row.dbOpen);
        // A folder where the INI file should be: nothing can be written to it.
        if (!row.iniWritable) REQUIRE(::CreateDirectoryW(L"Corvane.ini", nullptr));
        UsrLogin dlg(f.app);
        bool told = false;
        HWND loginWnd = nullptr;
        Script script({
            [&](HWND d) {
                loginWnd = d;
                return StartLogin(d);
            },
            [&](HWND box) {
                if (!row.told) return true;
                if (box == loginWnd) return false;
                CHECK(WindowText(box) == L"提示");
                CHECK(Text(box, IDC_MSG_TEXT) == L"登录信息保存失败，“保存密码”和“自动登录”的选择未生效");
                if (!row.dbOpen) Screenshot("login_not_kept");
                told = true;
                PostClick(box, IDOK);
                return true;
            },
        });
        CHECK(dlg.DoModal() == IDOK);   // the login itself went through
        CHECK(told == row.told);
        CHECK(f.app.State().userName == L"operator");
        if (!row.iniWritable) ::RemoveDirectoryW(L"Corvane.ini");
    }
}
