/*
 * Checks the file and directory search classes on real files in a temporary folder. One case takes
 * a single file through creation, reading, truncation, moving the object, renaming and deletion,
 * each step building on the one before. Another opens the same file twice to see which share modes
 * refuse the second opener. The last walks a folder with a search pattern and sorts files from
 * folders and dot entries.
 */
#include "platform/File.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <set>

TEST_CASE("CFile writes, seeks, reads and truncates") {
    TempDir dir;
    CString name = dir.File(L"数据.bin");
    CFile file;
    CFileException error;
    // The file does not exist yet, so a plain read must fail and give the cause.
    CHECK_FALSE(file.Open(name, CFile::modeRead, &error));
    CHECK(error.m_cause == CFileException::fileNotFound);

    REQUIRE(file.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    CHECK(file.GetFileName() == L"数据.bin");
    CHECK(file.Write("0123456789", 10));
    CHECK(file.GetLength() == 10);
    // Four back from the end of ten bytes is position 6, so the next read gets only four of the
    // eight bytes asked for.
    CHECK(file.Seek(-4, CFile::end) == 6);
    char buf[8] = {};
    CHECK(file.Read(buf, sizeof buf) == 4);
    CHECK(std::string(buf, 4) == "6789");
    // At the end of the file a read returns 0 instead of raising an error.
    CHECK(file.Read(buf, sizeof buf) == 0);
    CHECK(file.SetLength(3));
    CHECK(file.GetLength() == 3);
    // After the cut the position is not at the start, so it must be moved there before all three
    // bytes can be read.
    file.SeekToBegin();
    CHECK(file.Read(buf, sizeof buf) == 3);
    file.Close();
    CHECK_FALSE(file.IsOpen());

    // modeNoTruncate keeps what is there
    REQUIRE(file.Open(name, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    CHECK(file.GetLength() == 3);
    // The open handle passes to the new object and the old one reports closed, so only one of them
    // closes it.
    CFile moved(std::move(file));
    CHECK(moved.IsOpen());
    CHECK_FALSE(file.IsOpen());
    moved.Close();

    // Both objects are closed by now, so no open handle can block the rename.
    CHECK(CFile::Rename(name, dir.File(L"b.bin")));
    CHECK(CFile::Remove(dir.File(L"b.bin")));
    CHECK_FALSE(CFile::Remove(dir.File(L"b.bin")));
}

TEST_CASE("CFile share modes keep other openers out as asked") {
    TempDir dir;
    CString name = dir.File(L"shared.bin");
    struct Row { UINT first; UINT second; bool secondOpens; };
    const Row rows[] = {
        {CFile::modeCreate | CFile::modeWrite, CFile::modeRead, false},  // shareCompat is exclusive
        {CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, CFile::modeRead, false},
        {CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone, true},
        {CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyNone, true},
        {CFile::modeCreate | CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.first);
        CAPTURE(row.second);
        // Declared inside the loop, so both handles close before the next row creates the file
        // again.
        CFile first, second;
        REQUIRE(first.Open(name, row.first));
        CFileException error;
        CHECK(second.Open(name, row.second, &error) == (row.secondOpens ? TRUE : FALSE));
        if (!row.secondOpens) CHECK(error.m_cause == CFileException::sharingViolation);
    }
    CFile peek;
    REQUIRE(peek.Open(name, CFile::modeRead | CFile::shareDenyNone));
    CHECK(CFile::Remove(name));  // a reader that denies nothing does not block deletion
}

TEST_CASE("CFileFind visits every entry once, with paths and kinds") {
    TempDir dir;
    REQUIRE(::CreateDirectoryW(dir.File(L"sub"), nullptr));
    for (const wchar_t* n : {L"a.mp4", L"b.mp4", L"录像.mp4", L"c.txt"}) {
        CFile f;
        REQUIRE(f.Open(dir.File(n), CFile::modeCreate | CFile::modeWrite));
        f.Write("xy", 2);
    }
    std::set<CString> found;
    CFileFind find;
    // FindFile only starts the search; the first entry can be read after the first FindNextFile.
    BOOL more = find.FindFile(dir.File(L"*.mp4"));
    CHECK(more);
    while (more) {
        // The result says whether more entries follow, not whether this one is valid, so the last
        // entry is still handled when it turns false.
        more = find.FindNextFile();
        CHECK(find.GetFilePath() == dir.File(find.GetFileName()));
        CHECK(find.GetLength() == 2);
        CHECK_FALSE(find.IsDirectory());
        found.insert(find.GetFileTitle());
    }
    CHECK(found == std::set<CString>{L"a", L"b", L"录像"});

    int dirs = 0, dots = 0;
    more = find.FindFile(dir.File(L"*"));
    while (more) {
        more = find.FindNextFile();
        // The dot entries are directories too, so they must be sorted out first or they would be
        // counted as folders.
        if (find.IsDots()) ++dots;
        else if (find.IsDirectory()) ++dirs;
    }
    CHECK(dirs == 1);
    CHECK(dots == 2);
    CHECK_FALSE(find.FindFile(dir.File(L"*.none")));
}
