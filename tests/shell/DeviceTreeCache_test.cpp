/*
 * Checks how a polled device tree is compared with the cached one and how changes are written
 * back. CompareDeviceTree reads the cache through root pointers and collects what differs; it
 * answers 0 when the differences can be merged, 1 for an empty cache and -1 when the tree has to
 * be loaded again. MergeDeviceChanges writes through the same pointers and notes the time of a
 * device's new name in NameChangeTicks, which a later comparison reads to ignore a stale polled
 * name. The cache of recording lists and the query time-outs are tested on their own.
 */
#include "tests/support/Doctest.h"

#include "shell/DeviceTreeCache.h"

#include <functional>

namespace {

// Fields not set here keep their defaults on the cached and the polled side alike, so a test row
// differs just in what it names.
DeviceInfo Device(const char* number, const char* name, int online) {
    DeviceInfo d;
    d.value = number;
    d.name = name;
    d.online = online;
    return d;
}

AccountInfo Account(int id, const char* number, const char* name, int online) {
    AccountInfo a;
    a.accountId = id;
    a.accountNum = number;
    a.accountName = name;
    // The field is one byte wide, hence the cast.
    a.online = static_cast<unsigned char>(online);
    return a;
}

// Two districts; the second has a child district with one device.
std::vector<DistrictInfo> SampleTree() {
    DistrictInfo top;
    top.value = "d1";
    top.name = "一区";
    top.devices = {Device("100", "东门", 1), Device("101", "西门", 0)};
    top.accountList = {Account(7, "8001", "张三", 1)};
    DistrictInfo child;
    child.value = "d1-1";
    child.name = "一区甲";
    child.devices = {Device("200", "大厅", 1)};
    // The assignment copies the child, so its devices have to be filled in before this line; a
    // later change to the local would not reach the tree.
    top.children = {child};
    DistrictInfo second;
    second.value = "d2";
    second.devices = {Device("300", "车库", 1)};
    return {top, second};
}

// The pointers lead into the vector passed in. It must outlive them and must not grow or shrink
// while they are used, and a merge through them changes its districts directly.
std::vector<DistrictInfo*> Roots(std::vector<DistrictInfo>& tree) {
    std::vector<DistrictInfo*> roots;
    for (auto& d : tree)
        roots.push_back(&d);
    return roots;
}

}  // namespace

TEST_CASE("device changes: what counts as changed, and an unknown device asks for a reload") {
    struct Row {
        const char* name;
        const char* number;
        const char* deviceName;
        int online;
        int alarm;
        DWORD lastNameChangeAgoMs;   // 0: never changed
        int result;
        size_t changed;
    };
    const Row rows[] = {
        {"same", "200", "大厅", 1, 0, 0, 0, 0},
        {"online change in a child district", "200", "大厅", 0, 0, 0, 0, 1},
        // Once no test noticed when the comparison stopped looking at the alarm state.
        {"alarm raised, nothing else changed", "200", "大厅", 1, 1, 0, 0, 1},
        {"new name, never merged", "100", "正门", 1, 0, 0, 0, 1},
        {"new name, last merge 5 s ago: stale poll", "100", "正门", 1, 0, 5000, 0, 0},
        {"new name, last merge 5 s ago, online changed", "100", "正门", 0, 0, 5000, 0, 1},
        {"new name, last merge 20 s ago", "100", "正门", 1, 0, 20000, 0, 1},
        {"unknown device", "999", "新设备", 1, 0, 0, -1, 0},
    };
    // Far larger than the longest age in the rows, 20000, so the unsigned subtraction below can't
    // wrap round.
    const DWORD now = 1000000;
    for (const Row& row : rows) {
        CAPTURE(row.name);
        std::vector<DistrictInfo> cache = SampleTree();
        auto roots = Roots(cache);
        NameChangeTicks ticks;
        if (row.lastNameChangeAgoMs)
            ticks[row.number] = now - row.lastNameChangeAgoMs;
        // The poll answers the whole tree: the row's device polled in its place, or added.
        std::vector<DistrictInfo> polled = SampleTree();
        DeviceInfo device = Device(row.number, row.deviceName, row.online);
        device.alarmStatus = row.alarm;
        bool placed = false;
        // Two lists are enough: the known numbers in the rows, 100 and 200, are in the top
        // district or its child.
        for (auto* list : {&polled[0].devices, &polled[0].children[0].devices})
            for (DeviceInfo& d : *list)
                if (d.value == device.value) {
                    // Replaces the whole record, so the alarm state set above comes along.
                    d = device;
                    placed = true;
                }
        // Reached by 999 alone. The rest of the polled tree stays complete, so the -1 comes from
        // the added device and not from a missing one.
        if (!placed) polled[0].devices.push_back(device);
        PolledChanges changes;
        // A name merged at 995000, 5 s before now, outranks a different polled name, and the row
        // counts no change. At 980000, 20 s before, the polled name counts again. An online change
        // is reported in either case.
        CHECK(CompareDeviceTree(roots, polled, ticks, now, changes) == row.result);
        CHECK(changes.devices.size() == row.changed);
    }
}

TEST_CASE("device changes: an empty cache, account changes at the top level, a top district gone") {
    std::vector<DistrictInfo*> none;
    PolledChanges changes;
    // An empty cache has its own answer, 1, so a caller can tell a first load from a tree that no
    // longer fits.
    CHECK(CompareDeviceTree(none, SampleTree(), {}, 0, changes) == 1);

    std::vector<DistrictInfo> cache = SampleTree();
    auto roots = Roots(cache);
    std::vector<DistrictInfo> polled = SampleTree();   // the poll answers the whole tree
    // The same account id with another online state is a change that can be merged.
    polled[0].accountList = {Account(7, "8001", "张三", 0)};
    CHECK(CompareDeviceTree(roots, polled, {}, 0, changes) == 0);
    CHECK(changes.accounts.size() == 1);
    // Another id means one account gone and one new, which a merge can't express, so the answer is
    // a reload.
    polled[0].accountList = {Account(8, "8002", "李四", 0)};
    // The result still holds the account from the comparison before; it is emptied so that the
    // check below speaks for this call alone.
    changes = PolledChanges();
    CHECK(CompareDeviceTree(roots, polled, {}, 0, changes) == -1);
    // With a reload due, no partial list of changes is handed out.
    CHECK(changes.accounts.empty());
    polled = SampleTree();
    polled.pop_back();   // a top district gone
    CHECK(CompareDeviceTree(roots, polled, {}, 0, changes) == -1);
}

// Once the poll compared only device names and states and the top level's phone users: a
// renamed district or channel, a renamed phone user and any change of a phone user below the
// top level never reached a tree, and a new one there was never loaded. A phone user, device or
// district gone, or a phone user moved, stayed where it was until the tree was loaded again; so
// did two devices that traded districts (each was still known somewhere in the tree).
TEST_CASE("device changes: districts, channels and phone users at every level") {
    struct Row {
        const char* name;
        std::function<void(DistrictInfo& top)> edit;   // on a polled copy of the cache
        int result;
        size_t devices, districts, accounts;
    };
    // The return type is written out because a deduced one would return a copy, and the edits in
    // the rows would be lost with it.
    auto channel = [](DistrictInfo& top) -> DeviceCatalogInfo& { return top.devices[0].deviceCatalogs[0]; };
    // Renames and state changes keep the shape of the tree and answer 0. Anything added, gone or
    // moved answers -1 with all three lists empty. A polled district without a name is not taken
    // as a rename.
    const Row rows[] = {
        {"nothing", [](DistrictInfo&) {}, 0, 0, 0, 0},
        {"district renamed", [](DistrictInfo& top) { top.children[0].name = "乙区"; }, 0, 0, 1, 0},
        {"district polled without a name", [](DistrictInfo& top) { top.name.clear(); }, 0, 0, 0, 0},
        {"channel renamed", [&](DistrictInfo& top) { channel(top).name = "通道甲"; }, 0, 1, 0, 0},
        {"channel offline", [&](DistrictInfo& top) { channel(top).status = "OFF"; }, 0, 1, 0, 0},
        {"phone user renamed", [](DistrictInfo& top) { top.accountList[0].realName = "张三丰"; }, 0, 0, 0, 1},
        {"phone user below the top offline",
         [](DistrictInfo& top) { top.children[0].accountList[0].online = 0; }, 0, 0, 0, 1},
        {"new phone user below the top",
         [](DistrictInfo& top) { top.children[0].accountList.push_back(Account(9, "8009", "王五", 1)); },
         -1, 0, 0, 0},
        {"phone user below the top gone",
         [](DistrictInfo& top) { top.children[0].accountList.clear(); }, -1, 0, 0, 0},
        {"phone user moved to another district",
         [](DistrictInfo& top) { std::swap(top.accountList, top.children[0].accountList); }, -1, 0, 0, 0},
        {"two devices swap districts",
         [](DistrictInfo& top) { std::swap(top.devices[1], top.children[0].devices[0]); }, -1, 0, 0, 0},
        {"device below the top gone", [](DistrictInfo& top) { top.children[0].devices.clear(); }, -1, 0, 0, 0},
        {"district gone", [](DistrictInfo& top) { top.children.clear(); }, -1, 0, 0, 0},
        {"new district", [](DistrictInfo& top) {
             DistrictInfo added;
             added.value = "d1-2";
             top.children.push_back(added);
         }, -1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        std::vector<DistrictInfo> cache = SampleTree();
        DeviceCatalogInfo channel;
        channel.deviceNum = "100-1";
        channel.name = "通道一";
        channel.status = "ON";
        // The channel and the second phone user go into the cache before it is copied to the poll.
        // Both sides then agree on them, and the row's edit is the one difference.
        cache[0].devices[0].deviceCatalogs = {channel};
        cache[0].children[0].accountList = {Account(8, "8002", "李四", 1)};
        std::vector<DistrictInfo> polled = cache;
        row.edit(polled[0]);
        // Taken after the cache is filled, since the comparison reads the tree through these
        // pointers.
        auto roots = Roots(cache);
        PolledChanges changes;
        CHECK(CompareDeviceTree(roots, polled, {}, 0, changes) == row.result);
        // A change in a channel counts as a change of the device that holds it, so the channel
        // rows expect one device.
        CHECK(changes.devices.size() == row.devices);
        CHECK(changes.districts.size() == row.districts);
        CHECK(changes.accounts.size() == row.accounts);
        // Feeds the found district back into the merge just as the comparison reported it, which
        // shows that the output of one fits as the input of the other.
        if (row.districts) {
            DeviceChanges renamed;
            // The kind tells the merge which of the lists to read.
            renamed.kind = DeviceChangeKind::District;
            renamed.districts = changes.districts;
            NameChangeTicks ticks;
            CHECK(MergeDeviceChanges(roots, renamed, ticks, 1));
            CHECK(cache[0].children[0].name == "乙区");
        }
    }
}

TEST_CASE("merging changes writes the cache, or asks for a reload when one is unknown") {
    std::vector<DistrictInfo> cache = SampleTree();
    auto roots = Roots(cache);
    NameChangeTicks ticks;
    DeviceChanges change;
    // The device is in the child district: the merge finds it by number at any depth, here below
    // the first root.
    change.devices = {Device("200", "新大厅", 0)};
    CHECK(MergeDeviceChanges(roots, change, ticks, 5000));
    CHECK(cache[0].children[0].devices[0].name == "新大厅");
    CHECK(cache[0].children[0].devices[0].online == 0);
    // The time passed to the merge is stored under the device's number. It starts the period in
    // which a poll may still bring the old name.
    CHECK(ticks["200"] == 5000);

    DeviceChanges alarm;   // the alarm state alone goes into the cache, and comes out again
    // An empty name means "no new name": the alarm state is written and 东门 stays.
    alarm.devices = {Device("100", "", 1)};
    alarm.devices[0].alarmStatus = 1;
    CHECK(MergeDeviceChanges(roots, alarm, ticks, 5500));
    CHECK(cache[0].devices[0].alarmStatus == 1);
    CHECK(cache[0].devices[0].name == "东门");
    alarm.devices[0].alarmStatus = 0;
    CHECK(MergeDeviceChanges(roots, alarm, ticks, 5600));
    CHECK(cache[0].devices[0].alarmStatus == 0);

    DeviceChanges districts;
    districts.kind = DeviceChangeKind::District;
    DistrictInfo renamed;
    renamed.value = "d1-1";
    renamed.name = "甲区";
    districts.districts = {renamed};
    CHECK(MergeDeviceChanges(roots, districts, ticks, 6000));
    CHECK(cache[0].children[0].name == "甲区");

    DeviceChanges accounts;
    accounts.kind = DeviceChangeKind::Account;
    // The phone user keeps its id and number; the name and the online state are new.
    accounts.accounts = {Account(7, "8001", "张三丰", 0)};
    CHECK(MergeDeviceChanges(roots, accounts, ticks, 7000));
    CHECK(cache[0].accountList[0].accountName == "张三丰");

    DeviceChanges unknown;
    unknown.devices = {Device("999", "x", 1)};
    // 999 is nowhere in the cache. The merge answers false and the caller has to load the tree
    // again.
    CHECK_FALSE(MergeDeviceChanges(roots, unknown, ticks, 8000));
}

TEST_CASE("the recording cache keeps the last ten lists") {
    RecordListCache cache;
    // Each list holds one file, because an empty list would not be stored. Eleven lists for ten
    // places push out dev0.
    for (int i = 0; i < 11; ++i)
        cache.Add("dev" + std::to_string(i), "search" + std::to_string(i), std::vector<VideoFileInfo>(1));
    CHECK(cache.Size() == 10);
    CHECK(cache.FindDevice("dev0") == nullptr);    // the eleventh replaced the oldest
    CHECK(cache.FindDevice("dev10") != nullptr);
    // The second list has three files, so the size below tells which one is held. The device keeps
    // its first list, and the new search is not recorded either.
    cache.Add("dev5", "another span", std::vector<VideoFileInfo>(3));
    CHECK(cache.FindDevice("dev5")->size() == 1);  // a device already held is kept
    CHECK(cache.FindSearch("another span") == nullptr);
    // The cache is full and dev1 is now the oldest, so it would be the one to go if the empty list
    // took a place.
    cache.Add("empty", "empty search", {});
    CHECK(cache.FindDevice("dev1") != nullptr);    // an empty list evicts nothing
    // A device's list is found by the device's number and by the search that fetched it.
    CHECK(cache.FindSearch("search7") == cache.FindDevice("dev7"));
    // The two keys are kept apart: a device number is not found as a search, and an empty search
    // text finds nothing.
    CHECK(cache.FindSearch("dev7") == nullptr);
    CHECK(cache.FindSearch("") == nullptr);
}

TEST_CASE("recording query time-outs follow the span") {
    struct Row {
        const char* start;
        const char* end;
        int timeoutSec;
    };
    // The limits belong to the lower step: exactly six hours, 6 * 3600 = 21600 s, still gives 10,
    // and one second more gives 20. An unreadable time gets the longest wait, 60, while an end
    // before the start gets the shortest.
    const Row rows[] = {
        {"2026-01-02 00:00:00", "2026-01-01 00:00:00", 10},    // end before start
        {"2026-01-01 00:00:00", "2026-01-01 06:00:00", 10},    // 21600 s
        {"2026-01-01 00:00:00", "2026-01-01 06:00:01", 20},    // 21601 s
        {"2026-01-01 00:00:00", "2026-01-01 12:00:00", 20},
        {"2026-01-01 00:00:00", "2026-01-02 00:00:00", 30},    // 86400 s
        {"2026-01-01 00:00:00", "2026-01-02 00:00:01", 60},    // 86401 s
        {"2025-12-31 23:00:00", "2026-01-01 01:00:00", 10},    // across the year
        {"not a time", "2026-01-01 01:00:00", 60},
    };
    for (const Row& row : rows) {
        CAPTURE(row.start);
        // Several rows share a start, so a failure needs both times to name its row.
        CAPTURE(row.end);
        CHECK(RecordQueryTimeoutSec(row.start, row.end) == row.timeoutSec);
    }
}
