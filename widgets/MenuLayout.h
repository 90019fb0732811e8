#pragma once
// Measuring and framing rules of the owner-drawn menu, free of windows.
#include <windows.h>
#include <vector>

constexpr int kMenuSeparatorPx = 7;
constexpr int kMenuCheckColumnPx = 16;
constexpr int kMenuTextHeightPx = 15;
constexpr int kMenuArrowPx = 14;  // room for the system's sub-menu arrow

// Where an item sits in its menu; the frame lines are shared between neighbours.
struct MenuItemPlan {
    UINT id;          // 0 for a separator
    bool first;
    bool last;
    int topOffsetPx;  // with a side band: height of the items below this one; else -1
};

// One plan per item, in position order.
std::vector<MenuItemPlan> PlanMenuItems(const std::vector<UINT>& ids, bool sideBand, int textHeightPx);

int MenuItemHeightPx(bool separator, int textHeightPx);
// Size of an item: the text with the check column, the side band when there is one and room
// for the arrow of a sub-menu.
SIZE MeasureMenuItem(bool separator, int textWidthPx, int textHeightPx, int sideBandWidthPx,
                     bool subMenu = false);

// Frame lines an item draws: both sides always, the top on the first item and the bottom on
// the last, so a one-item menu is framed on all sides and neighbours never draw one line twice.
struct MenuFrameLines {
    bool top;
    bool bottom;
};
MenuFrameLines MenuItemFrame(const MenuItemPlan& plan);

// Row of the side bitmap copied for an item so that the bitmap's bottom meets the menu's bottom.
int SideBandSourceRow(int bitmapHeightPx, int itemHeightPx, int topOffsetPx);
