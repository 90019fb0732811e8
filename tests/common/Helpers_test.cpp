/*
 * Checks the helpers for time text, number text, version order, free file names, folder creation
 * and version resources, largely from tables of input and expected result. The time case sets the
 * zone before any conversion, because its texts hold for UTC+8. The two cases on names and folders
 * enter a TempDir through a CurrentDir, so their relative paths resolve there; cwd is declared
 * after dir and so is destroyed before it.
 */
#include "common/FileHelpers.h"
#include "common/NumberHelpers.h"
#include "common/TimeHelpers.h"
#include "platform/File.h"
#include "tests/support/CurrentDir.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Setting the variable is not enough: tzset makes the C library read it again. The zone belongs to
// the process, so it stays set for tests that run later.
void UseChinaTime() {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
}

// Makes an empty file, or empties an existing one; the handle closes when f goes out of scope.
void Touch(const CString& path) {
    CFile f;
    REQUIRE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
}

// True for folders as well as files, since both have attributes.
bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST_CASE("time text in both directions") {
    UseChinaTime();
    struct Row { long long time; const char* text; };
    // Time 0 reads 08:00:00 because of the eight-hour offset. 32535215999 is 3000-12-31 23:59:59
    // UTC, the last second accepted; one more gives an empty text below.
    const Row rows[] = {
        {0, "1970-01-01 08:00:00"},
        {1577905445, "2020-01-02 03:04:05"},
        {951753600, "2000-02-29 00:00:00"},
        {32535215999LL, "3001-01-01 07:59:59"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.text);
        // Exactly 19 characters of text and the terminator.
        char buffer[20];
        CHECK(std::string(FormatDateTime(row.time, buffer)) == row.text);
        CHECK(ParseDateTime(row.text) == row.time);
    }
    // Starts with text in it, so an empty result cannot come from a buffer that happened to be
    // blank.
    char buffer[20] = "untouched";
    // A time the run time refuses used to be dereferenced as a null date.
    CHECK(std::string(FormatDateTime(-1, buffer)).empty());
    CHECK(std::string(FormatDateTime(32535215999LL + 1, buffer)).empty());
    CHECK(FormatDateTime(0, nullptr) == nullptr);

    CHECK(ParseDateTime("2020-1-2 3:4:5") == ParseDateTime("2020-01-02 03:04:05"));
    // A date without a time gives 0, as empty and null input do. 0 is also the valid result for
    // 1970-01-01 08:00:00, so a caller cannot tell the two apart.
    CHECK(ParseDateTime("2020-01-02") == 0);
    CHECK(ParseDateTime("") == 0);
    CHECK(ParseDateTime(nullptr) == 0);
    // A day past the end of the month rolls over: January 32 is February 1.
    CHECK(ParseDateTime("2020-01-32 00:00:00") == ParseDateTime("2020-02-01 00:00:00"));
    // A complete text for a moment before 1970 gives -1, not the 0 of an incomplete one.
    CHECK(ParseDateTime("1960-01-01 00:00:00") == -1);
}

TEST_CASE("number texts") {
    struct Row { const char* text; int value; };
    // A character that is no digit is still counted by its distance from '0': for "12a", 12 * 10 +
    // (97 - 48) = 169. The last row is 99999999999 - 23 * 2^32 = 1215752191.
    const Row rows[] = {{"0", 0}, {"123", 123}, {"12a", 169}, {"", 0}, {"007", 7},
                        {"99999999999", 1215752191}};  // wraps as 32-bit arithmetic does
    for (const Row& row : rows) {
        CAPTURE(row.text);
        CHECK(ParseDecimal(row.text) == row.value);
    }
    CHECK(ParseDecimal(nullptr) == 0);
    CHECK(IntToString(-5) == "-5");
    CHECK(IntToString(2147483647) == "2147483647");
    CHECK(DoubleToString(16.5) == "16.500000");
    // Six decimals, rounded and not cut: the seventh digit, 7, lifts 0.123456 to 0.123457.
    CHECK(DoubleToString(-0.1234567) == "-0.123457");
    CHECK(FloatToString(0.25f) == "0.250000");
}

TEST_CASE("dotted versions compare by number") {
    struct Row { const char* first; const char* second; bool newer; };
    // Parts compare as numbers, so 10 beats 9 although "10" sorts before "9" as text. Equal
    // versions are not newer, and the first differing part decides whatever the number of parts,
    // as in "3" against "2.9".
    const Row rows[] = {
        {"1.2.10", "1.2.9", true}, {"1.2", "1.2.1", false}, {"1.0", "1.0", false},
        {"2.0", "1.9.9", true},    {"1.10", "1.9", true},   {"1.9", "1.10", false},
        {"3", "2.9", true},        {"1.2.3.4", "1.2.3.3", true}, {"", "", false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.first);
        CAPTURE(row.second);
        CHECK(IsVersionNewer(row.first, row.second) == row.newer);
    }
}

TEST_CASE("MakeUniqueFileName finds the first free name beside the file") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(CreateDirectoryPath(".\\cache\\download"));
    REQUIRE(CreateDirectoryPath(".\\v.x"));
    Touch(L".\\cache\\download\\a.mp4");
    Touch(L".\\cache\\download\\a(1).mp4");
    Touch(L".\\v.x\\b.mp4");
    Touch(L".\\cache\\noext");
    Touch(L".\\cache\\录像.mp4");
    struct Row { const char* path; const char* unique; };
    // a.mp4 and a(1).mp4 are both taken, so the number goes on to 2, while new.mp4 is free and
    // comes back unchanged. The dot in the folder v.x must not count as the start of an extension;
    // without one, the number goes at the end. The bytes in the last row are code page 936 for the
    // wide name touched above.
    const Row rows[] = {
        // The split used to fall on the first dot of the whole path (".\cache...").
        {".\\cache\\download\\a.mp4", ".\\cache\\download\\a(2).mp4"},
        {".\\v.x\\b.mp4", ".\\v.x\\b(1).mp4"},
        {".\\cache\\download\\new.mp4", ".\\cache\\download\\new.mp4"},
        {".\\cache\\noext", ".\\cache\\noext(1)"},
        {".\\cache\\\xc2\xbc\xcf\xf1.mp4", ".\\cache\\\xc2\xbc\xcf\xf1(1).mp4"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.path);
        CHECK(MakeUniqueFileName(row.path) == row.unique);
    }
}

TEST_CASE("CreateDirectoryPath makes every missing folder") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    CHECK(CreateDirectoryPath(".\\d1\\d2\\d3"));
    CHECK(Exists(L".\\d1\\d2\\d3"));
    // A path that already exists counts as success, so callers may ask again.
    CHECK(CreateDirectoryPath(".\\d1\\d2\\d3"));
    // A trailing backslash is accepted.
    CHECK(CreateDirectoryPath(".\\d1\\\xd6\xd0\xce\xc4\\"));
    CHECK(Exists(L".\\d1\\中文"));
    CStringA absolute(dir.File(L"abs\\x"));
    CHECK(CreateDirectoryPath(absolute));
    CHECK(Exists(dir.File(L"abs\\x")));
    // 2 + 259 = 261 characters, one more than MAX_PATH.
    std::string tooLong = ".\\" + std::string(259, 'n');
    CHECK(tooLong.size() == 261);
    CHECK_FALSE(CreateDirectoryPath(tooLong.c_str()));
    CHECK_FALSE(CreateDirectoryPath(""));
    // A plain file standing where a folder is needed makes the call fail.
    Touch(L".\\file");
    CHECK_FALSE(CreateDirectoryPath(".\\file\\sub"));
}

TEST_CASE("file versions read from the version resource") {
    CString version;
    REQUIRE(GetFileVersionText(L"C:\\windows\\system32\\kernel32.dll", version));
    int a, b, c, d;
    // Four conversions succeed only if the text begins with four numbers parted by dots.
    CHECK(sscanf(CStringA(version), "%d.%d.%d.%d", &a, &b, &c, &d) == 4);
    // Both failing calls must leave the caller's string as it was, which the last check confirms.
    CString untouched = L"keep";
    CHECK_FALSE(GetFileVersionText(L"C:\\missing.dll", untouched));
    CHECK(GetAppFileVersion(untouched) == false);  // the test program has no version resource
    CHECK(untouched == L"keep");
}
