// The TV wall's saved layout record lands where the main frame's restore reads module 9, and
// only in a layout file that exists.
#include "tests/support/Doctest.h"

#include "modules/management/TVWallLayout.h"
#include "tests/support/TempDir.h"

TEST_CASE("the TV wall record is read back by the restore, tab position and front included") {
    TempDir dir;
    CString path = dir.File(L"context.bin");
    REQUIRE(CreateSessionContext(path));
    REQUIRE(WriteTvWallLayout(true, 0, 4, path));
    SessionContextRecord read = ReadSessionContextRecord(kTvWallModuleId, path);
    CHECK(read.marker == kSessionContextMarker);
    CHECK(read.state == 0x8009u);
    CHECK(read.gridValue == 4u);
    // The TV wall at tab 0 in front: the restore opens it, then brings it forward.
    CHECK(PlanContextRestoreFromFile(path) == std::vector<int>{kTvWallModuleId - 1, kTvWallModuleId - 1});
}

TEST_CASE("no layout file: nothing is written and no file appears") {
    TempDir dir;
    CString path = dir.File(L"context.bin");
    CHECK_FALSE(WriteTvWallLayout(false, 0, 1, path));
    CHECK(::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES);
}

TEST_CASE("a panel not among the tabs writes position 0xFFFF and is not visible") {
    SessionContextRecord r = MakeTvWallLayoutRecord(false, -1, 2);
    CHECK(r.state == 0xFFFF0009u);
    CHECK(r.gridValue == 2u);
}
