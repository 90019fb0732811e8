#pragma once
// The main frame's module table, window-free: each module's id, its tab title with the
// keyboard letter, and the bar position Ctrl with that letter presses.
#include <windows.h>

constexpr int kModuleCount = 13;
constexpr int kModuleChildIdBase = 4000;     // a module panel's child id is its index plus this

struct ModuleDef {
    int id;
    const WCHAR* title;
    WCHAR shortcut;          // 0: none
};

// The module of an index, or null for an index outside the table (negative ones included).
const ModuleDef* FindModule(int index);

// The bar position Ctrl with this key presses, or -1 (no Ctrl, or a letter without one).
int ShortcutBarPosition(UINT virtualKey, bool ctrlDown);
