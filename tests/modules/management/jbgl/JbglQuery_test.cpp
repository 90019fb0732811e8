/*
 * Checks the alarm module's query logic without windows or a server: the bar's input becomes a
 * query, ids are cut into confirm chunks, and page numbers become row ranges. Other cases cover
 * the alarm texts and the resolving of device names. The last two belong together: one turns a
 * query into a confirm-all call, the other uses that call to decide whether a given alarm is
 * covered. Refused input must leave the query as it was, so those rows begin with recognisable old
 * values.
 */
#include "tests/support/Doctest.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "modules/management/AlarmTexts.h"
#include "modules/management/JbglQuery.h"

TEST_CASE("the query bar becomes the query's read state, times and type string") {
    struct Row {
        const char* name;
        AlarmBarInput bar;
        const wchar_t* refused;
        int isRead;
        const char* start;
        const char* types;
    };
    // The read box's positions 0, 1 and 2 become -1, 1 and 0. Online gives "2,100", offline
    // "2,101" and tripwire "5,-1", joined with a slash; ticking all three or none sends no type
    // filter. When the second field is true the times are left out even though both are filled in,
    // as the first row shows.
    const Row rows[] = {
        {"all, no times, all types", {0, true, "2026-12-01 00:00:00", "2026-12-02 00:00:00", true, true, true},
         nullptr, -1, "", ""},
        {"confirmed", {1, true, "", "", true, true, true}, nullptr, 1, "", ""},
        {"unconfirmed with times", {2, false, "2026-12-01 00:00:00", "2026-12-02 00:00:00", true, true, true},
         nullptr, 0, "2026-12-01 00:00:00", ""},
        {"online and tripwire", {0, true, "", "", true, false, true}, nullptr, -1, "", "2,100/5,-1"},
        {"offline only", {0, true, "", "", false, true, false}, nullptr, -1, "", "2,101"},
        {"no type box", {0, true, "", "", false, false, false}, nullptr, -1, "", ""},
        {"start equal to end", {2, false, "2026-12-01 00:00:00", "2026-12-01 00:00:00", false, true, false},
         L"开始时间必须小于结束时间", 5, "old", "old"},
        {"start after end", {2, false, "2026-12-03 00:00:00", "2026-12-01 00:00:00", true, true, true},
         L"开始时间必须小于结束时间", 5, "old", "old"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        AlarmQuery q;
        // Values the bar does not produce, so a refused row can show that nothing was written and
        // an accepted row that the old values were replaced.
        q.isRead = 5;
        q.startTime = "old";
        q.alarmTypes = "old";
        q.pageNum = 3;
        const wchar_t* refused = ReadAlarmBar(row.bar, q);
        // A refused bar used to start the query with the previous times: nothing changes now.
        CHECK(CString(refused ? refused : L"") == CString(row.refused ? row.refused : L""));
        CHECK(q.isRead == row.isRead);
        CHECK(q.startTime == row.start);
        CHECK(q.alarmTypes == row.types);
        // An accepted query starts again at page 1; a refused one keeps the page it had.
        CHECK(q.pageNum == (row.refused ? 3 : 1));
    }
}

TEST_CASE("the type list narrows the query's type string; the bar's boxes narrow it further") {
    // The list's rows as the module builds them: every pair of the table.
    std::vector<std::pair<int, int>> all;
    for (const AlarmTypeEntry& e : AlarmTypeTable()) all.push_back({e.alarmMethod, e.alarmType});
    // Gives the full table minus the named pairs, in table order, which is also the order expected
    // in the type string.
    auto without = [&all](std::vector<std::pair<int, int>> drop) {
        std::vector<std::pair<int, int>> kept;
        for (const auto& t : all)
            if (std::find(drop.begin(), drop.end(), t) == drop.end()) kept.push_back(t);
        return kept;
    };
    struct Row {
        const char* name;
        bool known;
        std::vector<std::pair<int, int>> listed;
        bool online, offline, tripwire;
        const wchar_t* refused;
        const char* types;
    };
    // A listed pair survives if a ticked box lets it through: online passes 2,100, offline 2,101
    // and tripwire every pair of method 5. So 2,100, 5,5, 2,1 and 5,2 with online and tripwire
    // lose only 2,1. With all boxes or none ticked, the list alone decides, and 2,1 stays. "All
    // but online" also drops the rest of method 2 and the whole of method 6, as neither remaining
    // box covers them.
    const Row rows[] = {
        {"no list yet: the boxes alone", false, {}, true, false, true, nullptr, "2,100/5,-1"},
        {"full list, all boxes", true, all, true, true, true, nullptr, ""},
        {"full list, two boxes", true, all, true, false, true, nullptr, "2,100/5,-1"},
        {"online, tripwire and a video loss", true, {{2, 100}, {5, 5}, {2, 1}}, true, true, true, nullptr,
         "2,100/5,5/2,1"},
        {"the boxes keep what they let through", true, {{2, 100}, {5, 5}, {2, 1}, {5, 2}}, true, false, true,
         nullptr, "2,100/5,5/5,2"},
        {"no box ticked narrows nothing further", true, {{6, 1}}, false, false, false, nullptr, "6,1"},
        {"all but online", true, without({{2, 100}}), false, true, true, nullptr, "2,101/5,1/5,2/5,3/5,4/5,5/5,6/5,7/5,8/5,9/5,10/5,11"},
        {"nothing ticked in the list", true, {}, true, true, true, L"请至少选择一种警报类型", "old"},
        {"list and boxes share nothing", true, {{6, 2}}, true, false, false,
         L"勾选的警报类型都不在查询栏所选的类型中", "old"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        AlarmBarInput bar{0, true, "", "", row.online, row.offline, row.tripwire};
        bar.typeListKnown = row.known;
        bar.listedTypes = row.listed;
        // The list's full row count. The rows that pass every pair match this number and are
        // expected to act as if the list filtered nothing.
        bar.typeListRows = (int)all.size();
        AlarmQuery q;
        q.alarmTypes = "old";
        const wchar_t* refused = ReadAlarmBar(bar, q);
        CHECK(CString(refused ? refused : L"") == CString(row.refused ? row.refused : L""));
        CHECK(q.alarmTypes == row.types);
    }
}

TEST_CASE("confirm chunks never pass 532 characters and cover every row once") {
    // 120 unread alarms with five-digit ids: about 720 characters, so two chunks.
    struct Row {
        int count;
        int firstId;
        size_t chunks;
    };
    // With five-digit ids, n of them and their commas take 6n - 1 characters: 88 take 527 and fit
    // into 532, while 89 take 533 and need a second chunk. Six-digit ids take 7n - 1, so a chunk
    // holds 76 of them and 400 need six chunks.
    const Row rows[] = {{0, 1, 0}, {1, 7, 1}, {80, 10000, 1}, {88, 10000, 1}, {89, 10000, 2}, {120, 10000, 2},
                        {400, 100000, 6}};
    for (const Row& row : rows) {
        CAPTURE(row.count);
        std::vector<std::pair<int, int>> rowIds;
        for (int i = 0; i < row.count; ++i) rowIds.push_back({i, row.firstId + i});
        std::vector<ConfirmChunk> chunks = ConfirmChunks(rowIds);
        CHECK(chunks.size() == row.chunks);
        std::vector<int> covered;
        std::string joined;
        for (const ConfirmChunk& c : chunks) {
            CHECK(c.ids.size() <= kConfirmChunkChars);
            covered.insert(covered.end(), c.rows.begin(), c.rows.end());
            // The comma between chunks is put back here, so a chunk must neither begin nor end
            // with one. Comparing the joined text also finds an id that was lost, doubled or out
            // of order.
            joined += (joined.empty() ? "" : ",") + c.ids;
        }
        CHECK(covered.size() == rowIds.size());
        std::string expected;
        for (const auto& r : rowIds) expected += (expected.empty() ? "" : ",") + std::to_string(r.second);
        CHECK(joined == expected);
    }
}

TEST_CASE("the rows of a page") {
    struct Row {
        int page, size, rows, pages, first, last;
    };
    // Pages count from 0. Page 2 of 120 rows starts at 2 * 50 = 100 and stops at the last row,
    // 119, not at 149. The span is inclusive, so an empty one is written as 0 to -1, which a loop
    // from first to last runs zero times. A negative page gives the same empty span.
    const Row rows[] = {{0, 50, 120, 3, 0, 49}, {1, 50, 120, 3, 50, 99}, {2, 50, 120, 3, 100, 119},
                        {1, 50, 60, 3, 50, 59},  {0, 50, 0, 0, 0, -1},   {-1, 50, 10, 1, 0, -1}};
    for (const Row& row : rows) {
        CAPTURE(row.page);
        CAPTURE(row.rows);
        RowSpan span = PageRows(row.page, row.size, row.rows, row.pages);
        CHECK(span.first == row.first);
        CHECK(span.last == row.last);
    }
}

TEST_CASE("alarm texts: methods, types and levels") {
    struct Row {
        int method, type;
        const wchar_t* methodText;
        const wchar_t* typeText;
    };
    // The method and type texts fall back separately: method 4 has its own text while its type 1
    // shows as 其他报警. Method 2 with type 6 shows that a known method does not make an unlisted type
    // known.
    const Row rows[] = {
        {1, 0, L"电话报警", L"其他报警"},         {2, 0, L"设备报警", L"设备报警"},
        {2, 101, L"设备报警", L"设备下线"},       {3, 0, L"短信报警", L"其他报警"},
        {4, 1, L"GPS报警", L"其他报警"},          {5, 11, L"视频报警", L"视频异常检测报警"},
        {6, 2, L"设备故障报警", L"存储设备风扇故障报警"}, {7, 0, L"其他报警", L"其他报警"},
        {0, 0, L"其他报警", L"其他报警"},         {2, 6, L"设备报警", L"其他报警"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.method);
        CAPTURE(row.type);
        CHECK(CString(AlarmMethodText(row.method)) == row.methodText);
        CHECK(CString(AlarmTypeText(row.method, row.type)) == row.typeText);
    }
    CHECK(AlarmLevelText(3) == L"3级警报");
    CHECK(AlarmTypeTable().size() == 21);
    CHECK(CString(AlarmTypeTable().front().listName) == L"默认设备报警");
}

TEST_CASE("device names are resolved once per page; an unknown device names its number") {
    // Names are stored in the narrow encoding and widened for display, so the expected wide text
    // is converted on its way in.
    std::map<std::string, std::string> tree = {{"A1", WideToAnsi(L"东街口大门")}};
    auto lookup = [&](const std::string& n, std::string& name) {
        auto it = tree.find(n);
        if (it == tree.end()) return false;
        name = it->second;
        return true;
    };
    struct Row {
        const char* number;
        bool bracketed;
        const wchar_t* name;
    };
    const Row rows[] = {{"A1", false, L"东街口大门"}, {"Z9", false, L"未知设备Z9"}, {"Z9", true, L"未知设备（Z9）"},
                        {"", false, L"未知设备"}};
    for (const Row& row : rows) {
        CAPTURE(row.number);
        AlarmInfo a;
        a.deviceNum = row.number;
        // The alarm is passed by pointer and keeps the resolved name; the cell text below is then
        // read from it without another lookup. The last argument chooses whether an unknown number
        // is put in full-width brackets.
        ResolveAlarmDevices({&a}, lookup, row.bracketed);
        CHECK(AlarmCellText(a, AlarmColumn::Device) == row.name);
    }
}

TEST_CASE("confirming all alarms tells the platform the query's target, times and types") {
    struct Row {
        const char* name;
        int kind;
        const char* target;
        bool known;
        const char* deviceNums;
        const char* districtId;
        const char* types;
    };
    // Which field the target goes into depends on the kind: device and channel numbers into
    // deviceNums, a node id into districtId. The unread list is a known kind but drops both the
    // target and the types set below. A call that is not known carries no filter at all, so a
    // caller has to look at known before sending it.
    const Row rows[] = {
        {"one device", AlarmQuery::OneDevice, "3402", true, "3402", "", "2,100"},
        {"recorder channels", AlarmQuery::RecorderChannels, "3402,3403", true, "3402,3403", "", "2,100"},
        {"tree node", AlarmQuery::TreeNode, "350102", true, "", "350102", "2,100"},
        {"all devices", AlarmQuery::AllDevices, "", true, "", "", "2,100"},
        {"unread list: no filter", AlarmQuery::UnreadList, "3402", true, "", "", ""},
        {"unknown kind", 9, "3402", false, "", "", ""},
        // An empty target used to widen a device's confirmation to every alarm.
        {"device without number", AlarmQuery::OneDevice, "", false, "", "", ""},
        {"node without id", AlarmQuery::TreeNode, "", false, "", "", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        AlarmQuery q;
        q.kind = row.kind;
        q.target = row.target;
        q.alarmTypes = "2,100";
        q.startTime = "2026-12-01 00:00:00";
        ConfirmAllCall call = ConfirmAllCallOf(q);
        CHECK(call.known == row.known);
        CHECK(call.deviceNums == row.deviceNums);
        CHECK(call.districtId == row.districtId);
        CHECK(call.alarmTypes == row.types);
    }
}

TEST_CASE("a confirm-all covers exactly the alarms its query names") {
    auto alarm = [](const char* num, int method, int type, const char* time) {
        AlarmInfo a;
        a.deviceNum = num;
        a.alarmMethod = method;
        a.alarmType = type;
        a.alarmTime = time;
        return a;
    };
    // Stands for the device tree: only device A belongs to node 350102.
    auto inNode = [](const std::string& node, const std::string& num) { return node == "350102" && num == "A"; };
    struct Row {
        const char* name;
        int kind;
        const char* target;
        const char* types;
        const char* start;
        AlarmInfo alarm;
        bool covered;
    };
    // Numbers are compared whole, so target "A" does not cover "AB", while "C1,C2" covers "C2". In
    // a type string, "5,-1" takes any type of method 5, hence 5,7 is covered, but "2,100" takes
    // just that pair and leaves 2,101 out. An alarm at 10:00 on the first lies before a start on
    // the second and is not covered.
    const Row rows[] = {
        {"all devices, any alarm", AlarmQuery::AllDevices, "", "", "", alarm("B", 2, 0, "2026-12-01 10:00:00"), true},
        {"the device", AlarmQuery::OneDevice, "A", "", "", alarm("A", 2, 0, "2026-12-01 10:00:00"), true},
        {"another device", AlarmQuery::OneDevice, "A", "", "", alarm("AB", 2, 0, "2026-12-01 10:00:00"), false},
        {"a channel", AlarmQuery::RecorderChannels, "C1,C2", "", "", alarm("C2", 2, 0, "2026-12-01 10:00:00"), true},
        {"in the node", AlarmQuery::TreeNode, "350102", "", "", alarm("A", 2, 0, "2026-12-01 10:00:00"), true},
        {"outside the node", AlarmQuery::TreeNode, "350102", "", "", alarm("B", 2, 0, "2026-12-01 10:00:00"), false},
        {"before the start", AlarmQuery::AllDevices, "", "", "2026-12-02 00:00:00",
         alarm("A", 2, 0, "2026-12-01 10:00:00"), false},
        {"online type", AlarmQuery::AllDevices, "", "2,100/5,-1", "", alarm("A", 2, 100, "2026-12-01 10:00:00"), true},
        {"any video type", AlarmQuery::AllDevices, "", "2,100/5,-1", "", alarm("A", 5, 7, "2026-12-01 10:00:00"), true},
        {"type not named", AlarmQuery::AllDevices, "", "2,100/5,-1", "", alarm("A", 2, 101, "2026-12-01 10:00:00"), false},
        {"unknown kind covers nothing", 9, "A", "", "", alarm("A", 2, 0, "2026-12-01 10:00:00"), false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        AlarmQuery q;
        q.kind = row.kind;
        q.target = row.target;
        q.alarmTypes = row.types;
        q.startTime = row.start;
        // The call is built from the query as in the case above, so kind 9 arrives as an unknown
        // call and has to cover nothing, even with a matching device.
        CHECK(ConfirmAllCovers(ConfirmAllCallOf(q), row.alarm, inNode) == row.covered);
    }
}
