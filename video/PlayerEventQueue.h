#pragma once
// Player reports on their way to a panel: one small item per report (whom it is for, the
// player's open generation, the state), queued in order on the player's event thread and
// drained on the UI thread. Items name their binding or window by a number, never by a panel
// message record, so a binding and its record can go while reports are still queued: those
// reports then find nothing (or an older generation) and the panel drops them.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace video {

struct PlayerEvent {
    uint64_t source = 0;      // whom it is for: a binding's serial number or a window slot
    uint32_t generation = 0;  // the player's open that reported it
    int state = 0;            // a player state, or a panel's own mark
    std::string text;         // a text that came with the report (UTF-8), if any
};

// Thread-safe. Push wakes the target window with one posted message per burst: the next
// post comes only after Drain, however many reports arrive meanwhile.
class PlayerEventQueue {
public:
    // A null window stops the wakes (the panel is going); queued items stay until drained.
    void SetTarget(HWND window, UINT message);
    void Push(const PlayerEvent& event);
    // Every queued item, oldest first; the next Push posts again.
    std::vector<PlayerEvent> Drain();
    size_t Pending();

private:
    std::mutex m_lock;            // guards every member below
    std::vector<PlayerEvent> m_items;
    bool m_posted = false;        // a wake is on its way and no Drain came since
    HWND m_window = nullptr;
    UINT m_message = 0;
};

}  // namespace video
