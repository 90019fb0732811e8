#include "modules/management/YwglRules.h"

#include "shell/PanelIds.h"
#include "tests/support/Doctest.h"

using namespace ywgl;

TEST_CASE("a GIF row shows the text after the last backslash of its path") {
    const struct { const wchar_t* path; const wchar_t* shown; } cases[] = {
        {L".\\cache\\gif\\东街口大门_20261212_080000.gif", L"东街口大门_20261212_080000.gif"},
        {L"C:\\a.gif", L"a.gif"},
        {L"plain.gif", L"plain.gif"},
        {L"folder\\", L""},
        {L"", L""},
    };
    for (const auto& c : cases) CHECK(GifFileName(c.path) == c.shown);
}

TEST_CASE("only a device node with its record opens the GIF dialog") {
    CHECK(ChooseGifDialog(false, EquipNodeKind::Root, false) == GifDialogChoice::NoSelection);
    CHECK(ChooseGifDialog(true, EquipNodeKind::Device, true) == GifDialogChoice::Open);
    CHECK(ChooseGifDialog(true, EquipNodeKind::Device, false) == GifDialogChoice::WrongKind);
    for (EquipNodeKind kind : {EquipNodeKind::District, EquipNodeKind::Recorder, EquipNodeKind::Channel,
                               EquipNodeKind::RecorderDevice, EquipNodeKind::PhoneUser, EquipNodeKind::PhoneGroup})
        CHECK(ChooseGifDialog(true, kind, true) == GifDialogChoice::WrongKind);
}

TEST_CASE("the pane menu offers what choosing it will do") {
    CHECK(CString(GifPlayMenuText(true)) == L"停止播放");
    CHECK(CString(GifPlayMenuText(false)) == L"开始播放");
}

TEST_CASE("a new GIF's file name comes from the device name made safe, and the time") {
    SYSTEMTIME t = {};
    t.wYear = 2026; t.wMonth = 12; t.wDay = 12; t.wHour = 8; t.wMinute = 5; t.wSecond = 9;
    CHECK(GifOutputPath(L".\\cache\\gif\\", L"东街口大门", t) == L".\\cache\\gif\\东街口大门_20261212_080509.gif");
    CHECK(GifOutputPath(L".\\cache\\gif", L"..\\..\\Windows", t) == L".\\cache\\gif\\.._.._Windows_20261212_080509.gif");
    CHECK(GifOutputPath(L".\\cache\\gif", L"CON", t) == L".\\cache\\gif\\_CON_20261212_080509.gif");
}

TEST_CASE("the panel gives back records of its own family and of the playback family it hears") {
    CHECK(IsPanelRecordMessage(MSG_YWGL_BASE));
    CHECK(IsPanelRecordMessage(MSG_YWGL_BASE + kCmdPlayGif));
    CHECK(IsPanelRecordMessage(MSG_YWGL_BASE + 99));
    CHECK(IsPanelRecordMessage(MSG_LXHF_BASE + 45));
    CHECK_FALSE(IsPanelRecordMessage(MSG_YWGL_BASE + 100));
    CHECK_FALSE(IsPanelRecordMessage(MSG_MTGL_BASE + 5));
    CHECK_FALSE(IsPanelRecordMessage(WM_ERASEBKGND));
}

TEST_CASE("the panel's three panes fill its width without overlapping") {
    const int sizes[][3] = {{1280, 700, 1280}, {1920, 1000, 1920}, {800, 600, 1280}, {300, 200, 1280}, {0, 0, 1280}};
    for (const auto& s : sizes) {
        PanelRects r = LayoutPanel(s[0], s[1], s[2]);
        CAPTURE(s[0]);
        CHECK(r.left.left == 0);
        CHECK(r.left.right == r.main.left);
        CHECK(r.main.right == r.right.left);
        CHECK(r.right.right == s[0]);
        CHECK(r.main.right >= r.main.left);
        CHECK(r.left.bottom == s[1]);
    }
    PanelRects wide = LayoutPanel(1280, 700, 1280);
    CHECK(wide.left.right == 330);
    CHECK(wide.right.left == 1280 - 200);
}
