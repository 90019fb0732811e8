#pragma once
// A grid window's player and what it plays: the binding the video browsing panel keeps per pane,
// and the table of them. The panel owns the table; the table owns the bindings, each binding
// owns its device copy and its play's panel message record, and a binding's player is the
// pool's slot (deleting it gives the slot back). UI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "api/Records_Device.h"
#include "modules/preview/StreamWatchdog.h"
#include "video/PaneRecord.h"

class CAVPlayer;
class plixVideoView;
class viewMsgCB;
struct PanelMessage;

struct PlayerBinding : public PaneRecord {
    CAVPlayer* player = nullptr;       // the pool's slot; the table gives it back
    plixVideoView* pane = nullptr;     // the grid's
    LPARAM param = 0;                  // of the play that made or last used the binding
    std::unique_ptr<DeviceInfo> device;
    std::string url;                   // the stream address of the play
    PanelMessage* record = nullptr;    // the play's record, back to the pool in EndPlay
    viewMsgCB* reflector = nullptr;    // the play's sender's, borrowed (it outlives the panel's plays)
    int deviceType = 0;
    bool playing = false;
    bool bound = false;                // the pane shows this binding's record
    spyl::WatchState watch;            // the stream watchdog's counts and marks
    uint32_t generation = 0;           // the player's open whose reports count
    uint64_t requestId = 0;            // pending play-address request, 0 none
    DWORD requestTick = 0;             // when it was sent (logs only)

    std::string DeviceId() const override { return device ? device->value : std::string(); }
    // Ends the current play in one step: the record goes back to the pool and the device copy
    // is deleted, so nothing in the binding points at either afterwards.
    void EndPlay();
};

// A device record that carries its stream address already (the play then asks for none).
void SetCarriedAddress(DeviceInfo& device, const std::string& url);
bool CarriesAddress(const DeviceInfo& device);
const std::string& CarriedAddress(const DeviceInfo& device);

class BindingTable {
public:
    BindingTable() = default;
    ~BindingTable();
    BindingTable(const BindingTable&) = delete;
    BindingTable& operator=(const BindingTable&) = delete;

    PlayerBinding* OfPane(const plixVideoView* pane) const;
    PlayerBinding* OfPlayer(const CAVPlayer* player, uint32_t generation) const;
    PlayerBinding* OfRequest(uint64_t requestId) const;
    PlayerBinding* Add(std::unique_ptr<PlayerBinding> binding);
    // Stops and releases the binding's player (no report reaches the panel afterwards), gives
    // it back to its pool, ends the play and forgets the binding.
    void Remove(PlayerBinding* binding);
    void RemoveAll();
    const std::vector<std::unique_ptr<PlayerBinding>>& All() const { return m_bindings; }

private:
    std::vector<std::unique_ptr<PlayerBinding>> m_bindings;
};

// Stops a player for good: no report of it reaches its owner afterwards, and its slot goes
// back to the pool.
void DisposePlayer(CAVPlayer* player);
