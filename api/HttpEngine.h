#pragma once
// The one engine every REST call passes through: two worker queues, the synchronous path and
// one-shot threads. It owns each request handed to it and deletes it after the exchange,
// before the receiver is notified.
//
// Threads: the workers and one-shot threads are Win32 threads (platform::StartThread); each
// queue is a FIFO guarded by its own POSIX mutex and condition variable. A queue never drops
// a request: it grows as needed, so every request handed over is performed or failed,
// freed, and its receiver notified.
#include "api/CurlExchange.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class httpRequest;
class Receiver;

struct RequestTicket {
    int64_t createdSec = 0;             // when the send operation made it; not read here
    httpRequest* request = nullptr;     // owned by the engine once handed over
    Receiver* receiver = nullptr;       // not owned; may be null on every path
    int timeoutSec = 1;                 // -1: fire and forget (1 second, reply not read)
    int flag = 1;
};

class HttpEngine {
public:
    static constexpr int kQueues = 2;
    static constexpr int kSyncHandle = 2;

    static HttpEngine& instance();

    // Marks the receiver busy, then queues the ticket on queue 0 or 1. Always true.
    bool enqueue(RequestTicket& ticket, int queue);
    // Waits while the queue is empty, then takes its oldest ticket.
    RequestTicket dequeue(int queue);
    // Performs one call on the worker's handle (0, 1) or a fresh one (2), fills the receiver
    // and deletes the request. True exactly when the receiver's code is then "1".
    bool perform(RequestTicket& ticket, int handleIndex);
    // Starts a one-shot thread for the ticket (receiver marked busy first). When no thread
    // can be started the call fails with "-1" here and now.
    bool startOnThread(const RequestTicket& ticket);

    // Tickets waiting on a queue (for tests and diagnostics).
    size_t pending(int queue);

    // The end of a session: every ticket still waiting fails with "-1" without traffic, and
    // so does every later queued or one-shot call, until reopenQueues. A call already under
    // way goes on; underWay tells when none is left. The synchronous path stays open (the
    // logout uses it).
    void closeQueues();
    void reopenQueues();   // for tests that run several sessions in one process
    bool underWay();

private:
    HttpEngine();
    void workerLoop(int queue);
    bool performCall(RequestTicket& ticket, int handleIndex);
    static void performOnThread(RequestTicket* heapTicket);
    static void performOnThreadCall(RequestTicket& ticket);

    struct Queue {
        pthread_mutex_t mutex;
        pthread_cond_t ready;
        std::deque<RequestTicket> tickets;
        bool performing = false;       // the worker took a ticket and has not finished it
        std::atomic<size_t> waiting{0};  // tickets.size(), readable without the mutex
    };
    Queue m_queues[kQueues];
    std::unique_ptr<CurlHandle> m_handles[kQueues];  // one per worker, reused
    bool m_hasWorker[kQueues] = {false, false};
    std::atomic<bool> m_closed{false};
    std::atomic<int> m_oneShots{0};                  // one-shot calls started and not finished
};

// Fills the receiver's result with a failure: code, "调用失败" and subMsg (ANSI).
void WriteFailure(Receiver* receiver, const char* code, const std::string& subMsg);
