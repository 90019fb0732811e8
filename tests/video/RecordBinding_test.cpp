/*
 * Checks how recorded video gets from a search result to the ruler and the windows. A JSON search
 * is turned into time-ordered pieces, a RecordRulerContext maps picked times onto them, and the
 * resulting open and seek commands are caught by a recorder instead of a player. The context also
 * updates the binding that owns it, so the cases read both the commands sent and the binding's
 * current record. The remaining cases cover the choice of window, state names, event lifetime and
 * capture file names.
 */
#include "video/RecordBinding.h"

#include <json/json.h>

#include <fstream>

#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "tests/support/TableFile.h"
#include "tests/support/Doctest.h"
#include "video/PlayerEventQueue.h"

namespace {

// Keeps the order of the file, newest first, so that the sorting is left to PiecesFromSearch.
std::vector<VideoFileInfo> SearchFixture() {
    std::ifstream in(testsupport::SourceDir() + "/tests/data/video/search_newest_first.json");
    Json::Value list;
    in >> list;
    std::vector<VideoFileInfo> records;
    for (const Json::Value& item : list) {
        VideoFileInfo record;
        record.Parse(item);
        records.push_back(record);
    }
    return records;
}

// One character stands for one window: "101" means the first and third play and the second is
// idle. Any character other than '1' counts as idle.
std::vector<bool> Playing(const std::string& flags) {
    std::vector<bool> out;
    for (char c : flags) out.push_back(c == '1');
    return out;
}

// Stands in for the player behind the ruler and logs each command in order. The lambdas hold this
// object's address, so it must stay in place while they can be called. They read openResult at the
// time of the call, which lets a test turn later opens into refusals.
struct Commands {
    std::vector<std::pair<char, int>> sent;   // ('o' open | 's' seek, offset)
    int openResult = 0;
    RulerCommands Make() {
        return RulerCommands{[this](int offset) { sent.push_back({'o', offset}); return openResult; },
                             [this](int offset) { sent.push_back({'s', offset}); return 0; }};
    }
};

}  // namespace

TEST_CASE("a search given newest first becomes pieces in time order, named per device") {
    DeviceInfo device;
    device.name = WideToAnsi(L"东街口大门");
    device.value = "34020000001320000001";
    device.deviceId = 17;
    auto pieces = PiecesFromSearch(SearchFixture(), device);
    REQUIRE(pieces.size() == 3);
    CHECK(pieces[0].record.httpUri == "http://127.0.0.1/r/1.mp4");
    CHECK(pieces[2].record.httpUri == "http://127.0.0.1/r/3.mp4");
    // The number follows time order, not the order of the search, so the oldest piece gets 1.
    CHECK(pieces[0].record.name == std::string(WideToAnsi(L"东街口大门 片段-1")));
    CHECK(pieces[2].record.name == std::string(WideToAnsi(L"东街口大门 片段-3")));
    CHECK(pieces[1].record.deviceNum == device.value);
    CHECK(pieces[1].record.deviceId == 17);
    CHECK(pieces[0].end - pieces[0].start == 20 * 60);
}

TEST_CASE("the ruler context seeks inside the current piece, opens another, and steps") {
    DeviceInfo device;
    device.name = "cam";
    auto binding = std::make_shared<RecordBinding>();
    Commands commands;
    binding->context = std::make_unique<RecordRulerContext>(binding.get(), commands.Make());
    RecordRulerContext& context = *binding->context;
    context.SetPieces(PiecesFromSearch(SearchFixture(), device));
    const auto& pieces = context.Pieces();
    CHECK(context.m_rangeStart == pieces[0].start);
    CHECK(context.m_rangeEnd == pieces[2].end);
    REQUIRE(context.m_records.size() == 3);
    CHECK(context.m_records[1].first == 3600);
    // The current record is set by hand because it decides whether a picked time becomes a seek or
    // an open.
    binding->current = pieces[0].record;
    binding->hasCurrent = true;

    context.SelectTime(pieces[0].start + 90);           // inside the current piece: a seek
    context.SelectTime(pieces[1].start + 30);           // another piece: it opens there
    context.SelectTime(pieces[1].start);                // a boundary selects nothing
    context.SelectTime(pieces[0].end + 60);             // a gap selects nothing
    // Four picks but two commands: the boundary and the gap must leave no trace. The size is
    // required first because the next lines index into the list.
    REQUIRE(commands.sent.size() == 2);
    CHECK(commands.sent[0] == std::make_pair('s', 90));
    CHECK(commands.sent[1] == std::make_pair('o', 30));
    // The successful open also moved the binding on to the second piece, and the steps below start
    // from there.
    CHECK(binding->current.httpUri == pieces[1].record.httpUri);

    CHECK(context.StepRecord(true));
    CHECK(binding->current.httpUri == pieces[2].record.httpUri);
    // A step also scrolls the ruler so that its view begins at the piece just opened.
    CHECK(context.m_viewStart == pieces[2].start);
    CHECK_FALSE(context.StepRecord(true));              // the last piece has no next one
    CHECK(context.StepRecord(false));
    // The binding is back on the second piece, so an earlier one does exist, and the false below
    // can only come from the refused open.
    commands.openResult = -1;
    CHECK_FALSE(context.StepRecord(false));             // a refused open is no step
}

// Table columns are the playing flags, the second argument and the expected blocker.
TEST_CASE("a layout change is refused by the first window beyond it that plays") {
    for (const auto& row : testsupport::ReadTable("tests/data/video/layout_changes.tsv")) {
        CAPTURE(row[0]);
        CHECK(LayoutChangeBlocker(Playing(row[0]), std::stoi(row[1])) == std::stoi(row[2]));
    }
    // The argument is an index into the list of layouts, not a number of windows: index 8 means 16
    // windows, and 9 lies past the end.
    CHECK(WindowCountForLayoutIndex(0) == 1);
    CHECK(WindowCountForLayoutIndex(8) == 16);
    CHECK(WindowCountForLayoutIndex(9) == -1);
}

TEST_CASE("the next play goes to the window showing it, the first idle window, else the focused one") {
    // The expected window is the fourth column, while the fifth is the last argument of the call;
    // keep that order when adding rows.
    for (const auto& row : testsupport::ReadTable("tests/data/video/window_choice.tsv")) {
        CAPTURE(row[0]);
        CAPTURE(row[4]);
        CHECK(ChooseWindow(Playing(row[0]), std::stoi(row[1]), row[2] == "1", std::stoi(row[4])) == std::stoi(row[3]));
    }
}

TEST_CASE("log state names are the players' own, clamped outside them") {
    CHECK(std::string(PlaybackStateName(3)) == "Playing");
    CHECK(std::string(PlaybackStateName(13)) == "Lost");
    CHECK(std::string(PlaybackStateName(14)) == "PlayErr");
    CHECK(std::string(PlaybackStateName(-7)) == "Unknown");
    CHECK(std::string(PlaybackStateName(1000)) == "Unknown");
    CHECK(ReflectorStateOf(3) == 3);
    CHECK(ReflectorStateOf(13) == 6);     // a lost recording just stops
    CHECK(ReflectorStateOf(14) == 11);
}

// The events carry plain numbers, not a reference to the binding, so queued events neither keep it
// alive nor dangle. Its lifetime rests on the shared references alone: after the local one is
// reset, the entry in slots is the last. No target window is set, so Push only queues here.
TEST_CASE("player events queue as small items and a binding outlives the events that name it") {
    video::PlayerEventQueue queue;
    auto binding = std::make_shared<RecordBinding>();
    std::weak_ptr<RecordBinding> watch = binding;
    std::vector<RecordBindingRef> slots{binding};
    queue.Push({0, 1, 3});
    queue.Push({0, 1, 6});
    queue.Push({0, 2, 3});
    binding.reset();                       // the tree rebuilt: its node let go
    CHECK_FALSE(watch.expired());          // the window still holds it
    auto events = queue.Drain();
    REQUIRE(events.size() == 3);
    CHECK(events[1].state == 6);
    CHECK(events[2].generation == 2);
    // Drain hands over the whole queue, so a second call finds nothing.
    CHECK(queue.Drain().empty());
}

TEST_CASE("capture names stay inside their folder") {
    SYSTEMTIME now{};
    now.wYear = 2026; now.wMonth = 12; now.wDay = 11; now.wHour = 9; now.wMinute = 5; now.wSecond = 7;
    // The backslash and the colon in the name each become an underscore, so the name can't climb
    // out of the folder even though its dots stay. Date and time are zero-padded, and the last
    // three digits of 12345 end the name, which has no extension yet.
    CString path = CapturePathIn(L"C:\\shots", L"..\\东街口:1", now, 12345);
    CHECK(path == L"C:\\shots\\.._东街口_1_20261211-090507-345");
}
