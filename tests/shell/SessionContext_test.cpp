/*
 * Tests saving and restoring which module panels were open. Each module has one record in a
 * fixed-size file, holding its visibility and tab position, and the plan made from those records
 * is a list of bar selections: the tabs in position order, then the front panel again. File cases
 * work in a TempDir and call CreateSessionContext before writing, because writing a record does
 * not create the file; the last case checks that.
 */
#include "tests/support/Doctest.h"

#include <vector>

#include "shell/SessionContext.h"
#include "tests/support/TempDir.h"
#include "platform/Handles.h"

namespace {

SessionContextRecord Record(int module, bool visible, int position) {
    SessionContextRecord r;
    r.marker = kSessionContextMarker;
    r.state = MakeContextState(module, visible, position);
    return r;
}

std::vector<char> FileBytes(const CString& path) {
    std::vector<char> bytes;
    platform::OwnedHandle f(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f)
        return bytes;
    char buf[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so got has to be tested too.
    while (::ReadFile(f.Get(), buf, sizeof(buf), &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), buf, buf + got);
    return bytes;
}

// True for no bytes at all, so callers check the size first.
bool AllZero(const std::vector<char>& bytes) {
    for (char c : bytes)
        if (c != 0)
            return false;
    return true;
}

}  // namespace

TEST_CASE("restore plans the bar selections from the saved records") {
    struct Row {
        const char* name;
        std::vector<std::pair<int, SessionContextRecord>> saved;   // module, record
        std::vector<int> selections;
    };
    // A selection is the module number less one here. In the second row module 2 at tab 0 and
    // module 3 at tab 1 give 1 and 2, and the closing 1 brings module 2 back to the front.
    const Row rows[] = {
        {"fresh installation: video browsing only", {}, {0}},
        {"playback in front at 0, alarms at 1", {{2, Record(2, true, 0)}, {3, Record(3, false, 1)}}, {1, 2, 1}},
        {"same position: the later record read wins", {{1, Record(1, false, 0)}, {9, Record(9, true, 0)}}, {8, 8}},
        {"the alarms record read last overrides the front module",
         {{1, Record(1, true, 1)}, {3, Record(3, true, 0)}}, {2, 0, 2}},
        {"a panel that was not among the tabs is only brought to front", {{2, Record(2, true, 0xFFFF)}}, {1}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        // One slot per entry of kContextModules in that order, since the order decides which
        // record is read last; modules not saved keep a default record.
        std::vector<SessionContextRecord> records(std::size(kContextModules));
        for (const auto& [module, record] : row.saved)
            for (size_t i = 0; i < std::size(kContextModules); ++i)
                if (kContextModules[i] == module)
                    records[i] = record;
        CHECK(PlanContextRestore(records) == row.selections);
    }
}

TEST_CASE("the layout file keeps its size, and records written are read back at their slot") {
    TempDir dir;
    CString path = dir.File(L"context.bin");
    CHECK(PlanContextRestoreFromFile(path) == std::vector<int>{0});   // missing file
    REQUIRE(CreateSessionContext(path));
    std::vector<char> bytes = FileBytes(path);
    CHECK(bytes.size() == 12288);
    CHECK(AllZero(bytes));
    SessionContextRecord tvWall = Record(9, true, 1);
    tvWall.gridValue = 16;
    REQUIRE(WriteSessionContextRecord(9, tvWall, path));
    REQUIRE(WriteSessionContextRecord(2, Record(2, false, 0), path));
    CHECK(FileBytes(path).size() == 12288);
    // Module 2 was written after module 9, so this also shows that one write leaves the other slot
    // alone.
    CHECK(ReadSessionContextRecord(9, path).gridValue == 16);
    CHECK(PlanContextRestoreFromFile(path) == std::vector<int>{1, 8, 8});
    CHECK(CreateSessionContext(path));                 // an existing file is left unchanged
    CHECK(ReadSessionContextRecord(9, path).state == tvWall.state);
}

TEST_CASE("the layout file after an exit: zeros unless the scene is kept") {
    for (bool keep : {false, true}) {
        CAPTURE(keep);
        TempDir dir;
        CString path = dir.File(L"context.bin");
        REQUIRE(CreateSessionContext(path));
        REQUIRE(WriteSessionContextRecord(3, Record(3, true, 0), path));
        CHECK(ResetSessionContext(keep, path));
        std::vector<char> bytes = FileBytes(path);
        CHECK(bytes.size() == 12288);
        CHECK(AllZero(bytes) == !keep);
        // Module 3 kept in front gives its tab and then the front selection, 2 and 2; a zeroed
        // file plans the same as a missing one.
        CHECK(PlanContextRestoreFromFile(path) == (keep ? std::vector<int>{2, 2} : std::vector<int>{0}));
    }
}

TEST_CASE("a record is not written into a missing file") {
    TempDir dir;
    CString path = dir.File(L"context.bin");
    CHECK_FALSE(WriteSessionContextRecord(1, Record(1, true, 0), path));
    CHECK(FileBytes(path).empty());
}
