#pragma once
// The owners of Win32 handles and locks, one type per handle kind (see Owned.h).
#include <windows.h>

#include <memory>

#include "platform/Owned.h"

namespace platform {

// Kernel handles come back as nullptr from some calls and INVALID_HANDLE_VALUE from others.
struct KernelHandleTraits {
    using Type = HANDLE;
    static bool IsNone(HANDLE h) { return !h || h == INVALID_HANDLE_VALUE; }
    static void Free(HANDLE h) { ::CloseHandle(h); }
};
struct FindHandleTraits : KernelHandleTraits {
    static void Free(HANDLE h) { ::FindClose(h); }
};
template <class H>
struct GdiObjectTraits : NullIsNone<H> {
    static void Free(H h) { ::DeleteObject(h); }
};
struct MemoryDCTraits : NullIsNone<HDC> {
    static void Free(HDC h) { ::DeleteDC(h); }
};

using OwnedHandle = Owned<KernelHandleTraits>;      // events, mutexes, threads, files, processes
using OwnedFind = Owned<FindHandleTraits>;          // FindFirstFileW
template <class H>
using OwnedGdi = Owned<GdiObjectTraits<H>>;         // pens, brushes, fonts, bitmaps, regions
using OwnedMemoryDC = Owned<MemoryDCTraits>;        // CreateCompatibleDC

// A DC from GetDC (GetWindowDC with wholeWindow: frame included), released with the window it
// came from (nullptr: the screen's DC).
class WindowDC {
public:
    WindowDC() : m_window(nullptr), m_dc(nullptr) {}   // holds none
    explicit WindowDC(HWND window, bool wholeWindow = false)
        : m_window(window), m_dc(wholeWindow ? ::GetWindowDC(window) : ::GetDC(window)) {}
    ~WindowDC() { Reset(); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    WindowDC(WindowDC&& o) noexcept : m_window(o.m_window), m_dc(o.m_dc) { o.m_dc = nullptr; }
    WindowDC& operator=(WindowDC&& o) noexcept {
        if (this != &o) {
            Reset();
            m_window = o.m_window;
            m_dc = o.m_dc;
            o.m_dc = nullptr;
        }
        return *this;
    }
    HDC Get() const { return m_dc; }
    HWND Window() const { return m_window; }
    explicit operator bool() const { return m_dc != nullptr; }
    // Lets go of the DC without releasing it (its window is already gone).
    HDC Release() {
        HDC dc = m_dc;
        m_dc = nullptr;
        return dc;
    }
    void Reset() {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
        m_dc = nullptr;
    }

private:
    HWND m_window;
    HDC m_dc;
};

// Selects an object into a DC and selects the previous one back when it goes, on every path.
class SelectGuard {
public:
    SelectGuard() : m_dc(nullptr), m_old(nullptr) {}   // selects nothing
    SelectGuard(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(object ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectGuard() { Restore(); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    SelectGuard(SelectGuard&& o) noexcept : m_dc(o.m_dc), m_old(o.m_old) { o.m_old = nullptr; }
    SelectGuard& operator=(SelectGuard&& o) noexcept {
        if (this != &o) {
            Restore();
            m_dc = o.m_dc;
            m_old = o.m_old;
            o.m_old = nullptr;
        }
        return *this;
    }
    void Restore() {
        if (m_old) ::SelectObject(m_dc, m_old);
        m_old = nullptr;
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

struct CriticalSectionTraits {
    using Type = CRITICAL_SECTION;
    static void Init(Type* cs) { ::InitializeCriticalSection(cs); }
    static void Destroy(Type* cs) { ::DeleteCriticalSection(cs); }
    static void Enter(Type* cs) { ::EnterCriticalSection(cs); }
    static void Leave(Type* cs) { ::LeaveCriticalSection(cs); }
};

using CriticalSection = LockObject<CriticalSectionTraits>;
using CsLock = LockGuard<CriticalSectionTraits>;

}  // namespace platform
