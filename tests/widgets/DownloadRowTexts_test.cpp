/*
 * Compares the size, ratio and info texts of a download row, converted to UTF-8, with expected
 * strings from a table and a literal.
 */
#include "widgets/DownloadRowTexts.h"

#include <cstdlib>

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"
#include "tests/support/TableFile.h"

namespace {

std::string Utf8(const CString& text) { return std::string(WideToUtf8(text)); }

}  // namespace

TEST_CASE("download row texts follow the table") {
    auto rows = testsupport::ReadTable("tests/data/widgets/row_texts.tsv");
    // Keeps an empty or shortened table from passing without checking anything.
    REQUIRE(rows.size() >= 15);
    for (const auto& row : rows) {
        REQUIRE(row.size() == 3);
        double value = std::strtod(row[1].c_str(), nullptr);
        // Column 0 picks the function; a kind other than "size" or "ratio" goes to
        // UploadedSizeText.
        CString text = row[0] == "size" ? widgets::DownloadSizeText(value)
                       : row[0] == "ratio" ? widgets::DownloadRatioText(value)
                                           : widgets::UploadedSizeText(value);
        CAPTURE(row[0]);
        CAPTURE(row[1]);
        CHECK(Utf8(text) == row[2]);
    }
}

TEST_CASE("the info text puts the account before the upload time") {
    CHECK(Utf8(widgets::DownloadInfoText(L"张三", L"2026-12-11 09:00:00")) == "张三 - 2026-12-11 09:00:00  ");
}
