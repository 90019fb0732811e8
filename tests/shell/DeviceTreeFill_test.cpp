// The shared device-tree fill and change applier on a plain tree, without windows.
#include "tests/support/Doctest.h"

#include <memory>
#include <string>
#include <vector>

#include "common/TextConvert.h"
#include "shell/DeviceTreeFill.h"

namespace {

// A tree of plain nodes with the control's semantics: records come from a pool, a move keeps
// them, a removal gives them back.
class PlainTree : public DeviceTreeItems {
public:
    // A TreeItem is the address of a Node. The children are held by pointer, so an item stays
    // valid when its siblings are inserted, erased or moved. The data pointer is borrowed from the
    // pool; destroying a node does not give the record back.
    struct Node {
        CString text;
        EquipNodeData* data = nullptr;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        // Counts the Redraw calls, since without a window there is nothing else to see.
        int redraws = 0;
    };

    PlainTree() {
        // The root has a record as well, so it is part of what RecordsInUse reports.
        m_root.data = m_pool.Alloc();
        m_root.text = L"root";
    }
    TreeItem RootItem() override { return &m_root; }
    TreeItem ParentOf(TreeItem item) override { return N(item)->parent; }
    TreeItem FirstChild(TreeItem item) override {
        return N(item)->children.empty() ? nullptr : N(item)->children.front().get();
    }
    // Answers null for the last child and for the root, which has no siblings.
    TreeItem NextSibling(TreeItem item) override {
        Node* parent = N(item)->parent;
        if (!parent) return nullptr;
        size_t i = IndexOf(item);
        return i + 1 < parent->children.size() ? parent->children[i + 1].get() : nullptr;
    }
    EquipNodeData* Data(TreeItem item) override { return N(item)->data; }
    EquipNodeData* NewData() override { return m_pool.Alloc(); }
    // The record must come from NewData, because Remove gives it back to this tree's pool.
    TreeItem InsertAfter(const CString& text, EquipNodeData* data, TreeItem parent, TreeItem after) override {
        auto node = std::make_unique<Node>();
        node->text = text;
        node->data = data;
        node->parent = N(parent);
        return Place(std::move(node), parent, after);
    }
    void SetText(TreeItem item, const CString& text) override { N(item)->text = text; }
    // Takes the node out first and looks up the target place afterwards, so the index already
    // allows for the gap. With A, B, C and A moved after C, the list is B, C; C is at 1, A goes in
    // at 2, and the result is B, C, A. The item to go after must be another child of the new
    // parent. Handle, record and subtree stay the same.
    TreeItem MoveAfter(TreeItem item, TreeItem parent, TreeItem after) override {
        Node* old = N(item)->parent;
        size_t i = IndexOf(item);
        std::unique_ptr<Node> node = std::move(old->children[i]);
        old->children.erase(old->children.begin() + i);
        node->parent = N(parent);
        // Counted so that a test can show that a change left the order alone.
        ++m_moves;
        return Place(std::move(node), parent, after);
    }
    // Gives back the records of the whole subtree before the nodes are destroyed, since afterwards
    // nothing would lead to them. Not usable on the root, which has no parent to be erased from.
    void Remove(TreeItem item) override {
        FreeAll(N(item));
        Node* parent = N(item)->parent;
        parent->children.erase(parent->children.begin() + IndexOf(item));
    }
    void Redraw(TreeItem item) override { ++N(item)->redraws; }

    // "text" of each child of item, in order.
    std::vector<std::string> Texts(TreeItem item) {
        std::vector<std::string> out;
        // The item texts are wide. They are turned to UTF-8 here to compare with the literals in
        // the tests.
        for (auto& child : N(item)->children) out.push_back(WideToUtf8(child->text));
        return out;
    }
    // Searches depth first from the root and returns the first item with this text, or null. The
    // sample tree therefore uses each name once.
    TreeItem Find(const char* utf8) { return Find(&m_root, Utf8ToCString(m_scratch, utf8)); }
    Node* At(TreeItem item) { return N(item); }
    size_t RecordsInUse() const { return m_pool.InUse(); }
    int Moves() const { return m_moves; }

private:
    static Node* N(TreeItem item) { return static_cast<Node*>(item); }
    // Compares addresses, not texts. A node that is not among its parent's children gives the
    // number of children.
    size_t IndexOf(TreeItem item) {
        auto& siblings = N(item)->parent->children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == item) return i;
        return siblings.size();
    }
    // A null "after" puts the node first; otherwise it goes directly behind that item.
    TreeItem Place(std::unique_ptr<Node> node, TreeItem parent, TreeItem after) {
        auto& siblings = N(parent)->children;
        size_t at = after ? IndexOf(after) + 1 : 0;
        // Read before the move, which leaves the smart pointer empty.
        Node* raw = node.get();
        siblings.insert(siblings.begin() + at, std::move(node));
        return raw;
    }
    // Returns records only, children before parent. The nodes themselves go when their owner
    // erases them.
    void FreeAll(Node* node) {
        for (auto& child : node->children) FreeAll(child.get());
        m_pool.Free(node->data);
    }
    TreeItem Find(Node* node, const CString& text) {
        if (node->text == text) return node;
        for (auto& child : node->children)
            if (TreeItem found = Find(child.get(), text)) return found;
        return nullptr;
    }

    EquipNodePool m_pool;
    Node m_root;
    CString m_scratch;
    int m_moves = 0;
};

// Device and district names are held in code page 936, as the fill expects them, while the
// literals here are UTF-8.
std::string Ansi(const char* utf8) {
    std::string text = utf8;
    Utf8StringToCp936(text);
    return text;
}

DeviceInfo Device(const char* number, const char* name, int online) {
    DeviceInfo d;
    d.value = number;
    d.name = Ansi(name);
    d.online = online;
    return d;
}

AccountInfo Account(int id, const char* number, const char* name, int online) {
    AccountInfo a;
    a.accountId = id;
    a.accountNum = number;
    // The tree shows this name for a phone user, so the tests find the user by it.
    a.realName = Ansi(name);
    a.online = static_cast<unsigned char>(online);
    return a;
}

// 一区: 东门 (online), 西门 (offline), 南门 (online), a recorder with two channels, one phone
// account; its child 一区甲: 大厅 (offline). 二区: 车库 (online), a phone device.
std::vector<DistrictInfo> SampleTree() {
    DistrictInfo top;
    top.value = "d1";
    top.name = Ansi("一区");
    DeviceInfo recorder = Device("400", "录像机", 1);
    DeviceCatalogInfo channel;
    channel.deviceNum = "400-1";
    channel.name = Ansi("通道1");
    // Both entries start as copies of the same channel; the second then gets its own number and
    // name.
    recorder.deviceCatalogs = {channel, channel};
    recorder.deviceCatalogs[1].deviceNum = "400-2";
    recorder.deviceCatalogs[1].name = Ansi("通道2");
    top.devices = {Device("100", "东门", 1), Device("101", "西门", 0), Device("102", "南门", 1), recorder};
    top.accountList = {Account(7, "8001", "张三", 1)};
    DistrictInfo child;
    child.value = "d1-1";
    child.name = Ansi("一区甲");
    child.devices = {Device("200", "大厅", 0)};
    top.children = {child};
    DistrictInfo second;
    second.value = "d2";
    second.name = Ansi("二区");
    DeviceInfo phone = Device("9001", "手机甲", 1);
    // The type makes this device a phone. It can then be shown as a user, and it is left out of
    // the device counts.
    phone.deviceType = DeviceInfo::kPhoneType;
    second.devices = {Device("300", "车库", 1), phone};
    return {top, second};
}

using Texts = std::vector<std::string>;

// The kind stays at its default, which the applier reads as a change of devices.
DeviceChanges OneDevice(DeviceInfo device) {
    DeviceChanges changes;
    changes.devices = {std::move(device)};
    return changes;
}

}  // namespace

TEST_CASE("device tree fill: the options decide accounts, order, recorders and phones") {
    struct Row {
        const char* name;
        // Filled by position: where accounts go, online items first, recorders with their
        // channels, phone devices shown as users.
        DeviceTreeOptions options;
        Texts district;     // the first district's children
        Texts second;       // the second district's children
    };
    // With online first, the online phone user 张三 follows the online devices and comes before the
    // offline 西门. In the folder row the user sits inside 移动用户 and is missing from the district's
    // own list. The child district comes last in each row.
    const Row rows[] = {
        {"plain: reply order, accounts left out", {}, {"东门", "西门", "南门", "录像机", "一区甲"}, {"车库", "手机甲"}},
        {"online first, accounts in the district",
         {AccountNodes::InDistrict, true, false, false},
         {"东门", "南门", "录像机", "张三", "西门", "一区甲"}, {"车库", "手机甲"}},
        {"accounts in their folder, recorders with channels",
         {AccountNodes::InFolder, false, true, true},
         {"移动用户", "东门", "西门", "南门", "录像机", "一区甲"}, {"车库", "手机甲"}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        PlainTree tree;
        FillDeviceTree(tree, tree.RootItem(), SampleTree(), row.options);
        CHECK(tree.Texts(tree.RootItem()) == Texts{"一区", "二区"});
        CHECK(tree.Texts(tree.Find("一区")) == row.district);
        CHECK(tree.Texts(tree.Find("二区")) == row.second);
        EquipNodeData* recorder = tree.Data(tree.Find("录像机"));
        // Without the option a recorder is an ordinary device and gets no nodes for its channels.
        CHECK(recorder->kind == (row.options.recorders ? EquipNodeKind::Recorder : EquipNodeKind::Device));
        CHECK(tree.Texts(tree.Find("录像机")).size() == (row.options.recorders ? 2u : 0u));
        EquipNodeData* phone = tree.Data(tree.Find("手机甲"));
        // One payload form per kind: a phone device shown as a user carries an account.
        if (row.options.phoneDevicesAsUsers) {
            CHECK(phone->kind == EquipNodeKind::PhoneUser);
            REQUIRE(phone->As<AccountInfo>());
            CHECK(phone->As<AccountInfo>()->accountNum == "9001");
        } else {
            CHECK(phone->kind == EquipNodeKind::Device);
            CHECK(phone->As<DeviceInfo>());
        }
        EquipNodeData* district = tree.Data(tree.Find("一区甲"));
        REQUIRE(district->As<DistrictInfo>());
        CHECK(district->As<DistrictInfo>()->value == "d1-1");
        CHECK(district->As<DistrictInfo>()->devices.empty());   // the head only: no subtree copy per node
        // The six are 东门, 西门, 南门, 录像机, 大厅 and 车库; 西门 and 大厅 are offline. The row with recorder
        // channels expects six too, so channel nodes don't count.
        DeviceCounts counts = CountDevices(tree, tree.RootItem());
        CHECK(counts.total == 6);   // phones are not counted as devices
        CHECK(counts.online == 4);
        // Counting the list without a tree has to agree with the built tree under all three sets
        // of options.
        DeviceCounts cached = CountDevices(SampleTree());
        CHECK(cached.total == counts.total);
        CHECK(cached.online == counts.online);
    }
}

TEST_CASE("device changes on a built tree: offline, online, alarm, rename, one at a time") {
    const DeviceTreeOptions options{AccountNodes::InDistrict, true, true, true};
    PlainTree tree;
    FillDeviceTree(tree, tree.RootItem(), SampleTree(), options);
    // This item is used through the whole case. Changes to the devices below move its children,
    // not the district itself.
    TreeItem district = tree.Find("一区");
    CHECK(tree.Texts(district) == Texts{"东门", "南门", "录像机", "张三", "西门", "一区甲"});

    // 东门 goes offline: to the end of the offline run; its record says so, the counts change.
    TreeChangeResult r = ApplyDeviceChanges(tree, OneDevice(Device("100", "东门", 0)), options);
    CHECK(r.changed);
    CHECK(r.countsChanged);
    REQUIRE(r.devices.size() == 1);
    CHECK(tree.Texts(district) == Texts{"南门", "录像机", "张三", "西门", "东门", "一区甲"});
    CHECK(tree.Data(tree.Find("东门"))->As<DeviceInfo>()->online == 0);
    CHECK(CountDevices(tree, tree.RootItem()).online == 3);

    // ...and comes back: to the end of the online run.
    r = ApplyDeviceChanges(tree, OneDevice(Device("100", "东门", 1)), options);
    CHECK(r.countsChanged);
    CHECK(tree.Texts(district) == Texts{"南门", "录像机", "张三", "东门", "西门", "一区甲"});
    CHECK(tree.Data(tree.Find("东门"))->As<DeviceInfo>()->online == 1);
    CHECK(CountDevices(tree, tree.RootItem()).online == 4);

    // An alarm with nothing else changed: the record and the look change, nothing moves.
    int moves = tree.Moves();
    DeviceInfo alarmed = Device("102", "南门", 1);
    alarmed.alarmStatus = 1;
    r = ApplyDeviceChanges(tree, OneDevice(alarmed), options);
    CHECK(r.changed);
    CHECK_FALSE(r.countsChanged);
    REQUIRE(r.devices.size() == 1);
    CHECK(tree.Data(tree.Find("南门"))->As<DeviceInfo>()->alarmStatus == 1);
    // Exactly one redraw: moving 东门 past it before did not touch this item.
    CHECK(tree.At(tree.Find("南门"))->redraws == 1);
    CHECK(tree.Moves() == moves);
    alarmed.alarmStatus = 0;
    r = ApplyDeviceChanges(tree, OneDevice(alarmed), options);
    CHECK(r.changed);
    CHECK(tree.Data(tree.Find("南门"))->As<DeviceInfo>()->alarmStatus == 0);
    CHECK(tree.At(tree.Find("南门"))->redraws == 2);

    // The same state again changes nothing.
    r = ApplyDeviceChanges(tree, OneDevice(alarmed), options);
    CHECK_FALSE(r.changed);
    CHECK(r.devices.empty());

    // A new name: the item's text and record; a name left empty by the change stays.
    r = ApplyDeviceChanges(tree, OneDevice(Device("200", "新大厅", 0)), options);
    CHECK(r.changed);
    CHECK_FALSE(r.countsChanged);
    REQUIRE(tree.Find("新大厅"));
    // The label is wide text and the record holds code page 936. Both have to change, or a later
    // comparison would see the old name.
    CHECK(tree.Data(tree.Find("新大厅"))->As<DeviceInfo>()->name == Ansi("新大厅"));
    ApplyDeviceChanges(tree, OneDevice(Device("200", "", 0)), options);
    CHECK(tree.Find("新大厅"));

    // A device the tree does not show is reported, not invented.
    r = ApplyDeviceChanges(tree, OneDevice(Device("999", "x", 1)), options);
    // The flag is kept apart from "changed", so a caller can tell a device the tree lacks from a
    // change that made no difference.
    CHECK(r.unknown);
    CHECK_FALSE(r.changed);
}

TEST_CASE("device changes on a built tree: phone users and districts by their own keys") {
    const DeviceTreeOptions options{AccountNodes::InFolder, true, false, true};
    PlainTree tree;
    FillDeviceTree(tree, tree.RootItem(), SampleTree(), options);
    DeviceChanges users;
    users.kind = DeviceChangeKind::Account;
    // Matched by the account's own key: id and number are as before, name and state are new. The
    // user is found although its node is inside the folder.
    users.accounts = {Account(7, "8001", "张三丰", 0)};
    CHECK(ApplyDeviceChanges(tree, users, options).changed);
    REQUIRE(tree.Find("张三丰"));
    CHECK(tree.Data(tree.Find("张三丰"))->As<AccountInfo>()->online == 0);

    DeviceInfo phone = Device("9001", "手机甲", 0);   // a phone device reported as a device
    phone.deviceType = DeviceInfo::kPhoneType;
    // With phone devices shown as users the node carries an AccountInfo. The applier has to find
    // it by the device number and write the state into that form. The device counts stay, as
    // phones are not in them.
    TreeChangeResult r = ApplyDeviceChanges(tree, OneDevice(phone), options);
    CHECK(r.changed);
    CHECK_FALSE(r.countsChanged);
    CHECK(tree.Data(tree.Find("手机甲"))->As<AccountInfo>()->online == 0);
    // Now offline, the phone belongs behind the online 车库, where it already stands.
    CHECK(tree.Texts(tree.Find("二区")) == Texts{"车库", "手机甲"});

    DeviceChanges districts;
    districts.kind = DeviceChangeKind::District;
    DistrictInfo renamed;
    // The district is found by its value. The new name goes into both the label and the record.
    renamed.value = "d1-1";
    renamed.name = Ansi("甲区");
    districts.districts = {renamed};
    CHECK(ApplyDeviceChanges(tree, districts, options).changed);
    REQUIRE(tree.Find("甲区"));
    CHECK(tree.Data(tree.Find("甲区"))->As<DistrictInfo>()->name == Ansi("甲区"));
}

TEST_CASE("a reloaded tree applied in place: devices removed and added, the rest kept") {
    const DeviceTreeOptions options{AccountNodes::InDistrict, true, true, false};
    PlainTree tree;
    FillDeviceTree(tree, tree.RootItem(), SampleTree(), options);
    // The address is kept to prove later that the sync reuses the node's record and does not build
    // an equal one.
    EquipNodeData* kept = tree.Data(tree.Find("南门"));
    kept->userData = 42;   // what a module hung on the node (a binding) must survive
    // Taken before the sync, to show that it gives back the records of what it removes.
    size_t records = tree.RecordsInUse();

    std::vector<DistrictInfo> reloaded = SampleTree();
    reloaded[0].devices.erase(reloaded[0].devices.begin());          // 东门 removed
    reloaded[0].devices.push_back(Device("103", "北门", 0));         // 北门 added, offline
    reloaded[0].devices.push_back(Device("104", "侧门", 1));         // 侧门 added, online
    reloaded[0].children[0].devices[0].online = 1;                   // 大厅 came online
    reloaded.pop_back();                                              // 二区 removed
    TreeChangeResult r = SyncDeviceTree(tree, tree.RootItem(), reloaded, options);
    CHECK(r.changed);
    // The totals are the same before and after, six devices with four online, because what went
    // and what came balance out. The flag therefore reports that devices came, went or changed
    // state, not that the sums differ.
    CHECK(r.countsChanged);
    CHECK(tree.Texts(tree.RootItem()) == Texts{"一区"});
    // 侧门 joins at the end of the online run, behind 张三, and 北门 at the end of the offline run,
    // although 北门 comes first in the list. The items that were kept hold their order.
    CHECK(tree.Texts(tree.Find("一区")) == Texts{"南门", "录像机", "张三", "侧门", "西门", "北门", "一区甲"});
    CHECK(tree.Data(tree.Find("南门")) == kept);
    CHECK(kept->userData == 42);
    CHECK(tree.Data(tree.Find("大厅"))->As<DeviceInfo>()->online == 1);
    // 东门, 二区, 车库 and 手机甲 went, 北门 and 侧门 came: the pool holds two records fewer.
    CHECK(tree.RecordsInUse() == records - 2);
    DeviceCounts counts = CountDevices(tree, tree.RootItem());
    DeviceCounts cached = CountDevices(reloaded);
    CHECK(counts.total == cached.total);
    CHECK(counts.online == cached.online);

    // The same list again changes nothing.
    r = SyncDeviceTree(tree, tree.RootItem(), reloaded, options);
    CHECK_FALSE(r.changed);
    CHECK_FALSE(r.countsChanged);
}
