/*
 * Decides when an alarm poll may go, which records of its reply are new and which one to show. The
 * caller supplies the clock, so nothing here reads the time. A poll passes MayPoll, gets its start
 * from RequestStart and its number from Sent; the reply counts only if Completed accepts that
 * number. Take then filters the records, and ChooseAlarmToShow can pick from the result.
 */
#include "shell/AlarmPoll.h"

#include <cstdio>

namespace {

constexpr const char* kSubCodeElsewhere = "-2";
constexpr const char* kSubCodeDisabled = "-5";

}  // namespace

bool IsAlarmTimeText(const std::string& text) {
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != sizeof(kShape) - 1)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // Checks shape, not ranges: month 13 passes. The length test above keeps kShape[i] in
        // bounds.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i])
            return false;
    }
    return true;
}

AlarmSince::AlarmSince(std::string loginTime)
    : m_since(IsAlarmTimeText(loginTime) ? std::move(loginTime) : std::string()) {}

const std::string& AlarmSince::RequestStart(const std::string& nowText) {
    if (m_since.empty()) {
        m_since = nowText;
        m_seenAtSince.clear();
    }
    return m_since;
}

// Compares with the old m_since throughout, so reply order does not matter: with since 10:00:05, a
// reply of :09 then :07 yields both, and the since-time becomes :09. The returned pointers still
// belong to the reply.
std::vector<const AlarmInfo*> AlarmSince::Take(const std::vector<const AlarmInfo*>& reply) {
    std::vector<const AlarmInfo*> fresh;
    std::string newest = m_since;
    for (const AlarmInfo* a : reply) {
        if (!a)
            continue;
        if (!IsAlarmTimeText(a->alarmTime)) {
            fresh.push_back(a);                   // shown, but it cannot move the since-time
            continue;
        }
        // Text order is time order for this shape. Older than the since-time: the platform
        // answered something it was not asked for, and it was seen before.
        if (!m_since.empty() && a->alarmTime < m_since)
            continue;
        if (a->alarmTime == m_since && m_seenAtSince.count(a->deviceAlarmId))
            continue;
        fresh.push_back(a);
        if (a->alarmTime > newest)
            newest = a->alarmTime;
    }
    // An unchanged since-time keeps its ids; clearing them would show that second's alarms again.
    if (newest != m_since) {
        m_since = newest;
        m_seenAtSince.clear();
    }
    for (const AlarmInfo* a : fresh)
        if (a->alarmTime == m_since)
            m_seenAtSince.insert(a->deviceAlarmId);
    return fresh;
}

bool AlarmPollGate::MayPoll(unsigned long long nowMs) const {
    if (m_stopped)
        return false;
    return m_idle || nowMs - m_sentMs >= m_staleMs;
}

unsigned AlarmPollGate::Sent(unsigned long long nowMs) {
    m_idle = false;
    m_sentMs = nowMs;
    return ++m_generation;
}

bool AlarmPollGate::Completed(unsigned generation) {
    // If poll 1 went stale and poll 2 was sent, Completed(1) leaves the gate busy for poll 2.
    if (generation != m_generation)
        return false;                             // a poll given up on: its answer is stale
    m_idle = true;
    return true;
}

const wchar_t* ForcedLogoutNotice(const std::string& subCode, unsigned long long nowMs,
                                  unsigned long long graceStartMs, unsigned long long graceMs) {
    if (subCode == kSubCodeDisabled)
        return L"此用户已被禁用，请使用其它用户重新登录";
    if (subCode == kSubCodeElsewhere) {
        // The end is inclusive: start 1000 and grace 5000 silence 6000 but not 6001.
        if (nowMs >= graceStartMs && nowMs - graceStartMs <= graceMs)
            return nullptr;                       // the platform may still hold the last login
        return L"此账户在其它终端登录，您已被强制退出！";
    }
    return nullptr;
}

const AlarmInfo* ChooseAlarmToShow(const std::vector<const AlarmInfo*>& records,
                                   const AlarmSubscribedTest& subscribed) {
    // Records must not be null; Take's result meets this.
    for (const AlarmInfo* a : records) {
        bool ordinary = a->alarmType != 100 && a->alarmType != 101;
        if (subscribed && subscribed(a->deviceNum, ordinary))
            return a;
    }
    return nullptr;
}

std::string FormatAlarmTime(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}
