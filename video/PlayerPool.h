#pragma once
// Fixed pools of player slots. Players are constructed in place in a slot and deleting one
// only gives its slot back (the back-ends' operator delete calls GiveBack); no memory is
// ever released, so a slot address stays valid for late events, which each slot's delivery
// lock and the players' open generations turn away.
#include <windows.h>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/Handles.h"

namespace video {

template <class Player, int Count>
class PlayerPool {
public:
    PlayerPool() {
        InitializeCriticalSection(&m_lock);
        for (int i = 0; i < Count; ++i) {
            InitializeCriticalSection(&m_slotLocks[i]);
            m_free[i] = true;
        }
    }
    PlayerPool(const PlayerPool&) = delete;
    PlayerPool& operator=(const PlayerPool&) = delete;

    // Takes the first free slot and constructs a player in it; null when every slot is taken.
    template <class... Args>
    Player* Take(Args&&... args) {
        int index = -1;
        {
            platform::CsLock hold(m_lock);
            for (int i = 0; i < Count && index < 0; ++i) {
                if (m_free[i]) {
                    m_free[i] = false;
                    index = i;
                }
            }
        }
        if (index < 0)
            return nullptr;
        platform::CsLock slot(m_slotLocks[index]);
        memset(static_cast<void*>(m_slots[index]), 0, sizeof(Player));
        Player* player = ::new (static_cast<void*>(m_slots[index])) Player(std::forward<Args>(args)...);
        player->SetDeliveryLock(&m_slotLocks[index]);
        return player;
    }

    void GiveBack(void* player) {
        int index = IndexOf(player);
        if (index < 0)
            return;
        platform::CsLock hold(m_lock);
        m_free[index] = true;
    }

    int IndexOf(const void* player) const {
        for (int i = 0; i < Count; ++i)
            if (player == static_cast<const void*>(m_slots[i]))
                return i;
        return -1;
    }

    // Runs fn(slotLock) for a taken slot's player under that slot's delivery lock; false when
    // the slot is free.
    template <class Fn>
    bool WithTakenSlot(void* player, Fn fn) {
        int index = IndexOf(player);
        if (index < 0)
            return false;
        platform::CsLock slot(m_slotLocks[index]);
        bool taken;
        {
            platform::CsLock hold(m_lock);
            taken = !m_free[index];
        }
        if (taken)
            fn(reinterpret_cast<Player*>(m_slots[index]));
        return taken;
    }

    // The first taken player for which match(player) holds, under the pool lock.
    template <class Match>
    Player* Find(Match match) {
        platform::CsLock hold(m_lock);
        for (int i = 0; i < Count; ++i) {
            auto* player = reinterpret_cast<Player*>(m_slots[i]);
            if (!m_free[i] && match(player))
                return player;
        }
        return nullptr;
    }

    // The players taken at this moment, for the UI thread (the only one that takes and gives
    // back players) to act on after the pool lock is let go.
    std::vector<Player*> Taken() {
        std::vector<Player*> taken;
        platform::CsLock hold(m_lock);
        for (int i = 0; i < Count; ++i)
            if (!m_free[i])
                taken.push_back(reinterpret_cast<Player*>(m_slots[i]));
        return taken;
    }

    int FreeCount() {
        int n = 0;
        platform::CsLock hold(m_lock);
        for (int i = 0; i < Count; ++i)
            n += m_free[i] ? 1 : 0;
        return n;
    }

private:
    // Lock order: a slot's delivery lock before the pool lock.
    CRITICAL_SECTION m_lock;
    CRITICAL_SECTION m_slotLocks[Count];
    bool m_free[Count];
    alignas(Player) unsigned char m_slots[Count][sizeof(Player)];
};

}  // namespace video
