#include "api/HttpEngine.h"

#include "api/ApiGlobals.h"
#include "api/ApiLog.h"
#include "api/JsonRead.h"
#include "api/Receiver.h"
#include "api/RequestRules.h"
#include "api/httpRequest.h"
#include "api/httpResponse.h"
#include "platform/MonotonicClock.h"
#include "platform/Thread.h"
#include "platform/Owned.h"

#include <windows.h>

#include <sched.h>
#include <vector>

namespace {

constexpr int kFirstRequestId = 73;
constexpr long kLookBeforeSleepNs = 300 * 1000;
constexpr int kLastRequestId = 144;
// A longer address is refused rather than sent cut.
constexpr size_t kMaxUrlBytes = 2 * httpRequest::kBodyBytes;
constexpr char kTenantSign[] = "7E19C04D5AB2F8836D0E4C17B9A5F2D1";
// A failed exchange holds its queue this long, so the calls waiting behind it do not meet an
// unreachable platform back to back; there is no second attempt.
constexpr DWORD kPauseAfterFailedCallMs = 100;
// A one-shot call with a receiver but no wait (time-out -1) goes out this much later.
constexpr DWORD kOneShotNoWaitDelayMs = 200;

const char* CallFailed() { return AnsiText("调用失败"); }
const char* BadReply() { return AnsiText("服务器无法连接或数据返回错误"); }

int EffectiveTimeout(int timeoutSec, int handleIndex) {
    if (handleIndex == 1 && timeoutSec == 1)
        return 60;
    return timeoutSec > 1 ? timeoutSec : 30;
}

// The address additions of a rule; false when the result is too long to send.
bool AddToAddress(std::string& url, const RequestRule& rule, const httpRequest& request, const char* body) {
    switch (rule.address) {
    case AddressKind::QueryToken:
        url += "?";
        url += body;
        url += "token=" + httpRequest::PercentEncode(GetLoginToken(), true);
        break;
    case AddressKind::UserId:
        url += "/" + httpRequest::AddressSegment(request.GetUserIdText());
        break;
    case AddressKind::TokenQuery:
        url += "?token=" + httpRequest::PercentEncode(GetLoginToken(), true);
        break;
    case AddressKind::Plain:
    case AddressKind::Tenant:
        break;
    }
    return url.size() <= kMaxUrlBytes;
}

std::string TenantAddress(const httpRequest& request) {
    return g_tenantBaseUrl + request.GetRestPath() + "?sign=" + kTenantSign +
           "&timeStamp=" + httpRequest::PercentEncode(LocalTimeText(), true);
}

std::vector<std::string> Headers(const RequestRule& rule) {
    std::vector<std::string> headers = {"Content-Type: application/json"};
    if (rule.tokenHeader)
        headers.push_back("token: " + GetLoginToken());
    return headers;
}

// Copies the envelope of a parsed reply into the receiver and lets the response hand its
// records over. False when the reply was refused.
bool ApplyResponse(httpRequest& request, Receiver& receiver, httpResponse& response) {
    const std::string& raw = request.RawResponseText();
    if (!response.Parse(raw.c_str(), static_cast<int>(raw.size())))
        return false;
    ResultInfo& result = receiver.Result();
    if (!response.GetMsg().empty())
        result.msg = response.GetMsg();
    if (!response.GetReturnCode().empty())
        result.code = response.GetReturnCode();
    if (!response.GetSubCode().empty())
        result.subCode = response.GetSubCode();
    if (!response.GetSubMsg().empty())
        result.subMsg = response.GetSubMsg();
    result.code = response.GetCode() == 1 ? "1" : "0";
    return response.HandOver(receiver, request);
}

bool CreateResponse(httpRequest& request, Receiver& receiver) {
    int id = request.GetRequestId();
    if (id < kFirstRequestId || id > kLastRequestId)
        return false;
    std::unique_ptr<httpResponse> response = request.CreateResponse();
    return response && ApplyResponse(request, receiver, *response);
}

// The reply as received stays in the raw text (parsers read it); the response text holds it
// in the ANSI code page for the log and for callers.
void KeepReply(httpRequest& request, std::string& reply) {
    request.RawResponseText().swap(reply);
    request.ResponseText() = JsonToAnsi(request.RawResponseText());
}

// How a failed exchange is reported: time-out, no connection, anything else.
struct Failure {
    const char* code;
    const char* subMsg;
    const char* queueLog;
    const char* threadLog;
};
const Failure kFailures[] = {
    {"-11", "服务器处理超时！",
     "cur response[%ld] CURLcode=[%d] %s 服务器处理超时！en.request->responseID = %d\n",
     "cur response[%ld] CURLcode=[%d] %s 服务器处理超时！request->responseID = %d\n"},
    {"-12", "服务器连接失败",
     "cur response[%ld] CURLcode=[%d] %s 服务器连接失败！en.request->responseID = %d\n", nullptr},
    {"-1", "服务器无法连接或数据返回错误",
     "cur response[%ld] CURLcode=[%d] %s 服务器无法连接或数据返回错误 en.request->responseID = %d\n",
     "cur response[%ld] CURLcode=[%d] %s 服务器无法连接或数据返回错误 request->responseID = %d\n"},
};

// Body and address of a call. BuildBody runs first: some requests extend their path there.
struct PreparedCall {
    // Not cleared: BuildBody writes a terminated text (filling 128 KB with zeros for a body of
    // a few hundred bytes cost more than building it).
    std::unique_ptr<char[]> body;
    std::string url;
};

// False (logged) when the body or the address does not fit; nothing is then sent.
// logRequest sees the address before the rule's additions (the token stays out of the log).
template <typename LogFn>
bool PrepareCall(httpRequest& request, const RequestRule& rule, int bodyBytes, PreparedCall& call,
                 LogFn logRequest) {
    call.body.reset(new char[static_cast<size_t>(bodyBytes)]);
    call.body[0] = '\0';
    if (!request.BuildBody(call.body.get(), bodyBytes)) {
        ApiLog("curl request %d: body does not fit in %d bytes\n", request.GetRequestId(), bodyBytes);
        return false;
    }
    call.url = rule.address == AddressKind::Tenant ? TenantAddress(request) : g_apiBaseUrl + request.GetRestPath();
    logRequest(call.url, call.body.get());
    if (!AddToAddress(call.url, rule, request, call.body.get())) {
        ApiLog("curl request %d: address longer than %zu bytes\n", request.GetRequestId(), kMaxUrlBytes);
        return false;
    }
    return true;
}

CurlRequest Exchange(const PreparedCall& call, const RequestRule& rule, int requestId) {
    CurlRequest exchange;
    exchange.url = call.url;
    exchange.post = !rule.get;
    exchange.postFields = call.body.get();
    exchange.headers = Headers(rule);
    if (requestId == kLoginRequestId)
        exchange.cookies = CookieUse::SendAndStore;
    return exchange;
}

// Sends a prepared call on the handle and keeps the reply in the request; curl's result code.
// A call with no wait (time-out -1) gets one second and no reply.
int SendPrepared(httpRequest& request, const PreparedCall& call, const RequestRule& rule, int timeoutSec,
                 int handleIndex, CurlHandle& handle) {
    const bool fireAndForget = timeoutSec == -1;
    CurlRequest exchange = Exchange(call, rule, request.GetRequestId());
    std::string reply;
    if (fireAndForget) {
        exchange.timeoutSec = 1;
        exchange.connectTimeout = false;
    } else {
        exchange.http10 = true;
        exchange.followLocation = true;
        exchange.timeoutSec = EffectiveTimeout(timeoutSec, handleIndex);
        exchange.reply = &reply;
    }
    request.ResponseText().clear();
    int rc = handle.Perform(exchange);
    if (rc != kCurlOk)
        ::Sleep(kPauseAfterFailedCallMs);
    else {
        KeepReply(request, reply);
        if (!rule.quiet && !fireAndForget && handleIndex != 1)
            ApiLogReply("cur response[%ld] %s ,%s\n", handle.Address(), LocalTimeText().c_str(),
                        request.ResponseText().c_str());
    }
    return rc;
}

void Finish(Receiver* receiver) {
    if (!receiver)
        return;
    receiver->SetBusy(false);
    receiver->Notify(0);
}

}  // namespace

void WriteFailure(Receiver* receiver, const char* code, const std::string& subMsg) {
    if (!receiver)
        return;
    receiver->Result().code = code;
    receiver->Result().msg = CallFailed();
    receiver->Result().subMsg = subMsg;
}

HttpEngine& HttpEngine::instance() {
    static HttpEngine* engine = new HttpEngine;  // never destroyed: workers run to the end
    return *engine;
}

HttpEngine::HttpEngine() {
    CurlGlobalInit();
    for (auto& q : m_queues) {
        pthread_mutex_init(&q.mutex, nullptr);
        pthread_cond_init(&q.ready, nullptr);
    }
    for (int i = 0; i < kQueues; ++i) {
        m_handles[i].reset(new CurlHandle);
        m_hasWorker[i] = platform::StartDetachedThread([this, i] { workerLoop(i); });
        if (!m_hasWorker[i])
            ApiLog("http worker %d: thread not started (%u)\n", i, static_cast<unsigned>(::GetLastError()));
    }
}

bool HttpEngine::enqueue(RequestTicket& ticket, int queue) {
    if (ticket.receiver)
        ticket.receiver->SetBusy(true);
    queue = queue == 1 ? 1 : 0;
    if (!m_hasWorker[queue] || m_closed) {  // nobody would ever take it: fail it now
        delete ticket.request;
        ticket.request = nullptr;
        WriteFailure(ticket.receiver, "-1", BadReply());
        Finish(ticket.receiver);
        return true;
    }
    Queue& q = m_queues[queue];
    platform::MutexLock hold(q.mutex);
    q.tickets.push_back(ticket);
    q.waiting.store(q.tickets.size(), std::memory_order_release);
    pthread_cond_signal(&q.ready);
    return true;
}

RequestTicket HttpEngine::dequeue(int queue) {
    Queue& q = m_queues[queue];
    // A caller waiting for its answer sends its next call right after it wakes: looking for it
    // a moment before sleeping saves waking this thread again, the dearest part of a queued
    // call on loopback.
    const int64_t until = platform::MonotonicNs() + kLookBeforeSleepNs;
    do {
        if (q.waiting.load(std::memory_order_acquire))
            break;
        sched_yield();
    } while (platform::MonotonicNs() < until);
    platform::MutexLock hold(q.mutex);
    while (q.tickets.empty())
        pthread_cond_wait(&q.ready, &q.mutex);
    RequestTicket ticket = q.tickets.front();
    q.tickets.pop_front();
    q.waiting.store(q.tickets.size(), std::memory_order_release);
    q.performing = true;
    return ticket;
}

void HttpEngine::closeQueues() {
    m_closed = true;
    for (Queue& q : m_queues) {
        std::deque<RequestTicket> waiting;
        {
            platform::MutexLock hold(q.mutex);
            waiting.swap(q.tickets);
            q.waiting.store(0, std::memory_order_release);
        }
        for (RequestTicket& ticket : waiting) {     // told outside the lock: a receiver may send
            delete ticket.request;
            WriteFailure(ticket.receiver, "-1", BadReply());
            Finish(ticket.receiver);
        }
    }
}

void HttpEngine::reopenQueues() {
    m_closed = false;
}

bool HttpEngine::underWay() {
    if (m_oneShots > 0)
        return true;
    for (Queue& q : m_queues) {
        platform::MutexLock hold(q.mutex);
        if (q.performing || !q.tickets.empty())
            return true;
    }
    return false;
}

size_t HttpEngine::pending(int queue) {
    Queue& q = m_queues[queue == 1 ? 1 : 0];
    platform::MutexLock hold(q.mutex);
    return q.tickets.size();
}

void HttpEngine::workerLoop(int queue) {
    for (;;) {
        RequestTicket ticket = dequeue(queue);
        Receiver* receiver = ticket.receiver;
        perform(ticket, queue);
        Finish(receiver);
        Queue& q = m_queues[queue];
        platform::MutexLock hold(q.mutex);
        q.performing = false;
    }
}

bool HttpEngine::perform(RequestTicket& ticket, int handleIndex) {
    try {
        return performCall(ticket, handleIndex);
    } catch (const std::exception& e) {  // no exception may end a worker or reach the caller
        ApiLog("curl request failed: %s\n", e.what());
        WriteFailure(ticket.receiver, "-1", BadReply());
        return false;
    }
}

bool HttpEngine::performCall(RequestTicket& ticket, int handleIndex) {
    std::unique_ptr<httpRequest> request(ticket.request);
    ticket.request = nullptr;
    Receiver sink;  // stands in for a missing receiver
    Receiver* receiver = ticket.receiver ? ticket.receiver : &sink;
    if (!request) {
        WriteFailure(receiver, "-1", BadReply());
        return false;
    }
    const int id = request->GetRequestId();
    if (PlatformTrafficEnded()) {   // the platform ended the session: not one more request
        ApiLog("request %d refused: the platform ended the session\n", id);
        WriteFailure(receiver, "-1", BadReply());
        return false;
    }
    const RequestRule rule = QueueRule(id);
    const bool fireAndForget = ticket.timeoutSec == -1;

    std::unique_ptr<CurlHandle> borrowed;
    CurlHandle* handle = nullptr;
    if (handleIndex == 0 || handleIndex == 1) {
        handle = m_handles[handleIndex].get();
    } else {
        borrowed = TakeCurlHandle();
        handle = borrowed.get();
    }
    if (!handle || !handle->Valid()) {
        ApiLog("curl_easy_init failed: request %d not sent\n", id);
        if (!rule.quiet)
            WriteFailure(receiver, "-1", BadReply());
        return false;
    }

    const long handleAddress = handle->Address();
    const bool logged = rule.requestLog && !fireAndForget && handleIndex != 1;
    PreparedCall call;
    bool ready = PrepareCall(*request, rule, httpRequest::kBodyBytes, call,
                             [&](const std::string& url, const char* body) {
        if (rule.markLine)
            ApiLog("curl request #############\n");
        if (logged && body[0])
            ApiLog("curl request[%ld] %s,%d,%s\n", handleAddress, url.c_str(), id,
                   JsonToAnsi(request->BodyForLog(body)).c_str());
        else if (logged)
            ApiLog("curl url = %s\n", url.c_str());
    });
    if (!ready) {
        if (!rule.quiet)
            WriteFailure(receiver, "-1", BadReply());
        return false;
    }

    int rc = SendPrepared(*request, call, rule, ticket.timeoutSec, handleIndex, *handle);
    GiveCurlHandle(std::move(borrowed));

    if (rc == kCurlOk && CreateResponse(*request, *receiver)) {
        // the reply's own result is in the receiver
    } else if (!rule.quiet) {
        const Failure& f = rc == kCurlTimedOut ? kFailures[0] : rc == kCurlCannotConnect ? kFailures[1] : kFailures[2];
        WriteFailure(receiver, f.code, AnsiText(f.subMsg));
        ApiLog(AnsiText(f.queueLog), handleAddress, rc, LocalTimeText().c_str(), id);
    }
    request.reset();
    return receiver->IsSuccess();
}

bool HttpEngine::startOnThread(const RequestTicket& ticket) {
    auto heap = std::make_unique<RequestTicket>(ticket);
    if (heap->receiver)
        heap->receiver->SetBusy(true);
    RequestTicket* raw = heap.get();
    if (m_closed) {
        ApiLog("one-shot request %d refused: the session has ended\n",
               raw->request ? raw->request->GetRequestId() : 0);
        delete raw->request;
        WriteFailure(raw->receiver, "-1", BadReply());
        Finish(raw->receiver);
        return false;
    }
    ++m_oneShots;
    if (platform::StartDetachedThread([this, raw] {
            performOnThread(raw);
            --m_oneShots;
        })) {
        heap.release();  // the thread owns the ticket now
        return true;
    }
    --m_oneShots;
    ApiLog("one-shot thread for request %d not started (%u)\n",
           raw->request ? raw->request->GetRequestId() : 0, static_cast<unsigned>(::GetLastError()));
    delete raw->request;
    WriteFailure(raw->receiver, "-1", BadReply());
    Finish(raw->receiver);
    return false;
}

void HttpEngine::performOnThread(RequestTicket* heapTicket) {
    std::unique_ptr<RequestTicket> ticket(heapTicket);
    try {
        performOnThreadCall(*ticket);
    } catch (const std::exception& e) {
        ApiLog("one-shot request failed: %s\n", e.what());
        WriteFailure(ticket->receiver, "-1", BadReply());
        Finish(ticket->receiver);
    }
}

void HttpEngine::performOnThreadCall(RequestTicket& ticket) {
    std::unique_ptr<httpRequest> request(ticket.request);
    Receiver* receiver = ticket.receiver;
    const int id = request ? request->GetRequestId() : 0;
    const RequestRule rule = ThreadRule(id);

    std::unique_ptr<CurlHandle> borrowed = TakeCurlHandle();
    CurlHandle& handle = *borrowed;
    PreparedCall call;
    bool ready = request && handle.Valid();
    if (!ready)
        ApiLog("one-shot request %d: no request or no curl handle\n", id);
    ready = ready && PrepareCall(*request, rule, httpRequest::kThreadBodyBytes, call,
                                 [&](const std::string& url, const char* body) {
        if (rule.requestLog && body[0])
            ApiLog("curl request %s,%d,%s\n", url.c_str(), id, JsonToAnsi(request->BodyForLog(body)).c_str());
    });
    if (!ready) {
        request.reset();
        WriteFailure(receiver, "-1", BadReply());
        Finish(receiver);
        return;
    }

    CurlRequest exchange = Exchange(call, rule, id);
    std::string reply;
    if (receiver) {
        if (ticket.timeoutSec == -1)
            ::Sleep(kOneShotNoWaitDelayMs);
        exchange.timeoutSec = 60;
        exchange.reply = &reply;
    } else {
        exchange.timeoutSec = 1;
    }
    const long handleAddress = handle.Address();
    int rc = handle.Perform(exchange);
    GiveCurlHandle(std::move(borrowed));
    if (!receiver) {
        request.reset();
        return;
    }
    bool done = false;
    if (rc == kCurlOk) {
        KeepReply(*request, reply);
        if (!rule.quiet)
            ApiLogReply("cur response %s ,%s\n", LocalTimeText().c_str(), request->ResponseText().c_str());
        done = ThreadHasResponse(id) && CreateResponse(*request, *receiver);
    }
    if (!done) {
        const Failure& f = rc == kCurlTimedOut ? kFailures[0] : kFailures[2];
        WriteFailure(receiver, "-1", AnsiText(f.subMsg));
        ApiLog(AnsiText(f.threadLog), handleAddress, rc, LocalTimeText().c_str(), id);
    }
    request.reset();
    Finish(receiver);
}
