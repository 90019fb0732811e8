#pragma once
// The owner template behind every handle owner, and the POSIX mutex with its lock. An owner
// frees its handle exactly once in its destructor, cannot be copied (a copy would free twice)
// and can be moved. No windows.h here: curl, SQLite and LibVLC code includes this.
#include <pthread.h>

#include <memory>

namespace platform {

// Traits give Type, Free(Type) and IsNone(Type); the owner keeps Type() for "holds nothing".
template <class Traits>
class Owned {
public:
    using Type = typename Traits::Type;

    explicit Owned(Type h = Type()) : m_h(Normal(h)) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& o) noexcept : m_h(o.Release()) {}
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }

    Type Get() const { return m_h; }
    explicit operator bool() const { return m_h != Type(); }
    Type Release() {
        Type h = m_h;
        m_h = Type();
        return h;
    }
    // Frees what is held (after taking the new one, so resetting to itself is harmless).
    void Reset(Type h = Type()) {
        Type old = m_h;
        m_h = Normal(h);
        if (old != Type() && old != m_h) Traits::Free(old);
    }

private:
    static Type Normal(Type h) { return Traits::IsNone(h) ? Type() : h; }
    Type m_h;
};

template <class T>
struct NullIsNone {
    using Type = T;
    static bool IsNone(T h) { return h == T(); }
};

// A lock object on the heap, so that its owner can move while the lock itself stays put.
// Traits give Type, Init(Type*), Destroy(Type*), Enter(Type*) and Leave(Type*).
template <class Traits>
class LockObject {
public:
    using Type = typename Traits::Type;
    LockObject() : m_lock(new Type) { Traits::Init(m_lock.get()); }
    ~LockObject() {
        if (m_lock) Traits::Destroy(m_lock.get());
    }
    LockObject(const LockObject&) = delete;
    LockObject& operator=(const LockObject&) = delete;
    LockObject(LockObject&&) noexcept = default;
    LockObject& operator=(LockObject&& o) noexcept {
        if (this != &o) {
            if (m_lock) Traits::Destroy(m_lock.get());
            m_lock = std::move(o.m_lock);
        }
        return *this;
    }
    Type& Get() const { return *m_lock; }

private:
    std::unique_ptr<Type> m_lock;
};

// Holds a lock from construction to destruction.
template <class Traits>
class LockGuard {
public:
    using Type = typename Traits::Type;
    explicit LockGuard(Type& lock) : m_lock(&lock) { Traits::Enter(m_lock); }
    explicit LockGuard(const LockObject<Traits>& lock) : LockGuard(lock.Get()) {}
    ~LockGuard() {
        if (m_lock) Traits::Leave(m_lock);
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    LockGuard(LockGuard&& o) noexcept : m_lock(o.m_lock) { o.m_lock = nullptr; }
    LockGuard& operator=(LockGuard&&) = delete;

private:
    Type* m_lock;
};

struct PosixMutexTraits {
    using Type = pthread_mutex_t;
    static void Init(Type* m) { pthread_mutex_init(m, nullptr); }
    static void Destroy(Type* m) { pthread_mutex_destroy(m); }
    static void Enter(Type* m) { pthread_mutex_lock(m); }
    static void Leave(Type* m) { pthread_mutex_unlock(m); }
};

using PosixMutex = LockObject<PosixMutexTraits>;   // for code that waits on condition variables
using MutexLock = LockGuard<PosixMutexTraits>;

}  // namespace platform
