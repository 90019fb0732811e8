/*
 * Checks the conversions between UTF-16, code page 936 and UTF-8 against one text held in all
 * three forms. The one-argument converters return a pointer into storage they own, so the tests
 * copy a result into a string before the next call reuses it. The later cases test the limits of
 * that storage: where it moves from fixed buffer to heap, what overwrites it, and that threads do
 * not share it.
 */
#include "common/TextConvert.h"
#include "platform/Thread.h"
#include "tests/support/Doctest.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kGbk[] = "\xc2\xbc\xcf\xf1\xbb\xd8\xb7\xc5 abc";              // "录像回放 abc" in code page 936
const char kUtf8[] = "\xe5\xbd\x95\xe5\x83\x8f\xe5\x9b\x9e\xe6\x94\xbe abc";  // the same in UTF-8
const wchar_t kWide[] = L"录像回放 abc";

CString Repeat(wchar_t ch, int count) { return CString(ch, count); }

}  // namespace

TEST_CASE("Chinese text round-trips through UTF-16, code page 936 and UTF-8") {
    // The expected narrow bytes are those of code page 936, so nothing below can hold under
    // another ANSI code page.
    REQUIRE(::GetACP() == 936);
    CHECK(std::string(WideToAnsi(kWide)) == kGbk);
    CHECK(CString(AnsiToWide(kGbk)) == kWide);
    CHECK(std::string(WideToUtf8(kWide)) == kUtf8);
    CHECK(CString(Utf8ToWide(kUtf8)) == kWide);

    // With a buffer argument the result goes to the caller's array, and that array is returned.
    char narrow[64];
    CHECK(WideToAnsi(kWide, narrow) == narrow);
    CHECK(std::string(narrow) == kGbk);
    CHECK(WideToUtf8(kWide, narrow) == narrow);
    CHECK(std::string(narrow) == kUtf8);
    wchar_t wide[64];
    CHECK(AnsiToWide(kGbk, wide) == wide);
    CHECK(CString(wide) == kWide);

    CHECK(ConvertCodePage(kUtf8, narrow, CP_UTF8, CP_ACP));
    CHECK(std::string(narrow) == kGbk);
    CHECK(ConvertCodePage(kGbk, narrow, CP_ACP, CP_UTF8));
    CHECK(std::string(narrow) == kUtf8);
    // Source and target may be the same array; here 16 bytes of UTF-8 shrink to 12.
    CHECK(ConvertCodePage(narrow, narrow, CP_UTF8, CP_ACP));  // in place
    CHECK(std::string(narrow) == kGbk);
    CHECK(AnsiStringToWide(std::string(kGbk), wide));
    CHECK(CString(wide) == kWide);
    CHECK(AnsiToCString(kGbk) == kWide);
    CString out;
    CHECK(Utf8ToCString(out, kUtf8) == kWide);
    CHECK(out == kWide);
    char* block = WideToUtf8Alloc(kWide);
    REQUIRE(block);
    CHECK(std::string(block) == kUtf8);
    // This result belongs to the caller and is released with free, unlike the shared ones above.
    free(block);
    std::string reply = kUtf8;
    Utf8StringToCp936(reply);
    CHECK(reply == kGbk);
}

TEST_CASE("null gives null, empty gives empty") {
    CHECK(WideToAnsi(nullptr) == nullptr);
    CHECK(AnsiToWide(nullptr) == nullptr);
    CHECK(WideToUtf8(nullptr) == nullptr);
    CHECK(Utf8ToWide(nullptr) == nullptr);
    CHECK(WideToUtf8Alloc(nullptr) == nullptr);
    CString out = L"old";
    CHECK(Utf8ToCString(out, nullptr).IsEmpty());
    CHECK(AnsiToCString(std::string()).IsEmpty());
    // The explicit length puts the NUL inside the string; the conversion must stop there and drop
    // "cd".
    CHECK(AnsiToCString(std::string("ab\0cd", 5)) == L"ab");  // a record's name ends at its NUL
    REQUIRE(WideToAnsi(L"") != nullptr);
    CHECK(WideToAnsi(L"")[0] == 0);
    REQUIRE(Utf8ToWide("") != nullptr);
    CHECK(Utf8ToWide("")[0] == 0);
}

TEST_CASE("short results share a fixed buffer, long ones a heap block") {
    // Kept for its address: a later short result must land in the same place.
    const char* fixed = WideToAnsi(L"x");
    CHECK(WideToAnsi(Repeat(L'a', 2046)) == fixed);  // 2047 bytes with the terminator
    // One character more makes 2,048 bytes with the terminator, and that already goes to the heap.
    const char* heap = WideToAnsi(Repeat(L'b', 2047));
    CHECK(heap != fixed);
    CHECK(strlen(heap) == 2047);
    CHECK(std::string(WideToAnsi(Repeat(L'c', 5000))) == std::string(5000, 'c'));
    // WideToUtf8 and WideToAnsi share the narrow heap block
    CHECK(std::string(WideToUtf8(Repeat(L'中', 1000))).size() == 3000);
    // 1,500 characters of two bytes give 3,000 here, as 1,000 characters of three bytes do in
    // UTF-8 above.
    CHECK(std::string(WideToAnsi(Repeat(L'中', 1500))).size() == 3000);
    CHECK(CString(AnsiToWide(std::string(3000, 'z').c_str())) == Repeat(L'z', 3000));
    CHECK(CString(Utf8ToWide(std::string(2047, 'y').c_str())) == Repeat(L'y', 2047));

    // an uncopied result is overwritten by the next call on the same thread
    const char* first = WideToAnsi(L"first");
    // The result is ignored on purpose: the call is made to overwrite what first points to.
    WideToAnsi(L"second");
    CHECK(std::string(first) == "second");
}

TEST_CASE("code-page conversion refuses texts beyond its bounds") {
    std::string huge(131072, 'a');
    // Filled with 'x', so a zero in out[0] shows that the refused call wrote an empty text.
    std::vector<char> out(300000, 'x');
    CHECK_FALSE(ConvertCodePage(huge.c_str(), out.data(), CP_ACP, CP_UTF8));
    CHECK(out[0] == 0);
    huge.pop_back();  // 131,071 characters and the terminator fit
    CHECK(ConvertCodePage(huge.c_str(), out.data(), CP_ACP, CP_UTF8));
    CHECK(strlen(out.data()) == 131071);
}

TEST_CASE("two threads converting at once each keep their own result") {
    // Shared result buffers used to hand one thread's text to the other.
    platform::OwnedHandle events[4];
    // Auto-reset and unsignalled at the start: one signal releases one wait, so neither side can
    // run a round ahead on an old signal.
    for (auto& e : events) e.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    HANDLE ready[2] = {events[0].Get(), events[1].Get()};
    HANDLE go[2] = {events[2].Get(), events[3].Get()};
    const CString texts[2] = {L"线程甲的文本", L"thread two text"};
    // Each thread counts in its own slot, read after the joins, so no lock is needed.
    int mismatches[2] = {0, 0};
    platform::OwnedHandle threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = platform::StartThread([&, t] {
            std::string expectAnsi = CStringA(texts[t]).GetString();
            for (int round = 0; round < 200; ++round) {
                // Both pointers stay uncopied across the wait below; copying them earlier would
                // hide a buffer shared between threads.
                const char* ansi = WideToAnsi(texts[t]);
                const wchar_t* back = AnsiToWide(ansi);
                ::SignalObjectAndWait(ready[t], go[t], 30000, FALSE);  // the other thread converts now
                // By now the other thread has converted its own text as well, so a shared buffer
                // would hold the wrong one.
                if (std::string(ansi) != expectAnsi || CString(back) != texts[t]) ++mismatches[t];
            }
        });
        REQUIRE(threads[t]);
    }
    for (int round = 0; round < 200; ++round) {
        // Waits for both threads, so each has finished its conversions before either is let on to
        // compare.
        REQUIRE(::WaitForMultipleObjects(2, ready, TRUE, 30000) == WAIT_OBJECT_0);
        ::SetEvent(go[0]);
        ::SetEvent(go[1]);
    }
    for (auto& t : threads) CHECK(platform::JoinThread(t, 30000));
    CHECK(mismatches[0] == 0);
    CHECK(mismatches[1] == 0);
}
