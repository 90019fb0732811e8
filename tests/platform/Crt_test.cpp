/*
 * Checks the replacements for Microsoft run-time functions: time conversion, bounded formatting
 * and copying, number parsing, comparison and file opening. Most checks sit on a limit, where the
 * Microsoft functions differ from the standard ones: a time is refused, a buffer is emptied or
 * cut, a number is clamped. Small fixed buffers are reused within a case, so each check starts
 * from what the one before it left there.
 */
#include "platform/Crt.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <string>

TEST_CASE("local time round-trips and refuses what the Microsoft run time refuses") {
    // Fixes the zone so that the hour checked below is known; tzset makes the change take effect
    // in this process.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    __time64_t now = 0;
    CHECK(_time64(&now) == now);
    CHECK(now > 1700000000);
    // Covers the first second, the end of the first UTC day, a leap day, the present and one day
    // below the upper limit.
    const __time64_t times[] = {0, 86399, 951782400 /* 2000-02-29 */, now, 32535215999LL - 86400};
    for (__time64_t t : times) {
        CAPTURE(t);
        struct tm* local = _localtime64(&t);
        REQUIRE(local != nullptr);
        // Copied because the returned structure belongs to the run time and is overwritten by
        // later calls, and because _mktime64 writes to its argument.
        struct tm copy = *local;
        CHECK(_mktime64(&copy) == t);
    }
    __time64_t zero = 0;
    struct tm* start = _localtime64(&zero);
    REQUIRE(start);
    CHECK(start->tm_year == 70);
    CHECK(start->tm_hour == 8);  // UTC+8

    // One second before the accepted range and one second after it.
    const __time64_t refused[] = {-1, 32535215999LL + 1};
    for (__time64_t t : refused) {
        CAPTURE(t);
        CHECK(_localtime64(&t) == nullptr);
        struct tm out;
        CHECK(_localtime64_s(&out, &t) != 0);
    }
    struct tm early = {};
    // Years count from 1900, so this is 1960, before the first time that can be expressed.
    early.tm_year = 60;
    early.tm_mday = 1;
    CHECK(_mktime64(&early) == -1);
    struct tm rolled = {};
    rolled.tm_year = 120;
    rolled.tm_mon = 0;
    rolled.tm_mday = 32;  // normalised to 1 February
    CHECK(_mktime64(&rolled) > 0);
    CHECK(rolled.tm_mon == 1);
    CHECK(rolled.tm_mday == 1);
}

TEST_CASE("sprintf_s and _snprintf_s keep within the buffer") {
    char buf[8];
    // The buffer size is taken from the array type; the result counts characters without the
    // terminator.
    CHECK(sprintf_s(buf, "%d-%s", 12, "ab") == 5);
    CHECK(std::string(buf) == "12-ab");
    CHECK(sprintf_s(buf, sizeof buf, "%I64d", 1234567890123LL) == -1);  // too long: emptied
    CHECK(buf[0] == 0);
    // With _TRUNCATE the text is cut to seven characters plus the terminator and kept, yet the
    // result is still -1.
    CHECK(_snprintf_s(buf, sizeof buf, _TRUNCATE, "%s", "abcdefghij") == -1);
    CHECK(std::string(buf) == "abcdefg");
    // Here the count of 3 is the limit, not the buffer; the cut text is again kept.
    CHECK(_snprintf_s(buf, sizeof buf, 3, "%s", "abcdef") == -1);
    CHECK(std::string(buf) == "abc");
    wchar_t wbuf[16];
    CHECK(swprintf_s(wbuf, L"%s%d%S", L"中", 5, "x") == 3);
    CHECK(CString(wbuf) == L"中5x");
    // Four characters fill the four places and leave none for the terminator, so the call fails.
    CHECK(swprintf_s(wbuf, 4, L"%s", L"abcd") == -1);
    CHECK(wbuf[0] == 0);
}

TEST_CASE("string copies refuse to overflow") {
    // Room for three characters and the terminator: abc just fits and abcd does not.
    char tiny[4];
    CHECK(strcpy_s(tiny, "abc") == 0);
    CHECK(std::string(tiny) == "abc");
    CHECK(strcpy_s(tiny, "abcd") != 0);
    CHECK(tiny[0] == 0);
    CHECK(strncpy_s(tiny, "abcdef", 2) == 0);
    CHECK(std::string(tiny) == "ab");
    CHECK(strncpy_s(tiny, "abcdef", _TRUNCATE) == STRUNCATE);
    CHECK(std::string(tiny) == "abc");
    CHECK(strcpy_s(tiny, "a") == 0);
    CHECK(strcat_s(tiny, "bc") == 0);
    CHECK(std::string(tiny) == "abc");
    // A failed append also loses the text that was there before; the destination is emptied.
    CHECK(strcat_s(tiny, "d") != 0);
    CHECK(tiny[0] == 0);

    wchar_t w[4];
    CHECK(wcscpy_s(w, L"中文") == 0);
    CHECK(wcscat_s(w, L"x") == 0);
    CHECK(CString(w) == L"中文x");
    CHECK(wcscat_s(w, L"y") != 0);
    CHECK(w[0] == 0);
    // Sizes of wide buffers count characters, not bytes, so three characters fit here as well.
    CHECK(wcsncpy_s(w, L"abcdef", _TRUNCATE) == STRUNCATE);
    CHECK(CString(w) == L"abc");
    CHECK(wcsncpy_s(w, 4, L"abcdef", 2) == 0);
    CHECK(CString(w) == L"ab");
}

TEST_CASE("number parsing and printing") {
    CHECK(_wtoi(L"  -123abc") == -123);
    CHECK(_wtoi(L"+7") == 7);
    CHECK(_wtoi(L"x") == 0);
    // A value too large for int is clamped to the largest int rather than wrapped.
    CHECK(_wtoi(L"99999999999") == 2147483647);
    CHECK(_wtol(L"42") == 42);
    CHECK(_wtoi64(L"-9000000000") == -9000000000LL);
    CHECK(_wtof(L"2.5") == 2.5);
    CHECK(_atoi64("123456789012") == 123456789012LL);
    char buf[72];
    CHECK(std::string(_i64toa(-9000000000LL, buf, 10)) == "-9000000000");
    CHECK(std::string(_i64toa(255, buf, 16)) == "ff");
    char tiny[4];
    // The sign counts: -12 with its terminator fills all four bytes, while 1234 would need five.
    CHECK(_itoa_s(-12, tiny, 10) == 0);
    CHECK(std::string(tiny) == "-12");
    CHECK(_itoa_s(1234, tiny, 10) != 0);
    CHECK(_itoa_s(5, tiny, 2) == 0);
    CHECK(std::string(tiny) == "101");
}

TEST_CASE("comparisons ignoring case and the wide helpers") {
    CHECK(_stricmp("Hello", "hELLO") == 0);
    CHECK(_stricmp("a", "B") < 0);
    CHECK(_strnicmp("abcX", "ABCy", 3) == 0);
    CHECK(_wcsicmp(L"中A", L"中a") == 0);
    CHECK(_wcsicmp(L"b", L"A") > 0);
    CHECK(_wcsnicmp(L"abC1", L"ABc2", 3) == 0);
    CHECK(platform::WLen(L"中文ab") == 4);
    CHECK(platform::WLen(nullptr) == 0);
    CHECK(platform::WCmp(L"a", L"b") < 0);
    CHECK(platform::WCmp(L"中", L"中") == 0);
    const wchar_t* text = L"abc中def";
    CHECK(platform::WChr(text, L'中') == text + 3);
    CHECK(platform::WChr(text, L'z') == nullptr);
    CHECK(platform::WStr(text, L"de") == text + 4);
    // The d matches but the next character does not, so a partial match must not count.
    CHECK(platform::WStr(text, L"dx") == nullptr);
    CHECK(platform::WStr(text, L"") == text);
    int numbers[7];
    CHECK(_countof(numbers) == 7);
}

TEST_CASE("_fsopen and fopen_s take Windows paths") {
    TempDir dir;
    CString name = dir.File(L"中文.txt");
    // The name passes through the ANSI code page, so the open functions must convert it back to
    // reach the same file.
    CStringA ansi(name);
    FILE* f = nullptr;
    REQUIRE(fopen_s(&f, ansi, "w") == 0);
    fputs("hello", f);
    fclose(f);
    f = _fsopen(ansi, "r", _SH_DENYNO);
    REQUIRE(f);
    char buf[16] = {};
    // Sixteen bytes are asked for and five arrive; the zeroed rest of buf terminates the text.
    CHECK(fread(buf, 1, sizeof buf, f) == 5);
    fclose(f);
    CHECK(std::string(buf) == "hello");
    CHECK(::GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES);  // the same file for Win32
    // The folder does not exist. f still holds the closed stream's pointer, so the next check
    // proves that a failed open resets it to null.
    CHECK(fopen_s(&f, CStringA(dir.File(L"missing\\x.txt")), "r") != 0);
    CHECK(f == nullptr);
}
