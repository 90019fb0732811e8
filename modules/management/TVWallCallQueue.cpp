/*
 * Runs pushed jobs one after another, in push order, on a worker thread. Queue and flags live in
 * Shared, guarded by its lock and held by both the object and the thread. Stop is final: the flag
 * is never cleared, so later pushes are refused.
 */
#include "modules/management/TVWallCallQueue.h"

#include "platform/Thread.h"

struct TVWallCallQueue::Shared {
    std::mutex lock;
    std::deque<Job> jobs;
    int running = 0;
    bool stop = false;
    platform::OwnedHandle wake{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

namespace {

constexpr DWORD kStopWaitMs = 2000;

}  // namespace

TVWallCallQueue::TVWallCallQueue() : m_shared(std::make_shared<Shared>()) {}

TVWallCallQueue::~TVWallCallQueue() { Stop(); }

bool TVWallCallQueue::Start() {
    if (m_thread || !m_shared->wake) return static_cast<bool>(m_thread);
    std::shared_ptr<Shared> shared = m_shared;
    m_thread = platform::StartThread([shared] {
        for (;;) {
            Job job;
            {
                std::lock_guard<std::mutex> hold(shared->lock);
                if (shared->stop) return;
                if (!shared->jobs.empty()) {
                    // Taken and marked as running under one lock, so Pending never misses the job
                    // in between.
                    job = std::move(shared->jobs.front());
                    shared->jobs.pop_front();
                    shared->running = 1;
                }
            }
            // The auto-reset event stays set until a wait takes it, so a push between the check
            // above and this wait is not lost.
            if (!job) {
                ::WaitForSingleObject(shared->wake.Get(), INFINITE);
                continue;
            }
            try {
                // Runs outside the lock, so Push and Pending need not wait for the job.
                job();
            } catch (...) {
                platform::LogCaught("TVWallCallQueue");
            }
            std::lock_guard<std::mutex> hold(shared->lock);
            shared->running = 0;
        }
    });
    return static_cast<bool>(m_thread);
}

void TVWallCallQueue::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_shared->lock);
        m_shared->stop = true;
        // Queued jobs are dropped. One already running may go on after Stop returns if it takes
        // longer than 2000 ms.
        m_shared->jobs.clear();
    }
    if (m_shared->wake) ::SetEvent(m_shared->wake.Get());
    if (m_thread && !platform::JoinThread(m_thread, kStopWaitMs))
        m_thread.Reset();   // the worker keeps its share of the state and ends after its call
}

bool TVWallCallQueue::Push(Job job) {
    {
        std::lock_guard<std::mutex> hold(m_shared->lock);
        if (m_shared->stop || !m_thread) return false;
        m_shared->jobs.push_back(std::move(job));
    }
    ::SetEvent(m_shared->wake.Get());
    return true;
}

int TVWallCallQueue::Pending() const {
    std::lock_guard<std::mutex> hold(m_shared->lock);
    return static_cast<int>(m_shared->jobs.size()) + m_shared->running;
}
