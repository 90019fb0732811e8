#pragma once
// Messages, timers and notification codes of the video grid, its panes and its pop-out.
#include <windows.h>

#include "widgets/WidgetIds.h"   // MSG_POPUP_CLOSED: the pop-out hands the grid back as every pop-up does

class plixVideoView;

constexpr UINT MSG_PLAYER_NOTIFY = 1124;     // player -> pane; lParam 0 after a stop, 1 from NotifyOwner
constexpr UINT MSG_GRIDDLG_SELF = 1543;      // pop-out -> itself: the wheel's zoom ends
constexpr UINT MSG_VIEW_SELECT = WM_USER + 1;  // pane -> grid; wParam the pane

constexpr UINT_PTR TIMER_GRID_MINITOOL = 12344;
constexpr UINT_PTR TIMER_POPUP_CURSOR = 550022;
constexpr UINT_PTR TIMER_POPUP_WHEEL = 550011;

// WM_NOTIFY codes the grid sends its owner.
constexpr int GRID_NM_PRESS = -2;            // button press on a cell with a pane
constexpr int GRID_NM_RIGHT_UP = -5;         // right button released over the owner's cell
constexpr int GRID_NM_PTZ = -14;             // a pane's mouse PTZ; value (speed << 16) | zone
constexpr int GRID_NM_SPACE = -15;
constexpr int GRID_NM_FOCUS_LEAVE = -100;
constexpr int GRID_NM_FOCUS_ENTER = -101;
constexpr int GRID_NM_DRAG_BEGIN = -109;

// The record of every grid notification.
struct NMGRIDCELL {
    NMHDR hdr;            // the grid's window, its control id, the code
    int row;
    int column;
    UINT key;             // GRID_NM_SPACE: the key
    plixVideoView* view;  // GRID_NM_PTZ: the pane
    unsigned value;       // GRID_NM_PTZ: the value
};
