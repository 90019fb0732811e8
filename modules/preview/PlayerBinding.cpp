/*
 * Keeps the table that finds a play by its pane, its player or its pending request, and takes
 * plays apart in a fixed order. A lookup without a match returns null. Remove disposes of the
 * player, ends the play and only then erases the binding; RemoveAll and the destructor go through
 * it too.
 */
#include "modules/preview/PlayerBinding.h"

#include <algorithm>

#include "shell/PanelMessage.h"
#include "video/CAVPlayer.h"

// Leaves player, pane and generation alone, so the binding can serve another play. Calling it
// again finds the fields already cleared.
void PlayerBinding::EndPlay() {
    PanelMessagePool::Release(record);
    record = nullptr;
    device.reset();
    url.clear();
    reflector = nullptr;
    requestId = 0;
    requestTick = 0;
    playing = false;
    bound = false;
}

// The module keeps the address in the record's first extra text, flagged by its first extra value.
void SetCarriedAddress(DeviceInfo& device, const std::string& url) {
    device.extraText1 = url;
    device.extraValue1 = url.empty() ? 0 : 1;
}

bool CarriesAddress(const DeviceInfo& device) { return device.extraValue1 == 1 && !device.extraText1.empty(); }

const std::string& CarriedAddress(const DeviceInfo& device) { return device.extraText1; }

void DisposePlayer(CAVPlayer* player) {
    if (!player)
        return;
    player->StopEx(true, false);
    player->Release();
    delete player;
}

// The bindings hold their players as plain pointers, so destroying the vector alone would not stop
// them or give back their slots.
BindingTable::~BindingTable() { RemoveAll(); }

PlayerBinding* BindingTable::OfPane(const plixVideoView* pane) const {
    for (const auto& b : m_bindings)
        if (b->pane == pane)
            return b.get();
    return nullptr;
}

// The generation must match too: a report from an earlier open of the same player finds nothing.
PlayerBinding* BindingTable::OfPlayer(const CAVPlayer* player, uint32_t generation) const {
    for (const auto& b : m_bindings)
        if (b->player == player && b->generation == generation)
            return b.get();
    return nullptr;
}

PlayerBinding* BindingTable::OfRequest(uint64_t requestId) const {
    // Zero means no request is pending; without this check it would match the first idle binding.
    if (requestId == 0)
        return nullptr;
    for (const auto& b : m_bindings)
        if (b->requestId == requestId)
            return b.get();
    return nullptr;
}

PlayerBinding* BindingTable::Add(std::unique_ptr<PlayerBinding> binding) {
    m_bindings.push_back(std::move(binding));
    // The binding lives on the heap, so this pointer stays valid when the vector grows, until
    // Remove.
    return m_bindings.back().get();
}

void BindingTable::Remove(PlayerBinding* binding) {
    auto at = std::find_if(m_bindings.begin(), m_bindings.end(),
                           [binding](const std::unique_ptr<PlayerBinding>& b) { return b.get() == binding; });
    if (at == m_bindings.end())
        return;
    DisposePlayer((*at)->player);
    (*at)->player = nullptr;
    (*at)->EndPlay();
    m_bindings.erase(at);
}

void BindingTable::RemoveAll() {
    while (!m_bindings.empty())
        Remove(m_bindings.back().get());
}
