#pragma once
// Text cut to what a box holds when drawn word-wrapped (as a static text control draws it),
// ended with "…" where it was cut: a long text clipped mid-phrase told nothing of what followed.
#include "platform/CString.h"
#include <windows.h>

// text as it is when it fits widthPx x heightPx in dc's font; else its longest beginning that
// fits with "…" after it.
CString FitTextToBox(HDC dc, const CString& text, int widthPx, int heightPx);
