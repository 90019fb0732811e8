#pragma once
// Window-free decisions of the alarm pop-up's poll: the since-time (which alarms were already
// seen), the poll gate (when the next poll may go), the forced-logout notice and the choice of
// the alarm to show. The pop-up only applies them.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "api/Records_Alarm.h"

// The start of the next poll and what was seen at it. The platform answers alarms at or after
// the start time, in any order, and several alarms may share one second: the since-time is
// the newest alarm time seen, and the ids already seen at that second are remembered, so an
// alarm is never shown twice and never skipped.
class AlarmSince {
public:
    // loginTime: "YYYY-MM-DD HH:MM:SS" or empty (then the first poll asks from "now").
    explicit AlarmSince(std::string loginTime = std::string());

    // The startTime of the next poll; an empty since-time becomes nowText first.
    const std::string& RequestStart(const std::string& nowText);
    const std::string& Text() const { return m_since; }
    // The records of a reply never taken before, in reply order; the since-time moves to the
    // newest well-formed alarm time of the reply.
    std::vector<const AlarmInfo*> Take(const std::vector<const AlarmInfo*>& reply);

private:
    std::string m_since;
    std::set<int> m_seenAtSince;       // ids of alarms seen whose time equals m_since
};

// True for "YYYY-MM-DD HH:MM:SS" with digits where digits belong.
bool IsAlarmTimeText(const std::string& text);

// When a poll may be sent. The idle flag is set on every completion; a poll that never
// completes is given up after staleMs so polling never stops silently. Each poll carries a
// generation: the late answer of a given-up poll is recognised and dropped.
class AlarmPollGate {
public:
    explicit AlarmPollGate(unsigned long long staleMs) : m_staleMs(staleMs) {}

    bool MayPoll(unsigned long long nowMs) const;
    // A poll was sent; answers the generation it carries.
    unsigned Sent(unsigned long long nowMs);
    // A poll completed: true when it is the outstanding one (its answer counts).
    bool Completed(unsigned generation);
    void SetStaleMs(unsigned long long staleMs) { m_staleMs = staleMs; }
    // After a forced logout: no poll ever again.
    void Stop() { m_stopped = true; }
    bool Stopped() const { return m_stopped; }

private:
    unsigned long long m_staleMs;
    unsigned long long m_sentMs = 0;
    unsigned m_generation = 0;
    bool m_idle = true;
    bool m_stopped = false;
};

// The notice of a failed poll's subCode, or null when it is not a forced logout (or "-2"
// arrives within graceMs of graceStartMs).
const wchar_t* ForcedLogoutNotice(const std::string& subCode, unsigned long long nowMs,
                                  unsigned long long graceStartMs, unsigned long long graceMs);

// The first record (reply order) whose device is subscribed for client push: online and
// offline alarms (types 100, 101) need method 3, every other alarm method 1. Null when none.
using AlarmSubscribedTest = std::function<bool(const std::string& deviceNum, bool ordinary)>;
const AlarmInfo* ChooseAlarmToShow(const std::vector<const AlarmInfo*>& records,
                                   const AlarmSubscribedTest& subscribed);

// "YYYY-MM-DD HH:MM:SS" of a local time.
std::string FormatAlarmTime(const SYSTEMTIME& local);
