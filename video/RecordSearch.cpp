/*
 * Holds the rules of a recording search: what happens to gate and receiver when a query is
 * refused, which result pages still need fetching, the cache key, and the time span around a
 * picked moment. Page bookkeeping starts with Reset and lives in PageLoads; the span and key
 * functions keep no state.
 */
#include "video/RecordSearch.h"

#include <ctime>

#include <windows.h>

#include "api/Receiver.h"
#include "common/Md5.h"
#include "widgets/MessageDlg.h"

void TellQueryRefused(const wchar_t* why) { ShowMessageDlg(L"提示", why, false); }

bool SendGatedQuery(SearchGate& gate, Receiver* receiver, const std::function<int(Receiver*)>& send,
                    const wchar_t* why, void (*tell)(const wchar_t*)) {
    if (send(receiver) >= 0) return true;
    delete receiver;
    gate.GiveBack();
    if (tell) tell(why);
    return false;
}

void PageLoads::Reset(int pageCount) {
    m_pageCount = pageCount;
    m_fetched.clear();
    m_fetched.insert(1);
}

bool PageLoads::ShouldFetch(int page) {
    if (page < 1 || page > m_pageCount) return false;
    // The insert tests and marks in one step: its second value is false for a page already in the
    // set.
    return m_fetched.insert(page).second;
}

std::string RecordQueryKey(const std::string& device, const std::string& start, const std::string& end,
                           int number) {
    Md5 md5;
    return md5.HexDigest(device + start + end + "%d" + std::to_string(number));
}

namespace {

SYSTEMTIME LocalOf(int64_t t) {
    FILETIME ft;
    // FILETIME counts 100 ns units from 1601, so seconds since 1970 are scaled and then shifted by
    // the distance between the two epochs.
    ULONGLONG ticks = static_cast<ULONGLONG>(t) * 10000000ULL + 116444736000000000ULL;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    FILETIME local;
    SYSTEMTIME st{};
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToSystemTime(&local, &st);
    return st;
}

CString Clock(const SYSTEMTIME& st, const SYSTEMTIME& today) {
    CString text;
    bool otherDay = st.wYear != today.wYear || st.wMonth != today.wMonth || st.wDay != today.wDay;
    text.Format(L"%s%02d:%02d:%02d", otherDay ? L"昨天 " : L"", st.wHour, st.wMinute, st.wSecond);
    return text;
}

}  // namespace

PickedSpan SpanAround(int64_t picked, int spanSec, int64_t now, int64_t openedAt) {
    PickedSpan span;
    span.start = picked - spanSec / 2;
    span.end = span.start + spanSec;
    // With picked 100, span 60, openedAt 130 and now 131, the span is 70-130; 130 reaches
    // openedAt, so the end becomes 131.
    bool toNow = span.end >= (openedAt >= 0 && openedAt < now ? openedAt : now);
    if (toNow) span.end = now;
    SYSTEMTIME today = LocalOf(now);
    span.label = Clock(LocalOf(span.start), today) + L"到" + (toNow ? CString(L"现在") : Clock(LocalOf(span.end), today));
    return span;
}
