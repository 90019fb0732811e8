/*
 * Checks the numbers and texts of the statistics list: first the two unit conversions alone, then
 * the whole list built from one filled AVStats. The second test relies on row order, since
 * expected values are matched to VideoInfoRows by index.
 */
#include "video/VideoInfoRows.h"

#include "common/TextConvert.h"
#include "tests/support/Doctest.h"

#include <string>

namespace {
std::string Utf8(const CString& s) { return WideToUtf8(s.GetString()); }
}  // namespace

using video::VideoInfoRow;

TEST_CASE("byte counters become KiB and LibVLC's rates kb/s") {
    // The dialog wrote raw byte counters under "KiB" and bytes per microsecond under "kb/s".
    struct Row {
        int32_t bytes;
        int64_t kib;
    };
    // Division rounds down, so 1023 bytes give 0. A negative counter is read as unsigned 32 bits:
    // -1 is 4294967295, and divided by 1024 that gives 4194303.
    const Row bytes[] = {{0, 0}, {1023, 0}, {1024, 1}, {5 * 1024 * 1024, 5120}, {-1, 4194303}};
    for (const Row& row : bytes) {
        CAPTURE(row.bytes);
        CHECK(video::KiBFromBytes(row.bytes) == row.kib);
    }
    struct RateRow {
        float perMicrosecond;
        double kbps;
    };
    // 0.125 bytes/µs = 125,000 bytes/s = 1,000,000 bits/s = 1000 kb/s.
    const RateRow rates[] = {{0.0f, 0.0}, {0.125f, 1000.0}, {0.5f, 4000.0}, {0.000125f, 1.0}};
    for (const RateRow& row : rates) {
        CAPTURE(row.perMicrosecond);
        // Approx is needed because values such as 0.000125f have no exact binary form.
        CHECK(video::KbpsFromBytesPerMicrosecond(row.perMicrosecond) == doctest::Approx(row.kbps));
    }
}

TEST_CASE("every statistics row shows its own counter in its unit") {
    // Nearly every counter gets a value whose text no other row shows, so a row wired to the wrong
    // counter fails. The text 3 occurs twice, as corrupted blocks and as sent KiB, and the unit
    // tells those apart.
    AVStats stats = {};
    stats.readBytes = 2048 * 1024;         // 2048 KiB
    stats.inputBitrate = 0.25f;            // 2000 kb/s
    stats.demuxReadBytes = 1024 * 1024;    // 1024 KiB
    stats.demuxBitrate = 0.0625f;          // 500 kb/s
    stats.demuxCorrupted = 3;
    stats.demuxDiscontinuity = 4;
    stats.decodedVideo = 250;
    stats.decodedAudio = 11;
    stats.displayedPictures = 249;
    stats.lostPictures = 1;
    stats.playedAudioBuffers = 10;
    stats.lostAudioBuffers = 2;
    stats.sentPackets = 7;
    stats.sentBytes = 3 * 1024;
    stats.sendBitrate = 0.001f;
    struct Row {
        const char* value;
        const char* unit;
    };
    // Entries with an empty value are the group headings. A unit of * means that the row's unit is
    // not compared.
    const Row expected[] = {
        {"", ""},     {"11", ""},      {"10", ""},       {"2", ""},     {"", ""},      {"250", ""},
        {"249", ""},  {"1", ""},       {"", ""},         {"2048", "KiB"}, {"2000.00", "kb/s"},
        {"1024", "KiB"}, {"500.00", "kb/s"}, {"3", ""}, {"4", ""},       {"", ""},      {"7", "*"},
        {"3", "KiB"}, {"8.00", "kb/s"},
    };
    const auto& rows = video::VideoInfoRows();
    // Stops the test on a length mismatch, because the loop indexes expected with the row number.
    REQUIRE(rows.size() == std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        CAPTURE(i);
        CHECK(Utf8(video::VideoInfoValueText(rows[i], stats)) == expected[i].value);
        if (std::string(expected[i].unit) != "*")
            CHECK(Utf8(CString(rows[i].unit)) == expected[i].unit);
        // Group rows stand flush left, counters are indented.
        CHECK((rows[i].label[0] == L' ') == (rows[i].kind != video::StatsValue::None));
    }
}
