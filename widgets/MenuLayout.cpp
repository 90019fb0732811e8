/*
 * Plans, measures and frames menu items by arithmetic alone. One height rule serves planning and
 * measuring, so both must be given the same text height or the slices of the side bitmap no longer
 * meet.
 */
#include "widgets/MenuLayout.h"

#include <algorithm>

std::vector<MenuItemPlan> PlanMenuItems(const std::vector<UINT>& ids, bool sideBand, int textHeightPx) {
    std::vector<MenuItemPlan> plans(ids.size());
    int below = 0;
    const int count = static_cast<int>(ids.size());
    // Runs from the bottom up because an offset is the sum of the heights below: with text height
    // 15, an item, a separator and an item get 32, 25 and 0.
    for (int pos = count - 1; pos >= 0; --pos) {
        MenuItemPlan& p = plans[pos];
        p.id = ids[pos];
        p.first = pos == 0;
        p.last = pos == count - 1;
        p.topOffsetPx = sideBand ? below : -1;
        // The band is cut by the heights the items are measured with, so its slices meet.
        below += MenuItemHeightPx(p.id == 0, textHeightPx);
    }
    return plans;
}

int MenuItemHeightPx(bool separator, int textHeightPx) {
    return separator ? kMenuSeparatorPx : textHeightPx + 10;
}

SIZE MeasureMenuItem(bool separator, int textWidthPx, int textHeightPx, int sideBandWidthPx, bool subMenu) {
    SIZE s{0, MenuItemHeightPx(separator, textHeightPx)};
    if (!separator) s.cx = textWidthPx + kMenuCheckColumnPx + 4 + (subMenu ? kMenuArrowPx : 0);
    if (sideBandWidthPx > 0) s.cx += sideBandWidthPx + 1;
    return s;
}

MenuFrameLines MenuItemFrame(const MenuItemPlan& plan) {
    return MenuFrameLines{plan.first, plan.last};
}

int SideBandSourceRow(int bitmapHeightPx, int itemHeightPx, int topOffsetPx) {
    // In a bitmap 100 high those three start at rows 43, 68 and 75. Items above the bitmap's reach
    // stay at row 0.
    return std::max(bitmapHeightPx - itemHeightPx - topOffsetPx, 0);
}
