#pragma once
// Window-free routing of the panel views: which family base each view's commands carry, which
// views offer layout commands to their grid first, each view's screen position, and the sums
// the views make (window counts).
#include <windows.h>

enum class PanelPosition { Main = 0, Left = 1, Top = 2, Right = 3, Bottom = 4 };

enum class PanelViewKind {
    SPYL_LEFT, SPYL_TOP, SPYL_MAIN, SPYL_RIGHT, SPYL_BOTTOM,
    LXHF_LEFT, LXHF_TOP, LXHF_MAIN, LXHF_RIGHT, LXHF_BOTTOM,
    MTGL_LEFT, MTGL_TOP, MTGL_MAIN, MTGL_RIGHT, MTGL_BOTTOM,
    TVWall_LEFT, TVWall_TOP, TVWall_MAIN, TVWall_RIGHT,
    MAP_LEFT, MAP_MAIN,
    JBGL_LEFT, JBGL_TOP, JBGL_MAIN, JBGL_Right,
    YWGL_LEFT, YWGL_MAIN, YWGL_RIGHT,
    DDBG_TOP, DDBG_MAIN,
    Count
};

struct PanelViewRoute {
    const char* name;
    UINT sendBase;          // added by SendCommand (0: the bare code)
    bool gridFirst;         // SendCommand offers layout codes to the grid first
    UINT plainBase;         // added by SendPlainCommand
    bool plainGridFirst;    // SendPlainCommand offers layout codes to the grid first
    PanelPosition position;
    UINT controlId;         // child id of the position's window (0: a dialog's own)
};

const PanelViewRoute& RouteOf(PanelViewKind kind);

// The grid layout a command code asks for (2 -> 0 ... 12 -> 10), or -1 for other codes.
int LayoutOfCommand(int code);
// Windows shown by a grid layout: 0-8 from the layout table, the two pop-out layouts show one,
// anything else counts as one window.
int WindowCountOfLayout(int layout);

// Commands of the command bar that carry a buffer for the panel to fill.
constexpr int kCommandBarBufferBytes = 1024;
bool CommandBarWantsBuffer(int command);
