/*
 * Collects surfaces with a new picture per window thread and wakes each such thread with one
 * posted message. Register gives the calling thread a message-only window and ties the surface to
 * it; Add puts the surface on that thread's waiting list, Flush posts, and WindowProc paints the
 * list through PaintWaiting. One lock guards the thread list, and the posted flag keeps Flush from
 * posting again before the last message is taken.
 */
#include "media/FrameBatch.h"

#include "media/VideoSurface.h"
#include "platform/Owned.h"

#include <algorithm>

namespace media {

namespace {

const wchar_t kWindowClass[] = L"media.FrameBatch";

void Erase(std::vector<VideoSurface*>& list, VideoSurface* surface) {
    list.erase(std::remove(list.begin(), list.end(), surface), list.end());
}

}  // namespace

FrameBatch& FrameBatch::Instance() {
    static FrameBatch* batch = new FrameBatch;   // never destroyed: bridges may flush at exit
    return *batch;
}

FrameBatch::FrameBatch() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &FrameBatch::WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    ::RegisterClassW(&wc);
}

UINT FrameBatch::PaintMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"media.FrameBatchPaint");
    return message;
}

FrameBatch::Thread* FrameBatch::Find(DWORD threadId) {
    for (Thread& t : m_threads)
        if (t.id == threadId)
            return &t;
    return nullptr;
}

FrameBatch::Thread* FrameBatch::Owner(VideoSurface* surface) {
    for (Thread& t : m_threads)
        if (std::find(t.surfaces.begin(), t.surfaces.end(), surface) != t.surfaces.end())
            return &t;
    return nullptr;
}

bool FrameBatch::Register(VideoSurface* surface) {
    const DWORD self = ::GetCurrentThreadId();
    HWND window = nullptr;
    {
        platform::MutexLock hold(m_lock);
        Thread* t = Find(self);
        // An entry can outlive its thread, but the window goes with the thread, so the handle is
        // tested before it is relied on.
        if (t && ::IsWindow(t->window)) {
            if (!Owner(surface))
                t->surfaces.push_back(surface);
            return true;
        }
    }
    // Created outside the lock: creating a window may send messages to this thread.
    window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return false;
    platform::MutexLock hold(m_lock);
    // Looked up again: while the lock was free another thread may have added an entry and moved
    // the vector's elements.
    Thread* t = Find(self);
    if (!t) {
        m_threads.push_back(Thread());
        t = &m_threads.back();
        t->id = self;
    }
    t->window = window;   // a thread id used again after its thread ended gets a new window
    t->waiting.clear();
    // A message to the old window never arrives; left set, posted would stop later flushes for
    // this thread.
    t->posted = false;
    if (!Owner(surface))
        t->surfaces.push_back(surface);
    return true;
}

void FrameBatch::Unregister(VideoSurface* surface) {
    platform::MutexLock hold(m_lock);
    for (Thread& t : m_threads) {
        Erase(t.surfaces, surface);
        Erase(t.waiting, surface);
    }
}

bool FrameBatch::Add(VideoSurface* surface) {
    platform::MutexLock hold(m_lock);
    Thread* t = Owner(surface);
    if (!t)
        return false;
    // Three pictures before the batch is painted make one entry and one PaintNewest call.
    if (std::find(t->waiting.begin(), t->waiting.end(), surface) == t->waiting.end())
        t->waiting.push_back(surface);
    return true;
}

void FrameBatch::Flush() {
    // Window and id are copied because entries of m_threads may move once the lock is released.
    std::vector<std::pair<HWND, DWORD>> posts;
    {
        platform::MutexLock hold(m_lock);
        for (Thread& t : m_threads)
            if (!t.waiting.empty() && !t.posted) {
                t.posted = true;
                posts.emplace_back(t.window, t.id);
            }
    }
    for (const auto& post : posts)
        if (!::PostMessageW(post.first, PaintMessage(), 0, 0)) {
            // The thread's window is gone: nothing will paint those pictures. Their panes may
            // ask again. (Under the lock: a surface being destroyed waits in Unregister.)
            platform::MutexLock hold(m_lock);
            Thread* t = Find(post.second);
            if (!t)
                continue;
            // Cleared so that a later Flush tries again. PaintDropped runs under m_lock, so it
            // must not call Add or another method that takes it: the mutex is not recursive.
            t->posted = false;
            for (VideoSurface* surface : t->waiting)
                surface->PaintDropped();
            t->waiting.clear();
        }
}

void FrameBatch::PaintWaiting(DWORD threadId) {
    std::vector<VideoSurface*> waiting;
    {
        platform::MutexLock hold(m_lock);
        Thread* t = Find(threadId);
        if (!t)
            return;
        // Cleared before painting, with the list taken out whole: a surface added during the paint
        // goes on the emptied list and gets a message at the next Flush.
        t->posted = false;
        waiting.swap(t->waiting);
    }
    // Surfaces are destroyed on this thread only, so none goes while these are painted.
    for (VideoSurface* surface : waiting)
        surface->PaintNewest();
}

LRESULT CALLBACK FrameBatch::WindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == PaintMessage()) {
        // A window procedure runs on the thread that created the window, so the current id finds
        // the right entry.
        Instance().PaintWaiting(::GetCurrentThreadId());
        return 0;
    }
    return ::DefWindowProcW(window, msg, wp, lp);
}

}  // namespace media
