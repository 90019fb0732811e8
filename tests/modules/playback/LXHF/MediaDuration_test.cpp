// The length of a local recording from MediaInfo: its duration text read table-driven, and a
// real clip measured through the library loaded by name.
#include "modules/playback/MediaDuration.h"

#include <cstdlib>
#include <string>

#include "tests/support/StandIn.h"

#include "platform/Path.h"
#include "tests/support/TableFile.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

TEST_CASE("duration texts become whole seconds; anything else is unknown") {
    auto rows = testsupport::ReadTable("tests/modules/playback/LXHF/data/media_durations.tsv");
    REQUIRE(rows.size() >= 10);
    for (const auto& row : rows) {
        REQUIRE(row.size() == 2);
        CAPTURE(row[0]);
        CHECK(ParseMediaDuration(row[0].c_str()) == std::atoll(row[1].c_str()));
    }
    CHECK(ParseMediaDuration(nullptr) == -1);
}

TEST_CASE("a real file's length comes from the library; a missing file is unknown") {
    // A 7-second clip kept with the tests (made once with ffmpeg's test source).
    std::string clip = testsupport::SourceDir() + "/tests/modules/playback/LXHF/data/seven_seconds.mp4";
    CString path = platform::DosPath(clip.c_str());
    CHECK(MediaDurationSec(path) == 7);
    TempDir dir;
    CHECK(MediaDurationSec(dir.File(L"none.mp4")) == -1);
    CHECK(MediaDurationSec(CString()) == -1);
}
