// The module bar's layout: nothing of the personal centre lies over a button, whatever the
// bar's width and the user name's length.
#include "shell/BarLayout.h"

#include "tests/support/Doctest.h"

namespace {

// Three buttons 90 wide from x = 200 end at 490; the version text is 60 wide.
BarLayoutInput Bar(int widthPx, int userPx) {
    BarLayoutInput in;
    in.barWidthPx = widthPx;
    in.buttonsLeftPx = 200;
    in.buttonWidthsPx = {90, 90, 90};
    in.userWidthPx = userPx;
    in.userMinWidthPx = 100;
    in.versionWidthPx = 60;
    return in;
}

// Ten pixels a character, whatever it is.
int TenEach(const CString& text) { return 10 * text.GetLength(); }

}  // namespace

// A 31-character name at the window's minimum width used to cover the last button.
TEST_CASE("the personal centre keeps clear of the buttons and gives up its name, then the version") {
    struct Row {
        int barPx, userPx;
        int userLeft, userWidth;
        bool versionShown;
        int buttonsFitting;
    };
    const Row rows[] = {
        {1000, 200, 715, 200, true, 3},    // room for everything: right of the buttons, left of the version
        {1000, 500, 510, 405, true, 3},    // a long name shrinks to the room left (490 + 20 .. 915)
        {700, 400, 510, 105, true, 3},     // narrow: still clear of the buttons, version kept
        {620, 400, 510, 105, false, 3},    // narrower: the version goes before the name goes below "…"
        {560, 400, 455, 100, false, 2},    // narrowest: the last button hides under no text
        {360, 400, 255, 100, false, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.barPx);
        CAPTURE(row.userPx);
        BarLayout layout = LayOutBar(Bar(row.barPx, row.userPx));
        CHECK(layout.buttonLeftsPx == std::vector<int>{200, 300, 400});
        CHECK(layout.userLeftPx == row.userLeft);
        CHECK(layout.userWidthPx == row.userWidth);
        CHECK(layout.versionShown == row.versionShown);
        CHECK(layout.buttonsFitting == row.buttonsFitting);
        if (row.versionShown) CHECK(layout.versionLeftPx == row.barPx - 5 - 60);
        // Nothing shown overlaps: buttons, personal centre, version, in that order.
        int right = 0;
        for (int i = 0; i < layout.buttonsFitting; ++i) {
            CHECK(layout.buttonLeftsPx[i] >= right);
            right = layout.buttonLeftsPx[i] + 90;
        }
        CHECK(layout.userLeftPx >= right);
        if (layout.versionShown) CHECK(layout.userLeftPx + layout.userWidthPx <= layout.versionLeftPx);
        CHECK(layout.userLeftPx + layout.userWidthPx <= row.barPx);
    }
}

TEST_CASE("a user name too long for its room ends in an ellipsis; the whole text when it fits") {
    struct Row {
        const wchar_t* name;
        int maxPx;
        const wchar_t* shown;
    };
    const Row rows[] = {
        {L"operator", 140, L"个人中心（operator）"},
        {L"operator", 139, L"个人中心（operat…）"},
        {L"operator", 100, L"个人中心（ope…）"},
        {L"operator", 70, L"个人中心（…）"},     // never less than the ellipsis
        {L"督导员张三", 110, L"个人中心（督导员张三）"},
        {L"督导员张三", 100, L"个人中心（督导员…）"},
        {L"a\xD83D\xDE00z", 90, L"个人中心（a…）"},   // a pair of surrogates is never cut in two
        {L"", 60, L"个人中心（）"},
    };
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.name).GetString());
        CAPTURE(row.maxPx);
        CHECK(UserEntryText(row.name, row.maxPx, TenEach) == row.shown);
    }
}
