// The panel framework's windows under Xvfb: the device tree on the stand-in's districts, a left
// tab panel holding it (with a picture), its refresh against the stand-in, and the device
// dialogs driven inside their modal loops.
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView_Left.h"
#include "shell/DeviceDialogs.h"
#include "shell/DeviceTreeFill.h"
#include "shell/GridPanelAdapter.h"
#include "shell/PanelIds.h"
#include "shell/CLumarisApp.h"
#include "shell/LeftPanelHost.h"
#include "shell/LeftPanelHostCaches.h"
#include "shell/SessionCaches.h"
#include "video/PaneRecord.h"
#include "video/plixVideoView.h"

#include <atomic>
#include <set>

#include <json/json.h>

#include "platform/Thread.h"
#include "resources/devicedlg_res.h"
#include "resources/widgets_res.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/PanelTestWindow.h"
#include "tests/shell/StandInTree.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/shell/dialogs/TreeFill.h"
#include "tests/support/Doctest.h"
#include "widgets/SkinTheme.h"

using namespace widgettest;
using namespace dialogtest;

namespace {

// The failed-load test hangs this path and counts its requests, so both must name the same
// endpoint.
constexpr const char* kTreePath = "/api/mobrix/cameraTree";

// A visible top-level window the panels and trees live in.
struct Stage {
    CWnd window;
    Stage() {
        // The skin is loaded before the window exists. A failed creation stops the test here,
        // because the panels and trees need this window as their parent.
        EnsureSkin();
        REQUIRE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 760, 640), nullptr, 0));
    }
    // Destroying the stage also destroys the child windows still on it. Objects declared after the
    // stage are destructed before this runs.
    ~Stage() { window.DestroyWindow(); }
};

// The stand-in's districts plus one ball camera (id 42) that is online and alarming.
std::vector<DistrictInfo> SampleTree() {
    std::vector<DistrictInfo> tree = StandInTree();
    DistrictInfo extra;
    extra.value = "9";
    extra.pid = "0";
    extra.name = Ansi(L"测试区");
    DeviceInfo ball;
    ball.deviceId = 42;
    ball.name = Ansi(L"球机甲");
    ball.equipType = "D";
    // Online and alarming together select device_ball_online_alarm.png in the image test. Changing
    // either flag breaks that row, and the counts in the root text are not involved because this
    // tree has no root node.
    ball.online = 1;
    ball.alarmStatus = 1;
    extra.devices.push_back(ball);
    tree.push_back(extra);
    return tree;
}

struct TreeFixture {
    // Declared before the tree, so it is destroyed after it. The tree's window is a child of this
    // one.
    Stage stage;
    CEquipmentTree tree;
    // The kind decides how the tree keeps its marks: the mark test passes kTvWallTreeKind to get
    // several marks on one device, and the other tests take 0.
    explicit TreeFixture(int kind = 0) : tree(kind) {
        REQUIRE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 620), &stage.window, 4100));
        tree.InitImageList();
        treetest::Fill(tree, SampleTree());
        treetest::ExpandAll(tree);
        Pump();
    }
    // Stops the test when no item has this text, so callers can use the handle without a null
    // check.
    HTREEITEM Item(const wchar_t* text) {
        HTREEITEM item = treetest::FindText(tree, text);
        REQUIRE_MESSAGE(item, CString(text));
        return item;
    }
};

// What the left panels ask of the session, recorded; refreshes report "busy" after the first.
class RecordingHost : public LeftPanelHost {
public:
    // The counter goes up before the comparison: call 1 answers 1 (load started), call 2 and later
    // answer 0 (busy). Refused calls are counted as well, which is why the panel test expects 2
    // after two refreshes.
    int RefreshDeviceTree(Receiver*) override { return ++treeRefreshes == 1 ? 1 : 0; }
    int RefreshTalkInfo() override { return 1; }
    void DetachFromAppReceivers(Receiver*) override { ++detached; }
    bool ShowsAccountPage() override { return accountRole; }
    int treeRefreshes = 0;
    int detached = 0;
    // Read through ShowsAccountPage. The panel test sets it between two panels, and the second one
    // then has the phone-user tab.
    bool accountRole = false;
};

// A device page as the video browsing module will build it: a tree of the stand-in's districts.
class DevicePage : public CWnd {
public:
    CEquipmentTree tree;
    // Creates the page, then the tree inside it, and gives FALSE if either window fails. The page
    // starts hidden but its tree has WS_VISIBLE, so the tree appears as soon as the page is shown.
    BOOL Build(CWnd* parent) {
        if (!CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(36, 40, 48))), L"",
                      WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 300, 500), parent, 0))
            return FALSE;
        if (!tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500), this, 4100))
            return FALSE;
        tree.InitImageList();
        treetest::Fill(tree, SampleTree());
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override {
        // WM_SIZE can arrive while CreateEx is still running, before the tree has a window, hence
        // the handle test. Later sizes stretch the tree over the whole client area, whose width
        // and height are packed in lp.
        if (message == WM_SIZE && tree.m_hWnd)
            tree.MoveWindow(0, 0, LOWORD(lp), HIWORD(lp));
        return CWnd::WindowProc(message, wp, lp);
    }
};

std::unique_ptr<CWnd> MakeDevicePage(CPanelView*, CWnd* parent, const LeftPageEntry&, int) {
    auto page = std::make_unique<DevicePage>();
    // The caller gets ownership through a CWnd pointer, which works because CWnd's destructor is
    // virtual. After a failed Build the page is destroyed here and the caller gets null.
    return page->Build(parent) ? std::move(page) : nullptr;
}

// A bare window is enough where a test looks at the tabs alone. It matches the same factory
// signature as MakeDevicePage, so either can be registered for a page id.
std::unique_ptr<CWnd> MakePlainPage(CPanelView*, CWnd* parent, const LeftPageEntry& pageEntry, int) {
    auto page = std::make_unique<CWnd>();
    if (!page->CreateEx(0, AfxRegisterWndClass(0), pageEntry.title, WS_CHILD, CRect(0, 0, 10, 10), parent, 0))
        return nullptr;
    return page;
}

std::vector<CString> TabTitles(LeftTabPanel& panel) {
    std::vector<CString> titles;
    for (int i = 0; i < panel.GetPageCount(); ++i) {
        // The strip keeps a pointer to the page's record as item data. A tab without a record
        // gives an empty title instead of being skipped, so the list keeps one entry per tab, in
        // tab order.
        auto* record = reinterpret_cast<TabPageRecord*>(panel.Strip().GetItemData(i));
        titles.push_back(record ? CString(record->title) : CString());
    }
    return titles;
}

}  // namespace

TEST_CASE("device tree window: images by kind, shape, online and alarm; offline text grey") {
    TreeFixture f;
    struct Row { const wchar_t* item; const wchar_t* file; };
    const Row rows[] = {
        {L"鼓楼区", L"skin\\tree-dist.png"},
        {L"温泉街道", L"skin\\tree-dist_none.png"},
        {L"东街口大门", L"skin\\device_cuboid_online.png"},
        {L"东街停车场", L"skin\\device_cuboid_offline.png"},
        {L"东街录像机", L"skin\\tree-nvr_on.png"},
        {L"球机甲", L"skin\\device_ball_online_alarm.png"},
        {L"巡逻员王强", L"skin\\tree-phone_on.png"},
        {L"巡逻员陈静", L"skin\\tree-phone.png"},
    };
    for (const Row& row : rows) {
        // A narrow copy, so that a failing check can print which row it was.
        std::string name = Ansi(row.item);
        CAPTURE(name);
        HTREEITEM item = f.Item(row.item);
        SIZE size{};
        // Wrapped in a CString so that the text is compared, whatever string type the call
        // returns.
        CHECK(CString(f.tree.ItemImageFile(item, &size)) == row.file);
        CHECK(f.tree.GetItemIcon(item, &size, 0) != nullptr);   // the skin holds every image
    }
    CHECK(f.tree.GetItemTextColor(f.Item(L"东街停车场")) == SkinTheme.clrBorderLight);
    CHECK(f.tree.GetItemTextColor(f.Item(L"东街口大门")) == SkinTheme.clrText);
    Screenshot("device_tree");
}

// Runs one tree through fill, offline, online and removal in sequence. The steps depend on each
// other: the later checks compare with the root text and record count taken earlier.
TEST_CASE("device tree window: the shared fill follows a device offline and back, and a reload") {
    Stage stage;
    CEquipmentTree tree;
    REQUIRE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 620), &stage.window, 4100));
    tree.InitImageList();
    DeviceTreeOptions options;
    options.onlineFirst = true;
    options.recorders = true;
    // The root is made by hand and inserted without text; UpdateRootCounts writes its caption once
    // the districts are below it.
    EquipNodeData* rootNode = tree.AllocNodeData();
    rootNode->kind = EquipNodeKind::Root;
    HTREEITEM root = tree.InsertNode(L"", rootNode);
    // Kept as a local list because the last step removes a device from it and passes it to
    // SyncDeviceTree as the new state.
    std::vector<DistrictInfo> districts = StandInTree();
    FillDeviceTree(tree, root, districts, options);
    tree.UpdateRootCounts(L"所有设备");
    treetest::ExpandAll(tree);
    Pump();
    // Looks the item up again on each use instead of keeping a handle, since a change of online
    // state moves the device among its siblings.
    auto item = [&](const wchar_t* text) {
        HTREEITEM found = treetest::FindText(tree, text);
        REQUIRE_MESSAGE(found, CString(text));
        return found;
    };
    auto place = [&](const wchar_t* text) {   // among its siblings
        // Counts from the parent's first child, so the result is a zero-based position. Two
        // positions can be compared only for items under the same parent, as the three devices
        // here are.
        int n = 0;
        HTREEITEM first = tree.GetChildItem(tree.GetParentItem(item(text)));
        for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i), ++n)
            if (tree.GetItemText(i) == text) return n;
        return -1;
    };
    // The caption with the original counts. It must differ while the device is offline and be
    // exactly this again once the device is back.
    CString rootText = tree.GetItemText(root);
    CHECK(place(L"东街口大门") < place(L"东街录像机"));   // online first, in reply order
    CHECK(place(L"东街录像机") < place(L"东街停车场"));

    DeviceChanges changes;
    // Copies the record out of the node, so setting online to 0 on the next line leaves the tree's
    // own record alone until ApplyDeviceChanges runs.
    changes.devices = {*tree.NodeData(item(L"东街口大门"))->As<DeviceInfo>()};
    changes.devices[0].online = 0;
    TreeChangeResult r = ApplyDeviceChanges(tree, changes, options);
    CHECK(r.countsChanged);
    HTREEITEM offline = item(L"东街口大门");
    // The order goes from gate, recorder, car park to recorder, gate, car park: the device leaves
    // the online group but stays ahead of the one that was offline already.
    CHECK(place(L"东街录像机") < place(L"东街口大门"));   // behind the online ones now
    CHECK(place(L"东街口大门") < place(L"东街停车场"));
    CHECK(tree.GetItemTextColor(offline) == SkinTheme.clrBorderLight);
    SIZE size{};
    CHECK(CString(tree.ItemImageFile(offline, &size)) == L"skin\\device_cuboid_offline.png");
    // The test rewrites the caption itself after the change; countsChanged is the sign that this
    // is needed.
    tree.UpdateRootCounts(L"所有设备");
    CHECK(tree.GetItemText(root) != rootText);
    Screenshot("device_tree_offline");


    changes.devices[0].online = 1;
    ApplyDeviceChanges(tree, changes, options);
    CHECK(place(L"东街口大门") < place(L"东街停车场"));
    CHECK(tree.GetItemTextColor(item(L"东街口大门")) == SkinTheme.clrText);
    tree.UpdateRootCounts(L"所有设备");
    CHECK(tree.GetItemText(root) == rootText);

    // Taken just before the removal, so the check below shows that exactly one node record was
    // given back for the one device erased.
    size_t records = tree.Nodes().InUse();
    districts[0].children[0].devices.erase(districts[0].children[0].devices.begin() + 1);   // 东街停车场
    SyncDeviceTree(tree, root, districts, options);
    CHECK_FALSE(treetest::FindText(tree, L"东街停车场"));
    CHECK(tree.Nodes().InUse() == records - 1);
}

TEST_CASE("device tree window: a recording mark shows in the tooltip and goes with action 8") {
    TreeFixture f;
    HTREEITEM ball = f.Item(L"球机甲");
    CString tip;
    // Without a mark the call returns false and there is no tooltip.
    CHECK_FALSE(f.tree.GetItemTooltip(ball, tip));
    // Combines the recording flag with state 1. The tooltip then joins the given text and the
    // recording text with a comma.
    f.tree.SetDeviceMark(42, static_cast<int>(kMarkRecording) | 1, L"正在预览");
    REQUIRE(f.tree.GetItemTooltip(ball, tip));
    CHECK(tip == L"正在预览,录像中");
    CHECK(f.tree.RedrawDevice(42) == ball);
    // Ends the recording part alone. The empty text passed here does not wipe the preview text set
    // earlier, as the next tooltip shows.
    f.tree.SetDeviceMark(42, kMarkActionEndRecord, L"");
    REQUIRE(f.tree.GetItemTooltip(ball, tip));
    CHECK(tip == L"正在预览");
    // In the ordinary tree this action removes the whole mark, so the device has no tooltip again.
    f.tree.SetDeviceMark(42, kMarkActionStop5, L"");
    CHECK_FALSE(f.tree.GetItemTooltip(ball, tip));
    CHECK(f.tree.RedrawDevice(4242) == nullptr);

    TreeFixture wall(kTvWallTreeKind);
    // In the TV wall tree the same action adds a mark instead of clearing one: two window texts on
    // device 42 give two marks.
    wall.tree.SetDeviceMark(42, kMarkActionStop5, L"窗口1");
    wall.tree.SetDeviceMark(42, kMarkActionStop5, L"窗口2");
    CHECK(wall.tree.Marks().All().size() == 2);
}

TEST_CASE("device tree window: collecting a district's devices by online state") {
    TreeFixture f;
    HTREEITEM south = f.Item(L"南街街道");
    struct Row { int filter; int count; };
    // Filter 1 takes the online devices, 0 the offline ones and -1 both, so the counts must add
    // up: 3 + 1 = 4.
    const Row rows[] = {{1, 3}, {0, 1}, {-1, 4}};
    for (const Row& row : rows) {
        CAPTURE(row.filter);
        std::vector<DeviceInfo*> devices;
        CHECK(f.tree.CollectDevices(south, devices, row.filter) == row.count);
    }
    CHECK(f.tree.Collected());
    std::vector<DeviceInfo*> first;
    f.tree.CollectDevices(south, first, -1);
    // Stops the test before first[0] is read if the list has another length.
    REQUIRE(first.size() == 4);
    CHECK(first[0]->name == Ansi(L"南街派出所门口"));   // direct devices before sub-districts'
}

TEST_CASE("device tree window: expanded districts come back after a rebuild") {
    TreeFixture f;
    // The fixture has expanded the whole tree, so collapsing these three fixes which districts are
    // left open.
    for (const wchar_t* closed : {L"东街街道", L"三坊七巷社区", L"测试区"})
        f.tree.Expand(f.Item(closed), TVE_COLLAPSE);
    std::set<std::string> expanded;
    // The loop below saves the first top-level item a second time; the set absorbs the duplicate
    // keys.
    f.tree.SaveExpandedState(f.tree.GetRootItem(), expanded, 1);
    for (HTREEITEM top = f.tree.GetRootItem(); top; top = f.tree.GetNextSiblingItem(top))
        f.tree.SaveExpandedState(top, expanded, 1);
    // The saved keys are district values, not captions. Key "9" of the sample district is absent
    // because that district was collapsed above.
    CHECK(expanded == std::set<std::string>{"350102", "35010202", "35010204"});

    size_t records = f.tree.Nodes().Size();
    // Items are removed before their records are released, so no item is left pointing at a record
    // that the next fill hands out again.
    f.tree.DeleteAllItems();
    f.tree.ReleaseNodeData();
    treetest::Fill(f.tree, SampleTree());
    CHECK(f.tree.Nodes().Size() == records);   // the rebuild reuses the records
    for (HTREEITEM top = f.tree.GetRootItem(); top; top = f.tree.GetNextSiblingItem(top))
        f.tree.RestoreExpandedState(top, expanded);
    // Reads the state back with the same function that saved it. Fill alone is not followed by
    // ExpandAll here, so open districts are the work of RestoreExpandedState.
    std::set<std::string> back;
    for (HTREEITEM top = f.tree.GetRootItem(); top; top = f.tree.GetNextSiblingItem(top))
        f.tree.SaveExpandedState(top, back, 1);
    CHECK(back == expanded);
}

TEST_CASE("left tab panel: the stand-in's device tree under its tab, with find and refresh") {
    RecordingHost host;
    // The host and the page factories are in place before the view is created, because the panel
    // builds its tabs from them during Create.
    SetLeftPanelHost(&host);
    RegisterLeftPage(LeftPageId::SPYL_Equipment, MakeDevicePage);
    RegisterLeftPage(LeftPageId::SPYL_ClassPlan, MakePlainPage);
    RegisterLeftPage(LeftPageId::SPYL_Account, MakePlainPage);
    Stage stage;
    {
        // Lives in an inner scope so that its destruction, and the detaching it causes, can be
        // checked before the second panel is made.
        CPanelView_SPYL_LEFT view;
        REQUIRE(view.Create(CRect(0, 0, 320, 640), &stage.window) == 1);
        LeftTabPanel& panel = view.TabPanel();
        CHECK(panel.GetDlgCtrlID() == 4102);
        // Without the role the phone-user page is not there; the channel search is not built yet.
        CHECK(TabTitles(panel) == std::vector<CString>{L"设  备", L"课程计划"});
        REQUIRE(panel.ToolBar());
        auto* page = static_cast<DevicePage*>(panel.Page(LeftPageId::SPYL_Equipment));
        REQUIRE(page);
        treetest::ExpandAll(page->tree);
        page->tree.SelectItem(treetest::FindText(page->tree, L"东街口大门"));
        Pump();
        Screenshot("left_panel_device_tree");

        // The script must exist before the second Refresh, which does not return until the box is
        // closed. A step that returns false is tried again, so this one waits for the box with the
        // right text.
        Script script({[&](HWND box) {
            if (Text(box, IDC_MSG_TEXT) != L"设备树数据正在获取中") return false;
            CHECK(WindowText(box) == L"重复操作");
            PostClick(box, IDOK);
            return true;
        }});
        panel.Refresh();                 // starts the load
        CHECK(host.treeRefreshes == 1);
        panel.Refresh();                 // busy: says so, modally, until the box is closed
        CHECK(script.Finished());
        CHECK(host.treeRefreshes == 2);

        // Index 1 is the class plan tab in the title list checked above.
        panel.SetActivePage(1);          // the class plan page does not refresh the tree
        panel.Refresh();
        CHECK(host.treeRefreshes == 2);
    }
    CHECK(host.detached == 1);           // the refresh receiver left the holders with the panel

    // The role is read when a panel is built, so a new view is needed to see it. The phone-user
    // tab lands in second place although its factory was registered last: tab order does not
    // follow registration order.
    host.accountRole = true;
    CPanelView_SPYL_LEFT withRole;
    REQUIRE(withRole.Create(CRect(0, 0, 320, 640), &stage.window) == 1);
    CHECK(TabTitles(withRole.TabPanel()) == std::vector<CString>{L"设  备", L"移动用户", L"课程计划"});
    RegisterLeftPage(LeftPageId::SPYL_Account, nullptr);
    RegisterLeftPage(LeftPageId::SPYL_ClassPlan, nullptr);
    // The host is a local of this test, and the global pointer to it must not outlast it.
    SetLeftPanelHost(nullptr);
}

TEST_CASE("left tab panel: a panel whose pages are not built yet opens empty, without a box") {
    Stage stage;
    CPanelView_JBGL_LEFT view;
    REQUIRE(view.Create(CRect(0, 0, 320, 400), &stage.window) == 1);
    // Create still succeeds with no pages, and the missing pages raise no modal box that would
    // block the test.
    CHECK(view.TabPanel().GetPageCount() == 0);
    CHECK(ActiveDialog() == nullptr);
}

TEST_CASE("left tab panel: a failed tree load is shown on the UI thread by the panel") {
    // The failure box used to open on the thread that delivered the result, holding it (and the
    // requests queued behind it) until the operator answered.
    Stage stage;
    CPanelView_MAP_LEFT view;
    REQUIRE(view.Create(CRect(0, 0, 320, 400), &stage.window) == 1);
    flushRecver& receiver = view.TabPanel().RefreshReceiver();
    DWORD uiThread = ::GetCurrentThreadId();
    // Written by the worker and read by the UI thread inside the box's script, hence atomic.
    std::atomic<bool> delivered{false};
    platform::OwnedHandle worker = platform::StartThread([&] {
        receiver.Result().SetCode("-11");
        // Called on the worker. The flag on the next line is set when this call returns, so it
        // stays false for as long as Notify is held up.
        receiver.Notify(0);
        delivered = true;      // the delivering thread goes on at once
    });
    REQUIRE(worker);
    bool shown = false;
    DWORD boxThread = 0;
    Script script({[&](HWND box) {
        if (Text(box, IDC_MSG_TEXT) != L"设备树数据获取失败") return false;
        CHECK(WindowText(box) == L"失败");
        boxThread = ::GetWindowThreadProcessId(box, nullptr);
        // Read while the box is still open: true means Notify had returned without waiting for the
        // operator's answer.
        shown = delivered.load();
        PostClick(box, IDOK);
        return true;
    }});
    // Nothing here runs a modal loop of its own, so the test pumps messages until the panel has
    // opened the box and the script has closed it.
    CHECK(PumpUntil([&] { return script.Finished(); }, 20000));
    CHECK(shown);
    CHECK(boxThread == uiThread);
    // The worker has ended before this thread uses the same receiver again below.
    CHECK(platform::JoinThread(worker, 20000));

    receiver.Result().SetCode("1");
    receiver.Notify(0);                  // success: nothing to show
    Pump();
    CHECK(ActiveDialog() == nullptr);
}

TEST_CASE("device name dialog: 64 characters accepted, 65 refused with the count") {
    EnsureSkin();
    // The limit counts characters, not bytes: a Chinese character takes more than one byte in a
    // narrow string, so 64 of them are more than 64 bytes.
    CString sixtyFive(L'名', 65);
    CLeftEquipDlgEdit dlg(L"东门", L"设备名修改", L"新设备名");
    bool refused = false;
    // Three steps in one modal loop: a name that is too long, the refusal box, then the longest
    // name allowed. DoModal must survive the first OK and return on the second.
    Script script({
        [&](HWND d) {
            CHECK(WindowText(d) == L"设备名修改");
            CHECK(Text(d, IDC_EQUIP_EDIT_VALUE) == L"东门");
            CHECK(Text(d, IDC_EQUIP_EDIT_PROMPT) == L"新设备名");
            SetText(d, IDC_EQUIP_EDIT_VALUE, sixtyFive);
            PostClick(d, IDOK);
            return true;
        },
        [&](HWND box) {
            if (Text(box, IDC_MSG_TEXT) != L"名称不能超过64个字符\n当前字符数：65") return false;
            refused = true;
            PostClick(box, IDOK);
            return true;
        },
        [&](HWND d) {
            if (::GetDlgItem(d, IDC_EQUIP_EDIT_VALUE) == nullptr) return false;   // the box is still closing
            SetText(d, IDC_EQUIP_EDIT_VALUE, CString(L'名', 64));
            PostClick(d, IDOK);
            return true;
        },
    });
    CHECK(dlg.DoModal() == IDOK);
    CHECK(refused);
    // All 64 characters come back, so the limit is inclusive and nothing is cut off.
    CHECK(dlg.Value() == CString(L'名', 64));
}

TEST_CASE("device choice dialog: entries in order, the first chosen, the pick's record returned") {
    EnsureSkin();
    // The values are never read. The addresses matter, since the dialog hands back the pointer
    // stored with the chosen entry.
    int records[3] = {};
    std::vector<EquipChoice> entries = {{Ansi(L"一组"), &records[0]}, {Ansi(L"二组"), &records[1]},
                                        {Ansi(L"三组"), &records[2]}};
    CLeftEquipDlgCBox dlg(entries, L"设备移动", L"目标分组");
    Script script({[&](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_EQUIP_CBOX_LIST);
        CHECK(::SendMessageW(combo, CB_GETCOUNT, 0, 0) == 3);
        CHECK(::SendMessageW(combo, CB_GETCURSEL, 0, 0) == 0);
        CHECK(WindowText(d) == L"设备移动");
        ::SendMessageW(combo, CB_SETCURSEL, 2, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the result must come from the
        // combo's selection at OK and not from a change handler.
        PostClick(d, IDOK);
        return true;
    }});
    CHECK(dlg.DoModal() == IDOK);
    CHECK(dlg.SelectedRecord() == &records[2]);
}

TEST_CASE("device information dialog: 用户设备 > top > B > A, and the sixteen rows") {
    EnsureSkin();
    auto district = [](const char* key, const char* parent, const wchar_t* name) {
        DistrictInfo d;
        d.value = key;
        d.pid = parent;
        d.name = Ansi(name);
        return d;
    };
    DistrictInfo top = district("T", "0", L"市局");
    DistrictInfo b = district("B", "T", L"分局乙");
    // push_back copies, so A must go into b before b goes into top. In the other order the copy
    // inside top would lack A.
    b.children.push_back(district("A", "B", L"派出所甲"));
    top.children.push_back(b);
    DeviceInfo device;
    device.name = Ansi(L"东门球机");
    // Ties the device to the innermost district. The expected chain then follows the parents A, B,
    // T and is shown from the top down.
    device.districtValue = "A";
    device.deviceType = 118;
    device.online = 1;

    struct Row { const char* name; std::vector<DistrictInfo> tree; std::vector<CString> chain; };
    const Row rows[] = {
        {"cached tree", {top}, {L"用户设备", L"市局", L"分局乙", L"派出所甲"}},
        {"no tree", {}, {L"获取用户节点失败"}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        CEquipInfoDlg dlg(device, row.tree);
        Script script({[&](HWND d) {
            CHECK(WindowText(d) == L"东门球机");
            std::vector<CString> chain;
            // Follows first children from the root, which covers the whole tree here because each
            // level holds one item.
            for (HTREEITEM item = dlg.Tree().GetRootItem(); item; item = dlg.Tree().GetChildItem(item))
                chain.push_back(dlg.Tree().GetItemText(item));
            CHECK(chain == row.chain);
            // Rows 0 to 15 must exist before the first and last are read below.
            REQUIRE(dlg.Report().GetItemCount() == 16);
            CHECK(dlg.Report().GetItemText(0, 0) == L"设备类型");
            CHECK(dlg.Report().GetItemText(0, 1) == L"NVR");
            CHECK(dlg.Report().GetItemText(15, 0) == L"是否拥有者");
            if (!row.tree.empty())
                Screenshot("device_info_dialog");
            PostClick(d, IDOK);
            return true;
        }});
        CHECK(dlg.DoModal() == IDOK);
    }
}

TEST_CASE("left tab panel on the stand-in: a second refresh keeps the first load; a failed load is "
          "shown on the UI thread while other requests keep flowing") {
    testsupport::StandIn& server = apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    CLumarisApp app;
    // The requests run on the session's worker, so the UI thread stays free to show the boxes.
    REQUIRE(app.GetSession().StartWorker());
    SessionCaches& caches = app.Caches();
    LeftPanelHostCaches host(caches, false);
    SetLeftPanelHost(&host);
    Stage stage;
    {
        CPanelView_TVWall_LEFT view;   // refreshes the tree from any page
        REQUIRE(view.Create(CRect(0, 0, 320, 400), &stage.window) == 1);
        LeftTabPanel& panel = view.TabPanel();

        Json::Value hang;
        hang["kind"] = "hang";
        hang["path"] = kTreePath;
        hang["count"] = -1;
        REQUIRE(server.Fault(hang));
        panel.Refresh();
        // Waits until the server has seen the request, so the second Refresh surely falls into a
        // running load.
        REQUIRE(apitest::WaitUntil([&] { return server.CountRequests(kTreePath) == 1; }));
        {
            Script busy({[&](HWND box) {
                if (Text(box, IDC_MSG_TEXT) != L"设备树数据正在获取中") return false;
                PostClick(box, IDOK);
                return true;
            }});
            panel.Refresh();
            CHECK(busy.Finished());
        }
        // Still one request: the second Refresh was answered locally and did not restart the load.
        CHECK(server.CountRequests(kTreePath) == 1);

        // The held call ends without a reply: the load fails, and the panel says so.
        DWORD uiThread = ::GetCurrentThreadId();
        DWORD boxThread = 0;
        bool talkStarted = false;
        // Set up before the held call is released, so the script is ready whenever the failure box
        // opens.
        Script failed({[&](HWND box) {
            if (Text(box, IDC_MSG_TEXT) != L"设备树数据获取失败") return false;
            boxThread = ::GetWindowThreadProcessId(box, nullptr);
            // This step is called repeatedly while it returns false, so the flag keeps the talk
            // request from being started more than once.
            if (!talkStarted) {
                CHECK(caches.RefreshTalkInfo() == 1);   // another request while the box is open
                talkStarted = true;
            }
            // Keeps the failure box open until the talk data has loaded, which shows that an open
            // box does not hold up the request queue.
            if (caches.m_talkInfo->IsLoading()) return false;
            CHECK(caches.m_talkInfo->IsSuccess());
            PostClick(box, IDOK);
            return true;
        }});
        REQUIRE(server.Release());
        CHECK(apitest::WaitUntil([&] { return failed.Finished(); }));
        CHECK(boxThread == uiThread);
    }
    // The view is gone by now. The host is unhooked before the session ends, since it works on
    // that session's caches.
    SetLeftPanelHost(nullptr);
    app.EndSession();
}

TEST_CASE("grid view on a real video grid: code 5 switches it to 7 windows and nothing reaches the panel") {
    Stage stage;
    PanelTestWindow panel;
    PanelMessageDispatcher dispatcher;
    dispatcher.SetPanelWindow(panel.Hwnd());
    auto grid = std::make_unique<plixGridWnd>();
    REQUIRE(grid->Create(CRect(0, 0, 640, 480), &stage.window, 4101, 0, TRUE));
    auto adapter = std::make_unique<GridPanelAdapter>(std::move(grid));
    // The adapter, and the grid in it, go to the view below. This plain pointer is for inspection
    // and holds no ownership, so it must not be used once the view lets go of the adapter.
    GridPanelAdapter* real = adapter.get();
    CPanelView_SPYL_MAIN view;
    view.SetDispatcher(&dispatcher);
    view.AdoptGrid(std::move(adapter));
    // -1 is the result for a code that the view handles on the grid itself; the empty message list
    // confirms that nothing was forwarded.
    CHECK(view.SendCommand(5, 0, 0, nullptr) == -1);
    CHECK(panel.Received().empty());
    CHECK(real->Grid().Layout() == 3);
    int layout = -1;
    CHECK(view.GetWindowCount(&layout) == 7);
    CHECK(layout == 3);
    // Index 6 is the last of the seven windows.
    CHECK(view.GetVideoView(6) != nullptr);
    // The selected window's record: it always answered none.
    struct Record : PaneRecord {
        std::string DeviceId() const override { return "34020000001320000001"; }
    };
    static Record record;   // outlives the grid, whose pane points at it
    plixVideoView* last = real->Grid().GetViewByIndex(real->Grid().ViewCount() - 1);
    CGridCell* cell = real->Grid().FindCellByView(last);
    REQUIRE(cell);
    // Selection follows the focused cell. The last window of the 7-window layout is chosen because
    // layout 0 no longer shows it.
    real->Grid().SetFocusCell(cell->row, cell->column);
    // The focused window has no record yet, so the answer is null until SetAVPlayer attaches one.
    CHECK(view.GetSelectedVideo() == nullptr);
    last->SetAVPlayer(&record, L"");
    CHECK(view.GetSelectedVideo() == &record);
    real->Grid().SetLayout(0);   // the focused cell is no longer in the layout
    CHECK(view.GetSelectedVideo() == nullptr);
    real->Grid().SetLayout(3);
    CHECK(view.SendCommand(10, 0, 0, nullptr) == -1);
    // The layout output is optional: null is accepted when the caller wants the count alone.
    CHECK(view.GetWindowCount(nullptr) == 16);
    // Unlike the layout codes, this command goes through the dispatcher, and the panel window's
    // own answer comes back as the result. The message number is the base plus the command.
    CHECK(view.SendCommand(CMD_WATCH_PLAY, 0, 0, nullptr) == PanelTestWindow::kAnswer);
    REQUIRE(panel.Received().size() == 1);
    CHECK(panel.Received()[0].message == MSG_SPYL_BASE + CMD_WATCH_PLAY);
}
