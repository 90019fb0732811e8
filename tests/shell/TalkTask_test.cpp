// Talk storage task files and the scan that hands finished storages to the upload agent again.
#include "shell/TalkTask.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "common/TaskFiles.h"
#include "common/TextConvert.h"
#include "platform/Crt.h"
#include "tests/support/Doctest.h"
#include "tests/support/TempDir.h"

namespace {

// One storage folder as a test lays it out: task text and file sizes (-1: no file).
struct Storage {
    const wchar_t* name;
    std::string task;
    int mp4Bytes;
    int wavBytes;
};

std::string Ascii(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out += (char)*text;
    return out;
}

void Lay(const TempDir& root, const Storage& s) {
    CString folder = root.File(s.name);
    REQUIRE(::CreateDirectoryW(folder, nullptr));
    std::string unixFolder = root.UnixPath() + "/" + Ascii(s.name);
    if (!s.task.empty()) std::ofstream(unixFolder + "/task", std::ios::binary) << s.task;
    if (s.mp4Bytes >= 0)
        std::ofstream(unixFolder + "/" + Ascii(s.name) + ".mp4", std::ios::binary)
            << std::string(s.mp4Bytes, 'v');
    if (s.wavBytes >= 0)
        std::ofstream(unixFolder + "/" + Ascii(s.name) + ".wav", std::ios::binary)
            << std::string(s.wavBytes, 'a');
}

}  // namespace

TEST_CASE("talk task texts: only a finished task with a choice is taken") {
    struct Case {
        std::string text;
        bool finished;
        int choice;
    } cases[] = {
        {TalkTaskText(7), false, 0},                                   // just started
        {"7\nmp4:recorded\nwav:recording\n", false, 0},                // half stopped
        {"7\nmp4:recorded\nwav:recorded\n", true, 7},
        {"-3\nmp4:recorded\nwav:recorded\n", true, -3},
        {"0\nmp4:recorded\nwav:recorded\n", false, 0},                 // no choice
        {"x\nmp4:recorded\nwav:recorded\n", false, 0},
        {"7\nmp4:recorded\n", false, 0},
        {"", false, 0},
    };
    // Read as the scan reads a task file: the shared marker count and first line.
    TempDir dir;
    std::string path = WideToAnsi(dir.File(L"task"));
    for (const Case& c : cases) {
        CAPTURE(c.text);
        std::ofstream(dir.UnixPath() + "/task", std::ios::binary | std::ios::trunc) << c.text;
        int choice = 0;
        int recorded = CountRecordedMarkers(_fsopen(path.c_str(), "rb", _SH_DENYNO));
        CHECK(FinishedTalkTask(recorded, ReadFirstLine(path.c_str()), &choice) == c.finished);
        if (c.finished) CHECK(choice == c.choice);
    }
}

TEST_CASE("a task file is written recording and marked recorded") {
    TempDir root;
    SYSTEMTIME t = {2026, 12, 6, 12, 9, 5, 3, 0};
    CString name = TalkStorageName(t);
    CHECK(name == L"2026-12-12_090503");
    CString folder = root.File(name);
    REQUIRE(::CreateDirectoryW(folder, nullptr));
    REQUIRE(WriteTalkTask(folder, 12));
    std::ifstream in(root.UnixPath() + "/2026-12-12_090503/task", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CHECK(text == "12\nmp4:recording\nwav:recording\n");
    REQUIRE(MarkTalkTaskRecorded(folder));
    std::ifstream again(root.UnixPath() + "/2026-12-12_090503/task", std::ios::binary);
    text.assign((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    CHECK(text == "12\nmp4:recorded\nwav:recorded\n");
    CHECK_FALSE(MarkTalkTaskRecorded(root.File(L"missing")));
}

TEST_CASE("the scan hands over finished storages whose files remain, never one still recording") {
    TempDir root;
    const Storage storages[] = {
        {L"2026-12-12_080000", "5\nmp4:recorded\nwav:recorded\n", 100, 50},   // both files
        {L"2026-12-12_081000", "5\nmp4:recorded\nwav:recorded\n", 100, -1},   // .wav already sent
        // A call's voice was never sent once its video had gone: each file goes on its own.
        {L"2026-12-12_082000", "5\nmp4:recorded\nwav:recorded\n", -1, 50},    // .mp4 sent
        {L"2026-12-12_083000", "5\nmp4:recorded\nwav:recorded\n", 0, 50},     // no video data
        {L"2026-12-12_084000", TalkTaskText(5), 100, 50},                     // still recording
        {L"2026-12-12_085000", "", 100, 50},                                  // no task file
    };
    for (const Storage& s : storages) Lay(root, s);
    std::map<CString, int> asked;
    std::vector<CString> handed;
    auto ask = [&](const PendingTalkFile& file, int choice) {
        CHECK(choice == 5);
        asked[file.fileName] = (int)file.sizeBytes;
        // The platform has no address for one of them: that file waits for the next scan.
        return file.fileName == L"2026-12-12_081000.mp4" ? CString() : CString(L"http://127.0.0.1/up");
    };
    auto handOff = [&](const CString& path, const CString&) {
        handed.push_back(path);
        return true;
    };
    CHECK(HandPendingTalkUploads(root.Path(), ask, handOff) == 4);
    CHECK(asked == std::map<CString, int>{{L"2026-12-12_080000.mp4", 100},
                                          {L"2026-12-12_080000.wav", 50},
                                          {L"2026-12-12_081000.mp4", 100},
                                          {L"2026-12-12_082000.wav", 50},
                                          {L"2026-12-12_083000.wav", 50}});
    std::sort(handed.begin(), handed.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    CHECK(handed == std::vector<CString>{root.File(L"2026-12-12_080000\\2026-12-12_080000.mp4"),
                                         root.File(L"2026-12-12_080000\\2026-12-12_080000.wav"),
                                         root.File(L"2026-12-12_082000\\2026-12-12_082000.wav"),
                                         root.File(L"2026-12-12_083000\\2026-12-12_083000.wav")});
    // A folder that does not exist scans as empty.
    CHECK(HandPendingTalkUploads(root.File(L"none"), ask, handOff) == 0);
}

TEST_CASE("the hand-off memory forgets files the agent delivered and deleted") {
    TempDir root;
    TalkHandOffMemory memory;
    std::vector<CString> files;
    for (const wchar_t* name : {L"talk0.mp4", L"talk1.mp4", L"talk2.mp4", L"talk3.mp4", L"talk4.mp4"}) {
        files.push_back(root.File(name));
        std::ofstream(platform::UnixPath(files.back()), std::ios::binary) << "v";
        memory.Handed(files.back(), 42, 0);
        CHECK_FALSE(memory.ShouldHand(files.back(), 42, 0));   // the running agent has it
        CHECK(memory.ShouldHand(files.back(), 43, 0));         // a new agent may have lost it
        ::DeleteFileW(files.back());                        // delivered
    }
    // One entry per talk call of the session used to stay for ever.
    CHECK(memory.Count() == 1);
    memory.Handed(files[0], 42, 0);   // the same path again, a new file
    CHECK(memory.Count() == 1);
}

TEST_CASE("the hand-off memory: a file goes again when no agent or another one runs, or after a while") {
    constexpr ULONGLONG kRehand = 1000;
    struct Case {
        const char* name;
        DWORD handedTo;
        DWORD agentNow;
        ULONGLONG later;
        bool again;
    };
    const Case cases[] = {
        {"the same agent has it", 7, 7, 10, false},
        // The dead agent's id was kept: its lost jobs were never handed again.
        {"no agent runs any more", 7, 0, 10, true},
        {"another agent runs", 7, 8, 10, true},
        // A job the agent gave up on waited for the agent's end, which might never come.
        {"the same agent, long after", 7, 7, kRehand, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TalkHandOffMemory memory(kRehand);
        CHECK(memory.ShouldHand(L"C:\\a.wav", c.agentNow, 0));
        memory.Handed(L"C:\\a.wav", c.handedTo, 100);
        CHECK(memory.ShouldHand(L"C:\\a.wav", c.agentNow, 100 + c.later) == c.again);
        CHECK(memory.ShouldHand(L"C:\\b.wav", c.agentNow, 100 + c.later));
    }
}

TEST_CASE("handing found files: skipped while the agent has them, the new agent remembered") {
    TalkHandOffMemory memory(1000);
    DWORD agent = 7;
    std::vector<CString> handed;
    auto handOff = [&](const CString& path, const CString&) {
        handed.push_back(path);
        if (agent == 0) agent = 9;   // the hand-off started a new agent
        return path != L"C:\\refused.wav";
    };
    const std::vector<std::pair<CString, CString>> files = {
        {L"C:\\a.mp4", L"http://127.0.0.1/up"}, {L"C:\\refused.wav", L"http://127.0.0.1/up"}};
    CHECK(HandTalkFiles(files, memory, [&] { return agent; }, handOff, 0) == 1);
    CHECK(HandTalkFiles(files, memory, [&] { return agent; }, handOff, 10) == 0);
    CHECK(handed.size() == 3);   // a refused file is not remembered: it goes at every scan
    agent = 0;                   // the agent died
    CHECK(HandTalkFiles(files, memory, [&] { return agent; }, handOff, 20) == 1);
    CHECK(agent == 9);
    handed.clear();
    CHECK(HandTalkFiles(files, memory, [&] { return agent; }, handOff, 30) == 0);
    CHECK(handed == std::vector<CString>{L"C:\\refused.wav"});
}
