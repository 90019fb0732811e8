/*
 * Checks that PathInFolder turns server names, read from a table as UTF-8, into paths that
 * PathInsideFolder accepts for the same folder.
 */
#include "common/PathSafety.h"

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"
#include "tests/support/TableFile.h"
#include "tests/support/TempDir.h"

namespace {

CString FromUtf8(const std::string& text) { CString out; return Utf8ToCString(out, text.c_str()); }

}  // namespace

TEST_CASE("a path built from any server name stays inside its folder") {
    TempDir dir;
    for (const auto& row : testsupport::ReadTable("tests/data/common/server_names.tsv")) {
        CString path = PathInFolder(dir.Path(), FromUtf8(row[0]));
        CAPTURE(row[0]);
        REQUIRE(!path.IsEmpty());
        CHECK(PathInsideFolder(dir.Path(), path));
    }
    // Checks the judge itself: a climb through ".." and the folder itself are outside, and a
    // trailing backslash on the folder changes nothing.
    CHECK_FALSE(PathInsideFolder(dir.Path(), dir.Path() + L"\\..\\x.mp4"));
    CHECK_FALSE(PathInsideFolder(dir.Path(), dir.Path()));
    CHECK(PathInsideFolder(dir.Path() + L"\\", dir.Path() + L"\\a\\b.mp4"));
}
