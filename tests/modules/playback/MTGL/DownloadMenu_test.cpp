/*
 * Runs DownloadMenuText over a table whose rows pair a comma-separated list of file types with the
 * expected UTF-8 menu text.
 */
#include "modules/playback/MediaFileList.h"

#include <sstream>

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"
#include "tests/support/TableFile.h"

namespace {

std::string Utf8(const CString& text) { return std::string(WideToUtf8(text)); }

}  // namespace

TEST_CASE("the uploaded-file row menu names what it downloads") {
    auto rows = testsupport::ReadTable("tests/modules/playback/MTGL/data/download_menu.tsv");
    REQUIRE(rows.size() >= 10);
    for (const auto& row : rows) {
        REQUIRE(row.size() == 2);
        std::vector<FtpFileInfo> files;
        std::stringstream types(row[0]);
        for (std::string type; std::getline(types, type, ',');) {
            files.emplace_back();
            // "-" stands for a file without a type; an empty cell would yield no file at all.
            files.back().fileType = type == "-" ? "" : type;
        }
        std::vector<const FtpFileInfo*> selected;
        // Pointers are taken only once files has stopped growing, since emplace_back may move its
        // elements.
        for (const FtpFileInfo& file : files) selected.push_back(&file);
        CAPTURE(row[0]);
        CHECK(Utf8(DownloadMenuText(selected)) == row[1]);
    }
}
