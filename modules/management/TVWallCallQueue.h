#pragma once
// The TV wall's platform calls, off the UI thread: one worker runs queued jobs in order, one at
// a time, so polling steps and channel fetches never overlap and the window never waits. A job
// hands its result back with PostResult; the window applies it on the UI thread.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <windows.h>

#include "platform/Handles.h"

class TVWallCallQueue {
public:
    using Job = std::function<void()>;

    TVWallCallQueue();
    ~TVWallCallQueue();
    TVWallCallQueue(const TVWallCallQueue&) = delete;
    TVWallCallQueue& operator=(const TVWallCallQueue&) = delete;

    bool Start();
    // Jobs not started are dropped; a job under way finishes on its own (its result then finds
    // no window and is freed).
    void Stop();
    // False when the worker is not running (the job is dropped).
    bool Push(Job job);
    // Jobs queued or running.
    int Pending() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;   // also held by the worker, which may outlive a Stop
    platform::OwnedHandle m_thread;
};

// Posts message (lParam the result) to window; the window owns the result then and frees it.
// A window that is gone frees nothing: the result is deleted here.
template <typename T>
bool PostResult(HWND window, UINT message, std::unique_ptr<T> result, WPARAM wParam = 0) {
    if (window && ::IsWindow(window) &&
        ::PostMessageW(window, message, wParam, reinterpret_cast<LPARAM>(result.get()))) {
        result.release();
        return true;
    }
    return false;
}
