#include "common/RunLog.h"
#include "common/TimeHelpers.h"
#include "platform/Crt.h"
#include "platform/Thread.h"
#include "tests/support/CurrentDir.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes as written, so a stray carriage return would show up in a
// comparison. A file that cannot be opened gives an empty list, which the cap test uses to see
// that one is gone.
std::vector<std::string> ReadLines(const wchar_t* path) {
    std::ifstream in(platform::UnixPath(path), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A header is a 19-character time followed by 66 equals signs. ParseDateTime accepts days past the
// end of a month, so the time is formatted again and must give the same text.
bool IsHeader(const std::string& line) {
    if (line.size() != 19 + 66) return false;
    long long t = ParseDateTime(line.substr(0, 19).c_str());
    char again[32];
    return t > 0 && line.substr(0, 19) == FormatDateTime(t, again) && line.substr(19) == std::string(66, '=');
}

}  // namespace

TEST_CASE("the run log starts with a time header and writes one line per call") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    // ".\log" did not exist: it used to stay missing and the log silent.
    REQUIRE(OpenRunLog());
    WriteRunLog("login %s ret=%d", "\xd6\xd0\xce\xc4", 7);
    // In a narrow format %S takes wide text, which must come out in code page 936.
    WriteRunLog("%S", L"中文");
    WriteRunLog("no arguments");
    std::vector<std::string> lines = ReadLines(L".\\log\\appRun.log");
    REQUIRE(lines.size() == 4);
    CHECK(IsHeader(lines[0]));
    char now[32];
    long long headerTime = ParseDateTime(lines[0].substr(0, 19).c_str());
    // The current time goes through the same formatting and parsing as the header, so both sides
    // carry the same zone and precision.
    long long current = ParseDateTime(FormatDateTime(_time64(nullptr), now));
    CHECK(headerTime <= current);
    // Allows a day's difference, so a slow run does not fail.
    CHECK(headerTime > current - 24 * 3600);
    CHECK(lines[1] == "login \xd6\xd0\xce\xc4 ret=7");
    CHECK(lines[2] == "\xd6\xd0\xce\xc4");
    CHECK(lines[3] == "no arguments");
}

TEST_CASE("lines with Chinese text are written in code page 936 whatever form the caller used") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(OpenRunLog());
    // Narrow literals with Chinese in them are UTF-8 (the sources are): the log mixed UTF-8 lines
    // with 936 ones. Such lines are written from UTF-16 and converted once.
    struct Row { const char* what; std::string expected; };
    WriteRunLog(L"注销：%s", L"成功");
    // In a wide format the two swap roles: %s takes wide text and %S narrow text.
    WriteRunLog(L"用户 %s，租户 %S，错误 %lu", L"中文", "\xd6\xd0\xce\xc4", 5u);
    WriteRunLog("tenant = %s", "\xd6\xd0\xce\xc4");
    const Row rows[] = {
        {"wide format, wide text", "\xd7\xa2\xcf\xfa\xa3\xba\xb3\xc9\xb9\xa6"},
        {"wide format, wide and ANSI texts",
         "\xd3\xc3\xbb\xa7 \xd6\xd0\xce\xc4\xa3\xac\xd7\xe2\xbb\xa7 \xd6\xd0\xce\xc4\xa3\xac\xb4\xed\xce\xf3 5"},
        {"narrow format, ANSI text", "tenant = \xd6\xd0\xce\xc4"},
    };
    std::vector<std::string> lines = ReadLines(L".\\log\\appRun.log");
    REQUIRE(lines.size() == 1 + std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        CAPTURE(rows[i].what);
        CHECK(lines[i + 1] == rows[i].expected);
    }
}

TEST_CASE("each start keeps the previous run's log as the backup") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    // Four opens in all: the last one moves the third run to the backup and leaves a log that
    // holds nothing but its header.
    for (const char* run : {"run one", "run two", "run three"}) {
        REQUIRE(OpenRunLog());
        WriteRunLog("%s", run);
    }
    REQUIRE(OpenRunLog());
    // The oldest backup used to be kept for ever, so the last run's log was lost.
    std::vector<std::string> backup = ReadLines(L".\\appRun.log.bak");
    REQUIRE(backup.size() == 2);
    CHECK(IsHeader(backup[0]));
    CHECK(backup[1] == "run three");
    CHECK(ReadLines(L".\\log\\appRun.log").size() == 1);
}

TEST_CASE("a line longer than the formatting buffer is cut and still ends the line") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(OpenRunLog());
    // The cut text has 524,287 characters, which is 512 * 1024 less one for the terminator. The
    // next line must still begin on a line of its own.
    std::string huge(600000, 'x');
    WriteRunLog("%s", huge.c_str());
    WriteRunLog("after");
    std::vector<std::string> lines = ReadLines(L".\\log\\appRun.log");
    REQUIRE(lines.size() == 3);
    CHECK(lines[1] == std::string(524287, 'x'));
    CHECK(lines[2] == "after");
}

TEST_CASE("within a run the log is capped: past the cap it goes on in a new file beside the earlier part") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(OpenRunLog());
    // A client open for weeks used to write one file without bound.
    const std::string chunk(500000, 'c');
    // As many chunks as fit under the cap and five more, so the cap is passed while the loop runs.
    const int lines = int(kRunLogCapBytes / chunk.size()) + 5;
    for (int i = 0; i < lines; ++i) WriteRunLog("%d %s", i, chunk.c_str());
    WriteRunLog("last");
    std::vector<std::string> now = ReadLines(L".\\log\\appRun.log");
    std::vector<std::string> earlier = ReadLines(L".\\log\\appRun.log.1");
    REQUIRE(now.size() >= 2);
    REQUIRE(earlier.size() >= 2);
    CHECK(IsHeader(now[0]));
    CHECK(IsHeader(earlier[0]));
    CHECK(now.back() == "last");
    // Takes one header off the earlier part, and the header and "last" off the current one; what
    // remains must be the numbered lines.
    CHECK(earlier.size() - 1 + now.size() - 2 == size_t(lines));   // no line lost at the switch
    CHECK(std::stoi(now[1]) == int(earlier.size()) - 1);
    // The next run starts from a single file again; the previous run's whole log is the backup.
    REQUIRE(OpenRunLog());
    // Opening must remove the ".1" part too, or it would look like part of the new run.
    CHECK(ReadLines(L".\\log\\appRun.log.1").empty());
    CHECK(ReadLines(L".\\appRun.log.bak").back() == "last");
}

TEST_CASE("a cut line keeps its head in whole characters, masked before the cut, and says how long it was") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(OpenRunLog());
    struct Row {
        const char* what;
        std::string text;
        size_t keep;
        std::string expected;
    };
    const std::string chinese = "\xd6\xd0\xce\xc4";   // two characters of code page 936
    // The limit counts bytes, and the length in brackets is that of the text after masking. In the
    // third row 5 bytes would split the second Chinese character, so 4 are kept out of 6. In the
    // last row the masked text has 23 bytes; the first 20 are 15 up to the opening quote and five
    // asterisks.
    const Row rows[] = {
        {"short lines stay whole", "reply {}", 100, "reply {}"},
        {"a long reply keeps its head", "reply " + std::string(5000, 'r'), 10, "reply rrrr... (5006 bytes)"},
        {"never half a character", "ab" + chinese, 5, "ab\xd6\xd0... (6 bytes)"},
        {"a secret cut in two is still hidden", "{\"password\" : \"Op@2024-long-secret\"}", 20,
         "{\"password\" : \"*****... (23 bytes)"},
    };
    for (const Row& row : rows) WriteRunLogCut(row.keep, "%s", row.text.c_str());
    std::vector<std::string> lines = ReadLines(L".\\log\\appRun.log");
    REQUIRE(lines.size() == 1 + std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        CAPTURE(rows[i].what);
        CHECK(lines[i + 1] == rows[i].expected);
    }
}

TEST_CASE("eight threads writing at once lose and mix no line") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(OpenRunLog());
    // Enough threads and lines that writes overlap; each line names its thread and number, so
    // losses and mixing can be traced.
    const int kThreads = 8, kLines = 1000;
    const std::string payload(100, 'p');
    std::vector<platform::OwnedHandle> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it. payload is shared by reference, so the threads
        // have to be joined before this test returns.
        threads.push_back(platform::StartThread([t, &payload] {
            for (int n = 0; n < kLines; ++n) WriteRunLog("thread %d line %d %s end", t, n, payload.c_str());
        }));
        REQUIRE(threads.back());
    }
    for (auto& h : threads) CHECK(platform::JoinThread(h, 60000));
    std::vector<std::string> lines = ReadLines(L".\\log\\appRun.log");
    REQUIRE(lines.size() == 1 + kThreads * kLines);
    std::vector<int> next(kThreads, 0);
    int malformed = 0, outOfOrder = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        int t = -1, n = -1;
        char tail[256] = {};
        // The numbers are read first, then the whole line is rebuilt from them and compared, so a
        // fragment of another line anywhere in it counts as malformed. %255s leaves room for the
        // terminator in tail.
        if (sscanf(lines[i].c_str(), "thread %d line %d %255s", &t, &n, tail) != 3 || t < 0 || t >= kThreads ||
            lines[i] != "thread " + std::to_string(t) + " line " + std::to_string(n) + " " + payload + " end") {
            ++malformed;
            continue;
        }
        // Threads may interleave, but the lines of one thread must keep their order: next[t] is
        // the number expected from it.
        if (n != next[t]++) ++outOfOrder;
    }
    CHECK(malformed == 0);
    CHECK(outOfOrder == 0);
    for (int t = 0; t < kThreads; ++t) CHECK(next[t] == kLines);
}
