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

// Drives modal dialogs from inside their own loop: every 30 ms while it lives, `step` runs on
// the UI thread with the active top-level dialog of the process (or null); step returns
// false once it is done.
class ModalDriver {
public:
    explicit ModalDriver(std::function<bool(HWND dialog)> step);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;
private:
    UINT_PTR m_timer;
};
// The top-level dialog window of this thread that is enabled and visible, or null.
HWND ActiveDialog();
// Answers a dialog as a click would (the command posted) and disables it until it closes: our
// message loops take a due timer before posted messages, so a driver's next tick may come
// before the command, and ActiveDialog offers no disabled dialog, so none is answered or
// counted twice.
void Answer(HWND dialog, WPARAM command);
CString WindowText(HWND wnd);

}  // namespace widgettest
