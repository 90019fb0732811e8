#include "shell/AppWorker.h"

#include "common/RunLog.h"
#include "platform/Thread.h"
#include "shell/AppMessages.h"
#include "shell/AppReceiver.h"

namespace {

constexpr DWORD kStartWaitMs = 10000;
constexpr DWORD kStopWaitMs = 10000;

// The holder is prepared here, on the worker, not when the result is posted: a post on the UI
// thread while the worker still hands the previous result to the listeners reset the holder
// under them, and every listener after the first got an empty result.
void Deliver(Receiver* result, AppReceiver* holder) {
    holder->Prepare(0);
    holder->TakeResult(*result);
    holder->Notify(0);
    AppReceiver::DataLock lock(*holder);
    holder->Reset();
}

void CompleteWithFailure(AppReceiver* holder) {
    {
        AppReceiver::DataLock lock(*holder);
        holder->Result().SetCode("-1");
    }
    holder->Notify(0);
}

}  // namespace

AppWorker::~AppWorker() {
    Stop();
}

bool AppWorker::Start() {
    if (m_thread)
        return true;
    m_queueReady.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_queueReady) {
        WriteRunLog("app worker: CreateEvent failed (%u)", static_cast<unsigned>(::GetLastError()));
        return false;
    }
    m_thread = platform::StartThread([this] { Run(); }, &m_threadId);
    bool ready = m_thread && ::WaitForSingleObject(m_queueReady.Get(), kStartWaitMs) == WAIT_OBJECT_0;
    m_queueReady.Reset();
    if (!ready) {
        WriteRunLog("app worker: the thread did not start");
        Stop();
        return false;
    }
    return true;
}

void AppWorker::Stop() {
    if (!m_thread)
        return;
    ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    if (!platform::JoinThread(m_thread, kStopWaitMs))
        WriteRunLog("app worker: did not end within %u ms", static_cast<unsigned>(kStopWaitMs));
    m_thread.Reset();
    m_threadId = 0;
}

bool AppWorker::Post(UINT message, std::unique_ptr<Receiver> result, AppReceiver* holder) {
    if (!holder)
        return false;
    if (m_thread && result &&
        ::PostThreadMessageW(m_threadId, message, reinterpret_cast<WPARAM>(result.get()),
                             reinterpret_cast<LPARAM>(holder))) {
        result.release();                         // the message owns it now
        return true;
    }
    WriteRunLog("app worker: could not hand over message %u (%u)", message,
                static_cast<unsigned>(::GetLastError()));
    if (result)
        result->ReleaseAll();
    CompleteWithFailure(holder);
    return false;
}

void AppWorker::Run() {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);   // makes the queue before Start returns
    ::SetEvent(m_queueReady.Get());
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message != MSG_APP_RECEIVER_RESULT && msg.message != MSG_APP_RECEIVER_RESULT2)
            continue;
        std::unique_ptr<Receiver> result(reinterpret_cast<Receiver*>(msg.wParam));
        Deliver(result.get(), reinterpret_cast<AppReceiver*>(msg.lParam));
    }
    // Results still queued at the end: free them and release their holders.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != MSG_APP_RECEIVER_RESULT && msg.message != MSG_APP_RECEIVER_RESULT2)
            continue;
        std::unique_ptr<Receiver> result(reinterpret_cast<Receiver*>(msg.wParam));
        result->ReleaseAll();
        CompleteWithFailure(reinterpret_cast<AppReceiver*>(msg.lParam));
    }
}
