/*
 * Checks the start-up and login rules: what is read from the ini file, which log files may go, who
 * is an administrator, and how permissions, tenants, voice settings and keyboard focus are worked
 * out. The ini cases write real files through the Windows profile functions, each in its own
 * temporary folder, so they share no state. The other cases pass plain values to functions and
 * compare the results.
 */
#include "shell/StartupConfig.h"

#include "api/AccountInfo.h"
#include "api/Records_User.h"
#include "common/TextConvert.h"
#include "resources/shell_res.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

TEST_CASE("the SIP local port falls back to 6677") {
    TempDir dir;
    CString ini = dir.File(L"Corvane.ini");
    struct Row { const wchar_t* value; int port; };
    // A null value makes WritePrivateProfileStringW delete the key, so the first row covers a
    // missing key and the second an empty one. Zero and negative ports also fall back, while 5070
    // is taken as written.
    const Row rows[] = {{nullptr, 6677}, {L"", 6677}, {L"0", 6677}, {L"-5", 6677}, {L"5070", 5070}};
    for (const Row& row : rows) {
        CAPTURE(row.port);
        ::WritePrivateProfileStringW(L"Sip", L"localPort", row.value, ini);
        CHECK(ReadSipLocalPort(ini) == row.port);
    }
}

TEST_CASE("the server list ends at the first incomplete entry") {
    TempDir dir;
    CString ini = dir.File(L"Corvane.ini");
    // Five servers are written and the third gets an empty address. Servers 4 and 5 are complete,
    // yet the list must stop at two entries instead of skipping the gap.
    for (int n = 1; n <= 5; ++n) {
        CString section, name, address;
        section.Format(L"Server%d", n);
        name.Format(L"平台%d", n);
        address.Format(L"http://127.0.0.1:%d", 8000 + n);
        ::WritePrivateProfileStringW(section, L"ServerName", name, ini);
        ::WritePrivateProfileStringW(section, L"ServerAddress", n == 3 ? L"" : address.GetString(), ini);
    }
    std::vector<ServerEntry> servers = ReadServerList(ini);
    // REQUIRE ends the case on a wrong size, before servers[1] is read.
    REQUIRE(servers.size() == 2);
    CHECK(servers[1].name == L"平台2");
    CHECK(servers[1].address == L"http://127.0.0.1:8002");
}

TEST_CASE("start-up takes the selected server and the next one for tenants") {
    TempDir dir;
    CString ini = dir.File(L"Corvane.ini");
    ::WritePrivateProfileStringW(L"Server1", L"ServerAddress", L"http://a", ini);
    ::WritePrivateProfileStringW(L"Server2", L"ServerAddress", L"http://b", ini);
    // The marker text shows whether a failed read touches the output: with no ServerSel stored the
    // call returns false and api keeps "unset".
    std::string api = "unset", tenant = "unset";
    CHECK_FALSE(ReadStartupAddresses(ini, api, tenant));
    CHECK(api == "unset");
    ::WritePrivateProfileStringW(L"Login", L"ServerSel", L"0", ini);
    // ServerSel counts from zero while the section names count from one, so 0 selects Server1 for
    // the api address and Server2 for the tenant address.
    REQUIRE(ReadStartupAddresses(ini, api, tenant));
    CHECK(api == "http://a");
    CHECK(tenant == "http://b");
}

TEST_CASE("the login choices are written back and read again") {
    TempDir dir;
    CString ini = dir.File(L"Corvane.ini");
    // The server index differs from the two flags, so a mix-up between it and a flag would show
    // when the values are read back.
    REQUIRE(WriteLoginChoices(ini, LoginChoices{1, 1, 2}));
    LoginChoices read = ReadLoginChoices(ini);
    CHECK(read.autoLogin == 1);
    CHECK(read.savePassword == 1);
    CHECK(read.serverSel == 2);
}

// The clean-up deleted appRun.log before the run log could move it to its backup.
TEST_CASE("the log clean-up keeps dumps and the run log") {
    struct Row { const wchar_t* name; bool deleted; };
    // Dumps are kept by extension but the run log by name: player.log has the same extension as
    // appRun.log and is deleted.
    const Row rows[] = {{L"crash.dmp", false}, {L"trace.bmh", false}, {L"old.txt", true},
                        {L"appRun.log", false}, {L"player.log", true}};
    for (const Row& row : rows) {
        CAPTURE(std::string(WideToUtf8(row.name)));
        CHECK(ShouldDeleteLogFile(row.name) == row.deleted);
    }
}

TEST_CASE("the first argument decides automatic login") {
    // The first parameter is the saved choice. An argument overrides it in both directions, and
    // without one (null) the saved value stands.
    CHECK(AutoLoginValue(0, L"1") == 1);
    CHECK(AutoLoginValue(1, L"0") == 0);
    CHECK(AutoLoginValue(1, nullptr) == 1);
    CHECK(AutoLoginValue(0, nullptr) == 0);
}

TEST_CASE("administrator roles") {
    struct Row { const wchar_t* name; bool admin; };
    // "督导员" must match as a whole, since the longer "督导员助理" is no administrator. "管理员" counts
    // inside a longer name, as in "系统管理员" and "管理员组". The English name is case-sensitive.
    const Row rows[] = {{L"Administrator", true}, {L"督导员", true}, {L"督导员助理", false},
                        {L"系统管理员", true}, {L"管理员组", true}, {L"操作员", false}, {L"administrator", false}};
    for (const Row& row : rows) {
        CAPTURE(std::string(WideToUtf8(row.name)));
        CHECK(IsAdministratorRole(row.name) == row.admin);
    }
}

TEST_CASE("permission flags become mask bits and are never cleared") {
    AuthInfo auth;
    auth.deviceAuth.ipc.preview = 1;
    auth.deviceAuth.decoder.select = 1;
    auth.deviceAuth.decoder.channelStop = 1;
    auth.districtAuth.device.move = 1;
    auth.alarmAuth.info.setRead = 1;
    PermissionMasks masks;
    // This bit is set beforehand and not by the flags above. It must survive, because
    // AddPermissions ORs new bits into the masks: the three device flags add 0x4, 0x100 and 0x800,
    // giving 0x905.
    masks.device = 0x1;
    AddPermissions(auth, masks);
    CHECK(masks.device == (0x1 | 0x4 | 0x100 | 0x800));
    CHECK(masks.district == 0x40);
    CHECK(masks.alarm == 0x2);
}

TEST_CASE("the tenant at a combo index skips tenants without a name") {
    std::vector<TenantInfo> tenants(3);
    tenants[0].tenantName = "A";
    tenants[1].tenantName = "";
    tenants[2].tenantName = "C";
    tenants[2].tenantKey = "key-c";
    // The index counts named tenants only: "A" is 0 and "C" is 1, although "C" sits at position 2
    // in the vector. Using the combo index directly on the vector would pick the nameless tenant.
    REQUIRE(TenantAtIndex(tenants, 1) != nullptr);
    CHECK(TenantAtIndex(tenants, 1)->tenantKey == "key-c");
    CHECK(TenantAtIndex(tenants, 2) == nullptr);
    // A combo box reports -1 when nothing is selected, so this index has to give null too.
    CHECK(TenantAtIndex(tenants, -1) == nullptr);
}

TEST_CASE("the voice settings lines") {
    VoiceAccount voice;
    voice.localPort = 6677;
    voice.serverIp = "127.0.0.1";
    voice.serverPort = 5060;
    voice.serverId = "3402000000";
    voice.account = "34020000001320000001";
    voice.password = "pw";
    std::vector<std::string> lines = VoiceSettingsLines(voice);
    // The order of the lines is checked as well as their text. The first line and the last two do
    // not come from any field set above.
    const char* expected[] = {"enable-voice", "local-port=6677", "service-addr=127.0.0.1", "service-port=5060",
                              "sip-domain=3402000000", "sip-account=34020000001320000001", "sip-passwd=pw",
                              "ring-wave=ring.wav", "enable-log=avlive.log"};
    // The size is required first because the loop indexes lines up to 8.
    REQUIRE(lines.size() == 9);
    for (int i = 0; i < 9; ++i) {
        CAPTURE(i);
        CHECK(lines[i] == expected[i]);
    }
}

TEST_CASE("Tab and Shift+Tab go round the login fields, and from elsewhere to the user name") {
    struct Row { int focused; bool backwards; int next; };
    // The ring is user name, password, save password, automatic login, button, then the user name
    // again, and Shift+Tab walks it the other way. The server and tenant boxes are outside it, so
    // both directions lead from them to the user name, as does 0, which matches no field.
    const Row rows[] = {
        {IDC_LOGIN_USER, false, IDC_LOGIN_PASSWORD},       {IDC_LOGIN_PASSWORD, false, IDC_LOGIN_SAVE_PASSWORD},
        {IDC_LOGIN_SAVE_PASSWORD, false, IDC_LOGIN_AUTO},  {IDC_LOGIN_AUTO, false, IDC_LOGIN_BUTTON},
        {IDC_LOGIN_BUTTON, false, IDC_LOGIN_USER},         {IDC_LOGIN_USER, true, IDC_LOGIN_BUTTON},
        {IDC_LOGIN_BUTTON, true, IDC_LOGIN_AUTO},          {IDC_LOGIN_PASSWORD, true, IDC_LOGIN_USER},
        {IDC_LOGIN_SERVER, false, IDC_LOGIN_USER},         {IDC_LOGIN_TENANT, true, IDC_LOGIN_USER},
        {0, false, IDC_LOGIN_USER},
    };
    for (const Row& row : rows) {
        CAPTURE(row.focused);
        CAPTURE(row.backwards);
        CHECK(NextLoginFocus(row.focused, row.backwards) == row.next);
    }
}
