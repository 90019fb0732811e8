// The length of a local recording from MediaInfo: its duration text read table-driven, and a
// real file made with ffmpeg measured through the library loaded by name.
#include "modules/playback/MediaDuration.h"

#include <cstdlib>
#include <string>

#include "platform/Path.h"
#include "tests/modules/playback/MTGL/TableFile.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

TEST_CASE("duration texts become whole seconds; anything else is unknown") {
    auto rows = mtgltest::ReadTable("media_durations.tsv", "LXHF");
    REQUIRE(rows.size() >= 10);
    for (const auto& row : rows) {
        REQUIRE(row.size() == 2);
        CAPTURE(row[0]);
        CHECK(ParseMediaDuration(row[0].c_str()) == std::atoll(row[1].c_str()));
    }
    CHECK(ParseMediaDuration(nullptr) == -1);
}

TEST_CASE("a real file's length comes from the library; a missing file is unknown") {
    TempDir dir;
    CString path = dir.File(L"seven seconds.mp4");
    std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -t 7 -c:v libx264 "
                      "-preset ultrafast -pix_fmt yuv420p '" + platform::UnixPath(path) + "'";
    REQUIRE(std::system(cmd.c_str()) == 0);
    CHECK(MediaDurationSec(path) == 7);
    CHECK(MediaDurationSec(dir.File(L"none.mp4")) == -1);
    CHECK(MediaDurationSec(CString()) == -1);
}
