/*
 * Holds the command bar's decisions as plain functions that touch no window: the face of each
 * button, the layout button that stays selected, the command of a Ctrl key and the place of each
 * button. The mode comes in as an argument and changes both faces and places. The selection is
 * passed in and returned, so the caller has to keep it.
 */
#include "video/WatchCmdBarState.h"

#include "resources/video_tools_res.h"

#include <algorithm>

namespace video {

namespace {
constexpr int kGapPx = 2;
}

// A tip names a key only where the key presses that button: Ctrl+D and Ctrl+T open modules
// (the TV wall, the map) wherever the keyboard is, and the bar takes no Ctrl+0, A, B, 7, 8 or 9.
std::vector<CmdBarButton> CmdBarButtons(int mode) {
    // On the TV wall the two close ids change roles: IDC_CMDBAR_CLOSE_ALL shows the mode switch
    // and IDC_CMDBAR_CLOSE takes over closing all videos.
    const bool tvWall = mode == kCmdBarModeTvWall;
    return {
        {IDC_CMDBAR_FULL, L"grid-full", L"全屏(Ctrl+F)", 12},
        {IDC_CMDBAR_SPLIT, L"grid-double", L"分屏", 11},
        {IDC_CMDBAR_GRID16, L"grid-16", L"16 分格", 10},
        {IDC_CMDBAR_GRID13, L"grid-13", L"13 分格", 9},
        {IDC_CMDBAR_GRID10, L"grid-10", L"10 分格", 8},
        {IDC_CMDBAR_GRID9, L"grid-9", L"9 分格", 7},
        {IDC_CMDBAR_GRID8, L"grid-8", L"8 分格", 6},
        {IDC_CMDBAR_GRID7, L"grid-7", L"7 分格", 5},
        {IDC_CMDBAR_GRID6, L"grid-6", L"6 分格(Ctrl+6)", 4},
        {IDC_CMDBAR_GRID4, L"grid-4", L"4 分格(Ctrl+4)", 3},
        {IDC_CMDBAR_GRID1, L"grid-1", L"1 分格(Ctrl+1)", 2},
        {IDC_CMDBAR_CLOSE_ALL, tvWall ? L"tvwall" : L"grid-closeall", tvWall ? L"电视墙模式切换" : L"关闭所有视频",
         tvWall ? 50 : 35},
        {IDC_CMDBAR_CLOSE, tvWall ? L"grid-closeall" : L"grid-close", tvWall ? L"关闭所有视频" : L"关闭视频(Ctrl+Q)", 24},
    };
}

// Matches the grid buttons' codes above, from 2 for one pane to 10 for sixteen; split (11) and
// full screen (12) fall outside.
bool IsLayoutCode(int code) { return code >= 2 && code <= 10; }

// The selection moves only for a layout code that the host answered with 0.
UINT CmdBarSelectionAfter(UINT selected, UINT pressed, int code, int hostAnswer) {
    if (!IsLayoutCode(code) || hostAnswer != 0)
        return selected;
    return pressed;
}

// The match is exact, so letters must come as capitals, as in virtual-key codes; 0 means the key
// has no command.
UINT CmdBarCtrlKeyCommand(UINT key) {
    struct Entry {
        UINT key;
        UINT id;
    };
    static const Entry table[] = {
        {'1', IDC_CMDBAR_GRID1}, {'4', IDC_CMDBAR_GRID4},     {'6', IDC_CMDBAR_GRID6},
        {'D', IDC_CMDBAR_SPLIT}, {'F', IDC_CMDBAR_FULL},      {'N', IDC_CMDBAR_HIDDEN_N},
        {'Q', IDC_CMDBAR_CLOSE}, {'R', IDC_CMDBAR_HIDDEN_R},  {'T', IDC_CMDBAR_CLOSE_ALL},
    };
    for (const Entry& e : table)
        if (e.key == key)
            return e.id;
    return 0;
}

int CmdBarButtonSize(int baseSizePx, int screenHeight) {
    // Multiplies before dividing, as 5 / 728 alone would be 0: base 20 on a 1080 px screen gives
    // 20 + 7 = 27.
    return std::max(1, baseSizePx + std::max(0, screenHeight) * 5 / 728);
}

std::vector<CmdBarPlace> CmdBarPlaces(int mode, const CSize& bar, int buttonSizePx) {
    const bool tvWall = mode == kCmdBarModeTvWall;
    const int size = std::max(1, buttonSizePx);
    // A bar lower than the button puts it at the top edge instead of above it.
    const int top = std::max(0, (bar.cy - size) / 2);
    std::vector<CmdBarPlace> places;
    int left = kGapPx;
    for (UINT id : {UINT(IDC_CMDBAR_CLOSE_ALL), UINT(IDC_CMDBAR_CLOSE)}) {
        places.push_back({id, CRect(left, top, left + size, top + size)});
        left += size + kGapPx;
    }
    // Listed from the right edge inwards, so the first entries are the last to be dropped.
    std::vector<UINT> row;
    if (!tvWall)
        row.push_back(IDC_CMDBAR_FULL);
    row.push_back(IDC_CMDBAR_SPLIT);
    if (!tvWall)
        row.push_back(IDC_CMDBAR_GRID6);
    for (UINT id : {IDC_CMDBAR_GRID4, IDC_CMDBAR_GRID1, IDC_CMDBAR_GRID7, IDC_CMDBAR_GRID8, IDC_CMDBAR_GRID9,
                    IDC_CMDBAR_GRID10, IDC_CMDBAR_GRID13, IDC_CMDBAR_GRID16})
        row.push_back(id);
    // With a 100 px bar and 20 px buttons, left is now 46. Buttons fit at 78-98 and 56-76; a third
    // would start at 34, inside the close buttons, so the loop ends.
    int right = bar.cx - kGapPx;
    for (UINT id : row) {
        if (right - size < left)   // a narrow bar drops the leftmost layout buttons
            break;
        places.push_back({id, CRect(right - size, top, right, top + size)});
        right -= size + kGapPx;
    }
    return places;
}

}  // namespace video
