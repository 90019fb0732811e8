#pragma once
// Placement of a mini tool bar's items from its right and left edges. No windows here.
#include <windows.h>
#include <vector>

namespace widgets {

constexpr int kToolAlignRight = 2;

struct ToolItemBox {
    int width = 0;
    int height = 0;
    int alignment = kToolAlignRight;   // 2: from the right edge; anything else from the left
};

// Rectangles in item order; an item of width 0 is skipped and gets an empty rectangle.
std::vector<RECT> LayoutToolItems(const RECT& client, int margin, int defaultAlignment,
                                  const std::vector<ToolItemBox>& items);

// Extra pixels (at 1280 screen pixels) for the page-number labels of a pager with this many
// pages: 15 for 100..998, 20 up to 9,998, 30 up to 99,998, 40 below 999,999, else 0.
int PageNumberWidenPx(int pages);

}  // namespace widgets
