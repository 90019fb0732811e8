/*
 * Keeps the module table and the lookups over it. Each id equals its array index, which lets
 * FindModule index directly after its range check.
 */
#include "shell/ModuleTable.h"

#include <iterator>

namespace {

const ModuleDef kModules[kModuleCount] = {
    {0, L"主页(H)", 0},
    {1, L"视频浏览(S)", L'S'},
    {2, L"录像回放(L)", L'L'},
    {3, L"告警管理(J)", L'J'},
    {4, L"日志管理(R)", L'R'},
    {5, L"电子地图(T)", L'T'},
    {6, L"媒体管理(K)", L'K'},
    {7, L"业务管理(Y)", 0},          // business management has no shortcut
    {8, L"动态抓帧(Z)", 0},
    {9, L"电视墙(D)", L'D'},
    {10, L"预案管理(A)", 0},
    {11, L"配置管理(P)", 0},
    {12, L"督导报告(G)", L'G'},
};

}  // namespace

const ModuleDef* FindModule(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kModules)))
        return nullptr;
    return &kModules[index];
}

// Ctrl+L matches id 2 and gives position 1. Ctrl+H gives -1, because the home entry has shortcut 0
// and such entries are skipped.
int ShortcutBarPosition(UINT virtualKey, bool ctrlDown) {
    if (!ctrlDown)
        return -1;
    WCHAR letter = static_cast<WCHAR>(virtualKey >= 'a' && virtualKey <= 'z' ? virtualKey - 'a' + 'A' : virtualKey);
    for (const ModuleDef& m : kModules)
        if (m.shortcut && m.shortcut == letter)
            return m.id - 1;                     // the bar has no home button
    return -1;
}
