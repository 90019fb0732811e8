/*
 * Checks the table of modules and the Ctrl shortcuts that select them, running rows of input and
 * expected answer through FindModule, ShortcutBarPosition and the command bar functions. The last
 * case ties two key maps together: a key named in a button's tip must press that button and must
 * not select a module as well.
 */
#include "tests/support/Doctest.h"

#include "shell/ModuleTable.h"

#include <string>

#include "common/TextConvert.h"
#include "video/WatchCmdBarState.h"

TEST_CASE("module indexes outside the table find nothing") {
    // A negative index used to read before the table.
    struct Row {
        int index;
        bool found;
    };
    // Index 0 and 12 are the two ends that must be found, -1 and 13 their nearest misses. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int.
    const Row rows[] = {{-1, false}, {-2147483647 - 1, false}, {0, true}, {12, true}, {13, false}};
    for (const Row& row : rows) {
        CAPTURE(row.index);
        const ModuleDef* m = FindModule(row.index);
        CHECK((m != nullptr) == row.found);
        if (m)
            CHECK(m->id == row.index);
    }
}

TEST_CASE("Ctrl with a module's letter presses its bar position") {
    struct Row {
        UINT key;
        bool ctrl;
        int position;
    };
    const Row rows[] = {
        {'S', true, 0}, {'s', true, 0}, {'L', true, 1}, {'J', true, 2}, {'R', true, 3}, {'T', true, 4},
        {'K', true, 5}, {'D', true, 8}, {'G', true, 11}, {'Y', true, -1}, {'H', true, -1},
        {'Q', true, -1}, {'S', false, -1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.key);
        CAPTURE(row.ctrl);
        CHECK(ShortcutBarPosition(row.key, row.ctrl) == row.position);
    }
}

// "分屏(Ctrl+D)" named the TV wall's key, and other tips keys the bar never takes.
TEST_CASE("a command bar tip names a key only where the key presses that button") {
    for (int mode : {video::kCmdBarModePreview, video::kCmdBarModePlayback, video::kCmdBarModeTvWall}) {
        for (const video::CmdBarButton& button : video::CmdBarButtons(mode)) {
            CAPTURE(mode);
            CAPTURE(std::string(WideToUtf8(button.tip)));
            const std::u16string tip(reinterpret_cast<const char16_t*>(button.tip));
            size_t plus = tip.find(u'+');
            if (plus == std::u16string::npos)
                continue;
            REQUIRE(plus + 1 < tip.size());
            UINT key = tip[plus + 1];
            CHECK(video::CmdBarCtrlKeyCommand(key) == button.id);
            // With D in a tip this would fail, as Ctrl+D already gives bar position 8 above.
            CHECK(ShortcutBarPosition(key, true) < 0);
        }
    }
}
