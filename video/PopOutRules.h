#pragma once
// The grid pop-out's decisions without windows: which PTZ command a key or wheel turn sends,
// the gate that sends a command only when it changes, and when the mouse cursor is hidden.
#include <windows.h>

namespace video {

constexpr int kPtzCmdStop = 0, kPtzCmdZoomIn = 1, kPtzCmdZoomOut = 2;
constexpr int kPtzCmdUp = 3, kPtzCmdDown = 4, kPtzCmdLeft = 5, kPtzCmdRight = 6;
constexpr int kPtzCmdNone = -1;

// The command of an arrow key press (key release: kPtzCmdStop); kPtzCmdNone for other keys.
int PtzCommandForKey(UINT key, bool pressed);
// Window number 0-5 for the keys "1" to "6", else -1.
int MaximiseWindowForKey(UINT key);

// Lets a command through only when it differs from the last one let through.
class PtzCommandGate {
public:
    bool Pass(int command);
    int Last() const { return m_last; }

private:
    int m_last = kPtzCmdNone;
};

// The cursor of a maximised pop-out: hidden once on the third second without a menu, shown
// once when the window closes. ShowCursor keeps a count, so every hide needs its own show.
class CursorHider {
public:
    enum class Action { None, Hide, Show };
    // One timer tick; `maximised` and `menuShown` as the window is now.
    Action Tick(bool maximised, bool menuShown);
    // The window closes (or is restored): show the cursor when this hid it.
    Action Release();
    bool Hidden() const { return m_hidden; }

private:
    int m_ticks = 0;
    bool m_hidden = false;
};

}  // namespace video
