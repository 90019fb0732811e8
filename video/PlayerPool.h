#pragma once
// Fixed pools of player slots. Players are constructed in place in a slot and deleting one
// only gives its slot back (the back-ends' operator delete calls GiveBack); no memory is
// ever released, so a slot address stays valid for late events, which each slot's delivery
// lock and the players' open generations turn away.
#include <windows.h>
#include <cstring>
#include <new>
#include <utility>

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
        EnterCriticalSection(&m_lock);
        for (int i = 0; i < Count && index < 0; ++i) {
            if (m_free[i]) {
                m_free[i] = false;
                index = i;
            }
        }
        LeaveCriticalSection(&m_lock);
        if (index < 0)
            return nullptr;
        EnterCriticalSection(&m_slotLocks[index]);
        memset(static_cast<void*>(m_slots[index]), 0, sizeof(Player));
        Player* player = ::new (static_cast<void*>(m_slots[index])) Player(std::forward<Args>(args)...);
        player->SetDeliveryLock(&m_slotLocks[index]);
        LeaveCriticalSection(&m_slotLocks[index]);
        return player;
    }

    void GiveBack(void* player) {
        int index = IndexOf(player);
        if (index < 0)
            return;
        EnterCriticalSection(&m_lock);
        m_free[index] = true;
        LeaveCriticalSection(&m_lock);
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
        EnterCriticalSection(&m_slotLocks[index]);
        EnterCriticalSection(&m_lock);
        bool taken = !m_free[index];
        LeaveCriticalSection(&m_lock);
        if (taken)
            fn(reinterpret_cast<Player*>(m_slots[index]));
        LeaveCriticalSection(&m_slotLocks[index]);
        return taken;
    }

    // The first taken player for which match(player) holds, under the pool lock.
    template <class Match>
    Player* Find(Match match) {
        Player* found = nullptr;
        EnterCriticalSection(&m_lock);
        for (int i = 0; i < Count && !found; ++i) {
            auto* player = reinterpret_cast<Player*>(m_slots[i]);
            if (!m_free[i] && match(player))
                found = player;
        }
        LeaveCriticalSection(&m_lock);
        return found;
    }

    int FreeCount() {
        int n = 0;
        EnterCriticalSection(&m_lock);
        for (int i = 0; i < Count; ++i)
            n += m_free[i] ? 1 : 0;
        LeaveCriticalSection(&m_lock);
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
