/*
 * Runs the map panel in a host window with a real browser and checks both directions: markers and
 * device updates go in through the left view, and commands from the page come out as calls on the
 * panel's actions. MapFixture holds the host, the panel and a Recorded, into which FakeActions
 * writes what the panel asked for. The usual order is Open, WaitLoaded, kMarkersReady, then a wait
 * until the page reports the expected markerCount. The page runs in its own process, so its
 * results are polled with a limit and not expected at once.
 */
#include "modules/management/MapEquipmentPane.h"
#include "modules/management/MapPanel.h"
#include "modules/management/MapText.h"
#include "platform/mfc/OleDataSource.h"

#include "shell/PanelMessage.h"
#include "tests/shell/StandInTree.h"
#include "tests/support/Doctest.h"
#include "tests/support/StandIn.h"
#include "tests/widgets/WindowTestKit.h"
#include "webview/BrowserProcess.h"
#include "widgets/plixTabPanel.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// UTF-8 lets the page's and the panel's texts be compared with the Chinese literals and the
// std::string names used below.
std::string Narrow(const CString& text) {
    return maptext::Narrow(text, CP_UTF8);
}

// Records what the panel did outside itself; the tree is the stand-in's.
struct Recorded {
    std::vector<std::string> notices;
    std::vector<int> modules;
    std::vector<std::pair<std::string, int>> nodes;   // device number, action
    std::vector<std::string> alarms;
    std::vector<std::pair<std::string, int>> saved;
    // Unlike the lists above, this and the level are input: a test sets them before Open, and an
    // empty number means that no default point is stored.
    CString defaultNum;
    int defaultLevel = 0;
};

// Keeps a reference to the fixture's Recorded, which therefore has to outlive the panel. The
// fixture sees to that by deleting the panel in its destructor body, before its members go.
class FakeActions : public MapPanelActions {
public:
    explicit FakeActions(Recorded& r) : m_r(r) {}
    void ShowNotice(const CString&, const CString& text, bool) override { m_r.notices.push_back(Narrow(text)); }
    // Reports success each time, so what the panel does when a module can't be opened is not
    // covered here.
    bool OpenModule(int module) override {
        m_r.modules.push_back(module);
        return true;
    }
    bool PostDeviceNode(const DeviceInfo& node, int action) override {
        m_r.nodes.push_back({node.value, action});
        return true;
    }
    void ShowDeviceAlarms(CWnd*, const CString& number) override { m_r.alarms.push_back(Narrow(number)); }
    bool LoadDefaultPoint(CString& number, int& level) override {
        number = m_r.defaultNum;
        level = m_r.defaultLevel;
        return !number.IsEmpty();
    }
    bool SaveDefaultPoint(const CString& number, int level) override {
        m_r.saved.push_back({Narrow(number), level});
        return true;
    }
    // For types 114 and 118 the number is a channel's, so the device catalogs are searched and the
    // node is made from the catalog entry; for other types the device's own value is matched. Both
    // searches go depth first and stop at the first match. Without one, node is left as it was.
    bool FindNode(int type, const std::string& number, DeviceInfo& node) override {
        // Built anew on each call, so changes a test makes to its own tree, such as
        // PlaceRecorder's, are not seen here.
        std::vector<DistrictInfo> tree = StandInTree();
        std::vector<DistrictInfo*> roots;
        for (DistrictInfo& d : tree) roots.push_back(&d);
        if (type == 114 || type == 118) {
            // Needs the named std::function type because the lambda calls itself through the
            // captured variable, which auto would not allow.
            std::function<bool(const std::vector<DistrictInfo>&)> walk = [&](const std::vector<DistrictInfo>& list) {
                for (const DistrictInfo& d : list) {
                    for (const DeviceInfo& dev : d.devices)
                        for (const DeviceCatalogInfo& c : dev.deviceCatalogs)
                            if (c.deviceNum == number) {
                                node.FromCatalog(c);
                                return true;
                            }
                    if (walk(d.children)) return true;
                }
                return false;
            };
            return walk(tree);
        }
        std::function<bool(const std::vector<DistrictInfo>&)> find = [&](const std::vector<DistrictInfo>& list) {
            for (const DistrictInfo& d : list) {
                for (const DeviceInfo& dev : d.devices)
                    if (dev.value == number) {
                        node = dev;
                        return true;
                    }
                if (find(d.children)) return true;
            }
            return false;
        };
        return find(tree);
    }

private:
    Recorded& m_r;
};

struct MapFixture {
    TestHost host;
    CMapPanel* panel = nullptr;
    Recorded recorded;

    MapFixture() {
        // Checked first, so a machine without the browser gets this message and not a load timeout
        // later.
        REQUIRE_MESSAGE(!webview::FindBrowserBinary().empty(), "chromium-headless-shell is not installed");
        REQUIRE(host.CreateHost(0, 0, 1000, 700));
        host.ShowWindow(SW_SHOW);
    }
    // The panel is a child window of the host and goes first; destroying the host first would take
    // the panel's window with it while the object still exists. panel is null when a test never
    // called Open.
    ~MapFixture() {
        if (panel) {
            panel->DestroyWindow();
            delete panel;
        }
        host.DestroyWindow();
    }
    void Open() {
        panel = new CMapPanel;
        // Set before Create, so anything the panel asks for while its window and page come up
        // already reaches the fake.
        panel->SetActions(std::make_unique<FakeActions>(recorded));
        REQUIRE(panel->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &host, 4005));
    }
    // Results come back as text, "6" or "true". If the script gives none, result stays empty, so a
    // polling comparison simply fails and is tried again.
    CString Call(const wchar_t* name, std::vector<CString> args = {}) {
        CString result;
        panel->MapView()->CallJScript(name, args, &result);
        return result;
    }
    bool WaitLoaded() { return widgettest::PumpUntil([&] { return panel->PageLoaded(); }, 30000); }
};

// The payload crosses as a bare address, so the compiler can't check that it fits the code:
// kMarkersReady takes a vector of MapPoint, kUpdateMarker and kLocateDevice a DeviceInfo, and
// kPageCommand a std::string.
int SendMap(CPanelView& view, int code, const void* payload, LPARAM param = 0) {
    return view.SendCommand(code, (UINT_PTR)payload, param, nullptr);
}

// The stand-in's recorder has no position; this places it beside its cameras, so it gets a marker.
void PlaceRecorder(std::vector<DistrictInfo>& tree) {
    DeviceInfo& recorder = tree[0].children[0].devices[2];
    REQUIRE(recorder.deviceCatalogs.size() == 4);
    recorder.longitude = "119.3001";
    recorder.latitude = "26.0861";
}

}  // namespace

TEST_CASE("the map page draws the stand-in's markers from the panel's own copy, then updates and centres them") {
    MapFixture f;
    f.Open();
    REQUIRE(f.WaitLoaded());
    // Taken after the page has loaded, so the comparison at the end covers just the commands sent
    // in between.
    int pool = PanelMessagePool::InUse();
    {
        // The pane's list goes away after the command: the panel keeps its own copy.
        std::vector<mapmarkers::MapPoint> markers = mapmarkers::BuildMarkers(StandInTree());
        REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
        // Overwrites the list while the page may still be waiting for it. A panel that had kept
        // the pointer would now find one empty marker and never reach 6.
        markers.assign(1, mapmarkers::MapPoint());
    }
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"6"; }, 20000));
    // An offline alarmed ball camera is sent as state 8.
    DeviceInfo camera = StandInTree()[0].children[0].devices[0];
    camera.online = 0;
    camera.alarmStatus = 1;
    camera.equipType = "D";
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kUpdateMarker, &camera, 0) == 0);
    CHECK(f.Call(L"markerState", {CString(camera.value.c_str())}) == L"8");
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kLocateDevice, &camera) == 0);
    CString centre = f.Call(L"mapCenter");
    // A prefix test: the text starts with latitude and longitude to four decimals, and the zoom
    // that follows is left open.
    CHECK(Narrow(centre).find("26.0850,119.2990") == 0);
    CHECK(PanelMessagePool::InUse() == pool);   // every command's record went back
    widgettest::Screenshot("map_markers");
}

TEST_CASE("a page that loads before the markers gets them once on a timer tick, then the default point") {
    MapFixture f;
    // Stored before Open, so the point is there whenever the panel calls LoadDefaultPoint.
    f.recorded.defaultNum = L"34020000001320000002";
    f.recorded.defaultLevel = 12;
    f.Open();
    REQUIRE(f.WaitLoaded());
    // Proves that the page came up empty, so the 6 seen later must come from the command sent
    // after loading.
    CHECK(f.Call(L"markerCount") == L"0");
    std::vector<mapmarkers::MapPoint> markers = mapmarkers::BuildMarkers(StandInTree());
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"6"; }, 20000));
    REQUIRE(widgettest::PumpUntil([&] { return Narrow(f.Call(L"mapCenter")).find(",12") != std::string::npos; }, 20000));
}

TEST_CASE("locating before the page has loaded answers -1 with the notice and no script call") {
    MapFixture f;
    f.Open();
    DeviceInfo camera = StandInTree()[0].children[0].devices[0];
    // How far the page has got when Open returns is a matter of timing, so the case applies only
    // while it is still loading.
    if (!f.panel->PageLoaded()) {
        CHECK(SendMap(f.panel->LeftView(), mapcmd::kLocateDevice, &camera) == -1);
        REQUIRE(f.recorded.notices.size() == 1);
        CHECK(f.recorded.notices[0] == "地图未加载完毕！");
    }
}

TEST_CASE("page commands open modules, show alarms and store the default point; bad input is only logged") {
    MapFixture f;
    f.Open();
    REQUIRE(f.WaitLoaded());
    std::vector<DistrictInfo> tree = StandInTree();
    PlaceRecorder(tree);
    std::vector<mapmarkers::MapPoint> markers = mapmarkers::BuildMarkers(tree);
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
    // Each list is the complete record expected after one command, so an empty list demands that
    // nothing of that kind happened.
    struct Row {
        const char* json;
        std::vector<int> modules;
        std::vector<std::pair<std::string, int>> nodes;
        std::vector<std::string> alarms;
        std::vector<std::pair<std::string, int>> saved;
        std::vector<std::string> notices;
    };
    // In the accepted rows cmd 1 opens module 1 and posts the node with action 4, cmd 2 opens
    // module 2 with action 1, cmd 3 shows alarms without opening a module, and cmd 4 saves the
    // point and gives a notice. For a recorder the channel's number is passed on, not the
    // recorder's. A level of 0 is saved as 6.
    const Row rows[] = {
        {"{\"cmd\":1,\"device_num\":\"34020000001320000001\",\"device_type\":131}", {1},
         {{"34020000001320000001", 4}}, {}, {}, {}},
        {"{\"cmd\":2,\"device_num\":\"34020000001110000001\",\"dev_child_num\":\"34020000001310000002\","
         "\"device_type\":118,\"nvrChecked\":1}", {2}, {{"34020000001310000002", 1}}, {}, {}, {}},
        {"{\"cmd\":3,\"device_num\":\"34020000001320000002\",\"device_type\":131}", {}, {},
         {"34020000001320000002"}, {}, {}},
        {"{\"cmd\":3,\"device_num\":\"34020000001110000001\",\"dev_child_num\":\"34020000001310000003\","
         "\"device_type\":118}", {}, {}, {"34020000001310000003"}, {}, {}},
        // The page is not trusted: a device, type or channel the map was not sent, or an unknown
        // command, is only logged (a script in the page could otherwise open any device by number).
        {"{\"cmd\":3,\"device_num\":\"N\",\"dev_child_num\":\"34020000001310000003\",\"device_type\":114}", {}, {},
         {}, {}, {}},
        {"{\"cmd\":2,\"device_num\":\"34020000001110000001\",\"dev_child_num\":\"34020000001310000099\","
         "\"device_type\":118}", {}, {}, {}, {}, {}},
        {"{\"cmd\":1,\"device_num\":\"34020000001320000001\",\"device_type\":118,"
         "\"dev_child_num\":\"34020000001310000002\"}", {}, {}, {}, {}, {}},
        {"{\"cmd\":1,\"device_num\":\"34020000001320000001\",\"device_type\":132}", {}, {}, {}, {}, {}},
        {"{\"cmd\":9,\"device_num\":\"34020000001320000001\",\"device_type\":131}", {}, {}, {}, {}, {}},
        {"{\"cmd\":3}", {}, {}, {}, {}, {}},
        {"{\"cmd\":4,\"device_num\":\"34020000001320000001\",\"device_type\":131,\"level\":0}", {}, {}, {},
         {{"34020000001320000001", 6}}, {"设置成功"}},
        {"{\"cmd\":4,\"device_num\":\"34020000001320000001\",\"level\":14}", {}, {}, {},
         {{"34020000001320000001", 14}}, {"设置成功"}},
        {"{\"cmd\":1,\"device_num\":\"99999\",\"device_type\":131}", {}, {}, {}, {}, {}},
        {"{\"cmd\":1,\"device_num\":\"34020000001320000001\",\"device_type\":\"abc\"}", {}, {}, {}, {}, {}},
        {"not json at all", {}, {}, {}, {}, {}},
        {"{\"cmd\":\"1\",\"device_type\":[1]}", {}, {}, {}, {}, {}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.json);
        // Assigning clears the lists but keeps the object in place, which matters because
        // FakeActions holds a reference to it.
        f.recorded = Recorded();
        std::string json = row.json;
        // The answer is 0 for refused commands too, so it says nothing about acceptance; the lists
        // below do. Page commands go to the main view, while markers are sent to the left one.
        CHECK(SendMap(f.panel->MainView(), mapcmd::kPageCommand, &json) == 0);
        CHECK(f.recorded.modules == row.modules);
        CHECK(f.recorded.nodes == row.nodes);
        CHECK(f.recorded.alarms == row.alarms);
        CHECK(f.recorded.saved == row.saved);
        CHECK(f.recorded.notices == row.notices);
    }
}

TEST_CASE("the page's own buttons reach the panel through CmdFromJs with a recorder's chosen channel") {
    MapFixture f;
    f.Open();
    REQUIRE(f.WaitLoaded());
    std::vector<DistrictInfo> tree = StandInTree();
    PlaceRecorder(tree);
    std::vector<mapmarkers::MapPoint> markers = mapmarkers::BuildMarkers(tree);
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"7"; }, 20000));
    // The order matters: centring on the recorder opens its pop-up, the channel is then chosen in
    // it, and the button acts on that choice.
    CHECK(f.Call(L"centerToPoint", {L"34020000001110000001"}) == L"true");
    CHECK(f.Call(L"chooseChannel", {L"34020000001310000004"}) == L"true");
    CHECK(f.Call(L"pressPopupButton", {L"2"}) == L"true");
    // The command returns from the browser's process through the bridge, so it may arrive after
    // pressPopupButton has already answered.
    REQUIRE(widgettest::PumpUntil([&] { return !f.recorded.nodes.empty(); }, 20000));
    CHECK(f.recorded.modules == std::vector<int>{2});
    CHECK(f.recorded.nodes[0] == std::make_pair(std::string("34020000001310000004"), 1));
    widgettest::Screenshot("map_recorder_popup");
}

// The tooltip took the name as HTML: a device named "<img src=x onerror=...>" ran script in the page,
// which reaches the client through its bridge.
TEST_CASE("names with markup show as written in the tooltip, the pop-up and the left lists, and nothing runs") {
    // Each piece would, if it ran, ask the panel for the gate camera's alarms through the bridge.
    const std::string call = "window.external.CmdFromJs('',JSON.stringify({cmd:3,device_num:'34020000001320000001',"
                             "device_type:131}))";
    // The pieces cover different ways of being read as HTML: the leading quote and bracket would
    // end an attribute, the bold tag would become an element, and the image's error handler and
    // the script would run the call.
    const std::string markup = "\"><b>bold</b><img src=x onerror=" + call + "><script>" + call + "</script>";
    testsupport::StandIn server;
    Json::Value fault;
    fault["kind"] = "markup";
    fault["path"] = "/api/mobrix/cameraTree";
    fault["markup"] = markup;
    REQUIRE(server.Fault(fault));
    // The names come in through a server reply and TreeFromReply, so the markup also passes
    // through the JSON parsing and isn't just written into a finished tree.
    std::vector<DistrictInfo> tree = TreeFromReply(server.OperatorCall("/api/mobrix/cameraTree", Json::Value()));
    REQUIRE_FALSE(tree.empty());
    PlaceRecorder(tree);

    MapFixture f;
    f.Open();
    REQUIRE(f.WaitLoaded());
    // The left lists are filled from the same tree; the device pane hands the panel its markers.
    CMapDlgLeft_Equipment devices(&f.panel->LeftView());
    CMapDlgLeft_AlarmEqpt alarms(&f.panel->LeftView());
    REQUIRE(devices.CreatePane(&f.host, 78));
    REQUIRE(alarms.CreatePane(&f.host, 79));
    devices.Build(tree);
    alarms.Build(tree);
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"7"; }, 20000));

    const std::string gate = "34020000001320000001", recorder = "34020000001110000001";
    const std::string gateName = markup + Narrow(L"东街口大门");
    CHECK(Narrow(f.Call(L"tooltipText", {CString(gate.c_str())})) == gateName);
    CHECK(f.Call(L"centerToPoint", {CString(gate.c_str())}) == L"true");
    CHECK(Narrow(f.Call(L"popupTitle")) == gateName);
    CHECK(f.Call(L"centerToPoint", {CString(recorder.c_str())}) == L"true");
    std::string channels = Narrow(f.Call(L"channelTexts"));
    CAPTURE(channels);
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test.
    CHECK(channels.rfind(markup, 0) == 0);
    CHECK(std::count(channels.begin(), channels.end(), '\n') == 3);   // four channels, each one line
    // No element came from a name: the pop-ups' own titles are their only bold text.
    CHECK(f.Call(L"elementCount", {L"img[src=x], .leaflet-pane script, .leaflet-pane b:not(.marker-pop > b)"}) ==
          L"0");
    // The counterpart of the check above: the pop-ups' own bold titles are found, so the 0 doesn't
    // come from a pane without any pop-up.
    CHECK(f.Call(L"elementCount", {L".leaflet-pane .marker-pop > b"}) != L"0");

    for (CMapTreePane* pane : {static_cast<CMapTreePane*>(&devices), static_cast<CMapTreePane*>(&alarms)}) {
        CEquipmentTree& list = pane->Tree();
        int named = 0;
        // Siblings are handled by the loop and children by recursion, so the call depth follows
        // the depth of the tree and not the length of its lists. A null item ends both.
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
            for (; item; item = list.GetNextSiblingItem(item)) {
                named += Narrow(list.GetItemText(item)).rfind(markup, 0) == 0;
                walk(list.GetChildItem(item));
            }
        };
        walk(list.GetRootItem());
        CHECK(named >= 3);   // districts and devices, with their names as written
    }
    // Nothing ran: the script would have asked for alarms (give a script every chance to).
    CHECK(f.Call(L"tooltipText", {CString(recorder.c_str())}).Find(L"<script>") >= 0);
    // Lets waiting messages be handled first, so a command already sent by the page would be in
    // the list before it is checked.
    widgettest::Pump();
    CHECK(f.recorded.alarms.empty());
    widgettest::Screenshot("map_markup_names");
    // Both panes are children of the fixture's host and were given its left view, so they go
    // before f's destructor takes down the panel and the host.
    devices.DestroyWindow();
    alarms.DestroyWindow();
}

TEST_CASE("five thousand markers load and one of them changes state") {
    MapFixture f;
    f.Open();
    REQUIRE(f.WaitLoaded());
    std::vector<mapmarkers::MapPoint> markers;
    // Lays the markers on a grid of 100 columns and 50 rows, 0.004 degrees apart, so no two share
    // a position. For i = 4999 that gives longitude 119.396 and latitude 26.196, and state 1 +
    // 4999 % 8 = 8, so setting it to 3 below is a real change.
    for (int i = 0; i < 5000; ++i) {
        mapmarkers::MapPoint p;
        p.id = "dev" + std::to_string(i);
        p.name = p.id;
        p.type = 131;
        p.alarmStatus = 1 + i % 8;
        p.lng = std::to_string(119.0 + (i % 100) * 0.004);
        p.lat = std::to_string(26.0 + (i / 100) * 0.004);
        markers.push_back(p);
    }
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"5000"; }, 30000));
    CHECK(f.Call(L"updateMarker", {L"dev4999", L"3"}) == L"true");
    CHECK(f.Call(L"markerState", {L"dev4999"}) == L"3");
    widgettest::Screenshot("map_thousands");
}

TEST_CASE("the left panel's tab strip shows 所有设备 and 报警设备 side by side, the first current") {
    // The panel made its left side zero wide: the strip scrolled its first tab out of sight.
    widgettest::EnsureSkin();   // the client's colours: light titles on dark tabs
    MapFixture f;
    f.Open();
    auto* tabs = dynamic_cast<plixTabPanel*>(f.panel->LeftView().GetWnd());
    REQUIRE(tabs);
    plixFlatTabCtrl& strip = tabs->Strip();
    REQUIRE(strip.GetItemCount() >= 2);
    CHECK(tabs->GetCurrentPage() == 0);
    // Paints before returning, because the pixels are read back from the window below.
    strip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    widgettest::Pump();
    CRect client;
    strip.GetClientRect(&client);
    // A client-area DC has the same origin as the tab rectangles, so their coordinates can be used
    // for GetPixel unchanged.
    HDC dc = ::GetDC(strip.m_hWnd);
    REQUIRE(dc);
    const wchar_t* titles[] = {L"所有设备", L"报警设备"};
    for (int i = 0; i < 2; ++i) {
        CAPTURE(i);
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        strip.GetItem(i, &item);
        CHECK(CString(text) == titles[i]);
        CRect r;
        REQUIRE(strip.GetItemRect(i, &r));
        // A strip that had scrolled would give its first tab a negative left edge. Together with
        // the right edge this demands that both tabs are wholly visible.
        CHECK(r.left >= 0);
        CHECK(r.right <= client.right);
        CPoint middle = r.CenterPoint();
        int close = 0;
        CHECK(strip.HitTest(&middle, &close) == i);
        // The title is on screen: light strokes on the tab's dark background, row by row.
        int ink = 0;
        for (int y = r.top + 5; y < r.bottom - 1; ++y) {
            // The background is sampled again for each row near the tab's left edge, so a shade
            // that changes from top to bottom isn't counted as text.
            COLORREF back = ::GetPixel(dc, std::max(0, int(r.left) + 3), y);
            for (int x = std::max(0, int(r.left) + 6); x < std::min(int(client.right), int(r.right) - 6); ++x) {
                COLORREF c = ::GetPixel(dc, x, y);
                // Adds 1 when the summed difference of the three colour channels exceeds 120.
                // Against a background of 40,40,40 a stroke of 200,200,200 differs by 480 and
                // counts, while 60,60,60 differs by 60 and doesn't.
                ink += std::abs(GetRValue(c) - GetRValue(back)) + std::abs(GetGValue(c) - GetGValue(back)) +
                           std::abs(GetBValue(c) - GetBValue(back)) > 120;
            }
        }
        CHECK(ink > 20);
    }
    ::ReleaseDC(strip.m_hWnd, dc);
    widgettest::Screenshot("map_left_tabs");
}

TEST_CASE("a browser killed under the map is told on the view and the page comes back with its markers") {
    MapFixture f;
    f.Open();
    REQUIRE(f.WaitLoaded());
    std::vector<mapmarkers::MapPoint> markers = mapmarkers::BuildMarkers(StandInTree());
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"6"; }, 20000));
    const int pid = f.panel->MapView()->BrowserPid();
    // Also guards the call below: kill with 0 or a negative number would signal a whole group of
    // processes, the test's own among them.
    REQUIRE(pid > 0);
    // The map kept its last picture, looked alive and answered nothing until the tab was closed.
    REQUIRE(::kill(pid, SIGKILL) == 0);
    // SIGKILL can't be caught, so the browser gets no chance to report its end; the view has to
    // notice the loss by itself.
    REQUIRE(widgettest::PumpUntil([&] { return f.panel->MapView()->BrowserLost(); }, 10000));
    // Paints at once, so that the saved picture shows the view in its lost state before the new
    // browser takes over.
    f.panel->MapView()->UpdateWindow();
    SaveWindowImage(f.panel->MapView()->m_hWnd, "map_browser_restarting");
    REQUIRE(widgettest::PumpUntil([&] { return f.panel->PageLoaded() && !f.panel->MapView()->BrowserLost(); },
                                  30000));
    CHECK(f.panel->MapView()->BrowserPid() != pid);
    // The test doesn't send the markers again, so the 6 must come from the copy the panel kept.
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"6"; }, 20000));
}

TEST_CASE("files dropped on the map are taken with the move effect and listed in the 文件： box") {
    ::OleInitialize(nullptr);   // before the view registers as a drop target
    MapFixture f;
    std::vector<CString> boxes;
    // The box is modal and would otherwise hold up the test. The callback stores its title and
    // message as "title|text", then closes it. boxes is declared first because the callback writes
    // to it by reference.
    widgettest::ModalDriver closer{[&](HWND dialog) {
        if (dialog) {
            HWND text = ::GetDlgItem(dialog, 0xFFFF);
            boxes.push_back(widgettest::WindowText(dialog) + L"|" + (text ? widgettest::WindowText(text) : CString()));
            ::EndDialog(dialog, IDOK);
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return true;
    }};
    f.Open();
    REQUIRE(f.WaitLoaded());
    std::vector<mapmarkers::MapPoint> markers = mapmarkers::BuildMarkers(StandInTree());
    REQUIRE(SendMap(f.panel->LeftView(), mapcmd::kMarkersReady, &markers) == 0);
    REQUIRE(widgettest::PumpUntil([&] { return f.Call(L"markerCount") == L"6"; }, 20000));
    // A drag finds its target from the cursor's position, so the cursor is put in the middle of
    // the map before either drag starts.
    CRect view;
    f.panel->MapView()->GetWindowRect(&view);
    ::SetCursorPos(view.CenterPoint().x, view.CenterPoint().y);

    const std::vector<CString> files = {L"C:\\windows\\win.ini", L"C:\\地图\\标注 1.txt"};
    COleDataSource source;
    source.CacheGlobalData(CF_HDROP, DropFilesBlock(files));
    // The source offers copy and move, and the result is the effect the target picked. The box is
    // awaited separately, as it may open after the drag has ended.
    CHECK(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE) == DROPEFFECT_MOVE);
    REQUIRE(widgettest::PumpUntil([&] { return !boxes.empty(); }, 10000));
    CHECK(Narrow(boxes[0]) == "电子地图！|文件：\r\nC:\\windows\\win.ini\r\nC:\\地图\\标注 1.txt");

    // Text is the page's business only: the map itself refuses it.
    const char text[] = "not a file";
    COleDataSource textSource;
    // sizeof counts the closing zero byte as well, which CF_TEXT needs to mark the end of the
    // text.
    textSource.CacheGlobalData(CF_TEXT, COleDataSource::GlobalFromBytes(text, sizeof(text)));
    CHECK(textSource.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE) == DROPEFFECT_NONE);
    widgettest::Pump();
    // The page still answers after the drags went through it.
    CHECK(f.Call(L"markerCount") == L"6");
    // Still the one box from the files: the refused text opened none.
    CHECK(boxes.size() == 1);
}
