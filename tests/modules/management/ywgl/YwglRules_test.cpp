/*
 * Checks the panel's pure rules with plain values in and returned text, rectangles or choices out,
 * so no window, file or server is needed. The cases share no state and can run in any order. Where
 * a rule has edges, a table keeps each input beside its expected result.
 */
#include "modules/management/YwglRules.h"

#include "shell/PanelIds.h"
#include "tests/support/Doctest.h"

using namespace ywgl;

// Without a backslash the path comes back whole; ending in one, it gives an empty name, not the
// folder's.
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

// Traced for a cell from 0 to 60 and a date 300 wide: the date's right edge is 60 - 25 = 35 and
// its left would be 35 - 300 = -265, so it is held at the inset of 4. In the cell 3 wide even that
// inset overshoots, so every left edge stops at 3.
TEST_CASE("a GIF row puts the name and the end date on line 1, the start date on line 2") {
    struct Case {
        RECT cell;
        int dateWidth;
        RECT name, endDate, startDate;
    };
    const Case cases[] = {
        // A wide row: the date ends 25 pixels before the edge, the name stops 8 before the date.
        {{0, 0, 200, 44}, 70, {4, 0, 97, 22}, {105, 0, 175, 22}, {4, 22, 196, 44}},
        // Rows further down and indented keep their offsets.
        {{10, 44, 210, 88}, 70, {14, 44, 107, 66}, {115, 44, 185, 66}, {14, 66, 206, 88}},
        // A date wider than the row: the date and the name shrink to nothing, never past the left.
        {{0, 0, 60, 44}, 300, {4, 0, 4, 22}, {4, 0, 35, 22}, {4, 22, 56, 44}},
        // A row narrower than the padding.
        {{0, 0, 3, 44}, 10, {3, 0, 3, 22}, {3, 0, 3, 22}, {3, 22, 3, 44}},
    };
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const Case& c : cases) {
        CAPTURE(c.cell.right);
        CAPTURE(c.dateWidth);
        GifRowRects r = LayoutGifRow(c.cell, c.dateWidth);
        CHECK(same(r.name, c.name));
        CHECK(same(r.endDate, c.endDate));
        CHECK(same(r.startDate, c.startDate));
    }
}

// The missing selection is decided first, whatever the kind; a device without its record is
// refused just like a wrong kind.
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

// Backslashes in a device name become underscores so it cannot leave the folder, and a reserved
// Windows name such as CON gets a leading underscore. The folder works with or without its final
// backslash, and 8:05:09 is padded to 080509.
TEST_CASE("a new GIF's file name comes from the device name made safe, and the time") {
    SYSTEMTIME t = {};
    t.wYear = 2026; t.wMonth = 12; t.wDay = 12; t.wHour = 8; t.wMinute = 5; t.wSecond = 9;
    CHECK(GifOutputPath(L".\\cache\\gif\\", L"东街口大门", t) == L".\\cache\\gif\\东街口大门_20261212_080509.gif");
    CHECK(GifOutputPath(L".\\cache\\gif", L"..\\..\\Windows", t) == L".\\cache\\gif\\.._.._Windows_20261212_080509.gif");
    CHECK(GifOutputPath(L".\\cache\\gif", L"CON", t) == L".\\cache\\gif\\_CON_20261212_080509.gif");
}

// The panel's own family spans offsets 0 to 99, so 100 already belongs elsewhere.
TEST_CASE("the panel gives back records of its own family and of the playback family it hears") {
    CHECK(IsPanelRecordMessage(MSG_YWGL_BASE));
    CHECK(IsPanelRecordMessage(MSG_YWGL_BASE + kCmdPlayGif));
    CHECK(IsPanelRecordMessage(MSG_YWGL_BASE + 99));
    CHECK(IsPanelRecordMessage(MSG_LXHF_BASE + 45));
    CHECK_FALSE(IsPanelRecordMessage(MSG_YWGL_BASE + 100));
    CHECK_FALSE(IsPanelRecordMessage(MSG_MTGL_BASE + 5));
    CHECK_FALSE(IsPanelRecordMessage(WM_ERASEBKGND));
}
