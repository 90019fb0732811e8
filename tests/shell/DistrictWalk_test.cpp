#include "tests/support/Doctest.h"

#include "shell/DistrictWalk.h"
#include "tests/shell/StandInTree.h"

namespace {

// The number serves as the name too, so a result can be told by its value alone. The default type
// is one that the counts take for a device, not a phone.
DeviceInfo Device(const char* number, int online, int alarm, int type = 131) {
    DeviceInfo d;
    d.value = number;
    d.name = number;
    d.online = online;
    d.alarmStatus = alarm;
    d.deviceType = type;
    return d;
}

// Devices in every list of a district and of its child, and a phone user.
std::vector<DistrictInfo> Tree() {
    // The child is filled before it is copied into top.children; a later change to it would not
    // reach the tree. The user u1 is in accountList only, so a search of the device lists cannot
    // find it.
    DistrictInfo child;
    child.value = "c";
    child.devices = {Device("c1", 1, 2)};
    child.extraDevices2 = {Device("c2", 0, 0)};
    DistrictInfo top;
    top.value = "t";
    top.devices = {Device("t1", 1, 0), Device("phone", 1, 0, DeviceInfo::kPhoneType)};
    top.extraDevices1 = {Device("t2", 0, 1)};
    AccountInfo user;
    user.accountNum = "u1";
    user.realName = "user";
    user.online = 1;
    top.accountList = {user};
    top.children = {child};
    return {top};
}

std::vector<std::string> Numbers(const std::vector<DeviceInfo>& devices) {
    std::vector<std::string> out;
    for (const DeviceInfo& d : devices) out.push_back(d.value);
    return out;
}

}  // namespace

// The walks disagreed on which lists a district's devices are in: some read the first list
// only, one all three, the cache two.
TEST_CASE("every walk reads a district's three device lists, its own before its children's") {
    std::vector<DistrictInfo> tree = Tree();
    CHECK(Numbers(DevicesUnder(tree)) == std::vector<std::string>{"t1", "phone", "t2", "c1", "c2"});
    CHECK(Numbers(DevicesUnder(tree[0].children[0])) == std::vector<std::string>{"c1", "c2"});
    for (const char* number : {"t1", "t2", "c1", "c2"}) {
        CAPTURE(number);
        REQUIRE(FindTreeDevice(tree, number));
        CHECK(FindTreeDevice(tree, number)->value == number);
    }
    // This form takes pointers to districts, as a cache holds them. What it returns points into
    // the tree itself, so the new name shows up in the original.
    std::vector<DistrictInfo*> cache{&tree[0]};
    REQUIRE(FindTreeDevice(cache, "c2"));
    FindTreeDevice(cache, "c2")->name = "renamed";
    CHECK(tree[0].children[0].extraDevices2[0].name == "renamed");
    CHECK_FALSE(FindTreeDevice(tree, "none"));
}

TEST_CASE("counts leave phones out and count any alarm state but 0") {
    std::vector<DistrictInfo> tree = Tree();
    DeviceCounts counts = CountDevices(tree);
    // t1, t2, c1 and c2 make four; the phone is left out although it is online. Of the four, t1
    // and c1 are online.
    CHECK(counts.total == 4);
    CHECK(counts.online == 2);
    // Alarm state 2 was listed in the map's alarm tree but not counted in its root.
    CHECK(CountAlarmedDevices(tree) == 2);
    // t2 has alarm state 1 and c1 has 2, so both stay, in the order of the walk. The accounts do
    // not come along.
    std::vector<DistrictInfo> kept = KeepDevices(tree, InAlarm);
    REQUIRE(kept.size() == 1);
    CHECK(Numbers(DevicesUnder(kept)) == std::vector<std::string>{"t2", "c1"});
    CHECK(kept[0].accountList.empty());
    CHECK(KeepDevices(tree, [](const DeviceInfo& d) { return d.value == "c2"; })[0].devices.empty());
}

TEST_CASE("a number names a device or, failing that, a phone user made into one") {
    std::vector<DistrictInfo> tree = Tree();
    struct Row {
        const char* number;
        bool found;
        int type;
    };
    // u1 is in no device list and is found among the accounts, so it comes back with the phone
    // type. An empty number finds nothing. The type of a row that is not found is not looked at.
    const Row rows[] = {{"t2", true, 131}, {"u1", true, DeviceInfo::kPhoneType}, {"", false, 0}, {"x", false, 0}};
    for (const Row& row : rows) {
        CAPTURE(row.number);
        DeviceInfo out;
        CHECK(FindDeviceOrUser(tree, row.number, out) == row.found);
        if (row.found) {
            CHECK(out.value == row.number);
            CHECK(out.deviceType == row.type);
        }
    }
}

TEST_CASE("districts by key, depth first, with their depth") {
    std::vector<DistrictInfo> tree = StandInTree();
    REQUIRE(FindDistrict(tree, "3501020201"));
    CHECK(FindDistrict(tree, "3501020201")->pid == "35010202");
    CHECK_FALSE(FindDistrict(tree, "none"));
    std::vector<std::pair<std::string, int>> seen;
    ForEachDistrictAtDepth(tree, [&](const DistrictInfo& d, int depth) {
        seen.push_back({d.value, depth});
        // Returning false keeps the walk out of this district's children but does not end it:
        // 3501020201 below it is missing from the list, while its siblings 35010203 and 35010204
        // still follow.
        return d.value != "35010202";   // leaves its children out
    });
    CHECK(seen == std::vector<std::pair<std::string, int>>{
                      {"350102", 0}, {"35010201", 1}, {"35010202", 1}, {"35010203", 1}, {"35010204", 1}});
}
