#pragma once
// What a big-screen window of the TV wall tells the operator about its camera, and when it
// opens the stream again, apart from any window: the panel reads each player's state on a
// timer (player callbacks may not touch windows) and hands it to the window's watch.
#include <cstdint>

// The text a player state shows in its window and the state reflected to the device's tree
// item (0: none).
struct PlayStateText {
    const wchar_t* text = nullptr;   // null: the state changes nothing in the window
    int reflect = 0;
};
PlayStateText BigScreenStateText(int playerState);

class BigScreenWatch {
public:
    static constexpr uint32_t kRetryMs = 5000;

    enum class Action { None, Show, Reopen };
    // A new open of the window's stream (by polling or a retry).
    void Opened() { m_lastState = -1; }
    // The window's player is gone (stopped by the operator or the panel): nothing to retry.
    void Closed() { m_lastState = -1; m_reconnecting = false; }
    // The player's state now; Show when the window's text changes, Reopen when the stream
    // must be opened again (a lost stream at once, a failed retry every kRetryMs).
    Action Observe(int playerState, uint32_t nowMs);
    bool Reconnecting() const { return m_reconnecting; }
    // What the window shows for the state: the reconnect text until the camera plays again.
    PlayStateText TextFor(int playerState) const;

private:
    int m_lastState = -1;
    bool m_reconnecting = false;
    uint32_t m_failedAt = 0;
};
