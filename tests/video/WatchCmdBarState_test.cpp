/*
 * Checks the logic behind a video grid's command bar through plain function calls. The tests
 * follow a command's path: which button stays selected after an answer, which Ctrl key stands for
 * which button, what image and code a button has in each mode, and where the buttons are placed.
 * Mode 9 is the TV wall's bar; modes 1 and 2 share the ordinary set.
 */
#include "video/WatchCmdBarState.h"

#include "resources/video_tools_res.h"
#include "tests/support/Doctest.h"

#include <algorithm>
#include <set>

TEST_CASE("a refused layout keeps the old button selected, others never change it") {
    struct Row {
        UINT selected;
        UINT pressed;
        int code;
        int answer;
        UINT after;
    };
    // An answer of 0 accepts the command; both 1 and -1 refuse it. Only layout buttons take over
    // the selection, so an accepted split, full screen or close leaves GRID4 selected. A selected
    // id of 0 means that no button was selected before.
    const Row rows[] = {
        {IDC_CMDBAR_GRID1, IDC_CMDBAR_GRID4, 3, 0, IDC_CMDBAR_GRID4},
        {IDC_CMDBAR_GRID1, IDC_CMDBAR_GRID4, 3, 1, IDC_CMDBAR_GRID1},
        {IDC_CMDBAR_GRID1, IDC_CMDBAR_GRID4, 3, -1, IDC_CMDBAR_GRID1},
        {IDC_CMDBAR_GRID4, IDC_CMDBAR_GRID16, 10, 0, IDC_CMDBAR_GRID16},
        {IDC_CMDBAR_GRID4, IDC_CMDBAR_GRID1, 2, 0, IDC_CMDBAR_GRID1},
        {IDC_CMDBAR_GRID4, IDC_CMDBAR_SPLIT, 11, 0, IDC_CMDBAR_GRID4},
        {IDC_CMDBAR_GRID4, IDC_CMDBAR_FULL, 12, 0, IDC_CMDBAR_GRID4},
        {IDC_CMDBAR_GRID4, IDC_CMDBAR_CLOSE, 24, 0, IDC_CMDBAR_GRID4},
        {IDC_CMDBAR_GRID4, IDC_CMDBAR_CLOSE_ALL, 35, 0, IDC_CMDBAR_GRID4},
        {0, IDC_CMDBAR_GRID1, 2, 0, IDC_CMDBAR_GRID1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.pressed);
        CAPTURE(row.answer);
        CHECK(video::CmdBarSelectionAfter(row.selected, row.pressed, row.code, row.answer) == row.after);
    }
}

TEST_CASE("Ctrl keys map to the bar's commands") {
    struct Row {
        UINT key;
        UINT id;
    };
    // Keys are virtual-key codes, which equal the upper-case characters for letters and digits.
    // The code of 'd' belongs to a numeric pad key and must give 0, the answer for no command.
    const Row rows[] = {
        {'1', IDC_CMDBAR_GRID1}, {'4', IDC_CMDBAR_GRID4}, {'6', IDC_CMDBAR_GRID6},   {'D', IDC_CMDBAR_SPLIT},
        {'F', IDC_CMDBAR_FULL},  {'N', IDC_CMDBAR_HIDDEN_N}, {'Q', IDC_CMDBAR_CLOSE}, {'R', IDC_CMDBAR_HIDDEN_R},
        {'T', IDC_CMDBAR_CLOSE_ALL}, {'0', 0}, {'9', 0}, {'A', 0}, {'d', 0}, {0, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.key);
        CHECK(video::CmdBarCtrlKeyCommand(row.key) == row.id);
    }
}

TEST_CASE("the TV wall's bar swaps the close buttons' images, tips and codes") {
    struct Row {
        int mode;
        UINT id;
        const wchar_t* image;
        int code;
    };
    // On the TV wall the close-all button gets its own image and code 50, while the close button
    // borrows the close-all image but keeps code 24. The other buttons stay as they are.
    const Row rows[] = {
        {1, IDC_CMDBAR_CLOSE_ALL, L"grid-closeall", 35}, {9, IDC_CMDBAR_CLOSE_ALL, L"tvwall", 50},
        {2, IDC_CMDBAR_CLOSE, L"grid-close", 24},        {9, IDC_CMDBAR_CLOSE, L"grid-closeall", 24},
        {9, IDC_CMDBAR_GRID4, L"grid-4", 3},             {1, IDC_CMDBAR_FULL, L"grid-full", 12},
    };
    for (const Row& row : rows) {
        CAPTURE(row.mode);
        CAPTURE(row.id);
        auto buttons = video::CmdBarButtons(row.mode);
        auto it = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.id == row.id; });
        // Stops here if the button is absent, because the checks below dereference the iterator.
        REQUIRE(it != buttons.end());
        CHECK(CString(it->image) == row.image);
        CHECK(it->code == row.code);
    }
}

TEST_CASE("buttons are placed right-aligned without overlap, at any bar size") {
    struct Row {
        int mode;
        int width;
        int height;
        int size;
        std::vector<UINT> rightmost;   // right to left
        // False means that GRID16 is not checked, not that it must be missing.
        bool allLayouts;
    };
    // rightmost lists the layout buttons that must at least be present; more may follow. The last
    // two bars are smaller than one 24 pixel button, so no layout button is demanded there.
    const Row rows[] = {
        {1, 800, 30, 24, {IDC_CMDBAR_FULL, IDC_CMDBAR_SPLIT, IDC_CMDBAR_GRID6, IDC_CMDBAR_GRID4, IDC_CMDBAR_GRID1}, true},
        {9, 800, 30, 24, {IDC_CMDBAR_SPLIT, IDC_CMDBAR_GRID4, IDC_CMDBAR_GRID1}, true},
        {2, 200, 30, 24, {IDC_CMDBAR_FULL, IDC_CMDBAR_SPLIT, IDC_CMDBAR_GRID6, IDC_CMDBAR_GRID4}, false},
        {1, 10, 4, 24, {}, false},
        {1, 0, 0, 0, {}, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.mode);
        CAPTURE(row.width);
        auto places = video::CmdBarPlaces(row.mode, CSize(row.width, row.height), row.size);
        std::vector<CRect> layoutRects;
        for (const auto& p : places)
            if (p.id != IDC_CMDBAR_CLOSE && p.id != IDC_CMDBAR_CLOSE_ALL)
                layoutRects.push_back(p.rect);
        // Guards the index below: with the two close buttons in front, places must reach 2 + i.
        REQUIRE(layoutRects.size() >= row.rightmost.size());
        for (size_t i = 0; i < row.rightmost.size(); ++i) {
            CAPTURE(i);
            // The close buttons take the first two entries, so layout buttons start at index 2,
            // running from right to left.
            CHECK(places[2 + i].id == row.rightmost[i]);
        }
        // Close-all has a place even in a bar of size 0, and it may not start left of the bar.
        CHECK(places[0].id == IDC_CMDBAR_CLOSE_ALL);
        CHECK(places[0].rect.left >= 0);
        for (size_t i = 0; i < places.size(); ++i)
            for (size_t j = i + 1; j < places.size(); ++j) {
                CRect overlap;
                // IntersectRect reports only a non-empty common area, so buttons that merely touch
                // pass. Starting j at i + 1 tests each pair once.
                CHECK_FALSE(overlap.IntersectRect(&places[i].rect, &places[j].rect));
            }
        std::set<UINT> ids;
        for (const auto& p : places)
            ids.insert(p.id);
        // True when either button is present, so the check for mode 9 demands that both are
        // missing.
        bool hasFullAndSix = ids.count(IDC_CMDBAR_FULL) || ids.count(IDC_CMDBAR_GRID6);
        if (row.mode == 9)
            CHECK_FALSE(hasFullAndSix);
        if (row.allLayouts)
            CHECK(ids.count(IDC_CMDBAR_GRID16) == 1);
    }
    // The second argument affects the size too: 24 becomes 29 with 768 and 31 with 1080.
    CHECK(video::CmdBarButtonSize(24, 768) == 29);
    CHECK(video::CmdBarButtonSize(24, 1080) == 31);
}
