#include "tests/support/Doctest.h"

#include "shell/ModuleTable.h"

TEST_CASE("module indexes outside the table find nothing") {
    // A negative index used to read before the table.
    struct Row {
        int index;
        bool found;
    };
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
