/*
 * Checks the helpers that read and rewrite small task files: turning "recording" into "recorded",
 * counting the recorded markers and taking the first line. Each row writes a file, runs the helper
 * and compares the result. The fixtures reach the file through a Unix path, while the helpers get
 * the Windows form of the same path.
 */
#include "common/TaskFiles.h"
#include "platform/Crt.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The stream is a temporary and closes at the end of the statement, so the file is complete before
// a helper opens it.
void WriteFile(const TempDir& dir, const char* name, const std::string& text) {
    std::ofstream(dir.UnixPath() + "/" + name, std::ios::binary) << text;
}

// Binary mode, so a changed line end would show up in the comparison.
std::string ReadFile(const TempDir& dir, const char* name) {
    std::ifstream in(dir.UnixPath() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Path(const TempDir& dir, const char* name) { return std::string(CStringA(dir.Path())) + "\\" + name; }

}  // namespace

TEST_CASE("MarkTaskRecorded turns every recording marker into recorded") {
    TempDir dir;
    struct Row { std::string before; std::string after; };
    // "recorded" is one byte shorter than "recording", so the text after a marker has to move up:
    // the last row goes from 709 bytes to 708. Markers may touch each other or lie far into the
    // file.
    const Row rows[] = {
        {"recording", "recorded"},
        {"recording\nrecording\n", "recorded\nrecorded\n"},
        {"cam=3 recordingrecording", "cam=3 recordedrecorded"},
        {"nothing to do", "nothing to do"},
        // Only the first 512 bytes used to be read, and the rest of the file was cut off.
        {std::string(600, 'x') + "recording" + std::string(100, 'y'),
         std::string(600, 'x') + "recorded" + std::string(100, 'y')},
    };
    for (const Row& row : rows) {
        CAPTURE(row.before.substr(0, 40));
        WriteFile(dir, "task.txt", row.before);
        CHECK(MarkTaskRecorded(Path(dir, "task.txt").c_str()));
        CHECK(ReadFile(dir, "task.txt") == row.after);
    }
    // No temporary file may remain after the rewrites.
    CHECK(::GetFileAttributesW(dir.File(L"task.txt.tmp")) == INVALID_FILE_ATTRIBUTES);
    CHECK_FALSE(MarkTaskRecorded(Path(dir, "missing.txt").c_str()));
    // A failed call must not create the file it could not find.
    CHECK(::GetFileAttributesW(dir.File(L"missing.txt")) == INVALID_FILE_ATTRIBUTES);
    CHECK_FALSE(MarkTaskRecorded(nullptr));
}

TEST_CASE("recorded markers are counted in open files") {
    TempDir dir;
    struct Row { std::string text; int count; };
    // "recording" shares its first letters with the marker but does not count. The last row puts
    // the marker behind 700 other bytes.
    const Row rows[] = {
        {"recordedrecorded", 2}, {"recorded\nrecorded\nrecorded", 3}, {"recording", 0}, {"", 0},
        {std::string(700, ' ') + "recorded", 1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.text.substr(0, 30));
        WriteFile(dir, "count.txt", row.text);
        // The counter takes an open stream, not a path; _SH_DENYNO lets others keep the file open
        // for reading and writing.
        CHECK(CountRecordedMarkers(_fsopen(Path(dir, "count.txt").c_str(), "r", _SH_DENYNO)) == row.count);
    }
    CHECK(CountRecordedMarkers(nullptr) == 0);
}

TEST_CASE("ReadFirstLine gives the first line without its end") {
    TempDir dir;
    struct Row { std::string text; std::string line; };
    // A carriage return before the line feed goes too. An empty first line gives an empty text,
    // which a caller cannot tell from a missing file or a null path.
    const Row rows[] = {
        {"D:\\rec\\a.mp4\nrecorded\n", "D:\\rec\\a.mp4"},
        {"no line end", "no line end"},
        {"windows\r\nsecond", "windows"},
        {"", ""},
        {"\nafter an empty line", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.text);
        WriteFile(dir, "first.txt", row.text);
        CHECK(ReadFirstLine(Path(dir, "first.txt").c_str()) == row.line);
    }
    CHECK(ReadFirstLine(Path(dir, "missing.txt").c_str()).empty());
    CHECK(ReadFirstLine(nullptr).empty());
}
