/*
 * Checks the texts shown in download and upload rows, and the rule that a file name from the
 * server cannot lead outside the save folder. Expected texts and hostile names come from tables,
 * so a new case is a new row there. Texts are compared as UTF-8, the form in which the tables are
 * read.
 */
#include "widgets/DownloadRowTexts.h"

#include <cstdlib>
#include <sstream>

#include "common/PathSafety.h"
#include "modules/playback/MediaFileList.h"
#include "common/TextConvert.h"
#include "tests/modules/playback/MTGL/TableFile.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

namespace {

std::string Utf8(const CString& text) { return std::string(WideToUtf8(text)); }
CString FromUtf8(const std::string& text) { CString out; return Utf8ToCString(out, text.c_str()); }

}  // namespace

TEST_CASE("download row texts follow the table") {
    auto rows = mtgltest::ReadTable("row_texts.tsv");
    // Without a minimum, a table that came back empty would pass with nothing checked.
    REQUIRE(rows.size() >= 15);
    for (const auto& row : rows) {
        REQUIRE(row.size() == 3);
        double value = std::strtod(row[1].c_str(), nullptr);
        // Any kind other than "size" or "ratio" is checked as an uploaded size.
        CString text = row[0] == "size" ? widgets::DownloadSizeText(value)
                       : row[0] == "ratio" ? widgets::DownloadRatioText(value)
                                           : widgets::UploadedSizeText(value);
        CAPTURE(row[0]);
        CAPTURE(row[1]);
        CHECK(Utf8(text) == row[2]);
    }
}

TEST_CASE("the info text puts the account before the upload time") {
    // The two trailing spaces are part of the expected text.
    CHECK(Utf8(widgets::DownloadInfoText(L"张三", L"2026-12-11 09:00:00")) == "张三 - 2026-12-11 09:00:00  ");
}

TEST_CASE("a path built from any server name stays inside its folder") {
    TempDir dir;
    for (const auto& row : mtgltest::ReadTable("server_names.tsv")) {
        CString path = PathInFolder(dir.Path(), FromUtf8(row[0]));
        CAPTURE(row[0]);
        REQUIRE(!path.IsEmpty());
        CHECK(PathInsideFolder(dir.Path(), path));
    }
    // This path begins with the folder's own text, so comparing prefixes alone would accept it;
    // the ".." climbs out.
    CHECK_FALSE(PathInsideFolder(dir.Path(), dir.Path() + L"\\..\\x.mp4"));
    // The folder itself does not count as inside.
    CHECK_FALSE(PathInsideFolder(dir.Path(), dir.Path()));
    // A trailing backslash on the folder must not change the answer.
    CHECK(PathInsideFolder(dir.Path() + L"\\", dir.Path() + L"\\a\\b.mp4"));
}

TEST_CASE("the uploaded-file row menu names what it downloads") {
    auto rows = mtgltest::ReadTable("download_menu.tsv");
    REQUIRE(rows.size() >= 10);
    for (const auto& row : rows) {
        REQUIRE(row.size() == 2);
        std::vector<FtpFileInfo> files;
        std::stringstream types(row[0]);
        for (std::string type; std::getline(types, type, ',');) {
            files.emplace_back();
            files.back().fileType = type == "-" ? "" : type;
        }
        std::vector<const FtpFileInfo*> selected;
        // Filled after the loop above because growing files could leave earlier pointers dangling.
        for (const FtpFileInfo& file : files) selected.push_back(&file);
        CAPTURE(row[0]);
        CHECK(Utf8(DownloadMenuText(selected)) == row[1]);
    }
}
