/*
 * Counts the characters of an item's text that fit beside its side text, by plain width
 * arithmetic.
 */
#include "widgets/TreeItemText.h"

#include <algorithm>

namespace widgets {

int SideTextKeepChars(int contentWidth, int wideCharWidth, int sideLength, int textLength) {
    if (wideCharWidth <= 0)
        return -1;
    if (contentWidth >= (sideLength + textLength) * wideCharWidth)
        return -1;
    // 100 px at 10 px a character with 3 side characters keeps 10 - 3 - 1 = 6.
    return std::max(0, contentWidth / wideCharWidth - sideLength - 1);
}

}  // namespace widgets
