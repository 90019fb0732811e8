#include "common/TimerPeriod.h"
#include "tests/support/Doctest.h"

TEST_CASE("a timer period from the environment: a positive decimal number, else the normal one") {
    const wchar_t* name = L"LUMARIS_TEST_TIMER_PERIOD_CASE";
    struct Row {
        const wchar_t* value;   // null: not set
        UINT expected;
    } rows[] = {
        {nullptr, 10000}, {L"2000", 2000}, {L"1", 1}, {L"0", 10000}, {L"", 10000},
        {L"-5", 10000}, {L"2s", 10000}, {L"99999999999999999999", 10000},
    };
    for (const Row& row : rows) {
        CAPTURE(row.expected);
        ::SetEnvironmentVariableW(name, row.value);
        CHECK(TimerPeriodMs(name, 10000) == row.expected);
    }
    ::SetEnvironmentVariableW(name, nullptr);
}
