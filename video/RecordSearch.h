#pragma once
// Rules of the recording searches shared by the playback, media and business
// management trees: one search at a time (the gate is taken for the whole search and given
// back on every refusal, failure and completion), the pages already fetched, the query key,
// and the quick-search span the operator picks around a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/CString.h"

class SearchGate {
public:
    // False while a search runs ("禁止频繁操作").
    bool TryTake() { return !m_busy.exchange(true); }
    void GiveBack() { m_busy = false; }
    bool Busy() const { return m_busy.load(); }

private:
    std::atomic<bool> m_busy{false};   // given back on the result path, which may be another thread
};

class Receiver;

// The operator's message box (caption "提示"): what a query that could not be sent tells.
void TellQueryRefused(const wchar_t* why);

// Sends one query of a search that holds the gate. The receiver (an AnsyncReceiver, which its
// window owns once the answer comes) is handed to send; when send refuses it (negative) the
// receiver never comes back, so it is deleted here, the gate given back and why is told.
// True when sent.
bool SendGatedQuery(SearchGate& gate, Receiver* receiver, const std::function<int(Receiver*)>& send,
                    const wchar_t* why, void (*tell)(const wchar_t*) = TellQueryRefused);

// Pages of one search: page 1 comes with the search; a later page is fetched once.
class PageLoads {
public:
    void Reset(int pageCount);
    // True when page (1-based) must be asked for now; it then counts as fetched.
    bool ShouldFetch(int page);
    int PageCount() const { return m_pageCount; }

private:
    int m_pageCount = 0;
    std::set<int> m_fetched;
};

// MD5 hex of "<device><start><end>%d<number>": the key of a search in the result cache.
std::string RecordQueryKey(const std::string& device, const std::string& start, const std::string& end,
                           int number);

// The quick search's span: centred on the picked time, ending no later than now.
struct PickedSpan {
    int64_t start = 0;
    int64_t end = 0;
    CString label;      // "%02d:%02d:%02d到现在" or "...到%02d:%02d:%02d", "昨天 " for another day
};
// An end at or after `openedAt` (when the operator was shown the choice; `now` by default) runs
// to now: the default span, picked as "a quarter of an hour ago", must read "到现在" even when the
// clock turned a second between building the choice and reading it.
PickedSpan SpanAround(int64_t picked, int spanSec, int64_t now, int64_t openedAt = -1);
