/*
 * Turns keys into PTZ commands and window indexes, and keeps two small states between calls: the
 * last command let through, and the ticks counted towards hiding the cursor.
 */
#include "video/PopOutRules.h"

namespace video {

int PtzCommandForKey(UINT key, bool pressed) {
    int command;
    switch (key) {
    case VK_LEFT: command = kPtzCmdLeft; break;
    case VK_UP: command = kPtzCmdUp; break;
    case VK_RIGHT: command = kPtzCmdRight; break;
    case VK_DOWN: command = kPtzCmdDown; break;
    default: return kPtzCmdNone;
    }
    return pressed ? command : kPtzCmdStop;
}

int MaximiseWindowForKey(UINT key) {
    return key >= '1' && key <= '6' ? int(key - '1') : -1;
}

bool PtzCommandGate::Pass(int command) {
    if (command == kPtzCmdNone || command == m_last)
        return false;
    m_last = command;
    return true;
}

CursorHider::Action CursorHider::Tick(bool maximised, bool menuShown) {
    if (menuShown || !maximised)
        return Release();     // a menu or a restored window needs the cursor
    // Ticks 1 and 2 answer None and tick 3 answers Hide; after that the count stands still until
    // Release sets it back to 0.
    if (m_hidden || ++m_ticks < 3)
        return Action::None;
    m_hidden = true;
    return Action::Hide;
}

CursorHider::Action CursorHider::Release() {
    m_ticks = 0;
    if (!m_hidden)
        return Action::None;
    m_hidden = false;
    return Action::Show;
}

}  // namespace video
