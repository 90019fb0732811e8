/*
 * Checks the device tree's node helpers: which image and text colour a node gets, how pooled nodes
 * release what they own, and how marks turn into tooltips. The image and colour tests fill one
 * local node per table row, ask for the result and then destroy the node's data by hand. The pool
 * tests use a counting type in place of real records, so the number of destructor runs shows what
 * was freed. That counter is shared between the pool tests, so each sets it to zero before relying
 * on it.
 */
#include "tests/support/Doctest.h"

#include <functional>

#include "api/Records_District.h"
#include "api/Records_Ptz.h"
#include "shell/EquipNodeData.h"

namespace {

// The destructor count tells owned data from borrowed data without looking inside the pool. It is
// static because the objects are gone by the time the tests read it.
struct Counted {
    static int freed;
    ~Counted() { ++freed; }
};
int Counted::freed = 0;

// Sets just the three fields the image rules are tested on; the rest of the record keeps its
// defaults.
DeviceInfo Camera(const char* equipType, int online, int alarm) {
    DeviceInfo d;
    d.equipType = equipType;
    d.online = online;
    d.alarmStatus = alarm;
    return d;
}

}  // namespace

// The Device rows cover all four online/alarm pairs for both shapes. Equipment type "D" gives the
// ball; "", "B" and the lower-case "d" give the cuboid, so the match is exact. For example,
// Camera("D", 0, 1) is a ball, offline, with alarm: device_ball_offline_alarm.png. Both recorder
// kinds take their own pictures, chosen here by online alone.
TEST_CASE("device tree images: one rule table over kind, shape, online and alarm") {
    struct Row {
        const char* name;
        EquipNodeKind kind;
        DeviceInfo device;
        bool hasChildren;
        const wchar_t* file;
        int size;
    };
    const Row rows[] = {
        {"ball online alarm", EquipNodeKind::Device, Camera("D", 1, 1), false, L"skin\\device_ball_online_alarm.png", 16},
        {"ball offline", EquipNodeKind::Device, Camera("D", 0, 0), false, L"skin\\device_ball_offline.png", 16},
        {"ball online", EquipNodeKind::Device, Camera("D", 1, 0), false, L"skin\\device_ball_online.png", 16},
        {"ball offline alarm", EquipNodeKind::Device, Camera("D", 0, 1), false, L"skin\\device_ball_offline_alarm.png", 16},
        {"cuboid online", EquipNodeKind::Device, Camera("", 1, 0), false, L"skin\\device_cuboid_online.png", 16},
        {"cuboid online alarm", EquipNodeKind::Device, Camera("B", 1, 1), false, L"skin\\device_cuboid_online_alarm.png", 16},
        {"cuboid offline", EquipNodeKind::Device, Camera("d", 0, 0), false, L"skin\\device_cuboid_offline.png", 16},
        {"cuboid offline alarm", EquipNodeKind::Device, Camera("", 0, 1), false, L"skin\\device_cuboid_offline_alarm.png", 16},
        {"recorder online", EquipNodeKind::Recorder, Camera("", 1, 0), false, L"skin\\tree-nvr_on.png", 16},
        {"recorder offline", EquipNodeKind::RecorderDevice, Camera("", 0, 0), false, L"skin\\tree-nvr.png", 16},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        EquipNodeData node;
        node.kind = row.kind;
        // Own gets a heap copy because the row's device is part of the const table and must not be
        // deleted through the node.
        node.Own(new DeviceInfo(row.device));
        SIZE size{};
        const wchar_t* file = NodeImageFile(&node, row.hasChildren, &size);
        REQUIRE(file);
        CHECK(CString(file) == row.file);
        CHECK(size.cx == row.size);
        // This node is a local outside any pool, so its owned record is released here rather than
        // by ReleaseAll.
        node.data.Destroy();
    }
}

// Here the picture depends on different things per kind: the status text of a channel, the use
// flag of a decoder channel, the online flag of a phone user, and the children of a district or
// root. Leaf pictures are 16 wide, those of groups, districts and the root 18.
TEST_CASE("device tree images: channels, decoder channels, phone users, districts and the root") {
    auto channel = [](const char* status) {
        auto* c = new DeviceCatalogInfo;
        c->status = status;
        return c;
    };
    auto decoder = [](int isUse) {
        auto* c = new DecoderChannelInfo;
        c->isUse = isUse;
        return c;
    };
    auto phone = [](int online) {
        auto* a = new AccountInfo;
        a->online = static_cast<unsigned char>(online);
        return a;
    };
    struct Row {
        const char* name;
        EquipNodeKind kind;
        // A function rather than a ready record, since the payload type differs by row and some
        // rows need none. The record is created when the row runs, so each node owns a fresh one.
        std::function<void(EquipNodeData&)> fill;
        bool hasChildren;
        const wchar_t* file;   // null: no image
        int size;
    };
    // The lambdas hold the three helpers above by reference, so the table must not outlive this
    // test's scope.
    const Row rows[] = {
        {"channel ON", EquipNodeKind::Channel, [&](EquipNodeData& n) { n.Own(channel("ON")); }, false,
         L"skin\\device_cuboid_online.png", 16},
        {"channel on (case matters)", EquipNodeKind::Channel, [&](EquipNodeData& n) { n.Own(channel("on")); }, false,
         L"skin\\device_cuboid_offline.png", 16},
        {"decoder channel in use", EquipNodeKind::KeyedDevice, [&](EquipNodeData& n) { n.Own(decoder(1)); }, false,
         L"skin\\device_cuboid_online.png", 16},
        {"decoder channel idle", EquipNodeKind::KeyedDevice, [&](EquipNodeData& n) { n.Own(decoder(0)); }, false,
         L"skin\\device_cuboid_online_alarm.png", 16},
        {"phone user online", EquipNodeKind::PhoneUser, [&](EquipNodeData& n) { n.Own(phone(1)); }, false,
         L"skin\\tree-phone_on.png", 16},
        {"phone user offline", EquipNodeKind::PhoneUser, [&](EquipNodeData& n) { n.Own(phone(0)); }, false,
         L"skin\\tree-phone.png", 16},
        {"phone group", EquipNodeKind::PhoneGroup, [](EquipNodeData&) {}, true, L"skin\\tree-phoneGroup_on.png", 18},
        {"district with children", EquipNodeKind::District, [](EquipNodeData& n) { n.Own(new DistrictInfo); },
         true, L"skin\\tree-dist.png", 18},
        {"empty district", EquipNodeKind::District, [](EquipNodeData& n) { n.Own(new DistrictInfo); }, false,
         L"skin\\tree-dist_none.png", 18},
        {"district without data", EquipNodeKind::District, [](EquipNodeData&) {}, true, nullptr, 0},
        {"root with children", EquipNodeKind::Root, [](EquipNodeData&) {}, true, L"skin\\tree-home_on.png", 18},
        {"empty root", EquipNodeKind::Root, [](EquipNodeData&) {}, false, L"skin\\tree-home.png", 18},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        EquipNodeData node;
        node.kind = row.kind;
        row.fill(node);
        SIZE size{};
        const wchar_t* file = NodeImageFile(&node, row.hasChildren, &size);
        // A district without its record has no image even with hasChildren set. The size is not
        // checked then, so callers should look at the returned pointer first.
        if (!row.file) {
            CHECK(file == nullptr);
        } else {
            REQUIRE(file);
            CHECK(CString(file) == row.file);
            CHECK(size.cx == row.size);
        }
        // Also runs for rows that stored nothing, such as the root, so Destroy has to accept an
        // empty node.
        node.data.Destroy();
    }
    SIZE size{};
    CHECK(NodeImageFile(nullptr, true, &size) == nullptr);
}

// Grey applies to an offline Device, not to an offline Recorder. The highlight needs both flags:
// online 1 with busy 1 gives it, while busy 1 with online 0 stays Normal.
TEST_CASE("device tree colours: offline devices grey, busy online phone users highlighted") {
    struct Row { const char* name; EquipNodeKind kind; int online; int busy; NodeTextColour colour; };
    const Row rows[] = {
        {"online device", EquipNodeKind::Device, 1, 0, NodeTextColour::Normal},
        {"offline device", EquipNodeKind::Device, 0, 0, NodeTextColour::Offline},
        {"offline recorder keeps normal", EquipNodeKind::Recorder, 0, 0, NodeTextColour::Normal},
        {"online busy user", EquipNodeKind::PhoneUser, 1, 1, NodeTextColour::Highlight},
        {"online idle user", EquipNodeKind::PhoneUser, 1, 0, NodeTextColour::Normal},
        {"offline busy user", EquipNodeKind::PhoneUser, 0, 1, NodeTextColour::Normal},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        EquipNodeData node;
        node.kind = row.kind;
        // The record type has to fit the kind: a phone user's flags are in AccountInfo, a device's
        // online flag in DeviceInfo.
        if (row.kind == EquipNodeKind::PhoneUser) {
            auto* a = new AccountInfo;
            a->online = static_cast<unsigned char>(row.online);
            a->isBusy = row.busy;
            node.Own(a);
        } else {
            auto* d = new DeviceInfo;
            d->online = row.online;
            node.Own(d);
        }
        CHECK(NodeColour(&node) == row.colour);
        node.data.Destroy();
    }
}

TEST_CASE("device tree node pool: every kind's owned data is freed and cleared on a rebuild") {
    // The first build freed only district texts and cameras: recorders kept stale pointers and leaked.
    const EquipNodeKind kinds[] = {EquipNodeKind::District, EquipNodeKind::Recorder, EquipNodeKind::Channel,
                                   EquipNodeKind::RecorderDevice, EquipNodeKind::Device,
                                   EquipNodeKind::KeyedDevice, EquipNodeKind::PhoneUser};
    EquipNodePool pool;
    Counted::freed = 0;
    // Lives on the stack, so a pool that deleted borrowed data would delete memory that never came
    // from new.
    Counted borrowed;
    std::vector<EquipNodeData*> nodes;
    for (EquipNodeKind kind : kinds) {
        EquipNodeData* owned = pool.Alloc();
        owned->kind = kind;
        // The same Counted is used under all seven kinds, so a release that depended on the kind
        // would show up as a lower count.
        owned->Own(new Counted);
        EquipNodeData* lent = pool.Alloc();
        lent->kind = kind;
        lent->Borrow(&borrowed);
        nodes.push_back(owned);
    }
    // Seven kinds with one owning and one borrowing node each make 14.
    CHECK(pool.InUse() == 14);
    pool.ReleaseAll();
    CHECK(Counted::freed == 7);   // the owned ones, every kind alike; the borrowed one stays
    CHECK(pool.InUse() == 0);
    // The node pointers can still be read here because ReleaseAll empties the records but keeps
    // them in the pool.
    for (EquipNodeData* n : nodes)
        CHECK(n->data.ptr == nullptr);
    // nodes[0] was the first record handed out, and reuse starts from it again. Size counts the
    // records the pool holds, InUse those handed out, so Size stays at 14 after the release.
    CHECK(pool.Alloc() == nodes[0]);   // records are reused, not reallocated
    CHECK(pool.Size() == 14);
    Counted::freed = 0;
}

namespace {
// At namespace scope so that the release callback can write to it without capturing anything.
int g_callbackValue = 0;
}

TEST_CASE("device tree node pool: the end runs release callbacks and frees owned data") {
    // Needed even though the previous test ends with a reset: its stack object is destroyed after
    // that reset and adds one more.
    Counted::freed = 0;
    {
        EquipNodePool pool;
        EquipNodeData* n = pool.Alloc();
        n->Own(new Counted);
        // The value comes back as the callback's argument, which is how the test recognises its
        // own node.
        n->userData = 42;
        n->releaseCallback = [](UINT_PTR v) { g_callbackValue = static_cast<int>(v); };
    }
    CHECK(g_callbackValue == 42);
    CHECK(Counted::freed == 1);
    Counted::freed = 0;
}

// The last argument of Set selects the behaviour: false keeps one mark per device as on a device
// tree, true allows several as on the TV wall.
TEST_CASE("device marks: recording suffix, action 8, removal and the TV wall's several marks") {
    DeviceMarks marks;
    CString tip;
    // Bit 0x10000 means recording and adds the suffix to the tooltip; the low 16 bits hold the
    // other flags, here 1.
    marks.Set(42, 0x10000 | 1, L"正在预览", false);
    REQUIRE(marks.DeviceTooltip(42, tip));
    CHECK(tip == L"正在预览,录像中");
    // Ending the recording takes the suffix away but keeps the stored text, although the text
    // passed in is empty.
    marks.Set(42, kMarkActionEndRecord, L"", false);
    REQUIRE(marks.DeviceTooltip(42, tip));
    CHECK(tip == L"正在预览");
    CHECK(!marks.DeviceTooltip(43, tip));

    marks.Set(42, 2, L"在电视墙上", false);   // other actions: low 16 bits added, text replaced
    // The 1 from the first Set combined with 2 gives 3; the recording bit is gone, or the value
    // would be above 0x10000.
    CHECK(marks.All()[0].flags == 3);
    CHECK(marks.DeviceTooltip(42, tip));
    CHECK(tip == L"在电视墙上");

    marks.Set(42, kMarkActionStop5, L"", false);   // a mark present: removed on a device tree
    CHECK(marks.All().empty());

    DeviceMarks wall;
    wall.Set(7, kMarkActionStop5, L"窗口1", true);
    wall.Set(7, kMarkActionStop5, L"窗口2", true);
    CHECK(wall.All().size() == 2);
    // With marks already present this action still adds one, and its text is then found in the
    // first entry.
    wall.Set(7, kMarkActionStop6, L"窗口3", true);
    CHECK(wall.All().size() == 3);
    CHECK(wall.All()[0].text == L"窗口3");

    // Clear blanks the first mark's text and flags but leaves the entry in the list, so All()[0]
    // can still be read.
    wall.Clear(7);
    CHECK(wall.All()[0].text.IsEmpty());
    CHECK(wall.All()[0].flags == 0);

    DeviceMarks decoder;
    decoder.SetKeyed(0x100000001LL, 1, L"甲");
    // A second mark for the same key takes the place of the first, text included.
    decoder.SetKeyed(0x100000001LL, 5, L"乙");
    CHECK(decoder.All().size() == 1);
    CHECK(decoder.KeyedTooltip(0x100000001LL, tip));
    CHECK(tip == L"乙");
    // The key 0x100000001 has 1 in its low 32 bits, so this lookup would succeed if keys were cut
    // to 32 bits.
    CHECK(!decoder.KeyedTooltip(1, tip));

    DeviceMarks longText;
    // 200 characters are more than a mark keeps; the text is shortened to the limit instead of
    // being refused.
    longText.Set(1, 1, CString(L'字', 200), false);
    CHECK(longText.All()[0].text.GetLength() == kMarkTextChars);
}
