#pragma once
// What the widget tests share: the skin theme loaded once from the build's skin folder,
// message pumping with a deadline, and screen pixel probes.
#include <functional>
#include "platform/mfc/afxwin.h"

namespace widgettest {

// The build's skin folder as a Windows path ending in "\"; loads SkinTheme on first use.
const CString& SkinDir();
void EnsureSkin();
// Dispatches waiting messages (PreTranslateMessage included) until `done` or the deadline.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
void Pump();
// The colour on screen at a point of the window (window coordinates) after it painted.
COLORREF WindowPixel(HWND wnd, int x, int y);
COLORREF ClientPixel(HWND wnd, int x, int y);
// Writes the screen to LUMARIS_SCREENSHOTS/<name>.png when that variable is set.
void Screenshot(const char* name);

}  // namespace widgettest
