/*
 * Checks the path conversion in both directions against a temporary folder whose Windows and Unix
 * spellings are both known. A table covers relative, mixed and trailing slashes and names outside
 * ASCII; null and empty input give an empty path.
 */
#include "platform/Path.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

TEST_CASE("Windows paths become the Unix paths native libraries need") {
    char cwd[4096];
    REQUIRE(getcwd(cwd, sizeof cwd));
    TempDir dir;
    std::string tmp = dir.UnixPath();
    REQUIRE(!tmp.empty());
    REQUIRE(tmp[0] == '/');
    // Only this folder is made, so the rows meet both existing and missing parents.
    REQUIRE(::CreateDirectoryW(dir.File(L"cache"), nullptr));

    struct Row { CString windows; std::string unix; };
    const Row rows[] = {
        {L".\\log\\appRun.log", std::string(cwd) + "/log/appRun.log"},
        {L"log\\appRun.log", std::string(cwd) + "/log/appRun.log"},
        {dir.File(L"cache\\a.mp4"), tmp + "/cache/a.mp4"},
        {dir.File(L"cache"), tmp + "/cache"},
        {dir.File(L"cache\\"), tmp + "/cache"},
        // folders that do not exist yet still convert
        {dir.File(L"new\\deeper\\b.db"), tmp + "/new/deeper/b.db"},
        {dir.File(L"中文\\录像.mp4"), tmp + "/中文/录像.mp4"},
        {dir.Path() + L"/cache/mixed.txt", tmp + "/cache/mixed.txt"},
        {L"/already/unix", "/already/unix"},
        {L"", ""},
    };
    for (const Row& row : rows) {
        CString windows = row.windows;
        CAPTURE(windows);
        CHECK(platform::UnixPath(row.windows) == row.unix);
    }
    CHECK(platform::UnixPath(nullptr).empty());
    CHECK(platform::UnixPathFromAnsi(CStringA(dir.File(L"中文.txt"))) == tmp + "/中文.txt");
    struct stat info;
    // Where drive C lies depends on the Wine setup, so the test asks only that the result names
    // something that exists.
    CHECK(stat(platform::UnixPath(L"C:\\windows\\system32").c_str(), &info) == 0);
}

TEST_CASE("Unix paths map back to Windows paths") {
    TempDir dir;
    // Windows paths ignore case, so a different spelling of the same folder is accepted.
    CHECK(platform::DosPath(dir.UnixPath().c_str()).CompareNoCase(dir.Path()) == 0);
    CHECK(platform::DosPath(nullptr).IsEmpty());
}
