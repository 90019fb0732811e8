/*
 * Starts Win32 threads from std::function objects and reports exceptions that reach a thread's
 * edge. StartThread moves the callable to the heap and passes it to ThreadEntry, which runs and
 * deletes it; whatever it throws goes to LogCaught and on to the installed writer.
 */
#include "platform/Thread.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>

namespace platform {
namespace {

std::atomic<CaughtLogWriter> g_caughtLog{nullptr};
thread_local unsigned t_started = 0;

DWORD WINAPI ThreadEntry(LPVOID param) {
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(param));
    try {
        (*fn)();
    } catch (...) {
        // No exception may leave a thread entry: the thread ends here, and says why.
        LogCaught("thread entry");
    }
    return 0;
}

}  // namespace

OwnedHandle StartThread(std::function<void()> fn, DWORD* threadId) {
    auto heap = std::make_unique<std::function<void()>>(std::move(fn));
    DWORD id = 0;
    OwnedHandle h(::CreateThread(nullptr, 0, ThreadEntry, heap.get(), 0, &id));
    if (!h)
        return h;
    // Released only after CreateThread succeeded; on failure the unique_ptr still frees the
    // callable.
    heap.release();  // the thread owns it now
    ++t_started;
    if (threadId)
        *threadId = id;
    return h;
}

unsigned ThreadsStartedHere() { return t_started; }

bool StartDetachedThread(std::function<void()> fn) {
    return static_cast<bool>(StartThread(std::move(fn)));
}

bool JoinThread(OwnedHandle& thread, DWORD timeoutMs) {
    if (!thread)
        return true;
    // A failed wait counts like a time-out: the handle stays open and the caller still owns it.
    if (::WaitForSingleObject(thread.Get(), timeoutMs) != WAIT_OBJECT_0)
        return false;
    thread.Reset();
    return true;
}

void SetCaughtLog(CaughtLogWriter writer) {
    g_caughtLog = writer;
}

void LogCaught(const char* where) {
    std::string what;
    try {
        // Rethrows the exception being handled to learn its type; with none in flight, this would
        // call std::terminate.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception that is not a std::exception";
    }
    std::string line = std::string(where) + ": " + what;
    if (CaughtLogWriter writer = g_caughtLog.load()) {
        writer(line.c_str());
        return;
    }
    line += "\n";
    ::OutputDebugStringA(line.c_str());
}

}  // namespace platform
