/*
 * Runs TimerPeriodMs on an INI file set up afresh for each row, then checks that environment
 * variables leave its result alone.
 */
#include "common/TimerPeriod.h"
#include "tests/support/Doctest.h"

TEST_CASE("a timer period from the INI's [TestTimers]: a positive decimal number, else the normal one") {
    // The leading dot and backslash matter: the Windows profile functions look for a bare file
    // name in the Windows directory.
    const wchar_t* ini = L".\\timer_period_case.ini";
    struct Row {
        const wchar_t* value;   // null: not written
        UINT expected;
    } rows[] = {
        {nullptr, 10000}, {L"2000", 2000}, {L"1", 1}, {L"0", 10000}, {L"", 10000},
        {L"-5", 10000}, {L"2s", 10000}, {L"99999999999999999999", 10000},
    };
    for (const Row& row : rows) {
        CAPTURE(row.expected);
        ::DeleteFileW(ini);
        if (row.value) REQUIRE(::WritePrivateProfileStringW(kTestTimersSection, L"AlarmPollMs", row.value, ini));
        CHECK(TimerPeriodMs(L"AlarmPollMs", 10000, ini) == row.expected);
    }
    // The environment no longer changes anything in the client.
    ::DeleteFileW(ini);
    ::SetEnvironmentVariableW(L"AlarmPollMs", L"2000");
    ::SetEnvironmentVariableW(L"LUMARIS_TEST_ALARM_POLL_MS", L"2000");
    // The file is gone, so 10000 is the fallback; 2000 would mean a variable had been read.
    CHECK(TimerPeriodMs(L"AlarmPollMs", 10000, ini) == 10000);
    ::SetEnvironmentVariableW(L"AlarmPollMs", nullptr);
    ::SetEnvironmentVariableW(L"LUMARIS_TEST_ALARM_POLL_MS", nullptr);
}
