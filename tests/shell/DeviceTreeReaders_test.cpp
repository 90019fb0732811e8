#include "tests/support/Doctest.h"

#include "shell/DeviceTreeReaders.h"
#include "tests/shell/StandInTree.h"

TEST_CASE("tree readers: talk accounts by number on the stand-in's tree") {
    std::vector<DistrictInfo> tree = StandInTree();
    const AccountInfo* first = FindTreeAccount(tree, "34020000001370000201");
    // Ends the case when the lookup gives null, so the line below cannot read through a null
    // pointer.
    REQUIRE(first);
    CHECK(first->realName == Ansi(L"巡逻员王强"));
    CHECK(FindTreeAccount(tree, "no-such-number") == nullptr);

    std::vector<const AccountInfo*> all;
    FindAccountsByKey(tree, "34020000001370000201", all);
    CHECK(all.size() == 2);   // listed twice by its district
    // The vector is used again. Emptying it here lets the last check speak for the second call
    // alone, whether or not that call clears its output.
    all.clear();
    FindAccountsByKey(tree, "none", all);
    CHECK(all.empty());
}

TEST_CASE("tree readers: a district's own devices, and its whole subtree through a filter") {
    std::vector<DistrictInfo> tree = StandInTree();
    struct Row {
        const char* name;
        const char* district;
        DeviceFilter filter;
        bool subtree;
        std::vector<std::string> expected;
    };
    DeviceFilter online;
    online.online = 1;
    DeviceFilter keyword;
    keyword.keyword = Ansi(L"坊");
    // The hint text of an empty search box counts as no keyword: both devices of 35010204 are
    // expected, though neither name contains it.
    DeviceFilter placeholder;
    placeholder.keyword = Ansi(L"请输入关键字");
    DeviceFilter recorders;
    recorders.deviceType = 118;
    const Row rows[] = {
        {"own devices", "35010201", {}, false, AnsiList({L"东街口大门", L"东街停车场", L"东街录像机"})},
        {"own devices of a district with none", "350102", {}, false, {}},
        {"unknown district", "999", {}, false, {}},
        {"subtree online", "35010202", online, true, AnsiList({L"南街派出所门口", L"南后街口", L"衣锦坊"})},
        {"subtree by keyword", "350102", keyword, true, AnsiList({L"衣锦坊", L"文儒坊"})},
        {"placeholder matches all", "35010204", placeholder, true, AnsiList({L"水部门卫", L"水部临时点"})},
        {"by type", "350102", recorders, true, AnsiList({L"东街录像机"})},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        std::vector<DeviceInfo> out;
        // Only the subtree walk takes a filter, so the rows with subtree false leave theirs at its
        // default.
        if (row.subtree)
            CollectDistrictDevices(tree, row.district, row.filter, out);
        else
            CopyDistrictItems(tree, row.district, out);
        CHECK(Names(out) == row.expected);
    }
}

TEST_CASE("tree readers: the district chain runs from the top down and always ends") {
    // The chain used to walk parents until "" or "0": a parent nobody carries or a cycle looped
    // for ever under the tree lock.
    std::vector<DistrictInfo> tree = StandInTree();
    std::vector<DistrictInfo> chain = DistrictChain(tree, "3501020201");
    REQUIRE(chain.size() == 3);   // the top's parent "350100" is in no district
    CHECK(chain[0].name == Ansi(L"鼓楼区"));
    CHECK(chain[1].name == Ansi(L"南街街道"));
    CHECK(chain[2].name == Ansi(L"三坊七巷社区"));

    auto district = [](const char* key, const char* parent, const char* name) {
        DistrictInfo d;
        d.value = key;
        d.pid = parent;
        d.name = name;
        return d;
    };
    // Children are held by value, so the tree is built from the bottom: A goes into B before B is
    // copied into the top. Adding A to b afterwards would leave the top's copy without it.
    DistrictInfo top = district("T", "0", "top");
    DistrictInfo b = district("B", "T", "B");
    b.children.push_back(district("A", "B", "A"));
    top.children.push_back(b);
    std::vector<DistrictInfo> plain = {top};
    // From X the walk goes to its parent Y, whose parent X is in the chain already, so it stops
    // there. Told from the top down that is "Y/X/".
    std::vector<DistrictInfo> loop = {district("X", "Y", "X"), district("Y", "X", "Y")};
    std::vector<DistrictInfo> self = {district("S", "S", "S")};
    struct Row { const char* name; std::vector<DistrictInfo>* tree; const char* start; std::string names; };
    const Row rows[] = {
        {"top > B > A", &plain, "A", "T/B/A/"},
        {"a cycle of two", &loop, "X", "Y/X/"},
        {"its own parent", &self, "S", "S/"},
        {"unknown start", &plain, "Q", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        std::string names;
        for (const DistrictInfo& d : DistrictChain(*row.tree, row.start))
            names += d.value + "/";
        CHECK(names == row.names);
    }

    std::vector<DistrictInfo> deep;   // a straight line longer than the depth limit
    // District i names i + 1 as its parent, so from "0" the chain would take in all
    // kMaxDistrictDepth + 10 districts if the limit did not cut it.
    for (int i = 0; i < kMaxDistrictDepth + 10; ++i)
        deep.push_back(district(std::to_string(i).c_str(), std::to_string(i + 1).c_str(), "d"));
    CHECK(DistrictChain(deep, "0").size() == static_cast<size_t>(kMaxDistrictDepth));
}
