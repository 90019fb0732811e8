/*
 * Checks the logic that decides what an alarm poll asks for, which records of a reply are new,
 * when the next poll may go out and what the user is shown. AlarmSince is driven in the order of a
 * real poll: RequestStart, Take with the reply, then Text for the resulting since-time.
 * AlarmPollGate runs on made-up milliseconds, so no case waits for a clock.
 */
#include "tests/support/Doctest.h"

#include <string>
#include <vector>

#include "shell/AlarmPoll.h"

namespace {

// By default an ordinary alarm of type 0; the last case uses type 100 for an online or offline
// record.
AlarmInfo Alarm(int id, const char* time, const char* device = "D1", int type = 0) {
    AlarmInfo a;
    a.deviceAlarmId = id;
    a.alarmTime = time;
    a.deviceNum = device;
    a.alarmType = type;
    return a;
}

// The pointers refer to the elements of v, so v must outlive the result and must not grow
// meanwhile.
std::vector<const AlarmInfo*> Ptrs(const std::vector<AlarmInfo>& v) {
    std::vector<const AlarmInfo*> out;
    for (const AlarmInfo& a : v) out.push_back(&a);
    return out;
}

// Keeps the order, so comparing ids also checks the order in which alarms are shown.
std::vector<int> Ids(const std::vector<const AlarmInfo*>& v) {
    std::vector<int> out;
    for (const AlarmInfo* a : v) out.push_back(a->deviceAlarmId);
    return out;
}

}  // namespace

TEST_CASE("the since-time follows the newest alarm and never shows one twice or skips one") {
    // The since-time used to become the first record's time + 1 s: a reply that was not
    // newest-first, or two alarms in the newest second, showed alarms again or lost them.
    struct Poll {
        // The server's records in the order they came, then the ids expected to be shown, then the
        // since-time expected after this reply.
        std::vector<AlarmInfo> reply;
        std::vector<int> shown;
        const char* since;
    };
    struct Row {
        const char* name;
        std::vector<Poll> polls;
    };
    const Row rows[] = {
        {"newest first",
         {{{Alarm(2, "2026-12-12 10:00:05"), Alarm(1, "2026-12-12 10:00:01")}, {2, 1}, "2026-12-12 10:00:05"},
          {{Alarm(2, "2026-12-12 10:00:05")}, {}, "2026-12-12 10:00:05"}}},
        {"oldest first",
         {{{Alarm(1, "2026-12-12 10:00:01"), Alarm(2, "2026-12-12 10:00:05")}, {1, 2}, "2026-12-12 10:00:05"},
          {{Alarm(2, "2026-12-12 10:00:05"), Alarm(3, "2026-12-12 10:00:06")}, {3}, "2026-12-12 10:00:06"}}},
        {"two in one second over two polls",
         {{{Alarm(5, "2026-12-12 10:00:09")}, {5}, "2026-12-12 10:00:09"},
          {{Alarm(6, "2026-12-12 10:00:09"), Alarm(5, "2026-12-12 10:00:09")}, {6}, "2026-12-12 10:00:09"},
          {{Alarm(6, "2026-12-12 10:00:09"), Alarm(5, "2026-12-12 10:00:09")}, {}, "2026-12-12 10:00:09"}}},
        {"an older record answered again is not shown",
         {{{Alarm(8, "2026-12-12 10:00:09")}, {8}, "2026-12-12 10:00:09"},
          {{Alarm(7, "2026-12-12 10:00:02")}, {}, "2026-12-12 10:00:09"}}},
        {"an empty reply keeps the since-time",
         {{{}, {}, "2026-12-12 09:00:00"}}},
        {"a malformed time is shown but does not move the since-time",
         {{{Alarm(9, "yesterday")}, {9}, "2026-12-12 09:00:00"}}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        // One object lives through all polls of a row, since it has to remember what was shown. In
        // the row with two in one second, the second reply holds 6 and 5, both at 10:00:09; 5 was
        // shown before, so only 6 comes out and the since-time stays.
        AlarmSince since("2026-12-12 09:00:00");
        int step = 0;
        for (const Poll& poll : row.polls) {
            CAPTURE(step++);
            // The year 2030 is passed as the present time and must be ignored, because a
            // since-time is already set.
            CHECK(since.RequestStart("2030-01-01 00:00:00") == since.Text());
            CHECK(Ids(since.Take(Ptrs(poll.reply))) == poll.shown);
            CHECK(since.Text() == poll.since);
        }
    }
}

TEST_CASE("a first poll without a login time asks from now") {
    struct Row {
        const char* login;
        const char* start;
    };
    const Row rows[] = {
        {"", "2026-12-12 11:12:13"},
        {"not a time", "2026-12-12 11:12:13"},
        {"2026-12-01 08:00:00", "2026-12-01 08:00:00"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.login);
        AlarmSince since(row.login);
        CHECK(since.RequestStart("2026-12-12 11:12:13") == row.start);
    }
}

TEST_CASE("the poll gate re-arms after a stalled poll and drops its late answer") {
    // The idle flag used to be set only by a successful answer, and a poll that never
    // completed stopped alarm and forced-logout polling for good.
    AlarmPollGate gate(30000);
    CHECK(gate.MayPoll(0));
    // The poll goes out at 1000 with a limit of 30000: at 30999 only 29999 have passed and the
    // gate stays shut, at 31000 the limit is reached and it opens.
    unsigned first = gate.Sent(1000);
    CHECK_FALSE(gate.MayPoll(2000));
    CHECK_FALSE(gate.MayPoll(30999));
    CHECK(gate.MayPoll(31000));                   // given up on
    unsigned second = gate.Sent(31000);
    // The number from Sent ties an answer to its poll. The late answer to the first must not open
    // the gate while the second is under way, so MayPoll is still false at 32000.
    CHECK_FALSE(gate.Completed(first));           // late: not counted
    CHECK_FALSE(gate.MayPoll(32000));
    CHECK(gate.Completed(second));                // a failure completes as well
    CHECK(gate.MayPoll(32000));
    gate.Stop();
    CHECK_FALSE(gate.MayPoll(1000000));
}

TEST_CASE("forced logout notices and the grace of a login elsewhere") {
    struct Row {
        const char* subCode;
        unsigned long long nowMs;
        bool notice;
    };
    // With these values "-2" stays silent from 100001 up to and including 160000 and gives a
    // notice from 160001 on. A time before the start, 99999, gives one too. "-5" has no grace, and
    // the other codes give no notice even much later.
    const unsigned long long start = 100000, grace = 60000;
    const Row rows[] = {
        {"-5", start + 1, true},  {"-2", start + 1, false},  {"-2", start + grace, false},
        {"-2", start + grace + 1, true}, {"-2", start - 1, true}, {"98", start + 999999, false},
        {"", start + 999999, false},     {"-3", start + 999999, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.subCode);
        CAPTURE(row.nowMs);
        // Only whether there is a notice is compared, not its text.
        CHECK((ForcedLogoutNotice(row.subCode, row.nowMs, start, grace) != nullptr) == row.notice);
    }
}

TEST_CASE("the shown alarm is the first subscribed one with the method its type needs") {
    std::vector<AlarmInfo> reply = {Alarm(1, "2026-12-12 10:00:00", "A"), Alarm(2, "2026-12-12 10:00:00", "B", 100),
                                    Alarm(3, "2026-12-12 10:00:00", "B", 0)};
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, bool>> subscribed;   // (device, ordinary)
        int shown;
    };
    const Row rows[] = {
        {"nothing subscribed", {}, 0},
        {"A for alarms", {{"A", true}}, 1},
        {"B for online and offline only", {{"B", false}}, 2},
        {"B for alarms only", {{"B", true}}, 3},
        {"A for online only", {{"A", false}}, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        // Device and method must both match. With B subscribed for alarms only, record 2 has the
        // right device, but its type asks for the other method, so the choice falls on record 3.
        auto test = [&](const std::string& device, bool ordinary) {
            for (const auto& s : row.subscribed)
                if (s.first == device && s.second == ordinary) return true;
            return false;
        };
        const AlarmInfo* shown = ChooseAlarmToShow(Ptrs(reply), test);
        // 0 stands for no alarm, which works because no record in the reply has that id.
        CHECK((shown ? shown->deviceAlarmId : 0) == row.shown);
    }
}
