/*
 * Checks the helpers that count and replace text in a file, delete a recording together with its
 * folder, and look for a media file, using real files on disk. The cases prepare files through
 * wide paths, call the helper with the narrow form of the path, and judge it by its result and by
 * what is on disk afterwards. Each case has a temporary folder of its own, so none depends on
 * another.
 */
#include "uploader/FileUtils.h"

#include "platform/CString.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "tests/uploader/TestFiles.h"

namespace {

// A file that does not open gives the same empty text as an empty file, so compare the result only
// with text that is not empty.
std::string ReadAll(const CString& path) {
    CFile file;
    std::string text;
    if (!file.Open(path, CFile::modeRead))
        return text;
    text.resize((size_t)file.GetLength());
    if (!text.empty())
        file.Read(&text[0], (UINT)text.size());
    return text;
}

std::string Ansi(const CString& text) {
    return std::string(CStringA(text).GetString());
}

}  // namespace

TEST_CASE("occurrences are counted without overlap over the whole file") {
    TempDir dir;
    CString path = dir.File(L"task");
    struct Row { std::string content; const char* text; int count; };
    // In "aaaa" the matches start at 0 and 2; counting overlaps would give 3. In the last row the
    // match starts at byte 600.
    const Row rows[] = {
        {"aaaa", "aa", 2},
        {"mp4:recording\nwav:recording\n", "recording", 2},
        {"nothing here", "recording", 0},
        {std::string(600, 'x') + "recording", "recording", 1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.content.size());
        REQUIRE(WriteTestFile(path, row.content));
        CHECK(CountTextInFile(Ansi(path).c_str(), row.text) == row.count);
    }
    CHECK(CountTextInFile(Ansi(dir.File(L"missing")).c_str(), "a") == 0);
}

TEST_CASE("replacing text rewrites every occurrence and keeps the whole file") {
    TempDir dir;
    CString path = dir.File(L"任务");
    struct Row { std::string before; const char* find; const char* by; std::string after; };
    const std::string tail(700, 'z');
    // In "a-a" the new text contains the searched one: the search has to go on after the inserted
    // "aaa", or it would keep matching its own output.
    const Row rows[] = {
        {"mp4:recording\nwav:recording\n", "recording", "recorded", "mp4:recorded\nwav:recorded\n"},
        {"a-a", "a", "aaa", "aaa-aaa"},
        // Only the first 512 bytes were read and written back: the rest of the file was lost.
        {"mp4:recording\n" + tail, "recording", "recorded", "mp4:recorded\n" + tail},
    };
    for (const Row& row : rows) {
        CAPTURE(row.before.size());
        REQUIRE(WriteTestFile(path, row.before));
        CHECK(ReplaceTextInFile(row.find, row.by, Ansi(path).c_str()));
        CHECK(ReadAll(path) == row.after);
    }
    CHECK_FALSE(ReplaceTextInFile("a", "b", Ansi(dir.File(L"missing")).c_str()));
}

TEST_CASE("a recording's folder goes with its file unless a record file remains") {
    TempDir dir;
    struct Row { const wchar_t* other; bool folderKept; };
    const Row rows[] = {{L"voice.record.wav", true}, {L"notes.txt", false}};
    for (const Row& row : rows) {
        CAPTURE(Ansi(row.other));
        CString folder = dir.File(L"上传");
        REQUIRE(::CreateDirectoryW(folder, nullptr));
        // Windows removes only empty folders, so a subfolder with a file in it makes the helper
        // clear the tree from the inside out.
        REQUIRE(::CreateDirectoryW(folder + L"\\sub", nullptr));
        REQUIRE(WriteTestFile(folder + L"\\sub\\x.bin", "x"));
        REQUIRE(WriteTestFile(folder + L"\\a.mp4", "a"));
        REQUIRE(WriteTestFile(folder + L"\\" + row.other, "b"));
        DeleteFileAndFolder(Ansi(folder + L"\\a.mp4"));
        CHECK_FALSE(FileExists(folder + L"\\a.mp4"));
        CHECK(FileExists(folder) == row.folderKept);
        // The next row creates a folder of the same name, which would fail while this one still
        // exists.
        if (row.folderKept)
            CHECK(DeleteFolderTree(Ansi(folder).c_str()));
        CHECK_FALSE(FileExists(folder));
    }
    CHECK_FALSE(DeleteFolderTree(Ansi(dir.File(L"missing")).c_str()));
}

TEST_CASE("a media file is missing only when neither the mp4 nor the wav opens") {
    TempDir dir;
    CString folder = dir.Path() + L"\\";
    REQUIRE(WriteTestFile(dir.File(L"a.wav"), "w"));
    REQUIRE(WriteTestFile(dir.File(L"b.mp4"), "m"));
    CHECK_FALSE(IsMediaFileMissing(Ansi(folder).c_str(), "a"));
    CHECK_FALSE(IsMediaFileMissing(Ansi(folder).c_str(), "b"));
    CHECK(IsMediaFileMissing(Ansi(folder).c_str(), "c"));
}
