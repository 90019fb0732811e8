/*
 * Places tool items with two cursors that move inwards from the edges, so the first right-aligned
 * item stands rightmost and later ones follow to its left. The widths for page numbers come from a
 * separate step table.
 */
#include "widgets/MiniToolLayout.h"

namespace widgets {

std::vector<RECT> LayoutToolItems(const RECT& client, int margin, int defaultAlignment,
                                  const std::vector<ToolItemBox>& items) {
    RECT area{client.left + 1, client.top + 2, client.right - 1, client.bottom - 2};
    // Only the default side gets the margin: in a client 200 wide with margin 4 and right
    // alignment, the cursors start at 195 and 1.
    int right = area.right - (defaultAlignment == kToolAlignRight ? margin : 0);
    int left = area.left + (defaultAlignment == kToolAlignRight ? 0 : margin);
    int barHeight = area.bottom - area.top;
    std::vector<RECT> out(items.size(), RECT{0, 0, 0, 0});
    for (size_t i = 0; i < items.size(); ++i) {
        const ToolItemBox& it = items[i];
        if (it.width == 0)
            continue;
        RECT r{};
        if (it.alignment == kToolAlignRight) {
            r.right = right;
            r.left = right - it.width;
            right = r.left;
        } else {
            r.left = left;
            r.right = left + it.width;
            left = r.right;
        }
        if (it.height < barHeight) {
            // In a bar 26 high an item of 16 gets 5 pixels above and below. The half rounds down,
            // so an item of 15 is also drawn 16 high.
            int shrink = (barHeight - it.height) / 2;
            r.top = area.top + shrink;
            r.bottom = area.bottom - shrink;
        } else {
            r.top = area.top + 1;
            r.bottom = area.bottom - 1;
        }
        out[i] = r;
    }
    return out;
}

int PageNumberWidenPx(int pages) {
    if (pages < 100)
        return 0;
    // The limits lie one below the round number: 998 gives 15, but 999 already 20.
    if (pages <= 998)
        return 15;
    if (pages <= 9998)
        return 20;
    if (pages <= 99998)
        return 30;
    if (pages < 999999)
        return 40;
    return 0;
}

}  // namespace widgets
