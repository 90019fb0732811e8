// The alarm module, its dialogs and the operation-log module on real windows, against a
// stand-in whose feed holds 120 unread alarms and whose log holds 58 entries.
#include "tests/support/Doctest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <json/json.h>

#include "api/ApiGlobals.h"
#include "common/TextConvert.h"
#include "modules/management/JbglDialogs.h"
#include "modules/management/JbglPanel.h"
#include "modules/management/JbglRight.h"
#include "modules/management/RzglModule.h"
#include "resources/alarm_res.h"
#include "resources/widgets_res.h"
#include "shell/CAlarmNtcDlg.h"
#include "shell/CLumarisApp.h"
#include "shell/CMainFrame.h"
#include "shell/MainFrameHost.h"
#include "shell/PanelMessage.h"
#include "shell/SessionCaches.h"
#include "tests/api/ApiFixture.h"
#include "tests/shell/dialogs/DialogScript.h"
#include "tests/support/StandIn.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/plixTabPanel.h"

using namespace dialogtest;

namespace {

// Requests are counted and their bodies fetched by comparing against these exact strings, so they
// have to match the paths the windows under test really send.
constexpr const char* kAlarmPath = "/alarm/getAlarm";
constexpr const char* kReadPath = "/alarm/setAlarmRead";
constexpr const char* kLogPath = "/log/list";
constexpr const char* kTreePath = "/api/mobrix/cameraTree";

Json::Value ReadJson(const std::string& path) {
    std::ifstream in(path);
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    REQUIRE(Json::parseFromStream(builder, in, &v, &errors));
    return v;
}

// The sample data with the extra log entries beside it (a data folder of links).
std::string MakeDataDir() {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // string literal.
    char folder[] = "/tmp/jbgl-data-XXXXXX";
    REQUIRE(mkdtemp(folder));
    std::string source = testsupport::SourceDir() + "/tools/standin/data";
    DIR* dir = opendir(source.c_str());
    REQUIRE(dir);
    // Names starting with a dot are skipped, which also leaves out the folder's own "." and "..".
    // The links let the extra log file sit beside the sample data without touching the source
    // tree.
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.') REQUIRE(symlink((source + "/" + e->d_name).c_str(), (std::string(folder) + "/" + e->d_name).c_str()) == 0);
    closedir(dir);
    std::string extra = testsupport::SourceDir() + "/tests/data/modules/management/logs_paging.json";
    REQUIRE(symlink(extra.c_str(), (std::string(folder) + "/logs_paging.json").c_str()) == 0);
    return folder;
}

bool SetState(const testsupport::StandIn& server, const Json::Value& state) {
    std::string body = Json::writeString(Json::StreamWriterBuilder(), state);
    bool ok = false;
    server.Exchange("/__standin/state", &body, &ok);
    return ok;
}

// Walks the whole request record and keeps the last match. When nothing matches the result is a
// null value, whose members read as "" and 0, so a case should wait for the request before it
// checks a body for such values.
Json::Value LastRequest(const testsupport::StandIn& server, const char* path) {
    Json::Value last;
    for (const Json::Value& r : server.Requests())
        if (r["path"].asString() == path) last = r["json"];
    return last;
}

struct ModuleFixture {
    std::string dataDir = MakeDataDir();
    testsupport::StandIn server{dataDir};
    Json::Value bulk = ReadJson(testsupport::SourceDir() + "/tests/data/modules/management/alarm_bulk.json");
    std::unique_ptr<CLumarisApp> app;
    CWnd stage;

    ModuleFixture() {
        REQUIRE(server.Running());
        g_apiBaseUrl = server.BaseUrl();
        g_tenantBaseUrl = server.BaseUrl();
        REQUIRE(apitest::LoginOperator());
        app = std::make_unique<CLumarisApp>();
        REQUIRE(app->GetSession().StartWorker());
        app->State().userName = L"operator";
        widgettest::EnsureSkin();
        Json::Value state;
        const Json::Value& b = bulk["bulk"];
        for (int i = 0; i < b["count"].asInt(); ++i) {
            Json::Value a;
            a["deviceAlarmId"] = b["firstId"].asInt() + i;
            // Every tenth alarm comes from a device that is not in the tree, which makes 12 of the
            // 120.
            a["deviceNum"] = i % 10 == 9 ? b["unknownDeviceNum"] : b["deviceNum"];
            a["deviceName"] = "";
            a["alarmPriority"] = 1 + i % 3;
            // Every fourth alarm is of method 5 and type 2, 30 in all, and the other 90 are of
            // method 2 and type 0. The type filter and the cell texts checked in the cases follow
            // from this split.
            a["alarmMethod"] = i % 4 == 0 ? 5 : 2;
            a["alarmType"] = i % 4 == 0 ? 2 : 0;
            a["eventType"] = 0;
            a["isRead"] = 0;
            a["alarmTime"] = b["time"];
            a["alarmDescription"] = "bulk";
            a["accountName"] = "";
            a["alarmCounts"] = 1;
            state["alarmFeed"].append(a);
        }
        state["subscriptions"] = bulk["subscriptions"];
        REQUIRE(SetState(server, state));
        REQUIRE(app->Caches().RefreshDeviceTree(nullptr) == 1);
        // The call before only starts the load. The cases look up devices and alarm names in the
        // tree, so it has to be complete before any window opens.
        REQUIRE(apitest::WaitUntil([&] { return !app->Caches().m_deviceTree->IsLoading(); }));
        REQUIRE(stage.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                               WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1200, 700), nullptr, 0));
    }
    ~ModuleFixture() {
        if (::IsWindow(stage.m_hWnd)) stage.DestroyWindow();
        app.reset();
        std::string rm = "rm -rf '" + dataDir + "'";
        if (std::system(rm.c_str()) != 0) ::OutputDebugStringA("data folder left behind\n");
    }
};

}  // namespace

TEST_CASE("alarm module: the bar's query, paging with its cache, confirming a page in checked chunks") {
    ModuleFixture f;
    std::unique_ptr<CWnd, PanelDeleter> window(CreateModulePanel<CJBGLPanel>(&f.stage, 4003));
    REQUIRE(window);
    auto& panel = static_cast<CJBGLPanel&>(*window);
    panel.MoveWindow(0, 0, 1200, 700);
    // The stage is a plain window that selects no tabs, so the case sends the message that makes
    // the panel active.
    panel.SendMessage(MSG_TAB_SELECTED, 0, 0);
    AlarmBottomReportPage& list = panel.List();
    CHECK(panel.Right().Offered());                // the bar existed: taken at once
    CHECK(panel.Right().RowCount() == (int)AlarmTypeTable().size());

    // The bar: unconfirmed, online and offline only, no times.
    ::SendDlgItemMessageW(panel.Top().m_hWnd, IDC_JBGL_READ, CB_SETCURSEL, 2, 0);
    panel.Top().CheckDlgButton(IDC_JBGL_TRIPWIRE, BST_UNCHECKED);
    REQUIRE(panel.Top().RunQuery());
    // The query is answered in the background, so the body is read only after the page is known to
    // have been asked for.
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0); }));
    Json::Value body = LastRequest(f.server, kAlarmPath);
    CHECK(body["isRead"].asInt() == 0);
    // With tripwire cleared, online and offline remain and give their two pairs. Ignored times are
    // left out of the body, not sent empty.
    CHECK(body["alarmTypeString"].asString() == "2,100/2,101");
    CHECK_FALSE(body.isMember("startTime"));

    // Start equal to end is refused, and nothing is sent.
    int before = f.server.CountRequests(kAlarmPath);
    panel.Top().CheckDlgButton(IDC_JBGL_IGNORE_TIME, BST_UNCHECKED);
    // The third field of SYSTEMTIME is the day of the week, so this is 10 December 2026 at 10:00.
    // Using one value for both pickers gives the equal times that must be refused.
    SYSTEMTIME same = {2026, 12, 0, 10, 10, 0, 0, 0};
    ::SendDlgItemMessageW(panel.Top().m_hWnd, IDC_JBGL_START, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&same);
    ::SendDlgItemMessageW(panel.Top().m_hWnd, IDC_JBGL_END, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&same);
    // Starts as true, so the false checked below can only come from RunQuery.
    bool queried = true;
    CHECK(Answer([&] { queried = panel.Top().RunQuery(); }) == L"开始时间必须小于结束时间");
    CHECK_FALSE(queried);
    CHECK(f.server.CountRequests(kAlarmPath) == before);

    // Every type.
    panel.Top().CheckDlgButton(IDC_JBGL_IGNORE_TIME, BST_CHECKED);
    panel.Top().CheckDlgButton(IDC_JBGL_TRIPWIRE, BST_CHECKED);
    REQUIRE(panel.Top().RunQuery());
    // A requested page may still be waiting for its answer, so the first row is waited for as
    // well.
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0) && list.AlarmAt(0); }));
    CHECK(LastRequest(f.server, kAlarmPath)["alarmTypeString"].asString().empty());
    // 120 alarms at 50 to a page fill three pages.
    CHECK(list.GetPageCount() >= 3);
    // The newest alarm comes first, so row 0 is the feed's last, built with i = 119: 119 % 10 is
    // 9, which gives the unknown device, and 119 % 4 is 3, which gives method 2. Row 3 was built
    // with i = 116, a multiple of 4, and therefore shows the video alarm's text.
    CHECK(list.AlarmAt(0)->deviceAlarmId == 1000000120);
    CHECK(list.GetItemText(0, 1) == L"未知设备99990000000000000000");   // id 120: an unknown device
    CHECK(list.GetItemText(1, 1) == L"东街口大门");
    CHECK(list.GetItemText(0, 3) == L"设备报警");
    CHECK(list.GetItemText(3, 5) == L"运动目标检测报警");

    // While a device tree reload is held the list still paints: names were resolved per page.
    Json::Value hold;
    hold["kind"] = "hang";
    hold["path"] = kTreePath;
    REQUIRE(f.server.Fault(hold));
    REQUIRE(f.app->Caches().RefreshDeviceTree(nullptr) == 1);
    // The fixture's own load was the first tree request. Waiting for the second makes sure the
    // reload is really being held when the list is painted.
    REQUIRE(apitest::WaitUntil([&] { return f.server.CountRequests(kTreePath) >= 2; }));
    // RDW_UPDATENOW paints before the call returns, so a paint that waited for the tree would get
    // stuck here.
    list.List().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    widgettest::Screenshot("alarm_module");
    REQUIRE(f.server.Release());

    // Page 2 is asked for once; page 1 again comes from the cache.
    int asked = f.server.CountRequests(kAlarmPath);
    list.OnPagerCommand(widgets::kPagerCmdNext, 0);
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(1) && list.AlarmAt(50); }));
    CHECK(f.server.CountRequests(kAlarmPath) == asked + 1);
    // The request counts pages from 1 and the list from 0, so the list's page 1 is sent as pageNum
    // 2.
    CHECK(LastRequest(f.server, kAlarmPath)["pageNum"].asInt() == 2);
    // Row 50 is the 51st newest alarm, so its number is 120 - 50 = 70.
    CHECK(list.AlarmAt(50)->deviceAlarmId == 1000000070);
    list.OnPagerCommand(widgets::kPagerCmdPrevious, 0);
    CHECK(list.CurrentPage() == 0);
    CHECK(f.server.CountRequests(kAlarmPath) == asked + 1);

    // Confirming page 1 (50 ten-digit ids: two chunks); the second chunk fails.
    Json::Value fail;
    // Ids of ten digits take 11n - 1 characters, so 48 of them make 527 and a 49th would pass 532.
    // Rows 0 to 47 form the first chunk, rows 48 and 49 the second. Id 71 belongs to row 49, so
    // the refusal hits the second chunk and row 48 stays unread with it.
    fail["alarmReadFail"] = 1000000071;
    REQUIRE(SetState(f.server, fail));
    std::vector<int> rows;
    for (int r = 0; r < 50; ++r) rows.push_back(r);
    CString failure = list.ConfirmRows(rows, false);
    CHECK(failure == L"错误消息：设置已读失败");
    int chunks = 0;
    for (const Json::Value& r : f.server.Requests()) {
        if (r["path"].asString() != kReadPath) continue;
        ++chunks;
        CHECK(r["json"]["deviceAlarmIds"].asString().size() <= 532);
    }
    CHECK(chunks == 2);
    // Only the rows of the chunk that succeeded are read.
    CHECK(list.AlarmAt(0)->isRead == 1);
    CHECK(list.AlarmAt(0)->accountName == "operator");
    CHECK(list.AlarmAt(47)->isRead == 1);
    CHECK(list.AlarmAt(48)->isRead == 0);
    CHECK(list.AlarmAt(49)->isRead == 0);
    widgettest::Screenshot("alarm_module_confirmed");

    // Closed and opened again, the module shows the holder's finished result at once, without
    // asking (it showed nothing until a query of its own), and pages on with that query.
    REQUIRE(panel.Top().RunQuery());
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0) && list.AlarmAt(0); }));
    const int asked2 = f.server.CountRequests(kAlarmPath);
    const int firstId = list.AlarmAt(0)->deviceAlarmId;
    // The panel's window is closed but the app lives on, and with it the result that the next
    // panel picks up.
    window.reset();
    std::unique_ptr<CWnd, PanelDeleter> again(CreateModulePanel<CJBGLPanel>(&f.stage, 4003));
    REQUIRE(again);
    AlarmBottomReportPage& shown = static_cast<CJBGLPanel&>(*again).List();
    // Checked without waiting and without selecting the tab, so the rows must be there as soon as
    // the panel has been created.
    REQUIRE(shown.AlarmAt(0));
    CHECK(shown.AlarmAt(0)->deviceAlarmId == firstId);
    CHECK(f.server.CountRequests(kAlarmPath) == asked2);
    shown.OnPagerCommand(widgets::kPagerCmdNext, 0);
    REQUIRE(apitest::WaitUntil([&] { return shown.IsPageRequested(1) && shown.AlarmAt(50); }));
    // The new panel ran no query of its own; the page number and type string show that paging goes
    // on from the earlier one.
    CHECK(LastRequest(f.server, kAlarmPath)["pageNum"].asInt() == 2);
    CHECK(LastRequest(f.server, kAlarmPath)["alarmTypeString"].asString().empty());
}

namespace {

struct BoxSearch {
    HWND answered;
    HWND found;
};

// Enumeration goes on while this returns TRUE and ends at the first match. A box counts only if it
// is visible and has the message text control. The one answered last is passed over, because it
// may still be open when the next step looks.
BOOL CALLBACK FindMessageBox(HWND wnd, LPARAM lp) {
    auto* search = reinterpret_cast<BoxSearch*>(lp);
    if (wnd == search->answered || !::IsWindowVisible(wnd) || !::GetDlgItem(wnd, IDC_MSG_TEXT)) return TRUE;
    search->found = wnd;
    return FALSE;
}

// Only top-level windows of the calling thread are searched, so boxes must be opened on the thread
// that runs the test. Returns null when there is none yet.
HWND OpenMessageBox(HWND answered) {
    BoxSearch search{answered, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindMessageBox, (LPARAM)&search);
    return search.found;
}

// Answers the next boxes (questions and messages) with OK and keeps their texts.
struct AnswerOk {
    std::vector<CString> texts;
    HWND answered = nullptr;      // clicked already, perhaps not closed yet
    // Declared after texts and answered, which its steps write to through this. It is therefore
    // built last and destroyed first.
    Script script;
    explicit AnswerOk(size_t boxes = 1) : script(Steps(boxes)) {}
    // Gives one identical step for each expected box. A step that returns false has found no box
    // yet and is tried again; true moves on to the next. Text i is therefore the text of the i-th
    // box.
    std::vector<std::function<bool(HWND)>> Steps(size_t boxes) {
        std::vector<std::function<bool(HWND)>> steps(boxes, [this](HWND) {
            // The alarm pop-up is a visible dialog too: look for the box itself.
            HWND box = OpenMessageBox(answered);
            if (!box) return false;
            answered = box;
            texts.push_back(Text(box, IDC_MSG_TEXT));
            PostClick(box, IDOK);
            return true;
        });
        return steps;
    }
};

}  // namespace

TEST_CASE("alarm module: confirming all tells the platform the listed query; the list and pop-up follow") {
    ModuleFixture f;
    const std::string device = f.bulk["bulk"]["deviceNum"].asString();
    const std::string unknown = f.bulk["bulk"]["unknownDeviceNum"].asString();
    // The pop-up shows one of the subscribed device's alarms.
    f.app->State().loginTime = "2026-12-31 09:59:59";
    REQUIRE(f.app->Caches().LoadSubscriptions() == 1);
    // The pop-up shows alarms of subscribed devices, so the subscriptions must be in before it
    // starts polling.
    REQUIRE(apitest::WaitUntil([&] { return f.app->Caches().IsSubscriptionLoaded(); }));
    CAlarmNtcDlg notice;
    notice.SetFrameWnd(static_cast<HWND>(apitest::CreateSinkWindow()));
    REQUIRE(notice.Create(&f.stage));
    AlarmNoticeTiming timing;
    // Polling is made fast to shorten the wait. The hide time of ten minutes is far longer than
    // the case runs, so when the pop-up vanishes later it is the confirmation that did it and not
    // the timer.
    timing.pollMs = 150;
    timing.hideMs = 600000;
    notice.SetTiming(timing);
    REQUIRE(apitest::WaitUntil([&] { return notice.ShownAlarmId() != 0 && notice.IsWindowVisible(); }));
    CHECK(CAlarmNtcDlg::Current() == &notice);

    std::unique_ptr<CWnd, PanelDeleter> window(CreateModulePanel<CJBGLPanel>(&f.stage, 4003));
    REQUIRE(window);
    auto& panel = static_cast<CJBGLPanel&>(*window);
    panel.MoveWindow(0, 0, 1200, 700);
    panel.SendMessage(MSG_TAB_SELECTED, 0, 0);
    CHECK(panel.Top().GetDlgItem(IDC_JBGL_CONFIRM_ALL)->IsWindowVisible());
    AlarmBottomReportPage& list = panel.List();
    // Sets the search object before running the query, since the query takes its target from the
    // bar, and then waits until the first row is there to be checked.
    auto listDevice = [&](const std::string& number) {
        panel.Top().SetSearchObject(AlarmQuery::OneDevice, number, L"查找对象：（设备）");
        REQUIRE(panel.Top().RunQuery());
        REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0) && list.AlarmAt(0); }));
    };

    // Another device's alarms confirmed: the pop-up's alarm is not among them and stays.
    listDevice(unknown);
    {
        // The answering script has to exist before ConfirmAll opens its question, because that
        // call returns only once the box is closed. The inner block ends the script before the
        // next step of the case.
        AnswerOk ask;
        REQUIRE(panel.ConfirmAll());
        REQUIRE(ask.texts.size() == 1);
        CHECK(ask.texts[0] == L"确认将所有未读警报设置成已读状态吗？");
    }
    Json::Value body = LastRequest(f.server, "/alarm/setQueryAlarmsRead");
    CHECK(body["deviceNums"].asString() == unknown);
    // A query for one device must not carry a district as well.
    CHECK_FALSE(body.isMember("districtId"));
    CHECK(notice.IsWindowVisible());

    // A failing call leaves the list unread and says why.
    listDevice(device);
    Json::Value fail;
    fail["kind"] = "code0";
    fail["path"] = "/alarm/setQueryAlarmsRead";
    fail["message"] = "busy";
    REQUIRE(f.server.Fault(fail));
    {
        // Two boxes come up one after the other: the question, then the error.
        AnswerOk askThenError(2);
        CHECK_FALSE(panel.ConfirmAll());
        REQUIRE(askThenError.texts.size() == 2);
        CHECK(askThenError.texts[1] == L"错误消息：busy");
    }
    CHECK(list.AlarmAt(0)->isRead == 0);
    CHECK(notice.IsWindowVisible());

    // The device's alarms: every cached row is read, the pop-up showing one of them goes.
    list.OnPagerCommand(widgets::kPagerCmdNext, 0);
    // The second page is loaded first, so that the confirmation is tested on more than the page on
    // view.
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(1) && list.AlarmAt(50); }));
    {
        AnswerOk ask;
        REQUIRE(panel.ConfirmAll());
    }
    CHECK(LastRequest(f.server, "/alarm/setQueryAlarmsRead")["deviceNums"].asString() == device);
    // Rows 0 and 49 are the two ends of page 1, and row 50 is the first of page 2.
    for (int row : {0, 49, 50})
        CHECK(list.AlarmAt(row)->isRead == 1);
    CHECK(list.AlarmAt(0)->accountName == "operator");
    CHECK_FALSE(notice.IsWindowVisible());
    widgettest::Screenshot("alarm_module_confirmed_all");

    // The platform holds no unread alarm of either device any more.
    panel.Top().SetSearchObject(AlarmQuery::AllDevices, "", L"查找对象：所有设备");
    ::SendDlgItemMessageW(panel.Top().m_hWnd, IDC_JBGL_READ, CB_SETCURSEL, 2, 0);
    REQUIRE(panel.Top().RunQuery());
    // Only the request is waited for and not a first row, because a list with no unread alarms
    // left is a valid answer here.
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0); }));
    // AlarmAt returns null past the last loaded row, which ends the loop.
    for (int row = 0; const AlarmInfo* a = list.AlarmAt(row); ++row) {
        CAPTURE(a->deviceAlarmId);
        CHECK(a->deviceNum != device);
        CHECK(a->deviceNum != unknown);
    }
    notice.DestroyWindow();
    CHECK(CAlarmNtcDlg::Current() == nullptr);
}

TEST_CASE("alarm module: the panes' commands reach the bar, the list and the platform through the panel") {
    ModuleFixture f;
    std::unique_ptr<CWnd, PanelDeleter> window(CreateModulePanel<CJBGLPanel>(&f.stage, 4003));
    REQUIRE(window);
    auto& panel = static_cast<CJBGLPanel&>(*window);
    panel.MoveWindow(0, 0, 1200, 700);
    panel.SendMessage(MSG_TAB_SELECTED, 0, 0);
    AlarmBottomReportPage& list = panel.List();
    // Taken once the panel is up and compared at the end, so a record kept by any command in
    // between would show.
    int inUse = PanelMessagePool::InUse();

    std::vector<DistrictInfo> tree;
    REQUIRE(f.app->Caches().LockDeviceTree(tree) == DeviceTreeState::Ready);
    const DistrictInfo* street = nullptr;
    const DeviceInfo* recorder = nullptr;
    // Goes through the tree depth first and keeps the first district that has devices and the
    // first device that has channels. Both pointers lead into tree, so it must stay unchanged for
    // as long as the rows below use them.
    std::function<void(const std::vector<DistrictInfo>&)> walk = [&](const std::vector<DistrictInfo>& ds) {
        for (const DistrictInfo& d : ds) {
            if (!street && !d.devices.empty()) street = &d;
            for (const DeviceInfo& device : d.devices)
                if (!recorder && !device.deviceCatalogs.empty()) recorder = &device;
            walk(d.children);
        }
    };
    walk(tree);
    REQUIRE(street);
    REQUIRE(recorder);
    DeviceInfo device;
    REQUIRE(f.app->Caches().FindDevice(f.bulk["bulk"]["deviceNum"].asString(), device));
    std::string channels;
    // A recorder is queried by its channels' numbers, joined with commas, and not by its own
    // number.
    for (const DeviceCatalogInfo& c : recorder->deviceCatalogs) channels += (channels.empty() ? "" : ",") + c.deviceNum;

    struct Row {
        const char* name;
        int code;
        // Carries no type of its own: the device and recorder commands take a DeviceInfo and the
        // node command a DistrictInfo, so code and payload must fit together in each row.
        const void* payload;
        int result;
        CString label;
        std::string deviceNums;
        std::string districtId;
    };
    const CString keep = L"";
    const Row rows[] = {
        {"device", jbgl::kCmdDevice, &device, 1, L"查找对象：（设备）" + CString(AnsiToWide(device.name.c_str())),
         device.value, ""},
        {"district node", jbgl::kCmdNode, street, 1, L"查找对象：（节点）" + CString(AnsiToWide(street->name.c_str())),
         "", street->value},
        {"recorder", jbgl::kCmdRecorder, recorder, 1, L"查找对象：（NVR）" + CString(AnsiToWide(recorder->name.c_str())),
         channels, ""},
        {"all devices", jbgl::kCmdAllDevices, nullptr, 1, L"查找对象：所有设备", "", ""},
        {"device without record", jbgl::kCmdDevice, nullptr, 0, keep, "", ""},
        {"recorder without record", jbgl::kCmdRecorder, nullptr, 0, keep, "", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        int before = f.server.CountRequests(kAlarmPath);
        CString labelBefore = WindowText(panel.Top().GetDlgItem(IDC_JBGL_TARGET)->m_hWnd);
        CHECK(panel.LeftView().SendCommand(row.code, (UINT_PTR)row.payload, 0, nullptr) == row.result);
        CString label = WindowText(panel.Top().GetDlgItem(IDC_JBGL_TARGET)->m_hWnd);
        // A command without its record is answered with 0 and must leave the bar's label and the
        // request count as they were.
        if (row.result == 0) {
            CHECK(label == labelBefore);
            CHECK(f.server.CountRequests(kAlarmPath) == before);
            continue;
        }
        CHECK(label == row.label);
        // The page may still count as requested from the row before, so the request count has to
        // rise as well.
        REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0) && f.server.CountRequests(kAlarmPath) > before; }));
        Json::Value body = LastRequest(f.server, kAlarmPath);
        // An absent member reads as an empty string, so a row that expects "" accepts a field that
        // is missing or empty.
        CHECK(body["deviceNums"].asString() == row.deviceNums);
        CHECK(body["districtId"].asString() == row.districtId);
    }
    // The device page sits in the left tab panel and speaks through the same commands.
    CJBGLDlgLeft_Equipent* page = panel.Left();
    REQUIRE(page);
    CHECK(::IsChild(panel.LeftView().GetWnd()->m_hWnd, page->m_hWnd));
    // The root can stand alone until the tree has been filled, hence more than one item.
    REQUIRE(apitest::WaitUntil([&] { return page->Tree().GetCount() > 1; }));
    HTREEITEM root = page->Tree().GetRootItem();
    CHECK(page->Tree().GetItemText(root) == L"所有设备");
    HTREEITEM district = page->Tree().GetChildItem(root);
    REQUIRE(district);
    int before = f.server.CountRequests(kAlarmPath);
    page->ChooseNode(district);
    CHECK(WindowText(panel.Top().GetDlgItem(IDC_JBGL_TARGET)->m_hWnd).Find(L"查找对象：（节点）") == 0);
    REQUIRE(apitest::WaitUntil([&] { return list.IsPageRequested(0) && f.server.CountRequests(kAlarmPath) > before; }));
    CHECK_FALSE(LastRequest(f.server, kAlarmPath)["districtId"].asString().empty());
    widgettest::Screenshot("alarm_module_left_page");

    // The type list was taken; "数据获取中..." comes with an accepted query; the confirm buttons
    // are commands too.
    CHECK(panel.Right().Offered());
    CHECK(panel.TopView().SendCommand(jbgl::kCmdQuerying, 0, 0, nullptr) == 1);
    CHECK(list.StatusText() == L"数据获取中...");
    REQUIRE(apitest::WaitUntil([&] { return list.AlarmAt(0) != nullptr; }));
    list.SelectRow(0);
    int reads = f.server.CountRequests(kReadPath);
    // The read request is already counted when SendMessage returns, so the confirmation is
    // complete within the click and no waiting is needed.
    panel.Top().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_JBGL_CONFIRM_SELECTED, BN_CLICKED),
                            (LPARAM)panel.Top().GetDlgItem(IDC_JBGL_CONFIRM_SELECTED)->m_hWnd);
    CHECK(f.server.CountRequests(kReadPath) == reads + 1);
    CHECK(list.AlarmAt(0)->isRead == 1);
    // Every record went back to the pool.
    CHECK(PanelMessagePool::InUse() == inUse);
}

TEST_CASE("alarm type list: 21 ticked types, all cleared and ticked by one box, offered until taken") {
    widgettest::EnsureSkin();
    CWnd stage;
    REQUIRE(stage.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(30, 34, 41))), L"stage",
                           WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 260, 620), nullptr, 0));
    int offers = 0;
    // Refuses the first two offers and takes the third. The list has to keep offering itself until
    // it is accepted, and the count of exactly three shows that it then stops.
    CJBGLDlgRight list([&](CJBGLDlgRight&) { return ++offers >= 3; });   // the panel is not ready twice
    REQUIRE(list.Create(&stage));
    list.MoveWindow(0, 0, 260, 620);
    list.ShowWindow(SW_SHOW);
    REQUIRE(apitest::WaitUntil([&] { return list.Offered(); }));
    CHECK(offers == 3);
    const std::vector<AlarmTypeEntry>& table = AlarmTypeTable();
    REQUIRE(list.RowCount() == (int)table.size());
    CHECK(list.EntryAt(0)->alarmMethod == 2);
    CHECK(list.EntryAt(0)->alarmType == 0);
    CHECK(CString(list.EntryAt(0)->listName) == L"默认设备报警");
    CHECK(list.CheckedTypes().size() == table.size());
    CHECK(list.IsDlgButtonChecked(IDC_JBGL_TYPES_ALL) == BST_CHECKED);
    widgettest::Screenshot("alarm_type_list");
    struct Case { UINT box; size_t checked; };
    for (Case c : {Case{BST_UNCHECKED, 0}, Case{BST_CHECKED, table.size()}}) {
        CAPTURE(c.box);
        // CheckDlgButton changes only the box's state and sends nothing to the parent, so the
        // click has to be sent separately.
        list.CheckDlgButton(IDC_JBGL_TYPES_ALL, c.box);
        list.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_JBGL_TYPES_ALL, BN_CLICKED),
                         (LPARAM)list.GetDlgItem(IDC_JBGL_TYPES_ALL)->m_hWnd);
        CHECK(list.CheckedTypes().size() == c.checked);
    }
    list.DestroyWindow();
    stage.DestroyWindow();
}

TEST_CASE("device alarm dialog: one device's unread alarms; confirmed rows leave the list") {
    ModuleFixture f;
    CDeviceAlarmDlg dlg("34020000001320000001");
    int total = -1;
    Script script({[&](HWND d) {
                       // The step is tried again while the dialog runs, and returns false until
                       // the query has answered and a first row exists.
                       if (!dlg.Page().Ready() || !dlg.Page().AlarmAt(0)) return false;
                       // It opened at the screen's top-left corner, not over its owner.
                       CRect mine, area;
                       ::GetWindowRect(d, &mine);
                       HWND owner = ::GetWindow(d, GW_OWNER);
                       // Without a visible owner the dialog is expected in the middle of the work
                       // area. The tolerance of one pixel allows for halving odd sizes.
                       if (owner && ::IsWindowVisible(owner))
                           ::GetWindowRect(owner, &area);
                       else
                           ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
                       CHECK(std::abs(mine.CenterPoint().x - area.CenterPoint().x) <= 1);
                       CHECK(std::abs(mine.CenterPoint().y - area.CenterPoint().y) <= 1);
                       // Kept from before the confirmation; the next step waits for exactly one
                       // alarm less.
                       total = dlg.Page().Model().Total();
                       dlg.Page().SelectRow(0);
                       Click(d, IDC_DEVALARM_CONFIRM);
                       return true;
                   },
                   [&](HWND d) {
                       if (dlg.Page().Model().Total() != total - 1) return false;
                       widgettest::Screenshot("device_alarm_dialog");
                       PostClick(d, IDCANCEL);
                       return true;
                   }});
    // DoModal returns only when the dialog closes, so the script that works it has to be set up
    // beforehand.
    dlg.DoModal();
    CHECK(script.Finished());
    Json::Value query = LastRequest(f.server, kAlarmPath);
    CHECK(query["deviceNums"].asString() == "34020000001320000001");
    CHECK(query["isRead"].asInt() == 0);
    CHECK(f.server.CountRequests(kReadPath) == 1);
}

TEST_CASE("device alarm dialog: the late answer of a replaced query is dropped, not shown") {
    // A replaced query's answer used to be taken for the current one.
    ModuleFixture f;
    CDeviceAlarmDlg dlg("34020000001320000001");
    int total = -1;
    Script script({[&](HWND) {
                       if (!dlg.Page().Ready() || !dlg.Page().AlarmAt(0)) return false;
                       total = dlg.Page().Model().Total();
                       Json::Value late;
                       late["kind"] = "delay";
                       late["path"] = kAlarmPath;
                       // Two seconds hold the first answer back long enough for the second query
                       // to overtake it.
                       late["seconds"] = 2;
                       REQUIRE(f.server.Fault(late));
                       // The repeated query is a copy of the dialog's own, put back to page 1, so
                       // its answer should have the same total as before.
                       AlarmQuery q = dlg.Page().Query();
                       q.pageNum = 1;
                       CHECK(dlg.Page().StartQuery(q));    // held by the stand-in
                       CHECK(dlg.Page().StartQuery(q));    // replaces it
                       return true;
                   },
                   [&](HWND d) {
                       // Waits until one answer has been dropped, so the checks below run after
                       // the late one has arrived. Checked earlier, the total would prove nothing.
                       if (dlg.Page().DroppedAnswers() != 1 || !dlg.Page().Ready()) return false;
                       CHECK(dlg.Page().Model().Total() == total);
                       CHECK(dlg.Page().StatusText().IsEmpty());
                       PostClick(d, IDCANCEL);
                       return true;
                   }});
    dlg.DoModal();
    CHECK(script.Finished());
}

TEST_CASE("device alarm list: a page asked for while a query is on its way is refused with a notice") {
    ModuleFixture f;
    UnreadAlarmReportPage page;
    REQUIRE(page.Create(kPageTopBar | kPageBottomBar, CRect(0, 0, 800, 400), &f.stage, 5501, L"", nullptr));
    Json::Value hold;
    hold["kind"] = "hang";
    hold["path"] = kAlarmPath;
    REQUIRE(f.server.Fault(hold));
    AlarmQuery query;
    query.target = "34020000001320000001";
    query.isRead = 0;
    query.numPerPage = 50;
    query.pageNum = 1;
    REQUIRE(page.StartQuery(query));
    // The page was made by this case and nothing has asked for alarms before, so the held query is
    // the first request.
    REQUIRE(apitest::WaitUntil([&] { return f.server.CountRequests(kAlarmPath) == 1; }));
    bool asked = true;
    // Page index 1 needs a request of its own while the first is still held. The notice is
    // compared only by its beginning.
    CHECK(Answer([&] { asked = page.RequestPage(1, 50); }).Find(L"正在获取警报中") == 0);
    CHECK_FALSE(asked);
    CHECK(f.server.CountRequests(kAlarmPath) == 1);   // nothing more was sent
    REQUIRE(f.server.Release());
    page.DestroyWindow();
}

TEST_CASE("alarm subscriptions: refused while loading and before they load, the one-device form's update and a reload") {
    ModuleFixture f;
    Json::Value refuse;
    refuse["kind"] = "code0";
    refuse["path"] = "/subscription/getSubscription";
    refuse["subMsg"] = "busy";
    REQUIRE(f.server.Fault(refuse));
    // The dialog used to open on an unloaded list and clear the subscriptions on submit.
    bool loaded = true;
    CHECK(Answer([&] { loaded = EnsureSubscriptionsLoaded(); }).Find(L"警报订阅详情获取失败") == 0);
    CHECK_FALSE(loaded);
    Json::Value hang;
    hang["kind"] = "hang";
    hang["path"] = "/subscription/getSubscription";
    REQUIRE(f.server.Fault(hang));
    // A list still on its way is told as such, not as a failure; the hang keeps it loading.
    loaded = true;
    // The limit of 200 milliseconds ends the wait while the load is still running, which must give
    // a different text from a failed load.
    CHECK(Answer([&] { loaded = EnsureSubscriptionsLoaded(200); }) == L"警报订阅详情获取中，请稍候再尝试");
    CHECK_FALSE(loaded);
    // Asked again while that load is on its way: told at once (it waited up to a minute under
    // the wait cursor), and nothing more is sent.
    const int asked = f.server.CountRequests("/subscription/getSubscription");
    CHECK(Answer([&] { loaded = EnsureSubscriptionsLoaded(); }) == L"警报订阅详情获取中，请稍候再尝试");
    CHECK_FALSE(loaded);
    CHECK(f.server.CountRequests("/subscription/getSubscription") == asked);
    REQUIRE(f.server.Release());
    // The released request ends unanswered, as a failure: asked before that failure has
    // arrived, the load would still be the hung one and end in an unanswered box.
    REQUIRE(apitest::WaitUntil([&] { return !f.app->Caches().m_subscriptions->IsLoading(); }));
    REQUIRE(EnsureSubscriptionsLoaded());
    DeviceInfo device;
    REQUIRE(f.app->Caches().FindDevice("34020000001320000001", device));
    // Kept from before the dialog opens, since a successful update has to be followed by one more
    // load of the subscriptions.
    int loads = f.server.CountRequests("/subscription/getSubscription");
    CAlarmSubcirbeDlg dlg(device);
    Script script({[&](HWND d) {
                       CHECK(::IsDlgButtonChecked(d, IDC_SUB_ALARM) == BST_CHECKED);
                       CHECK(::IsDlgButtonChecked(d, IDC_SUB_CLIENT) == BST_CHECKED);
                       CHECK(::IsDlgButtonChecked(d, IDC_SUB_WECHAT) == BST_CHECKED);
                       ::CheckDlgButton(d, IDC_SUB_ONLINE, BST_CHECKED);
                       widgettest::Screenshot("alarm_subscribe_dialog");
                       PostClick(d, IDC_SUB_OK);
                       return true;
                   },
                   [&](HWND d) {
                       // The subscription dialog does not show this text, so the step waits until
                       // the success box has opened.
                       if (Text(d, IDC_MSG_TEXT) != L"订阅修改成功！") return false;
                       PostClick(d, IDOK);
                       return true;
                   }});
    CHECK(dlg.DoModal() == IDOK);
    Json::Value update = LastRequest(f.server, "/subscription/update");
    // The alarm box was ticked from the start and the online box was added, which gives methods 1
    // and 3. The push types, WeChat and client, go back as they were loaded.
    CHECK(update["deviceNum"].asString() == "34020000001320000001,");
    CHECK(update["messageMethod"].asString() == "1,3");
    CHECK(update["pushType"].asString() == "1,4");
    CHECK(apitest::WaitUntil([&] { return f.server.CountRequests("/subscription/getSubscription") > loads; }));
}

TEST_CASE("operation logs: pages through the stand-in; an unknown device has no name; a failure says so") {
    ModuleFixture f;
    std::unique_ptr<CWnd, PanelDeleter> window(CreateRZGLModule(&f.stage, 4004));
    REQUIRE(window);
    auto& dlg = static_cast<CRZGLDlg&>(*window);
    dlg.MoveWindow(0, 0, 1200, 700);
    dlg.SendMessage(MSG_TAB_SELECTED, 0, 0);
    RZGLReportPage& page = dlg.Page();
    REQUIRE(apitest::WaitUntil([&] { return page.IsPageRequested(0) && page.Model().Total() > 0; }));
    CHECK(page.Model().Total() == 58);
    // 58 entries at 50 to a page leave 8 for the second.
    CHECK(page.GetPageCount() == 2);
    CHECK(LastRequest(f.server, kLogPath)["numPerPage"].asInt() == 50);
    bool unknownEmpty = false, knownNamed = false;
    // The two entries are found by their id, not by a fixed row. Both flags start as false, so an
    // entry that is not on the page fails the case too.
    for (int row = 0; row < 50; ++row) {
        CString id = page.GetItemText(row, 0);
        if (id == L"8101") unknownEmpty = page.GetItemText(row, 5).IsEmpty();
        if (id == L"8100") knownNamed = !page.GetItemText(row, 5).IsEmpty();
    }
    CHECK(unknownEmpty);
    CHECK(knownNamed);
    widgettest::Screenshot("log_module");

    int asked = f.server.CountRequests(kLogPath);
    page.OnPagerCommand(widgets::kPagerCmdNext, 0);
    REQUIRE(apitest::WaitUntil([&] { return page.IsPageRequested(1) && !page.GetItemText(50, 0).IsEmpty(); }));
    CHECK(f.server.CountRequests(kLogPath) == asked + 1);
    CHECK(LastRequest(f.server, kLogPath)["pageNum"].asInt() == 2);
    page.OnPagerCommand(widgets::kPagerCmdPrevious, 0);
    // The first page is still cached, so going back sends nothing.
    CHECK(f.server.CountRequests(kLogPath) == asked + 1);

    Json::Value refuse;
    // The refusal carries no message of its own, so the page's general text is expected.
    refuse["kind"] = "code0";
    refuse["path"] = kLogPath;
    REQUIRE(f.server.Fault(refuse));
    Click(dlg.m_hWnd, IDC_RZGL_REFRESH);
    CHECK(apitest::WaitUntil([&] { return page.StatusText() == L"获取日志失败"; }));
    // A failed refresh emptied the list: the operator lost the rows he was reading.
    CHECK(page.Model().Total() == 58);
    CHECK(page.GetItemText(0, 0).GetLength() > 0);
}

TEST_CASE("alarm module: the type list is handed to the bar, narrows the query and opens at the right") {
    ModuleFixture f;
    std::unique_ptr<CWnd, PanelDeleter> window(CreateModulePanel<CJBGLPanel>(&f.stage, 4003));
    REQUIRE(window);
    auto& panel = static_cast<CJBGLPanel&>(*window);
    panel.MoveWindow(0, 0, 1200, 700);
    panel.SendMessage(MSG_TAB_SELECTED, 0, 0);
    AlarmBottomReportPage& list = panel.List();
    CJBGLDlgRight& types = panel.Right();
    // Command 6 reached the bar's reflector: the bar reads this list.
    REQUIRE(types.Offered());
    CHECK(panel.Top().TypeList() == &types);

    // Folded at start: only its splitter strip shows. Its button opens it, a drag on the
    // splitter sizes it, and the alarm list gives way.
    plixDockBar* bar = panel.Bar(kDockRight);
    REQUIRE(bar);
    CHECK(bar->Size() == bar->m_stripWidth);
    CRect listBefore;
    list.GetWindowRect(&listBefore);
    // Positions are in the dock bar's own client coordinates, and both messages are handled before
    // the lambda returns.
    auto click = [bar](CPoint at, UINT down, UINT up) {
        bar->SendMessage(down, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        bar->SendMessage(up, 0, MAKELPARAM(at.x, at.y));
    };
    click(bar->ButtonRect().CenterPoint(), WM_LBUTTONDOWN, WM_LBUTTONUP);
    // The opening width is 200 pixels on a screen 1280 wide and grows with it, so a screen of 1920
    // gives 300.
    int open = ::GetSystemMetrics(SM_CXSCREEN) * 200 / 1280;
    CHECK(bar->Size() == open);
    CRect pane;
    types.GetWindowRect(&pane);
    // The strip stays visible beside the pane and takes its share of the bar's width. The alarm
    // list therefore gives up only the pane's part, as it had already made room for the strip.
    CHECK(pane.Width() == open - bar->m_stripWidth);
    CRect listOpen;
    list.GetWindowRect(&listOpen);
    CHECK(listOpen.right == listBefore.right - (open - bar->m_stripWidth));
    CPoint strip = bar->StripRect().CenterPoint();
    strip.y = bar->StripRect().top + 5;           // beside the button, on the splitter
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip.x, strip.y));
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(strip.x + 40, strip.y));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(strip.x + 40, strip.y));
    // The bar is docked at the right, so dragging to the right makes it narrower. Its left edge
    // ends up under the cursor, which adds the distance between the strip's edge and the point
    // where it was caught. With a width of 300, caught 4 pixels in and moved by 40, 256 remain.
    CHECK(bar->Size() == open - 40 - (strip.x - bar->StripRect().left));
    types.GetWindowRect(&pane);
    CHECK(pane.Width() == bar->Size() - bar->m_stripWidth);
    widgettest::Screenshot("alarm_module_type_list_open");
    // The bar keeps its width, and the search object's label has room beside its buttons.
    CRect label, barRect;
    panel.Top().GetDlgItem(IDC_JBGL_TARGET)->GetWindowRect(&label);
    panel.Top().GetWindowRect(&barRect);
    CHECK(barRect.right > listOpen.right + open / 2);       // over the type list too
    {
        // Its text fits: "查找对象：所有设备" in the bar's font.
        HWND target = panel.Top().GetDlgItem(IDC_JBGL_TARGET)->m_hWnd;
        HDC dc = ::GetDC(target);
        // A fresh device context has the system font selected, so the label's own font is put in
        // before its text is measured.
        HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessageW(target, WM_GETFONT, 0, 0));
        CString text = WindowText(target);
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(target, dc);
        CHECK(text == L"查找对象：所有设备");
        CHECK(label.Width() >= extent.cx);
    }
    for (UINT id : {IDC_JBGL_QUERY, IDC_JBGL_QUERY_ALL, IDC_JBGL_CONFIRM_SELECTED, IDC_JBGL_CONFIRM_PAGE,
                    IDC_JBGL_CONFIRM_ALL}) {
        CAPTURE(id);
        CRect button, overlap;
        panel.Top().GetDlgItem(id)->GetWindowRect(&button);
        // IntersectRect returns false when the two rectangles share no area.
        CHECK_FALSE(overlap.IntersectRect(&label, &button));
    }

    // The ticked rows become the query's type string, in list order; the bar's boxes narrow
    // it further; "查找全部警报" ticks every type again.
    HWND rows = types.GetDlgItem(IDC_JBGL_TYPES)->m_hWnd;
    // Clears every row first, so each case starts from the same state. The pairs may be given in
    // any order, because the type string follows the list's rows: 5,2 before 2,100 is still sent
    // as "2,100/5,2".
    auto tick = [&](std::vector<std::pair<int, int>> wanted) {
        types.CheckAll(false);
        for (int row = 0; row < types.RowCount(); ++row)
            for (const auto& w : wanted)
                if (types.EntryAt(row)->alarmMethod == w.first && types.EntryAt(row)->alarmType == w.second)
                    ListView_SetCheckState(rows, row, TRUE);
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> ticked;   // empty: every row
        bool online;
        const char* sent;
    };
    // In the last case the offline and tripwire boxes are still ticked. Neither lets 2,100
    // through, while tripwire passes every type of method 5, so only 5,2 remains.
    const Case cases[] = {
        {"every type", {}, true, ""},
        {"the bulk's video alarms and online", {{5, 2}, {2, 100}}, true, "2,100/5,2"},
        {"online left out on the bar", {{5, 2}, {2, 100}}, false, "5,2"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        if (c.ticked.empty()) types.CheckAll(true);
        else tick(c.ticked);
        panel.Top().CheckDlgButton(IDC_JBGL_ONLINE, c.online ? BST_CHECKED : BST_UNCHECKED);
        int before = f.server.CountRequests(kAlarmPath);
        panel.Top().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_JBGL_QUERY, BN_CLICKED),
                                (LPARAM)panel.Top().GetDlgItem(IDC_JBGL_QUERY)->m_hWnd);
        // The earlier case's rows stay loaded for a while, so a new request has to be counted
        // before the list is looked at.
        REQUIRE(apitest::WaitUntil([&] {
            return f.server.CountRequests(kAlarmPath) > before && list.IsPageRequested(0) && list.AlarmAt(0);
        }));
        CHECK(LastRequest(f.server, kAlarmPath)["alarmTypeString"].asString() == c.sent);
        CHECK(panel.Top().Query().alarmTypes == c.sent);
        // Here the answer is checked as well as the request: the rows that come back must all be
        // of the one type asked for.
        if (std::string(c.sent) == "5,2")
            for (int row = 0; list.AlarmAt(row); ++row) {
                CAPTURE(row);
                CHECK(list.AlarmAt(row)->alarmMethod == 5);
                CHECK(list.AlarmAt(row)->alarmType == 2);
            }
    }
    widgettest::Screenshot("alarm_module_type_filtered");
    int before = f.server.CountRequests(kAlarmPath);
    panel.Top().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_JBGL_QUERY_ALL, BN_CLICKED),
                            (LPARAM)panel.Top().GetDlgItem(IDC_JBGL_QUERY_ALL)->m_hWnd);
    REQUIRE(apitest::WaitUntil([&] { return f.server.CountRequests(kAlarmPath) > before && list.IsPageRequested(0); }));
    CHECK(types.CheckedTypes().size() == AlarmTypeTable().size());
    // With every type ticked the filter is left out of the body altogether.
    CHECK_FALSE(LastRequest(f.server, kAlarmPath).isMember("alarmTypeString"));

    // Nothing ticked is refused with a reason, and nothing is sent.
    types.CheckAll(false);
    before = f.server.CountRequests(kAlarmPath);
    bool queried = true;
    CHECK(Answer([&] { queried = panel.Top().RunQuery(); }) == L"请至少选择一种警报类型");
    CHECK_FALSE(queried);
    CHECK(f.server.CountRequests(kAlarmPath) == before);
}

TEST_CASE("alarm subscriptions: the district form lists its subtree, refuses half choices, updates every row") {
    ModuleFixture f;
    REQUIRE(EnsureSubscriptionsLoaded());
    const std::vector<std::string> subtree = {"34020000001320000004", "34020000001320000005", "34020000001320000006",
                                              "34020000001320000007"};
    std::vector<CString> names;
    for (const std::string& n : subtree) {
        DeviceInfo d;
        REQUIRE(f.app->Caches().FindDevice(n, d));
        names.push_back(CString(AnsiToWide(d.name.c_str())));
    }
    CAlarmSubcirbeDlg dlg(35010202LL);    // 南街街道: its own device and its community's three
    // The refused attempts below must add nothing to this count, and the accepted one exactly one.
    int updates = f.server.CountRequests("/subscription/update");
    struct Refusal {
        UINT click;
        std::vector<UINT> ticked;             // every other box cleared
        const wchar_t* text;
    };
    const Refusal refusals[] = {
        {IDC_SUB_OK, {IDC_SUB_ALARM}, L"推送方式不能为空"},
        {IDC_SUB_APPLY, {IDC_SUB_SMS, IDC_SUB_CLIENT}, L"订阅消息类型不能为空"},
    };
    std::vector<std::function<bool(HWND)>> steps;
    steps.push_back([&](HWND d) {
        HWND list = ::GetDlgItem(d, IDC_SUB_DEVICES);
        if (!list) return false;
        std::vector<CString> rows;
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            WCHAR text[128] = {};
            ListView_GetItemText(list, i, 0, text, 128);
            rows.push_back(text);
            CHECK(ListView_GetCheckState(list, i) != 0);
        }
        // Both sides are sorted because the case asks which devices are listed, not in what order.
        std::sort(rows.begin(), rows.end());
        std::vector<CString> expected = names;
        std::sort(expected.begin(), expected.end());
        CHECK(rows == expected);
        widgettest::Screenshot("alarm_subscribe_district");
        return true;
    });
    for (const Refusal& r : refusals) {
        // The step keeps a reference to its row, so refusals has to live until the script has
        // finished.
        steps.push_back([&r](HWND d) {
            // A message box has no device list, so this step waits until the subscription dialog
            // itself is in front.
            if (!::GetDlgItem(d, IDC_SUB_DEVICES)) return false;
            for (UINT box : {IDC_SUB_ALARM, IDC_SUB_ABNORMAL, IDC_SUB_ONLINE, IDC_SUB_WECHAT, IDC_SUB_APP, IDC_SUB_SMS,
                             IDC_SUB_CLIENT})
                ::CheckDlgButton(d, box, BST_UNCHECKED);
            // All seven boxes were cleared just before, so each attempt has ticks in one group
            // only and is refused for the other.
            for (UINT box : r.ticked) ::CheckDlgButton(d, box, BST_CHECKED);
            PostClick(d, r.click);
            return true;
        });
        steps.push_back([&r](HWND d) {
            if (!::GetDlgItem(d, IDC_MSG_TEXT)) return false;
            CHECK(Text(d, IDC_MSG_TEXT) == r.text);
            PostClick(d, IDOK);
            return true;
        });
    }
    // The SMS and client boxes are still ticked from the second refusal. Adding alarm and online
    // completes the choice, which is why methods "1,3" and push types "3,4" are expected at the
    // end.
    steps.push_back([](HWND d) {
        if (!::GetDlgItem(d, IDC_SUB_DEVICES)) return false;
        ::CheckDlgButton(d, IDC_SUB_ALARM, BST_CHECKED);
        ::CheckDlgButton(d, IDC_SUB_ONLINE, BST_CHECKED);
        PostClick(d, IDC_SUB_OK);
        return true;
    });
    steps.push_back([](HWND d) {
        if (Text(d, IDC_MSG_TEXT) != L"订阅修改成功！") return false;
        PostClick(d, IDOK);
        return true;
    });
    Script script(steps);
    CHECK(dlg.DoModal() == IDOK);
    CHECK(script.Finished());
    CHECK(f.server.CountRequests("/subscription/update") == updates + 1);   // the refusals sent nothing
    Json::Value update = LastRequest(f.server, "/subscription/update");
    std::string nums = update["deviceNum"].asString();
    // Each of the four numbers has 20 digits and a comma, which makes 84 characters. As every
    // number is also looked for by itself, no other device can be among them.
    CHECK(nums.size() == subtree.size() * (subtree[0].size() + 1));
    for (const std::string& n : subtree) CHECK(nums.find(n + ",") != std::string::npos);
    CHECK(update["messageMethod"].asString() == "1,3");
    CHECK(update["pushType"].asString() == "3,4");
}

namespace {

// The alarm module's panel, once its device page shows the session's tree.
struct DevicePageStage {
    std::unique_ptr<CWnd, PanelDeleter> window;
    CJBGLPanel* panel = nullptr;
    CJBGLDlgLeft_Equipent* page = nullptr;
    // The panel is a child of the fixture's stage window, so the fixture has to be declared first
    // and outlive this object.
    explicit DevicePageStage(ModuleFixture& f) : window(CreateModulePanel<CJBGLPanel>(&f.stage, 4003)) {
        REQUIRE(window);
        panel = static_cast<CJBGLPanel*>(window.get());
        panel->MoveWindow(0, 0, 1200, 700);
        panel->SendMessage(MSG_TAB_SELECTED, 0, 0);
        page = panel->Left();
        REQUIRE(page);
        // The tree is filled after the page exists, so the cases may look for devices only once
        // more than the root is there.
        REQUIRE(apitest::WaitUntil([&] { return page->Tree().GetCount() > 1; }));
    }
};

}  // namespace

TEST_CASE("alarm module: the device page follows the session's device changes without a rebuild") {
    ModuleFixture f;
    DevicePageStage stage(f);
    CEquipmentTree& tree = stage.page->Tree();
    const std::string number = "34020000001320000001";   // 东街口大门, online
    // Looks at an item, then at everything below it, then at its next sibling. It is a
    // std::function because a lambda cannot call itself by name. The node's kind is checked before
    // its data is read as a device.
    std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM item) -> HTREEITEM {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            EquipNodeData* node = tree.NodeData(item);
            bool device = node && node->kind == EquipNodeKind::Device;
            const DeviceInfo* d = device ? node->As<DeviceInfo>() : nullptr;
            if (d && d->value == number) return item;
            if (HTREEITEM inside = find(tree.GetChildItem(item))) return inside;
        }
        return nullptr;
    };
    // Gives -1, -1 when the device is not in the tree, which equals no expected row, so the
    // polling below goes on instead of reading a null pointer.
    auto state = [&] {
        HTREEITEM item = find(tree.GetRootItem());
        const DeviceInfo* d = item ? tree.NodeData(item)->As<DeviceInfo>() : nullptr;
        return d ? std::make_pair(d->online, d->alarmStatus) : std::make_pair(-1, -1);
    };
    REQUIRE(state().first == 1);
    // The root's handle is compared after each change, as a rebuilt tree would have a new root.
    HTREEITEM root = tree.GetRootItem();
    struct Row { const char* what; int online, alarm; };
    const Row rows[] = {
        {"offline", 0, 0}, {"online again", 1, 0}, {"into alarm", 1, 1}, {"out of alarm", 1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.what);
        DeviceInfo device;
        // Read from the session again for each row, so the merged record carries what the earlier
        // rows left and differs only in the two states set here.
        REQUIRE(f.app->Caches().FindDevice(number, device));
        device.online = row.online;
        device.alarmStatus = row.alarm;
        DeviceChanges changes;
        changes.devices.push_back(device);
        REQUIRE(f.app->Caches().MergeDeviceChanges(changes) == 1);
        // Before, the alarm tree was built once and never heard of a change.
        CHECK(apitest::WaitUntil([&] { return state() == std::make_pair(row.online, row.alarm); }));
        CHECK(tree.GetRootItem() == root);   // applied in place, not rebuilt
    }
}

TEST_CASE("alarm module: the look-up finds on Enter from after the selection; -28 chooses; the menu "
          "by kind") {
    ModuleFixture f;
    DevicePageStage stage(f);
    CJBGLPanel& panel = *stage.panel;
    CJBGLDlgLeft_Equipent* page = stage.page;
    CEquipmentTree& tree = page->Tree();
    plixLookUpCtrl& lookUp = page->LookUp();
    CHECK(lookUp.Edit().m_hintShown);   // the prompt "请输入关键字" while nothing was typed
    auto selected = [&] { return tree.GetItemText(tree.GetSelectedItem()); };
    // Sends the page the notification the control would send it, with the handler run before the
    // call returns.
    auto notify = [&](UINT code) {
        NMHDR nm{lookUp.m_hWnd, IDC_JBGL_LOOKUP, code};
        page->SendMessage(WM_NOTIFY, IDC_JBGL_LOOKUP, reinterpret_cast<LPARAM>(&nm));
    };
    lookUp.Edit().SetFocus();   // the prompt goes as the operator clicks in
    // Searches begin after the selected item, so starting at the root makes the first match in the
    // tree the first result.
    tree.SelectItem(tree.GetRootItem());
    // Typing searches nothing: once every keystroke searched from after the selection, so
    // "南" then "南街" walked past 南街街道.
    lookUp.Edit().SetWindowText(L"南");
    lookUp.Edit().SetWindowText(L"南街");
    CHECK(selected() == L"所有设备");
    // Names share a prefix: Enter finds the first, Enter again the next (two devices of one
    // district among them), the search button (code 0) goes round to the first again. Typing a
    // name moves nothing before its Enter.
    struct Row {
        const wchar_t* typed;
        UINT code;
        const wchar_t* found;
    };
    const Row rows[] = {{L"南街", plixLookUpCtrl::kNotifyEnter, L"南街街道"},
                        {L"南街", plixLookUpCtrl::kNotifyEnter, L"南街派出所门口"},
                        {L"南街", 0, L"南街街道"},
                        {L"水部", plixLookUpCtrl::kNotifyEnter, L"水部街道"},
                        {L"水部", plixLookUpCtrl::kNotifyEnter, L"水部门卫"},
                        {L"水部", plixLookUpCtrl::kNotifyEnter, L"水部临时点"},
                        {L"水部", 0, L"水部街道"}};
    for (const Row& row : rows) {
        CAPTURE(CStringA(row.found).GetString());
        CString before = selected();
        lookUp.Edit().SetWindowText(row.typed);
        CHECK(selected() == before);
        notify(row.code);
        CHECK(selected() == row.found);
    }
    widgettest::Screenshot("alarm_tree_look_up");

    // The tree's choose notification (-28) on a device chooses it as a double click does.
    lookUp.Edit().SetWindowText(L"东街口大门");
    notify(plixLookUpCtrl::kNotifyEnter);
    REQUIRE(selected() == L"东街口大门");
    // The code is negative while the header's field is unsigned, hence the cast.
    NMHDR drag{tree.m_hWnd, IDC_JBGL_TREE, static_cast<UINT>(NM_TREE_DRAG_DONE)};
    page->SendMessage(WM_NOTIFY, IDC_JBGL_TREE, reinterpret_cast<LPARAM>(&drag));
    // The device's name in the bar's label shows that it has become the search object.
    CHECK(WindowText(panel.Top().GetDlgItem(IDC_JBGL_TARGET)->m_hWnd).Find(L"东街口大门") >= 0);

    // The menu only on the kinds whose commands act: not on a recorder's channel.
    auto menuAt = [&](const wchar_t* text) {
        lookUp.Edit().SetWindowText(text);
        notify(plixLookUpCtrl::kNotifyEnter);
        HTREEITEM item = tree.GetSelectedItem();
        // The look-up also matches by part of a name, so this makes sure the menu is opened on the
        // item that was meant.
        REQUIRE(tree.GetItemText(item) == text);
        tree.EnsureVisible(item);
        CRect r;
        tree.GetItemRect(item, &r, TRUE);
        // The notification carries no position, so the cursor is placed on the middle of the item,
        // which is scrolled into view first.
        CPoint at = r.CenterPoint();
        tree.ClientToScreen(&at);
        ::SetCursorPos(at.x, at.y);
        NMHDR click{tree.m_hWnd, IDC_JBGL_TREE, static_cast<UINT>(NM_RCLICK)};
        return MenuIds(
            [&] { page->SendMessage(WM_NOTIFY, IDC_JBGL_TREE, reinterpret_cast<LPARAM>(&click)); });
    };
    // A device, a recorder and a district must offer the same two commands in this order; for the
    // channel the list of ids has to be empty.
    const std::vector<UINT> menu{ID_JBGL_VIEW_ALARMS, ID_JBGL_SUBSCRIBE};
    CHECK(menuAt(L"东街口大门") == menu);
    CHECK(menuAt(L"东街录像机") == menu);
    CHECK(menuAt(L"东街街道") == menu);
    CHECK(menuAt(L"通道一 门厅").empty());
}
