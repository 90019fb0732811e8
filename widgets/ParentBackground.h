#pragma once
// What a see-through control shows behind itself: its parent's background, painted afresh.
#include "platform/mfc/afxwin.h"

// Paints the parent's background under `child` into `dc`, the child's top-left at (0, 0). The
// parent paints it (erase, then its client) rather than the screen lending its pixels: the screen
// under a window that has just been shown may still hold the module that was there before.
void PaintParentBackground(CWnd& child, HDC dc);
