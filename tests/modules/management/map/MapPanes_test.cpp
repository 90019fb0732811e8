// The map's two left panes on real windows: the tree each builds from the stand-in's districts,
// the changes it follows, and what it tells the map panel. No browser is needed here: the view
// that would carry the commands to the panel records them.
#include "modules/management/MapEquipmentPane.h"
#include "modules/management/MapPanel.h"
#include "modules/management/MapText.h"

#include "shell/CPanelView.h"
#include "shell/SessionAccess.h"
#include "tests/shell/StandInTree.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Tree texts are compared as UTF-8 std::string, so they can be joined with std::to_string and
// collected in vectors that compare whole.
std::string Utf8(const CString& text) {
    return maptext::Narrow(text, CP_UTF8);
}

// One command as the pane sent it. The facts are copied out during the call, so a later check
// never reads through the payload pointer.
struct Sent {
    int code;
    std::string id;   // the device number or account key the payload named
    // For kMarkersReady and kMarkersChanged this holds the number of points instead, and for
    // kLocateDevice it stays 0.
    int status;       // what "updateMarker" would be given
    LPARAM param;
};

// The payload arrives as a bare integer, so the command code, and for kUpdateMarker also param,
// decides which type it is cast to. A new command with a payload needs its own branch here, or
// only its code and param are recorded.
class RecordingView : public CPanelView {
public:
    RecordingView() : CPanelView(PanelViewKind::MAP_LEFT) {}
    CWnd* GetWnd() override { return nullptr; }
    int SendCommand(int code, UINT_PTR payload, LPARAM param, viewMsgCB*) override {
        Sent s{code, "", 0, param};
        // param tells the two kinds of marker apart: 0 comes with a DeviceInfo, anything else with
        // an AccountInfo. This test must stay ahead of the next branch, which takes every
        // remaining kUpdateMarker as an account.
        if (code == mapcmd::kUpdateMarker && param == 0) {
            const auto* d = reinterpret_cast<const DeviceInfo*>(payload);
            s.id = d->value;
            // The rows below expect 1 for an online device, 2 for one in alarm and 3 for one
            // offline.
            s.status = mapmarkers::MarkerStatus(*d);
        } else if (code == mapcmd::kUpdateMarker || code == mapcmd::kLocateUser) {
            const auto* a = reinterpret_cast<const AccountInfo*>(payload);
            s.id = a->accountNum;
            // Phone users have two states only, so 2 means offline here, while for a device it
            // means in alarm.
            s.status = a->online ? 1 : 2;
        } else if (code == mapcmd::kLocateDevice) {
            s.id = reinterpret_cast<const DeviceInfo*>(payload)->value;
        } else if (code == mapcmd::kMarkersReady || code == mapcmd::kMarkersChanged) {
            s.status = (int)reinterpret_cast<const std::vector<mapmarkers::MapPoint>*>(payload)->size();
        }
        sent.push_back(s);
        return 0;
    }
    std::vector<Sent> sent;
};

template <typename Pane>
struct PaneFixture {
    // Declared before the pane because the pane is built with its address; members are destroyed
    // in reverse, so the view also outlives the pane.
    RecordingView view;
    Pane pane{&view};
    PaneFixture() {
        TestHost& host = SharedHost();
        host.ShowWindow(SW_SHOW);
        REQUIRE(pane.CreatePane(&host, 77));
        CHECK_FALSE(pane.IsWindowVisible());   // the tab panel shows the current page only
        pane.ShowWindow(SW_SHOW);
        pane.MoveWindow(0, 0, 360, 700);
        CRect tree;
        pane.Tree().GetWindowRect(&tree);
        CHECK(tree.Height() == 700 - CMapTreePane::kTreeTop - 6);   // the tree follows the pane
    }
    // The window is destroyed while the pane and its view are still whole objects. The host is
    // only hidden, since the next fixture asks SharedHost for it again.
    ~PaneFixture() {
        pane.DestroyWindow();
        HideSharedHost();
    }
    CEquipmentTree& tree() { return pane.Tree(); }
    std::string RootText() { return Utf8(tree().GetItemText(tree().GetRootItem())); }
    // Depth first, each item before its children, siblings in order. Without from the search
    // starts at the root; with it, only the items below from are tried, not from itself. Null when
    // nothing matches.
    HTREEITEM Find(const std::function<bool(HTREEITEM)>& match, HTREEITEM from = nullptr) {
        for (HTREEITEM i = from ? tree().GetChildItem(from) : tree().GetRootItem(); i; i = tree().GetNextSiblingItem(i)) {
            if (match(i)) return i;
            if (HTREEITEM inner = Find(match, i)) return inner;
        }
        return nullptr;
    }
    // Items without node data, or whose data is not a DeviceInfo, are passed over, so a district
    // or user is never taken for a device.
    HTREEITEM FindDevice(const std::string& number) {
        return Find([&](HTREEITEM i) {
            EquipNodeData* n = tree().NodeData(i);
            const DeviceInfo* d = n ? n->As<DeviceInfo>() : nullptr;
            return d && d->value == number;
        });
    }
    // The whole text must be equal, and the first item in tree order wins. After a rename the old
    // text therefore finds nothing.
    HTREEITEM FindText(const wchar_t* text) {
        return Find([&](HTREEITEM i) { return tree().GetItemText(i) == text; });
    }
    // The texts of parent's children, in order.
    std::vector<std::string> Children(HTREEITEM parent) {
        std::vector<std::string> out;
        for (HTREEITEM i = tree().GetChildItem(parent); i; i = tree().GetNextSiblingItem(i))
            out.push_back(Utf8(tree().GetItemText(i)));
        return out;
    }
};

const std::string kGateCamera = "34020000001320000001";     // online, first of 东街街道
const std::string kParkingCamera = "34020000001320000002";  // offline

DeviceInfo DeviceOf(const std::string& number) {
    // A std::function rather than auto, because the lambda calls itself by name for the child
    // districts.
    std::function<bool(const std::vector<DistrictInfo>&, DeviceInfo&)> find = [&](const std::vector<DistrictInfo>& list,
                                                                                  DeviceInfo& out) {
        for (const DistrictInfo& d : list) {
            for (const DeviceInfo& dev : d.devices)
                if (dev.value == number) {
                    out = dev;
                    return true;
                }
            if (find(d.children, out)) return true;
        }
        return false;
    };
    DeviceInfo out;
    REQUIRE(find(StandInTree(), out));
    return out;
}

// A change set with one device; kind has to agree with the list that is filled.
DeviceChanges DeviceChange(const DeviceInfo& device) {
    DeviceChanges c;
    c.kind = DeviceChangeKind::Device;
    c.devices.push_back(device);
    return c;
}

}  // namespace

TEST_CASE("the device pane moves a device that goes offline or online, recounts and updates its marker") {
    PaneFixture<CMapDlgLeft_Equipment> f;
    std::vector<DistrictInfo> tree = StandInTree();
    f.pane.Build(tree);
    // Build hands over all markers in one command, not one command for each device.
    REQUIRE(f.view.sent.size() == 1);
    CHECK(f.view.sent[0].code == mapcmd::kMarkersReady);
    // Both counts come from the first root district and are the baseline for the rows below.
    const int total = tree.front().deviceCount, online = tree.front().treeOnlineNum;
    // The tenant's name (none without a session) over the counts, as every tree's root.
    auto rootFor = [&](int on) {
        // The offline count is derived: with a total of 10 and 7 online the text ends in
        // (总数:10/在线数:7/离线数:3).
        return Utf8(CurrentSession().tenantName) + Utf8(L"(总数:") +
               std::to_string(total) + Utf8(L"/在线数:") + std::to_string(on) +
               Utf8(L"/离线数:") + std::to_string(total - on) + ")";
    };
    CHECK(f.RootText() == rootFor(online));
    HTREEITEM street = f.FindText(L"东街街道");
    REQUIRE(street);
    const std::vector<std::string> before = f.Children(street);
    REQUIRE(before.size() == 3);
    CHECK(before[0] == Utf8(L"东街录像机"));   // recorders first, then the online devices
    CHECK(before[1] == Utf8(L"东街口大门"));
    CHECK(before[2] == Utf8(L"东街停车场"));

    struct Row {
        const char* what;
        std::string number;
        int online, alarm;
        std::vector<const wchar_t*> order;   // 东街街道's children afterwards
        // The online count the root must show after this row. The total stays the same, as a
        // change of state neither adds nor removes a device.
        int onlineNow;
        int status;                          // sent to updateMarker; 0: nothing sent
    };
    // The rows build on each other and must stay in this order. The gate camera starts online and
    // the parking camera offline, so the count goes to online - 1, back to online, then to online
    // + 1, where the repeated state leaves it.
    const Row rows[] = {
        {"the gate camera goes offline: after the recorder, the first offline one", kGateCamera, 0, 0,
         {L"东街录像机", L"东街口大门", L"东街停车场"}, online - 1, 3},
        {"the parking camera comes online: at the end of the online run", kParkingCamera, 1, 0,
         {L"东街录像机", L"东街停车场", L"东街口大门"}, online, 1},
        {"the gate camera comes back online in alarm", kGateCamera, 1, 1,
         {L"东街录像机", L"东街停车场", L"东街口大门"}, online + 1, 2},
        {"the same state again changes nothing", kGateCamera, 1, 1,
         {L"东街录像机", L"东街停车场", L"东街口大门"}, online + 1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        f.view.sent.clear();
        DeviceInfo change = DeviceOf(row.number);
        change.online = row.online;
        change.alarmStatus = row.alarm;
        f.pane.ApplyChanges(DeviceChange(change));
        std::vector<std::string> expected;
        for (const wchar_t* t : row.order) expected.push_back(Utf8(t));
        CHECK(f.Children(f.FindText(L"东街街道")) == expected);
        CHECK(f.RootText() == rootFor(row.onlineNow));
        if (row.status) {
            // Exactly one command, and REQUIRE because the next lines index into the list.
            REQUIRE(f.view.sent.size() == 1);
            CHECK(f.view.sent[0].code == mapcmd::kUpdateMarker);
            CHECK(f.view.sent[0].id == row.number);
            CHECK(f.view.sent[0].status == row.status);
        } else {
            CHECK(f.view.sent.empty());
        }
    }
    // The pane's own markers follow, so the next "initMarkerFun" draws the same states.
    for (const mapmarkers::MapPoint& p : f.pane.Markers())
        if (p.id == kGateCamera) CHECK(p.alarmStatus == 2);
    // Double-clicking the camera (wherever it moved to) asks the panel to centre it.
    f.view.sent.clear();
    // The item is looked up now, since a handle taken before the camera changed place may no
    // longer be its own. The notification carries no item, so the selection is what names the
    // camera.
    f.tree().SelectItem(f.FindDevice(kGateCamera));
    NMHDR nm = {f.tree().m_hWnd, CMapTreePane::kTreeId, (UINT)NM_DBLCLK};
    f.pane.SendMessage(WM_NOTIFY, CMapTreePane::kTreeId, (LPARAM)&nm);
    REQUIRE(f.view.sent.size() == 1);
    CHECK(f.view.sent[0].code == mapcmd::kLocateDevice);
    CHECK(f.view.sent[0].id == kGateCamera);
    // The recorder moved with its channels.
    HTREEITEM recorder = f.FindDevice("34020000001110000001");
    REQUIRE(recorder);
    // The recorder's place among its siblings was worked on above; its channel items must still
    // all hang below it.
    CHECK(f.Children(recorder).size() == DeviceOf("34020000001110000001").deviceCatalogs.size());
    widgettest::Screenshot("map_device_pane_changed");
}

TEST_CASE("the device pane renames devices and districts, and moves phone users by their online state") {
    PaneFixture<CMapDlgLeft_Equipment> f;
    f.pane.Build(StandInTree());
    // Drops the markers Build sent, so the checks below see only what the changes cause.
    f.view.sent.clear();

    DeviceInfo renamed = DeviceOf(kParkingCamera);
    renamed.name = Ansi(L"东街新停车场");
    f.pane.ApplyChanges(DeviceChange(renamed));
    CHECK(f.FindText(L"东街新停车场"));
    CHECK(f.view.sent.empty());   // a name alone is not the map's business

    DeviceChanges district;
    district.kind = DeviceChangeKind::District;
    // A copy of 东街街道 with everything but the name left as it was.
    district.districts.push_back(StandInTree()[0].children[0]);
    district.districts[0].name = Ansi(L"东街口街道");
    f.pane.ApplyChanges(district);
    CHECK(f.FindText(L"东街口街道"));

    // 巡逻员王强 goes offline, then 巡逻员陈静 comes online and moves above him; the map hears both.
    HTREEITEM folder = f.FindText(L"移动用户");
    REQUIRE(folder);
    CHECK(f.Children(folder) == std::vector<std::string>{Utf8(L"巡逻员王强"), Utf8(L"巡逻员陈静")});
    const std::vector<AccountInfo> users = StandInTree()[0].uniqueAccounts;
    REQUIRE(users.size() == 2);
    DeviceChanges user;
    user.kind = DeviceChangeKind::Account;
    // Both users travel in one change set, and the commands are expected in the order of this
    // list: users[0] first, then users[1].
    user.accounts = users;
    user.accounts[0].online = 0;
    user.accounts[1].online = 1;
    f.pane.ApplyChanges(user);
    // With both offline for a moment the order would stay; it is 陈静 coming online that puts her
    // ahead.
    CHECK(f.Children(f.FindText(L"移动用户")) == std::vector<std::string>{Utf8(L"巡逻员陈静"), Utf8(L"巡逻员王强")});
    REQUIRE(f.view.sent.size() == 2);
    CHECK(f.view.sent[0].code == mapcmd::kUpdateMarker);
    // The 1 marks an account payload; RecordingView relies on it to pick the right cast.
    CHECK(f.view.sent[0].param == 1);
    CHECK(f.view.sent[0].id == users[0].accountNum);
    CHECK(f.view.sent[0].status == 2);
    CHECK(f.view.sent[1].id == users[1].accountNum);
    CHECK(f.view.sent[1].status == 1);
}

TEST_CASE("the device pane's search box selects the next matching item") {
    PaneFixture<CMapDlgLeft_Equipment> f;
    f.pane.Build(StandInTree());
    struct Row {
        const wchar_t* text;
        const wchar_t* selected;   // after a miss the selection stays
    };
    // Each search goes on from the selection the row before left, so the same text three times
    // steps from the community to one device and then the other. The last row matches nothing and
    // must keep the recorder selected.
    const Row rows[] = {{L"坊", L"三坊七巷社区"}, {L"坊", L"衣锦坊"}, {L"坊", L"文儒坊"},
                        {L"录像机", L"东街录像机"}, {L"没有这个", L"东街录像机"}};
    for (const Row& row : rows) {
        CAPTURE(Utf8(row.text));
        f.pane.Search().Edit().SetFocus();   // the prompt goes as the operator clicks in
        f.pane.Search().Edit().SetWindowText(row.text);
        CString typed;
        f.pane.Search().Edit().GetWindowText(typed);
        // Makes sure the box holds the typed text and not the prompt before the search runs.
        CHECK(Utf8(typed) == Utf8(row.text));
        // A filled tree, so that a search without a hit is a real miss.
        CHECK(f.tree().GetCount() > 10);
        // Stands for the Enter key in the search box. SendMessage returns only after the pane has
        // handled it, so the selection can be read at once.
        NMHDR nm = {f.pane.Search().m_hWnd, CMapTreePane::kSearchId, plixLookUpCtrl::kNotifyEnter};
        f.pane.SendMessage(WM_NOTIFY, CMapTreePane::kSearchId, (LPARAM)&nm);
        HTREEITEM selected = f.tree().GetSelectedItem();
        REQUIRE(selected);
        CHECK(Utf8(f.tree().GetItemText(selected)) == Utf8(row.selected));
    }
    widgettest::Screenshot("map_device_pane_search");
}

TEST_CASE("the alarm pane holds only the devices in alarm under their districts and locates them") {
    PaneFixture<CMapDlgLeft_AlarmEqpt> f;
    std::vector<DistrictInfo> tree = StandInTree();
    f.pane.Build(tree);
    CHECK(f.view.sent.empty());   // no markers from this pane
    // The two are 衣锦坊 and 文儒坊, checked by name below; the root text has to show the same number.
    CHECK(f.pane.AlarmedCount() == 2);
    CHECK(f.RootText() == Utf8(CurrentSession().tenantName) + Utf8(L"(报警设备总数:2)"));
    HTREEITEM community = f.FindText(L"三坊七巷社区");
    REQUIRE(community);
    CHECK(f.Children(community) == std::vector<std::string>{Utf8(L"衣锦坊"), Utf8(L"文儒坊")});
    CHECK_FALSE(f.FindText(L"东街街道"));     // no device of it is in alarm
    CHECK_FALSE(f.FindText(L"东街口大门"));
    CHECK_FALSE(f.FindText(L"移动用户"));

    HTREEITEM device = f.FindText(L"衣锦坊");
    f.tree().SelectItem(device);
    NMHDR nm = {f.tree().m_hWnd, CMapTreePane::kTreeId, (UINT)NM_DBLCLK};
    f.pane.SendMessage(WM_NOTIFY, CMapTreePane::kTreeId, (LPARAM)&nm);
    REQUIRE(f.view.sent.size() == 1);
    CHECK(f.view.sent[0].code == mapcmd::kLocateDevice);
    CHECK(f.view.sent[0].id == "34020000001320000005");
    // A district is not located.
    f.tree().SelectItem(community);
    // The same header serves again because it names the tree, not an item. The list was not
    // cleared, so a size still at 1 means that nothing was sent for the district.
    f.pane.SendMessage(WM_NOTIFY, CMapTreePane::kTreeId, (LPARAM)&nm);
    CHECK(f.view.sent.size() == 1);
    widgettest::Screenshot("map_alarm_pane");
}

TEST_CASE("the device pane sends its markers again only when a tree changes them") {
    PaneFixture<CMapDlgLeft_Equipment> f;
    std::vector<DistrictInfo> tree = StandInTree();
    f.pane.Build(tree);
    REQUIRE(f.view.sent.size() == 1);
    // Selecting "所有设备" again rebuilt and re-sent every marker; the map refitted to them all.
    f.pane.Build(tree);
    // The list is not cleared between the two builds: the one command in it is still the first
    // build's.
    CHECK(f.view.sent.size() == 1);
    struct Row {
        const char* change;
        std::function<void(std::vector<DistrictInfo>&)> apply;
        // Compared as a whole, so a surplus, absent or misplaced command fails; an empty list
        // means that the map must hear nothing.
        std::vector<int> sent;  // the commands that go: one marker's state, or all of them
        const wchar_t* shown;   // a text the tree shows afterwards
    };
    // devices[0] of the first street is the gate camera. Going offline changes its state only,
    // which one marker's update can carry, while the new longitude in the next change calls for
    // the whole set.
    auto gateOffline = [](std::vector<DistrictInfo>& t) { t[0].children[0].devices[0].online = 0; };
    auto gateMoves = [](std::vector<DistrictInfo>& t) { t[0].children[0].devices[0].longitude = "119.5"; };
    auto renameEast = [](std::vector<DistrictInfo>& t) { t[0].children[0].name = "x"; };
    auto dropLast = [](std::vector<DistrictInfo>& t) { t[0].children.pop_back(); };
    auto dropFirst = [](std::vector<DistrictInfo>& t) { t[0].children.erase(t[0].children.begin()); };
    // Every row alters the tree the row before left. dropFirst has to come last, because the gate
    // camera and the district renamed to x both live in the first street; 南街街道 is then what
    // remains to look for.
    const Row rows[] = {
        {"a device goes offline: its marker only", gateOffline, {mapcmd::kUpdateMarker}, L"东街口大门"},
        {"a device moves", gateMoves, {mapcmd::kMarkersChanged}, L"东街口大门"},
        {"a district is renamed: the tree only", renameEast, {}, L"x"},
        {"a district without located devices goes: the tree only", dropLast, {}, L"x"},
        {"a district with located devices goes", dropFirst, {mapcmd::kMarkersChanged}, L"南街街道"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.change);
        f.view.sent.clear();
        row.apply(tree);
        // The pane gets the complete tree each time, so it has to find out for itself what differs
        // from the one it was given before.
        f.pane.Build(tree);
        CHECK(f.FindText(row.shown));
        std::vector<int> codes;
        for (const Sent& each : f.view.sent) codes.push_back(each.code);
        CHECK(codes == row.sent);
    }
}
