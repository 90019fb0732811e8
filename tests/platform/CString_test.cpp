/*
 * Checks the string class in its wide and narrow forms against the behaviour of the Microsoft one:
 * formatting, code page conversion, searching, editing, comparison, direct buffer access and
 * tokenizing. Chinese text runs through most cases, because there character counts and byte counts
 * differ. The expected narrow bytes hold only under code page 936, which the first case checks.
 * The cases share no mutable state and can run in any order.
 */
#include "platform/CString.h"
#include "tests/support/Doctest.h"

#include <map>

namespace {

template <typename C>
CStringT<C> F(const C* format, ...) {
    va_list args;
    va_start(args, format);
    CStringT<C> s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

const char kZhongWenGbk[] = "\xd6\xd0\xce\xc4";  // "中文" in code page 936

}  // namespace

// If this fails, failures in the conversion cases below follow from the environment rather than
// from the string code.
TEST_CASE("tests run with the Chinese ANSI code page") {
    CHECK(::GetACP() == 936);
}

TEST_CASE("wide Format follows the Microsoft conversions") {
    int n = -7;
    // The Microsoft l prefix means 32 bits. LONG and DWORD check that a negative and a large
    // unsigned value survive it; the plain long, whose width depends on the platform, must print
    // correctly too.
    LONG lng = -1;
    DWORD dw = 4000000000u;
    long longValue = -12;
    // The actual text is formatted while the table is built, so the loop only compares.
    struct Row { const wchar_t* expected; CString actual; };
    const Row rows[] = {
        {L"42", F(L"%d", 42)},
        {L"-7", F(L"%i", n)},
        {L"   42|", F(L"%5d|", 42)},
        {L"42   |", F(L"%-5d|", 42)},
        {L"00042", F(L"%05d", 42)},
        {L"+5", F(L"%+d", 5)},
        {L"4294967295", F(L"%u", 4294967295u)},
        {L"ff FF 000000AB", F(L"%x %X %08X", 255, 255, 0xAB)},
        {L"-1", F(L"%ld", lng)},
        {L"-12", F(L"%ld", longValue)},
        {L"4000000000", F(L"%lu", dw)},
        {L"1234567890123", F(L"%lld", 1234567890123LL)},
        {L"-1234567890123", F(L"%I64d", -1234567890123LL)},
        {L"18446744073709551615", F(L"%I64u", ~0ULL)},
        {L"7fffffffffffffff", F(L"%I64x", 0x7fffffffffffffffLL)},
        {L"中文", F(L"%s", L"中文")},
        {L"中文", F(L"%S", kZhongWenGbk)},
        {L"中文", F(L"%hs", kZhongWenGbk)},
        {L"中文", F(L"%ls", L"中文")},
        {L"[  中文]", F(L"[%4s]", L"中文")},
        {L"[中文  ]", F(L"[%-4s]", L"中文")},
        {L"[中]", F(L"[%.1s]", L"中文")},
        {L"(null)", F(L"%s", static_cast<const wchar_t*>(nullptr))},
        {L"中a", F(L"%c%C", L'中', 'a')},
        {L"1.500000", F(L"%f", 1.5)},
        {L"3.14", F(L"%.2f", 3.14159)},
        {L"   2.500", F(L"%8.3f", 2.5)},
        {L"1.000000e+03", F(L"%e", 1000.0)},
        {L"0.5", F(L"%g", 0.5)},
        {L"0000000000001234", F(L"%p", reinterpret_cast<void*>(0x1234))},
        {L"100%", F(L"%d%%", 100)},
        {L"*   7", F(L"*%*d", 4, 7)},
        {L"设备 3 离线", F(L"设备 %d 离线", 3)},
        {L"2020-01-02 03:04:05", F(L"%04d-%02d-%02d %02d:%02d:%02d", 2020, 1, 2, 3, 4, 5)},
    };
    for (const Row& row : rows) {
        CString expected = row.expected;
        // Names the failing row by its expected text.
        CAPTURE(expected);
        CHECK(row.actual == expected);
    }
}

TEST_CASE("narrow Format takes narrow %s and wide %S in the ANSI code page") {
    // In a narrow format the meanings swap: %s takes narrow text and %S wide text, while %ls is
    // wide in both.
    CHECK(F("%s|%S|%ls", "ab", L"中文", L"x") == CStringA(CStringA("ab|") + kZhongWenGbk + "|x"));
    // 5000000000 does not fit in 32 bits, so a conversion that ignored I64 would show; 0.126
    // rounds up to 0.13.
    CHECK(F("%d-%I64d-%.2f", 1, 5000000000LL, 0.126) == "1-5000000000-0.13");
}

TEST_CASE("AppendFormat adds to the text") {
    CString s = L"n=";
    s.AppendFormat(L"%d,%s", 3, L"x");
    CHECK(s == L"n=3,x");
    // The argument points into the string's own buffer, so the old text must stay readable until
    // the new text is complete.
    s.Format(L"%s", s.GetString());  // formatting a string into itself
    CHECK(s == L"n=3,x");
}

TEST_CASE("narrow and wide text convert through code page 936") {
    CString wide(kZhongWenGbk);
    CHECK(wide == L"中文");
    // Four bytes become two wide characters; lengths count characters of the string's own type.
    CHECK(wide.GetLength() == 2);
    CStringA narrow(L"中文abc");
    CHECK(narrow == CStringA(CStringA(kZhongWenGbk) + "abc"));
    // Two Chinese characters take two bytes each and abc takes three, which makes 7.
    CHECK(narrow.GetLength() == 7);
    CHECK(CString(narrow) == L"中文abc");
    CString assigned;
    assigned = "plain";
    CHECK(assigned == L"plain");
}

TEST_CASE("searching and cutting") {
    CString s = L"C:\\rec\\cam 1\\a.mp4";
    CHECK(s.Find(L'\\') == 2);
    // The start index is itself searched; starting at 3 skips the backslash at 2 and finds the one
    // at 6.
    CHECK(s.Find(L'\\', 3) == 6);
    CHECK(s.Find(L"cam") == 7);
    CHECK(s.Find(L"zzz") == -1);
    // A start beyond the end finds nothing instead of reading past the text.
    CHECK(s.Find(L"mp4", 100) == -1);
    CHECK(s.ReverseFind(L'\\') == 12);
    CHECK(s.ReverseFind(L'#') == -1);
    // Any one of the characters will do: the space at 10 comes before the dot at 14.
    CHECK(s.FindOneOf(L" .") == 10);
    CHECK(s.Mid(13) == L"a.mp4");
    CHECK(s.Mid(13, 1) == L"a");
    CHECK(s.Mid(50) == L"");
    // A negative start is taken as 0 and the count stays 2, so the result is the first two
    // characters.
    CHECK(s.Mid(-3, 2) == L"C:");
    CHECK(s.Left(2) == L"C:");
    CHECK(s.Left(99) == s);
    CHECK(s.Right(3) == L"mp4");
    CHECK(s.Right(-1) == L"");
    CHECK(s.SpanExcluding(L"\\") == L"C:");
    CHECK(CString(L"中文测试").Mid(1, 2) == L"文测");
}

TEST_CASE("replacing, removing, inserting, trimming, case") {
    CString s = L"recording recording";
    CHECK(s.Replace(L"recording", L"recorded") == 2);
    CHECK(s == L"recorded recorded");
    // Each word holds two d's, so four are replaced. Searching the inserted text again would never
    // end, as dd contains d.
    CHECK(s.Replace(L"d", L"dd") == 4);  // the search goes on after each inserted text
    CHECK(s == L"recorddedd recorddedd");
    CHECK(s.Replace(L'd', L'x') == 8);
    CHECK(s.Remove(L'x') == 8);
    CHECK(s == L"recore recore");
    s.Insert(0, L"[");
    // A position past the end is moved to the end, so the bracket is appended.
    s.Insert(100, L']');
    CHECK(s == L"[recore recore]");
    // Removes seven characters from index 1: the first word and the space after it.
    s.Delete(1, 7);
    CHECK(s == L"[recore]");

    CString t = L" \t 中文 \r\n";
    // Trimming changes the string in place, so each check works on its own copy of t.
    CHECK(CString(t).Trim() == L"中文");
    CHECK(CString(t).TrimLeft() == L"中文 \r\n");
    CHECK(CString(t).TrimRight() == L" \t 中文");
    CHECK(CString(L"xx12xx").Trim(L'x') == L"12");
    CHECK(CString(L"-=a=-").Trim(L"-=") == L"a");
    CHECK(CString(L"   ").Trim().IsEmpty());

    CHECK(CString(L"Ab中Z").MakeUpper() == L"AB中Z");
    CHECK(CString(L"Ab中Z").MakeLower() == L"ab中z");
    // 0xB2 0x41 is one double-byte character whose trail byte has the value of 'A'.
    CHECK(CStringA("a\xb2\x41z").MakeLower() == "a\xb2\x41z");
    // Only the single-byte a and z may change. Upper and lower case must step over double-byte
    // characters as a whole, or they would turn one into another character.
    CHECK(CStringA("a\xb2\x41z").MakeUpper() == "A\xb2\x41Z");
}

TEST_CASE("comparison is ordinal and works for map keys") {
    CHECK(CString(L"abc").Compare(L"abd") < 0);
    CHECK(CString(L"abc").Compare(L"abc") == 0);
    CHECK(CString(L"b").Compare(L"abc") > 0);
    CHECK(CString(L"ABC").CompareNoCase(L"abc") == 0);
    CHECK(CString(L"ABC").CompareNoCase(L"abd") < 0);
    CHECK(CString(L"a") != L"b");
    CHECK(L"a" == CString(L"a"));
    std::map<CString, int> devices;
    devices[L"中文"] = 1;
    devices[L"cam"] = 2;
    // The key converted from code page bytes equals the wide one, so this adds 10 to the existing
    // 1 and the map keeps two entries.
    devices[CString(kZhongWenGbk)] += 10;
    CHECK(devices.size() == 2);
    CHECK(devices[L"中文"] == 11);
}

TEST_CASE("GetBuffer lets Win32 write into the string") {
    CString s;
    WCHAR* p = s.GetBuffer(MAX_PATH);
    int n = ::GetWindowsDirectoryW(p, MAX_PATH);
    // Without a length, ReleaseBuffer looks for the terminating zero, which the Win32 call has
    // written.
    s.ReleaseBuffer();
    CHECK(n > 0);
    CHECK(s.GetLength() == n);

    CString keep = L"abc";
    // Asking for more room keeps the old text. The next writes replace its terminator at index 3,
    // so a new one must go to index 4 before the release.
    p = keep.GetBuffer(10);
    CHECK(p[0] == L'a');
    p[3] = L'd';
    p[4] = 0;
    keep.ReleaseBuffer();
    CHECK(keep == L"abcd");

    // The length is 2 at once, before anything is written.
    p = keep.GetBufferSetLength(2);
    CHECK(keep.GetLength() == 2);
    p[1] = L'Z';
    keep.ReleaseBuffer(2);
    CHECK(keep == L"aZ");

    CStringA a;
    char* q = a.GetBuffer(8);
    memcpy(q, "12345678", 8);
    // The eight bytes fill the requested room without a terminator, so the length has to be given;
    // the text is cut to 5.
    a.ReleaseBuffer(5);
    CHECK(a == "12345");
}

TEST_CASE("Tokenize walks separated fields") {
    CString s = L",a,,中文;c,";
    int pos = 0;
    CString tokens[4];
    // pos carries the place from call to call. Empty fields are skipped, so the leading and the
    // doubled comma give no tokens, and the fourth call finds nothing and sets pos to -1.
    for (CString& t : tokens) t = s.Tokenize(L",;", pos);
    CHECK(tokens[0] == L"a");
    CHECK(tokens[1] == L"中文");
    CHECK(tokens[2] == L"c");
    CHECK(tokens[3].IsEmpty());
    CHECK(pos == -1);
}

TEST_CASE("operators build text") {
    CString s = CString(L"a") + L"b" + L'c' + CString(L"中");
    s += L"d";
    s += L'e';
    s += "f";
    CHECK(s == L"abc中def");
    CHECK(s[3] == L'中');
    // An index past the end reads as 0.
    CHECK(s.GetAt(99) == 0);
    s.SetAt(0, L'A');
    CHECK(lstrcmpW(s, L"Abc中def") == 0);
    // The source lies inside the string being extended, so it must survive a move of the buffer
    // when the text grows.
    s.Append(s.GetString() + 1, 2);  // appending a piece of itself
    CHECK(s == L"Abc中defbc");
    CString e;
    CHECK(e.IsEmpty());
    // An empty string still gives a pointer to a terminating zero, not null.
    CHECK(e.GetString()[0] == 0);
    s.Empty();
    CHECK(s.GetLength() == 0);
}
