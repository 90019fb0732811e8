/*
 * Checks the version, upgrade and download text rules by passing literal inputs and comparing
 * results, with no window or server involved. The cases share no state and can run in any order.
 * Most walk a table of rows, so a new boundary needs just one more row.
 */
#include "shell/VersionRules.h"

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"

TEST_CASE("the own version drops its last component") {
    CHECK(OwnVersionText("2.1.0.7") == "2.1.0");
    CHECK(VersionCaption("1.0.3.12") == L"版本：1.0.3");
}

TEST_CASE("the upgrade decision") {
    struct Row { const char* own; const char* newest; const char* force; UpgradeKind kind; };
    // The force version is a floor: own 2.1.5 is below 2.2.0, so Mandatory, but above 2.0.0, so
    // Optional. An empty newest version gives None even with force 9.0.0. Components compare as
    // numbers; as text, 2.1.10 would sort before 2.1.9.
    const Row rows[] = {
        {"2.1.0", "2.1.0", "2.1.0", UpgradeKind::None},
        {"2.1.5", "2.3.0", "2.2.0", UpgradeKind::Mandatory},
        {"2.1.5", "2.3.0", "2.0.0", UpgradeKind::Optional},
        {"2.1.5", "", "9.0.0", UpgradeKind::None},
        {"2.1.10", "2.1.9", "", UpgradeKind::None},
        {"2.1.9", "2.1.10", "", UpgradeKind::Optional},
    };
    for (const Row& row : rows) {
        CAPTURE(row.own);
        CAPTURE(row.newest);
        CAPTURE(row.force);
        CHECK(DecideUpgrade(row.own, row.newest, row.force) == row.kind);
    }
}

TEST_CASE("the mandatory question says that No ends the program") {
    // The new version goes before the own one, the reverse of DecideUpgrade's order.
    CString text = UpgradeQuestion(UpgradeKind::Mandatory, "2.2.0.0", "2.1.5");
    CHECK(text == L"当前版本过低，请先升级到新版本\n新版本：2.2.0.0\n当前版本：2.1.5\n是否升级？（选否将退出程序）");
    CHECK(UpgradeQuestion(UpgradeKind::Optional, "2.2.0.0", "2.1.5") == L"新版本：2.2.0.0\n当前版本：2.1.5\n是否升级？");
}

// The installer's name came from the server unchecked and could write and run a file anywhere.
TEST_CASE("installer names that could leave the download folder are refused") {
    struct Row { const char* path; bool ok; const char* name; };
    // Backslashes and a drive prefix matter because Windows reads them as path parts. Two adjacent
    // dots are refused even inside a name, as in x..exe.
    const Row rows[] = {
        {"http://h/files/setup.exe", true, "setup.exe"},
        {"http://h/files/lumaris setup 2.3.exe", true, "lumaris setup 2.3.exe"},
        {"http://h/files/..\\..\\evil.exe", false, ""},
        {"http://h/files/C:evil.exe", false, ""},
        {"http://h/files/..", false, ""},
        {"http://h/files/", false, ""},
        {"http://h/files/a\tb.exe", false, ""},
        {"http://h/files/x..exe", false, ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.path);
        std::string name;
        CHECK(InstallerFileName(row.path, name) == row.ok);
        // After a refusal the content of name is left unchecked.
        if (row.ok) CHECK(name == row.name);
    }
}

TEST_CASE("the installer address escapes its file name as UTF-8") {
    std::string name = WideToAnsi(L"lumaris 升级包.exe");
    // The last segment, whatever, is replaced and the folders before it stay.
    CHECK(InstallerUrl("http://h/files/1048576/whatever", name) ==
          "http://h/files/1048576/lumaris%20%E5%8D%87%E7%BA%A7%E5%8C%85.exe");
}

TEST_CASE("speed and remaining-time texts") {
    struct Speed { double value; const wchar_t* text; };
    // A unit changes only above its limit: 1024 stays in B/s, while 1025 / 1024 shows as 1.00KB/s.
    const Speed speeds[] = {{1024, L"1024.00B/s"}, {1025, L"1.00KB/s"}, {1048577, L"1.00MB/s"},
                            {3.0 * 1073741824.0, L"3.00GB/s"}, {0, L"0.00B/s"}};
    for (const Speed& s : speeds) {
        CAPTURE(s.value);
        CHECK(SpeedText(s.value) == s.text);
    }
    struct Left { int seconds; const wchar_t* text; };
    // Limits are inclusive here too: 3600 seconds is still 60 minutes, 3601 becomes 1 hour.
    const Left lefts[] = {{60, L"60秒"}, {61, L"1分钟"}, {3600, L"60分钟"}, {3601, L"1小时"},
                          {86400, L"24小时"}, {86401, L"1天"}};
    for (const Left& l : lefts) {
        CAPTURE(l.seconds);
        CHECK(RemainingTimeText(l.seconds) == l.text);
    }
}
