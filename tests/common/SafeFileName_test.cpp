#include "common/SafeFileName.h"
#include "tests/support/Doctest.h"

namespace {

struct NameCase {
    const wchar_t* given;
    const wchar_t* expected;
};

}  // namespace

TEST_CASE("a server name becomes one harmless file-name component") {
    const NameCase cases[] = {
        {L"抓拍_1.jpg", L"抓拍_1.jpg"},
        {L"..\\..\\逃逸.bmp", L".._.._逃逸.bmp"},
        {L"../../etc/passwd", L".._.._etc_passwd"},
        {L"..", L"_"},
        {L".", L"_"},
        {L"", L"_"},
        {L"   ", L"_"},
        {L"C:\\Windows\\win.ini", L"C__Windows_win.ini"},
        {L"a*b?c\"d<e>f|g.jpg", L"a_b_c_d_e_f_g.jpg"},
        {L"tab\there\nline.bmp", L"tab_here_line.bmp"},
        {L"name.jpg. . ", L"name.jpg"},
        {L"  lead.jpg", L"lead.jpg"},
        {L"CON", L"_CON"},
        {L"con.jpg", L"_con.jpg"},
        {L"LPT9.bmp", L"_LPT9.bmp"},
        {L"COM0.bmp", L"COM0.bmp"},
        {L"CONSOLE.bmp", L"CONSOLE.bmp"},
        {L"nul .txt", L"_nul .txt"},
    };
    for (const NameCase& c : cases) {
        CAPTURE(CString(c.given));
        CHECK(SafeFileNameComponent(c.given) == c.expected);
    }
}

TEST_CASE("a long name is cut to its limit and keeps a short extension") {
    CString longName;
    for (int i = 0; i < 100; ++i) longName += L'图';
    CString cut = SafeFileNameComponent(longName + L".jpeg", 20);
    CHECK(cut.GetLength() == 20);
    CHECK(cut.Right(5) == L".jpeg");
    CHECK(SafeFileNameComponent(longName + L".averyveryverylongextension", 20).GetLength() == 20);
    CHECK(SafeFileNameComponent(longName).GetLength() == kSafeNameMaxChars);
    // A cut that ends in dots or spaces still gives a name Windows keeps.
    CHECK(SafeFileNameComponent(L"abc     defgh", 5) == L"abc");
}

TEST_CASE("a path lies inside its folder only when it really does") {
    CHECK(PathInsideFolder(L".\\cache\\tmp\\cam", L".\\cache\\tmp\\cam\\a.jpg"));
    CHECK(PathInsideFolder(L".\\cache\\tmp\\cam\\", L".\\cache\\tmp\\cam\\sub\\a.jpg"));
    CHECK_FALSE(PathInsideFolder(L".\\cache\\tmp\\cam", L".\\cache\\tmp\\cam\\..\\..\\a.jpg"));
    CHECK_FALSE(PathInsideFolder(L".\\cache\\tmp\\cam", L".\\cache\\tmp\\camera\\a.jpg"));
    CHECK_FALSE(PathInsideFolder(L".\\cache\\tmp\\cam", L".\\cache\\tmp\\cam"));
    CHECK_FALSE(PathInsideFolder(L".\\cache\\tmp\\cam", L"C:\\a.jpg"));
    // Every component the helper makes stays inside.
    const wchar_t* hostile[] = {L"..", L"..\\..\\x", L"C:\\x", L"\\\\server\\share\\x", L"a/../../b"};
    for (const wchar_t* name : hostile)
        CHECK(PathInsideFolder(L".\\cache\\tmp\\cam", CString(L".\\cache\\tmp\\cam\\") + SafeFileNameComponent(name)));
}

// The cut split a surrogate pair (a lone U+D83D ended the name) and bidirectional controls were kept,
// so "name\u202Egpj.exe" showed as "nameexe.jpg".
TEST_CASE("a name keeps whole characters at the cut and loses every bidirectional control") {
    const CString emoji = L"\xD83D\xDE00";  // U+1F600, two UTF-16 units
    CString a63, a62;
    for (int i = 0; i < 63; ++i) a63 += L'a';
    a62 = a63.Left(62);
    struct CutCase {
        CString given;
        CString expected;
    } cuts[] = {
        {a63 + emoji + L"bbb", a63},                  // the pair would straddle unit 64: it goes whole
        {a62 + emoji + L"bbb", a62 + emoji},          // the pair ends at unit 64: it stays whole
        {a63 + L"\xD83D", a63 + L"_"},                // a lone high surrogate is no character
        {CString(L"\xDE00") + L"x", L"_x"},           // a lone low surrogate is no character
        {a62.Left(59) + emoji + L"bbbbb.jpg", a62.Left(59) + L".jpg"},  // the cut before a kept extension
    };
    for (const CutCase& c : cuts) {
        CAPTURE(c.given);
        CString got = SafeFileNameComponent(c.given);
        CHECK(got == c.expected);
        CHECK(got.GetLength() <= kSafeNameMaxChars);
    }
    const wchar_t bidi[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067,
                            0x2068, 0x2069, 0x200E, 0x200F, 0x061C};
    for (wchar_t control : bidi) {
        CString given = CString(L"name") + control + L"gpj.exe";
        CAPTURE(given);
        CHECK(SafeFileNameComponent(given) == L"namegpj.exe");
        CHECK(SafeFileNameComponent(CString(control)) == L"_");
    }
}
