// The volume triangle of the playback tool bar: the level a click leaves, table-driven, and
// the filled part it draws.
#include "video/VolumeTriangle.h"

#include <cstdlib>

#include "tests/support/TableFile.h"
#include "tests/support/Doctest.h"

TEST_CASE("a click below the diagonal sets the level, above it changes nothing") {
    auto rows = testsupport::ReadTable("tests/data/video/volume_clicks.tsv");
    REQUIRE(rows.size() >= 12);
    RECT label{0, 0, 40, 20};
    for (const auto& row : rows) {
        REQUIRE(row.size() == 4);
        POINT pt{std::atoi(row[0].c_str()), std::atoi(row[1].c_str())};
        CAPTURE(row[0]);
        CAPTURE(row[1]);
        CHECK(video::VolumeLevelAfterClick(label, pt, std::atoi(row[2].c_str())) == std::atoi(row[3].c_str()));
    }
}

TEST_CASE("the filled triangle grows from the bottom-left as the level falls") {
    RECT r{2, 2, 42, 22};
    POINT p[3];
    video::VolumeFilledTriangle(r, 100, p);          // silence: nothing filled
    CHECK(p[1].x == 2);
    video::VolumeFilledTriangle(r, 0, p);            // full volume: the whole triangle
    CHECK(p[0].x == 2);
    CHECK(p[0].y == 22);
    CHECK(p[1].x == 42);
    CHECK(p[1].y == 22);
    CHECK(p[2].x == 42);
    CHECK(p[2].y == 2);
    video::VolumeFilledTriangle(r, 50, p);
    CHECK(p[1].x == 22);
    CHECK(p[2].y == 12);
}

TEST_CASE("without a usable mixer setting the volume fails quietly") {
    // Under Wine's null audio driver there may be no mixer; either answer is fine, no crash,
    // and out-of-range values are clamped rather than passed on.
    bool first = video::SetSystemVolume(150);
    bool second = video::SetSystemVolume(-5);
    CHECK(first == second);
}
