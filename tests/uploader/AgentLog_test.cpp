// The agent's own log file: kept across runs, but never larger than its cap and one backup.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/Handles.h"
#include "tests/support/CurrentDir.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"
#include "uploader/AgentLog.h"

namespace {

// The failures also go to the console; a test writing megabytes keeps them out of ctest's log.
class ConsoleToNul {
public:
    ConsoleToNul()
        : m_old(::GetStdHandle(STD_OUTPUT_HANDLE)),
          m_nul(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {
        REQUIRE(m_nul);
        ::SetStdHandle(STD_OUTPUT_HANDLE, m_nul.Get());
    }
    ~ConsoleToNul() { ::SetStdHandle(STD_OUTPUT_HANDLE, m_old); }

private:
    HANDLE m_old;
    platform::OwnedHandle m_nul;
};

std::string FileText(const wchar_t* path) {
    std::string text;
    platform::OwnedHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    if (!file) return text;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

// The numbers of the "line N" marks in a log's text, in order.
std::vector<int> LineNumbers(const std::string& text) {
    std::vector<int> numbers;
    for (size_t at = text.find("line "); at != std::string::npos; at = text.find("line ", at + 1))
        numbers.push_back(atoi(text.c_str() + at + 5));
    return numbers;
}

constexpr size_t kLineBytes = 100 * 1024;   // a line is converted whole: at most 128 Ki units
constexpr size_t kMaxFile = kAgentLogCapBytes + kLineBytes + 512;   // the line that crossed the cap

}  // namespace

TEST_CASE("the agent's log rolls over again and again and never passes its cap") {
    ConsoleToNul quiet;
    TempDir dir;
    CurrentDir here(dir.Path());
    const std::string filler(kLineBytes, 'x');
    const int lines = (int)(4 * kAgentLogCapBytes / kLineBytes);   // three roll-overs at least
    for (int i = 1; i <= lines; ++i) {
        AgentFail("line %d %s\n", i, filler.c_str());
        CAPTURE(i);
        REQUIRE(FileText(kAgentLogFile).size() <= kMaxFile);
    }
    const std::string log = FileText(kAgentLogFile);
    const std::string backup = FileText(kAgentLogBackup);
    CHECK(backup.size() <= kMaxFile);
    // The backup holds the part just before the log's: no line between them is lost.
    const std::vector<int> inLog = LineNumbers(log);
    const std::vector<int> inBackup = LineNumbers(backup);
    REQUIRE(!inLog.empty());
    REQUIRE(!inBackup.empty());
    CHECK(inLog.back() == lines);
    CHECK(inBackup.back() + 1 == inLog.front());
    CHECK(inBackup.front() > 1);   // not the first part: the backup was replaced
}

// A backup that a reader held open, or that is not a file, made every later roll-over fail and
// the log grew without bound.
TEST_CASE("a log whose backup cannot be replaced starts anew instead of growing") {
    ConsoleToNul quiet;
    TempDir dir;
    CurrentDir here(dir.Path());
    REQUIRE(::CreateDirectoryW(kAgentLogBackup, nullptr));
    {
        platform::OwnedHandle inside(::CreateFileW(L".\\plixUpload.log.bak\\keep", GENERIC_WRITE, 0, nullptr,
                                                   CREATE_NEW, 0, nullptr));
        REQUIRE(inside);
    }
    const std::string filler(kLineBytes, 'x');
    const int lines = (int)(4 * kAgentLogCapBytes / kLineBytes);
    for (int i = 1; i <= lines; ++i) {
        AgentFail("line %d %s\n", i, filler.c_str());
        CAPTURE(i);
        REQUIRE(FileText(kAgentLogFile).size() <= kMaxFile + 512);
    }
    const std::string log = FileText(kAgentLogFile);
    CHECK(log.find("could not be kept as plixUpload.log.bak") != std::string::npos);
    const std::vector<int> inLog = LineNumbers(log);
    REQUIRE(!inLog.empty());
    CHECK(inLog.back() == lines);
}
