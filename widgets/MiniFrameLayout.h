#pragma once
// Where the side bars and the centre of a mini frame go. Window-free.
#include "platform/mfc/Types.h"

enum DockSide { kDockLeft = 1, kDockTop = 2, kDockRight = 3, kDockBottom = 4 };

struct DockBarPlace {
    bool present = false;
    int size = 0;        // width (left, right) or height (top, bottom)
    int corner = 0;      // +1 owns both corners, -1 lies between its neighbours, 0 in between
};

struct MiniFrameRects {
    CRect bars[5];       // index = side; empty when the bar is absent
    CRect centre;
};

// Sizes that do not fit share the room: left and right (or top and bottom) together wider
// than the client get half each, one alone gets all of it. A corner belongs to the bar with
// the higher corner flag, the top or bottom bar on a tie. Bars never overlap.
MiniFrameRects LayoutMiniFrame(const CRect& client, const DockBarPlace (&bars)[5]);

// The corner flags that layout kind 1-7 gives the bars that exist (index = side); kind 0
// and kinds above 7 leave them as they are.
void ApplyLayoutKind(int kind, DockBarPlace (&bars)[5]);

// A splitter drag of a side bar (proposed size): accepted while the client stays strictly
// wider than it plus the reserve (40 for a centre window, plus the opposite bar), else clamped.
int LimitDockDrag(int proposed, int clientExtent, bool hasCentre, int oppositeSize);
