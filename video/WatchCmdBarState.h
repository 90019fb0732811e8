#pragma once
// The command bar above a module's video grid, window-free: its buttons per mode, which
// button stays selected when the host answers, the Ctrl shortcuts and where the buttons go.
#include "platform/mfc/afxwin.h"

#include <vector>

namespace video {

// Modes of the bar: live preview, playback/media/business management, TV wall.
constexpr int kCmdBarModePreview = 1;
constexpr int kCmdBarModePlayback = 2;
constexpr int kCmdBarModeTvWall = 9;

struct CmdBarButton {
    UINT id;
    const wchar_t* image;   // "skin\<image>.png", pressed "skin\<image>_on.png"
    const wchar_t* tip;
    int code;               // what the host's callback hears
};

// The visible buttons of a mode (the hidden 1041 and 1043 are not among them).
std::vector<CmdBarButton> CmdBarButtons(int mode);

// Layout codes 2-10 ask the host first and keep one button selected.
bool IsLayoutCode(int code);

// The selected button after `pressed` (with `code`) was answered by the host (non-zero refuses).
UINT CmdBarSelectionAfter(UINT selected, UINT pressed, int code, int hostAnswer);

// The command a Ctrl combination posts ('1', '4', '6', 'D', 'F', 'N', 'Q', 'R', 'T'); 0 for others.
UINT CmdBarCtrlKeyCommand(UINT key);

// Base button size plus the first resize's growth (screen height x 5 / 728).
int CmdBarButtonSize(int baseSizePx, int screenHeight);

struct CmdBarPlace {
    UINT id;
    CRect rect;
};
// The buttons placed in a bar of this size: the close buttons from the left edge, the layout
// buttons right-aligned, rightmost first full screen (not in the TV wall), split, 6 windows (not
// in the TV wall), 4, 1, then the less used 7, 8, 9, 10, 13 and 16 further left while they fit.
std::vector<CmdBarPlace> CmdBarPlaces(int mode, const CSize& bar, int buttonSizePx);

}  // namespace video
