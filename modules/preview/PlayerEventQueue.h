#pragma once
// Player reports on their way to the panel: one small item per report (the binding it belongs
// to, the open's generation, the state), queued in order on the player's event thread and
// drained on the UI thread. Items refer to a binding by its serial number, never to a panel
// message record, so a binding and its record can go while reports are still queued: those
// reports then find no binding (or an older generation) and are dropped.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace spyl {

struct PlayerEvent {
    uint64_t binding = 0;     // the binding's serial number
    uint32_t generation = 0;  // the player's open that reported it
    int state = 0;            // E_AV_State_*, | kTalkStream for the talk stream; kTalkText
    std::string text;         // kTalkText: the phone's text (UTF-8)
};

constexpr int kTalkStream = 0x40000000;
constexpr int kTalkText = 0x20000000;

// Thread-safe. Push wakes the window with one posted message per burst.
class PlayerEventQueue {
public:
    void SetTarget(HWND window, UINT message);
    void Push(const PlayerEvent& event);
    // Every queued item, oldest first; the next Push posts again.
    std::vector<PlayerEvent> Drain();
    size_t Pending();

private:
    std::mutex m_lock;            // guards m_items and m_posted
    std::vector<PlayerEvent> m_items;
    bool m_posted = false;
    std::atomic<HWND> m_window{nullptr};
    UINT m_message = 0;
};

}  // namespace spyl
