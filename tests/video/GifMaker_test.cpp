#include "video/GifMaker.h"
#include "video/GifWriter.h"
#include "video/OctreeQuantizer.h"

#include "platform/Path.h"
#include "tests/support/Doctest.h"
#include "tests/video/StandinProcess.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The round trips decode with tools independent of the writer: ffmpeg, ffprobe, ImageMagick.
std::string Fixture(const std::string& name) {
    return videotest::SourceDir() + "/tests/data/video/gif/" + name;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<CString> DosPaths(const std::vector<std::string>& unixPaths) {
    std::vector<CString> out;
    for (const std::string& p : unixPaths) out.push_back(platform::DosPath(p.c_str()));
    return out;
}

video::GifMakeResult Make(const std::vector<std::string>& pictures, const std::string& gif) {
    return video::MakeGif(DosPaths(pictures), platform::DosPath(gif.c_str()));
}

// Frame `index` of a picture file as RGB bytes, decoded by ffmpeg.
std::string DecodedRgb(const std::string& path, int index = 0) {
    std::string select = "select=eq(n\\," + std::to_string(index) + ")";
    return videotest::RunAndRead({"/usr/bin/ffmpeg", "-loglevel", "error", "-i", path, "-vf", select,
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
}

std::string Probe(const std::string& gif, const char* entries) {
    return videotest::RunAndRead({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v",
                                  "-show_entries", entries, "-of", "csv=p=0", gif});
}

}  // namespace

TEST_CASE("a GIF decodes to each picture's own colours whatever its depth") {
    struct Row {
        const char* picture;
        int codeSize;          // the LZW minimum code size byte of the frame
        int tableEntries;      // the frame's local colour table
    };
    const Row rows[] = {
        {"rgb24", 8, 256},           // 200 colours: kept exactly by the quantizer
        {"pal1", 2, 2},              // a code size of 1 was written, which GIF forbids
        {"pal4_short", 4, 16},       // 12 table entries were read as 16, taking pixel bytes
        {"pal8_short", 8, 256},      // 20 entries read as 256
        {"rgb16_topdown", 8, 256},   // 5-bit channels widened by a shift of 3, rows top first
        {"rgb32_large", 8, 256},
    };
    std::string dir = videotest::TempDir("gif_depths");
    for (const Row& row : rows) {
        std::string name = row.picture;
        CAPTURE(name);
        std::string gif = dir + "/" + row.picture + ".gif";
        video::GifMakeResult result = Make({Fixture(std::string(row.picture) + ".bmp")}, gif);
        REQUIRE(result.ok);
        CHECK(result.frames == 1);
        std::string bytes = ReadFileBytes(gif);
        size_t codeSizeAt = 13 + 19 + 8 + 10 + size_t(row.tableEntries) * 3;
        REQUIRE(bytes.size() > codeSizeAt);
        CHECK(int(uint8_t(bytes[codeSizeAt])) == row.codeSize);
        CHECK(DecodedRgb(gif) == ReadFileBytes(Fixture(std::string(row.picture) + ".rgb")));
    }
}

TEST_CASE("a GIF of several pictures loops forever, two seconds a frame, on a screen for the largest") {
    // The screen took the first picture's size: a larger later frame stuck out of it.
    std::string gif = videotest::TempDir("gif_sizes") + "/two.gif";
    video::GifMakeResult result = Make({Fixture("rgb24.bmp"), Fixture("rgb32_large.bmp"), Fixture("pal1.bmp")}, gif);
    REQUIRE(result.ok);
    CHECK(result.frames == 3);
    CHECK(Probe(gif, "stream=width,height,nb_read_frames") == "64,48,3\n");
    std::string identify = videotest::RunAndRead({"/usr/bin/identify", "-format", "%T %W %H %w %h|", gif});
    CHECK(identify == "200 64 48 40 30|200 64 48 64 48|200 64 48 33 17|");
    // ImageMagick names the loop count only when the loop block is there; 0 is for ever.
    std::string verbose = videotest::RunAndRead({"/usr/bin/identify", "-verbose", gif});
    CHECK(verbose.find("Iterations: 0") != std::string::npos);
    // The second frame covers the whole screen: its pixels come back exactly.
    CHECK(DecodedRgb(gif, 1) == ReadFileBytes(Fixture("rgb32_large.rgb")));
}

TEST_CASE("broken, missing and undecodable pictures are left out of the GIF") {
    std::string dir = videotest::TempDir("gif_broken");
    std::vector<std::string> pictures = {Fixture("broken_cut.bmp"), Fixture("rgb24.bmp"), Fixture("broken_header.bmp"),
                                         Fixture("broken.jpg"),     dir + "/missing.bmp",  Fixture("photo.jpg")};
    std::string gif = dir + "/some.gif";
    video::GifMakeResult result = Make(pictures, gif);
    REQUIRE(result.ok);
    CHECK(result.frames == 2);
    REQUIRE(result.skipped.size() == 4);
    CHECK(Probe(gif, "stream=nb_read_frames") == "2\n");
    // The JPEG went through GDI+ and the quantizer: close to ffmpeg's own decoding of it.
    std::string original = DecodedRgb(Fixture("photo.jpg"));
    std::string frame = DecodedRgb(gif, 1);
    REQUIRE(original.size() == 96 * 64 * 3);
    REQUIRE(frame.size() == original.size());
    long long error = 0;
    for (size_t i = 0; i < frame.size(); ++i) error += std::abs(int(uint8_t(frame[i])) - int(uint8_t(original[i])));
    CHECK(error / double(frame.size()) < 8.0);
}

TEST_CASE("a GIF without one usable picture fails and leaves no file") {
    // Zero pictures left a file holding only the trailer byte, and the maker reported success.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {Fixture("broken_cut.bmp"), Fixture("broken.jpg"), Fixture("broken_header.bmp")},
    };
    std::string dir = videotest::TempDir("gif_none");
    for (size_t i = 0; i < rows.size(); ++i) {
        CAPTURE(i);
        std::string gif = dir + "/none" + std::to_string(i) + ".gif";
        video::GifMakeResult result = Make(rows[i], gif);
        CHECK_FALSE(result.ok);
        CHECK(result.frames == 0);
        CHECK_FALSE(result.failure.IsEmpty());
        CHECK_FALSE(Exists(gif));
    }
}

TEST_CASE("a large noisy picture decodes exactly through many clear codes") {
    // Random grey levels: about one code a pixel, near two million codes, which overflowed the
    // fixed buffer of a million; the table restarts hundreds of times.
    std::string dir = videotest::TempDir("gif_noise");
    std::string bmp = dir + "/noise.bmp";
    videotest::RunAndRead({"/usr/bin/ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                           "nullsrc=s=1600x1200,format=gray,geq=lum='random(1)*255'", "-frames:v", "1",
                           "-pix_fmt", "gray", "-y", bmp});
    std::string bmpBytes = ReadFileBytes(bmp);
    REQUIRE(bmpBytes.size() > 30);
    REQUIRE(int(uint8_t(bmpBytes[28])) == 8);
    std::string gif = dir + "/noise.gif";
    REQUIRE(Make({bmp}, gif).ok);
    std::string expected = DecodedRgb(bmp);
    REQUIRE(expected.size() == 1600u * 1200u * 3u);
    CHECK(DecodedRgb(gif) == expected);
}

TEST_CASE("the quantizer keeps at most 256 colours and gives the same palette for the same pixels") {
    struct Row {
        int colours;
        bool exact;
    };
    const Row rows[] = {{1, true}, {256, true}, {257, false}, {20000, false}};
    for (const Row& row : rows) {
        CAPTURE(row.colours);
        std::vector<video::GifColour> palettes[2];
        for (auto& palette : palettes) {
            video::OctreeQuantizer quantizer;
            for (int i = 0; i < row.colours * 3; ++i) {
                uint32_t c = row.colours == 1 ? 0x336699u : (uint32_t(i % row.colours) * 2654435761u) >> 8;
                quantizer.Add(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
            }
            CHECK(quantizer.LeafCount() <= 256);
            palette = quantizer.BuildPalette();
        }
        CHECK(palettes[0].size() <= 256);
        CHECK(palettes[0] == palettes[1]);
        CHECK((int(palettes[0].size()) == row.colours) == row.exact);
    }
}
