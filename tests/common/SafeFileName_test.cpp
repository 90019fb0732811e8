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
