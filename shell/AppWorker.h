#pragma once
// The app worker thread: moves results that arrived elsewhere into their shared holder and
// lets the holder deliver them, off the UI thread. Owned by the application; Stop (or the
// destructor) ends and joins it, so the holders may be destroyed afterwards.
#include <memory>

#include <windows.h>

#include "api/Receiver.h"
#include "platform/Handles.h"

class AppReceiver;

class AppWorker {
public:
    AppWorker() = default;
    ~AppWorker();
    AppWorker(const AppWorker&) = delete;
    AppWorker& operator=(const AppWorker&) = delete;

    // Starts the thread and returns once its message queue exists; false when it could not.
    bool Start();
    void Stop();
    bool IsRunning() const { return static_cast<bool>(m_thread); }

    // Hands result to the worker with message (MSG_APP_RECEIVER_RESULT or
    // MSG_APP_RECEIVER_RESULT2), which prepares holder (Prepare 0), fills it and delivers, one
    // result after the other. When the worker cannot take it, the holder is completed at once
    // with a failure. False then.
    bool Post(UINT message, std::unique_ptr<Receiver> result, AppReceiver* holder);

private:
    void Run();

    platform::OwnedHandle m_thread;
    DWORD m_threadId = 0;
    platform::OwnedHandle m_queueReady;
};
