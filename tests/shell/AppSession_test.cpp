// The application object's session: starters, caches, the worker and the exit, against the
// stand-in platform server.
#include "tests/support/Doctest.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "api/ApiGlobals.h"
#include "api/HttpEngine.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest_Device.h"
#include "api/httpRequest_Session.h"
#include "common/RunLog.h"
#include "common/TimeHelpers.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "shell/AppMessages.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionAccess.h"
#include "shell/SessionContext.h"
#include "tests/shell/FrameWait.h"
#include "tests/support/CurrentDir.h"
#include "tests/support/StandIn.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kTreePath = "/api/mobrix/cameraTree";

// Logs in to the stand-in as the operator; the account id, or 0.
int LogIn(const testsupport::StandIn& server) {
    g_apiBaseUrl = server.BaseUrl();
    g_tenantBaseUrl = server.BaseUrl();
    Receiver login;
    auto* request = new httpRequest_Login;
    request->username = "operator";
    request->password = "Op@2024";
    request->tenant = "tn-lumaris-01";
    if (SendRequest(2, request, &login, 1) != 1)
        return 0;
    const AccountInfo* account = login.Entity<AccountInfo>();
    int id = account ? account->accountId : 0;
    login.ReleaseAll();
    return id;
}

// The stand-in answers the next count requests of path with a fault of that kind (-1: all).
void FaultOn(const testsupport::StandIn& server, const char* kind, const std::string& path, int count) {
    Json::Value fault;
    fault["kind"] = kind;
    fault["path"] = path;
    fault["count"] = count;
    REQUIRE(server.Fault(fault));
}

void HoldReplies(const testsupport::StandIn& server, const std::string& path) {
    FaultOn(server, "hang", path, -1);
}

bool Idle(AppReceiver& holder) {
    return !holder.IsLoading();
}

int DeviceCount(const DistrictInfo& d) {
    int n = static_cast<int>(d.devices.size() + d.extraDevices1.size());
    for (const DistrictInfo& c : d.children)
        n += DeviceCount(c);
    return n;
}

bool FirstDevice(const DistrictInfo& d, DeviceInfo& out) {
    if (!d.devices.empty()) {
        out = d.devices.front();
        return true;
    }
    for (const DistrictInfo& c : d.children)
        if (FirstDevice(c, out))
            return true;
    return false;
}

int DeviceCount(const std::vector<DistrictInfo>& tree) {
    int n = 0;
    for (const DistrictInfo& d : tree)
        n += DeviceCount(d);
    return n;
}

// The operator logged in to the stand-in, the application's worker running.
struct WorkingSession {
    testsupport::StandIn server;
    std::unique_ptr<CLumarisApp> app;
    WorkingSession() {
        REQUIRE(server.Running());
        REQUIRE(LogIn(server) != 0);
        app = std::make_unique<CLumarisApp>();
        REQUIRE(app->GetSession().StartWorker());
    }
};

// Loads the device tree into tree; its first device.
DeviceInfo LoadTree(SessionCaches& caches, std::vector<DistrictInfo>& tree) {
    REQUIRE(caches.RefreshDeviceTree(nullptr) == 1);
    REQUIRE(frametest::WaitUntil([&] { return Idle(*caches.m_deviceTree); }));
    REQUIRE(caches.LockDeviceTree(tree) == DeviceTreeState::Ready);
    DeviceInfo known;
    for (const DistrictInfo& d : tree)
        if (known.value.empty())
            FirstDevice(d, known);
    REQUIRE_FALSE(known.value.empty());
    return known;
}

class Counter : public Receiver {
public:
    void Notify(int param) override {
        Receiver::Notify(param);
        ++notified;
        if (onNotify)
            onNotify();
    }
    std::atomic<int> notified{0};
    std::function<void()> onNotify;
};

// A window of the UI thread whose handler runs a function (what a tree pane does on a result).
struct UiWindow {
    static constexpr UINT kMessage = WM_USER + 77;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<UiWindow*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
        if (self && m == kMessage) {
            self->onMessage();
            return 1;
        }
        return ::DefWindowProcW(h, m, w, l);
    }
    explicit UiWindow(std::function<void()> handler) : onMessage(std::move(handler)) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"AppSessionTestWindow";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowExW(0, L"AppSessionTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~UiWindow() { ::DestroyWindow(hwnd); }
    std::function<void()> onMessage;
    HWND hwnd;
};

}  // namespace

TEST_CASE("two starts in a row send one request; the second reports busy") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    struct Row {
        const char* path;
        std::function<int()> start;
        AppReceiver* holder;
    };
    const Row rows[] = {
        {kTreePath, [&] { return app.Caches().RefreshDeviceTree(nullptr); }, app.Caches().m_deviceTree.get()},
        {"/api/mobrix/allTalksInfo", [&] { return app.Caches().RefreshTalkInfo(); }, app.Caches().m_talkInfo.get()},
        {"/device/groupList", [&] { return app.Caches().RefreshGroupList(nullptr); }, app.Caches().m_groups.get()},
        {"/api/mobrix/notOverClassToday", [&] { return app.Caches().QueryTodayClass(); }, app.Caches().m_todayClass.get()},
        {"/subscription/getSubscription", [&] { return app.Caches().LoadSubscriptions(); }, app.Caches().m_subscriptions.get()},
    };
    for (const Row& row : rows) {
        CAPTURE(row.path);
        REQUIRE(server.Reset());
        HoldReplies(server, row.path);
        CHECK(row.start() == 1);
        CHECK(row.start() == 0);
        CHECK(frametest::WaitUntil([&] { return server.CountRequests(row.path) == 1; }));
        REQUIRE(server.Release());                // ends the held call without a reply
        CHECK(frametest::WaitUntil([&] { return Idle(*row.holder); }));
        CHECK(server.CountRequests(row.path) == 1);
        AppReceiver::DataLock lock(*row.holder);
        CHECK(row.holder->ItemCount() == 0);      // the held call was cut off: no records, a failure
        CHECK_FALSE(row.holder->IsSuccess());
    }
    // Once idle, a start loads for real.
    REQUIRE(server.Reset());
    CHECK(app.Caches().RefreshDeviceTree(nullptr) == 1);
    CHECK(frametest::WaitUntil([&] { return Idle(*app.Caches().m_deviceTree); }));
    std::vector<DistrictInfo> tree;
    CHECK(app.Caches().LockDeviceTree(tree) == DeviceTreeState::Ready);
    CHECK(DeviceCount(tree) > 0);
}

// A reload the platform refused used to leave the session without a tree: every page opened
// afterwards showed the failure text until a reload succeeded. And a refresh's receiver stayed a
// listener: each later failure, whoever had asked, opened its panel's box again.
TEST_CASE("a reload that fails keeps the tree loaded before, and only the refresh that asked hears of it") {
    WorkingSession session;
    SessionCaches& caches = session.app->Caches();
    std::vector<DistrictInfo> loaded;
    DeviceInfo known = LoadTree(caches, loaded);

    Counter first, second;   // the refreshes of two panels, one after the other
    for (Counter* asking : {&first, &second}) {
        FaultOn(session.server, "close", kTreePath, 1);
        REQUIRE(caches.RefreshDeviceTree(asking) == 1);
        // Waiters hear of a load after its listeners: once this one knows, everyone does.
        REQUIRE(frametest::WaitUntil([&] { return asking->notified == 1; }));
        CHECK_FALSE(asking->IsSuccess());
        std::vector<DistrictInfo> after;
        CHECK(caches.LockDeviceTree(after) == DeviceTreeState::Ready);
        CHECK(DeviceCount(after) == DeviceCount(loaded));
        DeviceInfo found;
        CHECK(caches.FindDevice(known.value, found));
    }
    CHECK(first.notified == 1);       // the second panel's failure is not the first one's
    CHECK(session.server.CountRequests(kTreePath) == 3);
    session.app->EndSession();
}

// Polls of a session whose tree never loaded found nothing to compare with and changed nothing:
// the pages kept their failure text for as long as the client ran.
TEST_CASE("with no tree loaded, a poll the platform answers loads the tree") {
    WorkingSession session;
    SessionCaches& caches = session.app->Caches();
    FaultOn(session.server, "code0", kTreePath, 1);
    REQUIRE(caches.RefreshDeviceTree(nullptr) == 1);
    REQUIRE(frametest::WaitUntil([&] { return Idle(*caches.m_deviceTree); }));
    std::vector<DistrictInfo> tree;
    REQUIRE(caches.LockDeviceTree(tree) == DeviceTreeState::Failed);

    // The main frame's poll, answered.
    auto* request = static_cast<httpRequest_GetDeviceTreeList*>(CreateRequest(5));
    REQUIRE(request);
    request->districtId = -1;
    Receiver polled;
    REQUIRE(SendRequest(2, request, &polled, 60) == 1);
    CHECK(caches.ApplyPolledTree(polled) == -1);
    polled.ReleaseAll();
    CHECK(frametest::WaitUntil([&] { return Idle(*caches.m_deviceTree); }));
    CHECK(caches.LockDeviceTree(tree) == DeviceTreeState::Ready);
    CHECK(DeviceCount(tree) > 0);
    session.app->EndSession();
}

TEST_CASE("a change the cache does not know reloads the tree once and tells no change listener") {
    WorkingSession session;
    testsupport::StandIn& server = session.server;
    CLumarisApp& app = *session.app;
    std::vector<DistrictInfo> tree;
    DeviceInfo known = LoadTree(app.Caches(), tree);
    Counter changes;
    app.Caches().m_deviceChanges->AddListener(&changes);

    struct Row {
        const char* name;
        const char* number;
        int result;
        int reloads;
        int delivered;
    };
    const Row rows[] = {
        {"known device", known.value.c_str(), 1, 0, 1},
        // Used to go on and post the change; the listeners then held a change for no device.
        {"unknown device", "no-such-device-0001", -1, 1, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        REQUIRE(server.Reset());
        changes.notified = 0;
        DeviceChanges change;
        change.kind = DeviceChangeKind::Device;
        DeviceInfo device;
        device.value = row.number;
        device.name = "改名后的设备";
        device.online = known.online ? 0 : 1;
        change.devices.push_back(device);
        CHECK(app.Caches().MergeDeviceChanges(change) == row.result);
        CHECK(frametest::WaitUntil([&] { return Idle(*app.Caches().m_deviceTree) && Idle(*app.Caches().m_deviceChanges); }));
        CHECK(frametest::WaitUntil([&] { return changes.notified == row.delivered; }));
        CHECK(server.CountRequests(kTreePath) == row.reloads);
        CHECK(changes.notified == row.delivered);
    }
    DeviceInfo merged;
    CHECK(app.Caches().FindDevice(known.value, merged));   // the reload replaced the merged name again
    CHECK(merged.name == known.name);
    app.EndSession();
}

TEST_CASE("while the tree reply is held, the UI thread reads the tree without blocking, and a listener "
          "that sends to the UI thread during delivery does not deadlock") {
    // The tree's lock was taken on the UI thread when a load began and left on the engine's
    // thread after the listeners were told: a UI reader blocked until the reply came, and a
    // listener sending to that UI thread deadlocked against it.
    WorkingSession session;
    testsupport::StandIn& server = session.server;
    CLumarisApp& app = *session.app;

    std::atomic<int> handled{0};
    DeviceTreeState handlerResult = DeviceTreeState::Loading;
    int handlerDevices = -1;
    int handlerCopy = -2;
    UiWindow window([&] {
        // What a device pane does when the tree result reaches it.
        std::vector<DistrictInfo> tree;
        handlerResult = app.Caches().LockDeviceTree(tree);
        handlerDevices = DeviceCount(tree);
        Receiver copy;
        handlerCopy = app.Caches().GetDeviceTree(&copy, false);
        ++handled;
    });
    Counter listener;
    DWORD uiThread = ::GetCurrentThreadId();
    std::atomic<DWORD> listenerThread{0};
    listener.onNotify = [&] {
        listenerThread = ::GetCurrentThreadId();
        ::SendMessageW(window.hwnd, UiWindow::kMessage, 0, 0);
    };

    HoldReplies(server, kTreePath);
    app.Caches().m_deviceTree->AddListener(&listener);
    REQUIRE(app.Caches().RefreshDeviceTree(nullptr) == 1);
    REQUIRE(frametest::WaitUntil([&] { return server.CountRequests(kTreePath) == 1; }));

    // The reply is held: readers hear "a load runs" at once and see no part of a tree.
    std::vector<DistrictInfo> during;
    CHECK(app.Caches().LockDeviceTree(during) == DeviceTreeState::Loading);
    CHECK(during.empty());
    Counter reader;
    CHECK(app.Caches().GetDeviceTree(&reader, false) == 0);     // it listens now instead
    DeviceInfo device;
    CHECK_FALSE(app.Caches().FindDevice("anything", device));

    // The held call ends without a reply; its listener sends to the UI thread.
    REQUIRE(server.Release());
    CHECK(frametest::WaitUntil([&] { return handled == 1 && reader.notified == 1; }));
    CHECK(listener.notified == 1);
    CHECK(listenerThread != uiThread);
    CHECK(handlerResult == DeviceTreeState::Failed);                   // no tree: the call failed

    // A slow reply: the UI thread reads all along while the tree arrives and is delivered, and
    // sees either "a load runs" or the whole tree.
    REQUIRE(server.Reset());
    Json::Value delay;
    delay["kind"] = "delay";
    delay["path"] = kTreePath;
    delay["seconds"] = 1;
    REQUIRE(server.Fault(delay));
    REQUIRE(app.Caches().RefreshDeviceTree(nullptr) == 1);
    int partial = 0;
    int loading = 0;
    int expected = -1;
    CHECK(frametest::WaitUntil([&] {
        std::vector<DistrictInfo> tree;
        DeviceTreeState r = app.Caches().LockDeviceTree(tree);
        if (r == DeviceTreeState::Loading)
            ++loading;
        bool ready = r == DeviceTreeState::Ready;
        if (ready && expected < 0)
            expected = DeviceCount(tree);
        if ((!ready && !tree.empty()) || (ready && DeviceCount(tree) != expected))
            ++partial;
        return handled == 2;
    }));
    CHECK(partial == 0);
    std::vector<DistrictInfo> after;
    CHECK(app.Caches().LockDeviceTree(after) == DeviceTreeState::Ready);
    CHECK(handlerResult == DeviceTreeState::Ready);
    CHECK(handlerCopy == 1);
    CHECK(handlerDevices == DeviceCount(after));
    CHECK(handlerDevices > 0);
    app.Caches().DetachFromAppReceivers(&listener);
    app.Caches().DetachFromAppReceivers(&reader);
    app.EndSession();
}

TEST_CASE("the user-view notice waits for the worker; the session's end joins the worker before the "
          "holders go") {
    CLumarisApp app;
    Counter views;
    app.Caches().m_userViews->AddListener(&views);
    // Before the worker runs, the notice completes at once instead of keeping the holder busy.
    CHECK_FALSE(app.Caches().NotifyUserViewChanged());
    CHECK(Idle(*app.Caches().m_userViews));
    CHECK(views.notified == 1);

    REQUIRE(app.GetSession().StartWorker());
    // The listener is still being told when the session ends: it waits until the worker was
    // asked to stop, then reads its holder. The holders used to be deleted while the worker
    // still delivered into them.
    std::weak_ptr<AppReceiver> holder = app.Caches().m_userViews;
    std::atomic<bool> entered{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> aliveAtStop{false};
    std::atomic<bool> ended{false};
    views.onNotify = [&] {
        entered = true;
        MSG msg = {};
        DWORD start = ::GetTickCount();
        while (!::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && ::GetTickCount() - start < 20000)
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
        sawStop = msg.message == WM_QUIT;
        aliveAtStop = !holder.expired();          // the holder outlives the delivery into it
        ended = true;
    };
    CHECK(app.Caches().NotifyUserViewChanged());
    REQUIRE(frametest::WaitUntil([&] { return entered.load(); }));
    app.EndSession();
    CHECK(sawStop);
    CHECK(aliveAtStop);
    CHECK(ended);
    CHECK(holder.expired());
    CHECK_FALSE(app.GetSession().WorkerRunning());
    CHECK(app.SessionEnded());
    // Everything reached through the application after the end is a harmless no.
    std::vector<DistrictInfo> tree;
    CHECK(app.Caches().LockDeviceTree(tree) == DeviceTreeState::Failed);
    CHECK(app.Caches().RefreshDeviceTree(nullptr) == 0);
    app.Caches().DetachFromAppReceivers(&views);
}

TEST_CASE("a tree load still under way at the session's end completes into its own holder") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    std::weak_ptr<AppReceiver> tree;
    Counter listener;
    {
        CLumarisApp app;
        HoldReplies(server, kTreePath);
        REQUIRE(app.Caches().RefreshDeviceTree(&listener) == 1);
        tree = app.Caches().m_deviceTree;
        REQUIRE(frametest::WaitUntil([&] { return server.CountRequests(kTreePath) == 1; }));
        app.EndSession();
        CHECK_FALSE(tree.expired());              // the call under way keeps it
    }
    REQUIRE(server.Reset());
    CHECK(frametest::WaitUntil([&] { return tree.expired(); }));
    CHECK(listener.notified == 0);                // detached at the end: nobody is told
}

TEST_CASE("the heartbeat carries the account id and stops with the session") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    int accountId = LogIn(server);
    REQUIRE(accountId != 0);
    CLumarisApp app;
    REQUIRE(app.GetSession().StartHeartbeat(accountId));
    CHECK(frametest::WaitUntil([&] {
        for (const auto& r : server.Requests())
            if (r["path"].asString() == "/heartBeat" && r["json"]["accountId"].asInt() == accountId)
                return true;
        return false;
    }));
    app.EndSession();
    CHECK_FALSE(app.GetSession().HeartbeatRunning());
}

TEST_CASE("the logout at exit is bounded: a stalled platform does not hold the exit") {
    // The logout at exit had no time-out: a platform that never answered kept the client alive.
    struct Row {
        const char* name;
        bool stall;
        int timeoutMs;
        bool confirmed;
    };
    const Row rows[] = {{"answering", false, 20000, true}, {"stalled", true, 1500, false}};
    testsupport::StandIn server;
    REQUIRE(server.Running());
    for (const Row& row : rows) {
        CAPTURE(row.name);
        REQUIRE(server.Reset());
        REQUIRE(LogIn(server) != 0);
        if (row.stall)
            HoldReplies(server, "/logout");
        CHECK(Session::LogoutBounded(row.timeoutMs) == row.confirmed);
        CHECK(server.CountRequests("/logout") == 1);
        REQUIRE(server.Release());
    }
}

TEST_CASE("at exit nothing reaches the platform after the logout: the heartbeat and the queues end first") {
    // The logout used to go while the heartbeat kept beating and queued calls waited behind a
    // slow one: they reached the platform after it (10 of 23 exits).
    testsupport::StandIn server;
    REQUIRE(server.Running());
    int accountId = LogIn(server);
    REQUIRE(accountId != 0);
    CLumarisApp app;
    SessionCaches& caches = app.Caches();
    REQUIRE(app.GetSession().StartWorker());
    REQUIRE(app.GetSession().StartHeartbeat(accountId));
    REQUIRE(frametest::WaitUntil([&] { return server.CountRequests("/heartBeat") > 0; }));
    // A slow tree load on queue 0 with three calls waiting behind it.
    Json::Value slow;
    slow["kind"] = "hang";
    slow["path"] = kTreePath;
    slow["seconds"] = 1;
    REQUIRE(server.Fault(slow));
    REQUIRE(caches.RefreshDeviceTree(nullptr) == 1);
    REQUIRE(frametest::WaitUntil([&] { return server.CountRequests(kTreePath) == 1; }));
    REQUIRE(caches.RefreshTalkInfo() == 1);
    REQUIRE(caches.RefreshGroupList(nullptr) == 1);
    REQUIRE(caches.QueryTodayClass() == 1);

    CHECK(app.GetSession().LogOut(20000));
    CHECK_FALSE(app.GetSession().HeartbeatRunning());
    CHECK(frametest::WaitUntil([] { return !HttpEngine::instance().underWay(); }));
    CHECK(frametest::WaitUntil([&] { return Idle(*caches.m_talkInfo) && Idle(*caches.m_groups); }));
    std::vector<std::string> paths;
    for (const auto& r : server.Requests())
        paths.push_back(r["path"].asString());
    auto logout = std::find(paths.begin(), paths.end(), "/logout");
    REQUIRE(logout != paths.end());
    CHECK(std::vector<std::string>(logout + 1, paths.end()).empty());
    CHECK(server.CountRequests("/api/mobrix/allTalksInfo") == 0);
    CHECK_FALSE(caches.m_talkInfo->IsSuccess());   // failed without traffic, its listeners told
    // A second exit step (ExitInstance after the frame's) sends nothing more.
    app.GetSession().LogOut(20000);
    CHECK(server.CountRequests("/logout") == 1);
    HttpEngine::instance().reopenQueues();
    app.EndSession();
}

// After a forced logout the heartbeat and the session's calls went on while the notice waited.
TEST_CASE("when the platform ends the session nothing more reaches it: no heartbeat, no call, no logout") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    int accountId = LogIn(server);
    REQUIRE(accountId != 0);
    CLumarisApp app;
    SessionCaches& caches = app.Caches();
    REQUIRE(app.GetSession().StartWorker());
    REQUIRE(app.GetSession().StartHeartbeat(accountId));
    REQUIRE(frametest::WaitUntil([&] { return server.CountRequests("/heartBeat") > 0; }));

    app.GetSession().EndTraffic();
    CHECK_FALSE(app.GetSession().HeartbeatRunning());
    const size_t before = server.Requests().size();
    // A queued, a synchronous and the exit's logout: each fails without traffic.
    REQUIRE(caches.RefreshTalkInfo() == 1);
    CHECK(frametest::WaitUntil([&] { return Idle(*caches.m_talkInfo); }));
    CHECK_FALSE(caches.m_talkInfo->IsSuccess());
    CHECK_FALSE(Session::LogoutBounded(5000));
    CHECK_FALSE(app.GetSession().LogOut(20000));
    CHECK(server.Requests().size() == before);
    ResumePlatformTraffic();
    HttpEngine::instance().reopenQueues();
    app.EndSession();
}

TEST_CASE("module code reaches the application's state and caches through the session access") {
    {
        CLumarisApp app;
        app.State().userName = L"operator";
        CHECK(&CurrentSession() == &app.State());
        CHECK(CurrentSession().userName == L"operator");
        REQUIRE(CurrentCaches() == &app.Caches());
        // A window's destructor detaches through the registered caches.
        Counter views;
        app.Caches().m_userViews->AddListener(&views);
        DetachFromAppReceivers(&views);
        CHECK_FALSE(app.Caches().NotifyUserViewChanged());   // no worker: completed at once
        CHECK(views.notified == 0);
    }
    // The application gone, readers find an empty state and no caches.
    CHECK(CurrentCaches() == nullptr);
    CHECK(CurrentSession().userName.IsEmpty());
}

TEST_CASE("the operation-log line carries the tag, the local time and four texts") {
    TempDir dir;
    CurrentDir cwd(dir.Path());
    REQUIRE(OpenRunLog());
    struct Row {
        const char* tag;
        const char* a;
        const char* b;
        const char* c;
        const char* d;
        const char* tail;
    };
    const Row rows[] = {
        {"LOGIN", "operator", "1", "", "ok", ",operator,1,,ok"},
        {"", "", "", "", "", ",,,,"},                     // the exit's line
        {"PTZ", nullptr, "up", nullptr, "3", ",,up,,3"},
    };
    time_t when = 1765500000;
    char stamp[32] = {};
    FormatDateTime(when, stamp);
    for (const Row& row : rows)
        WriteOperationLog(row.tag, when, row.a, row.b, row.c, row.d);
    std::ifstream in(platform::UnixPath(L".\\log\\appRun.log"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Row& row : rows) {
        CAPTURE(row.tag);
        std::string line = std::string("[") + row.tag + "]:" + stamp + row.tail + "\n";
        CHECK(text.find(line) != std::string::npos);
    }
}

TEST_CASE("pending receivers are listed once; the device selection notice records the number") {
    CLumarisApp app;
    Receiver a;
    CHECK(app.Caches().AddPendingReceiver(&a));
    CHECK_FALSE(app.Caches().AddPendingReceiver(&a));
    app.Caches().RemovePendingReceiver(&a);
    CHECK(app.Caches().AddPendingReceiver(&a));

    struct Row {
        std::string number;
        int result;
        size_t kept;
    };
    const Row rows[] = {{"", 0, 0}, {"34020000001320000001", 1, 20}, {std::string(2000, '7'), 1, 1023}};
    for (const Row& row : rows) {
        CAPTURE(row.number.size());
        DWORD before = app.Caches().m_selectedDevice->GetTick();
        CHECK(app.Caches().NotifyDeviceSelected(row.number.c_str()) == row.result);
        if (row.result == 1) {
            CHECK(strlen(app.Caches().m_selectedDevice->GetText()) == row.kept);
            CHECK(app.Caches().m_selectedDevice->IsSuccess());
        } else {
            CHECK(app.Caches().m_selectedDevice->GetTick() == before);
        }
    }
}

TEST_CASE("alarm subscriptions: a loaded list answers per device; a failed load is tried again") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    const char* path = "/subscription/getSubscription";

    Json::Value refuse;
    refuse["kind"] = "code0";
    refuse["path"] = path;
    REQUIRE(server.Fault(refuse));
    REQUIRE(app.Caches().LoadSubscriptions() == 1);
    REQUIRE(frametest::WaitUntil([&] { return Idle(*app.Caches().m_subscriptions); }));
    CHECK_FALSE(app.Caches().IsSubscriptionLoaded());      // failed: asks again
    CHECK(frametest::WaitUntil([&] { return server.CountRequests(path) == 2 && Idle(*app.Caches().m_subscriptions); }));
    CHECK(app.Caches().IsSubscriptionLoaded());

    struct Row {
        const char* device;
        bool flag;
        bool subscribed;
        size_t count;
    };
    const Row rows[] = {
        {"34020000001320000002", true, true, 1},   // pushes to the client, kind 1
        {"34020000001320000002", false, false, 1},
        {"34020000001320000003", false, true, 1},  // kind 3
        {"34020000001320000001", true, false, 1},  // no client push
        {"no-such-device", true, false, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.device);
        CAPTURE(row.flag);
        CHECK(app.Caches().IsAlarmSubscribed(row.device, row.flag) == row.subscribed);
        std::vector<SubscriptionInfo> found;
        CHECK(app.Caches().GetDeviceSubscriptions(row.device, found) == (row.count > 0));
        CHECK(found.size() == row.count);
    }
}

TEST_CASE("alarm and log queries send the query's filters and fill their holders") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    auto alarm = [](int kind, const char* target) {
        AlarmQuery q;
        q.kind = kind;
        q.target = target;
        q.startTime = "2026-12-01 00:00:00";
        q.endTime = "2026-12-12 23:59:59";
        q.pageNum = 2;
        q.numPerPage = 20;
        return q;
    };
    struct Row {
        const char* name;
        std::function<int()> start;
        AppReceiver* holder;
        const char* path;
        const char* key;        // must be sent with value
        const char* value;
        const char* absent;     // must not be sent
    };
    const Row rows[] = {
        {"one device", [&] { return app.Caches().QueryAlarms(alarm(1, "34020000001320000001")); }, app.Caches().m_alarms.get(),
         "/alarm/getAlarm", "deviceNums", "34020000001320000001", "districtId"},
        {"tree node", [&] { return app.Caches().QueryAlarms(alarm(2, "17")); }, app.Caches().m_alarms.get(), "/alarm/getAlarm",
         "districtId", "17", "deviceNums"},
        {"all devices", [&] { return app.Caches().QueryAlarms(alarm(3, "ignored")); }, app.Caches().m_alarms.get(),
         "/alarm/getAlarm", "startTime", "2026-12-01 00:00:00", "deviceNums"},
        {"unread list", [&] { return app.Caches().QueryAlarms(alarm(4, "ignored")); }, app.Caches().m_alarms.get(),
         "/alarm/getAlarm", "pageNum", "2", "startTime"},
        {"operation logs",
         [&] {
             LogQuery q;
             q.userNameLike = "operator";
             q.pageNum = 1;
             return app.Caches().QueryOperationLogs(q);
         },
         app.Caches().m_operationLogs.get(), "/log/list", "logUserNameLike", "operator", "deviceNum"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        REQUIRE(server.Reset());
        Json::Value delay;                        // the reply comes after the second start
        delay["kind"] = "delay";
        delay["path"] = row.path;
        delay["seconds"] = 1;
        REQUIRE(server.Fault(delay));
        CHECK(row.start() == 1);
        CHECK(row.start() == 0);
        REQUIRE(frametest::WaitUntil([&] { return Idle(*row.holder); }));
        CHECK(row.holder->IsSuccess());
        Json::Value sent;
        for (const auto& r : server.Requests())
            if (r["path"].asString() == row.path)
                sent = r["json"];
        REQUIRE(sent.isObject());
        CHECK(sent[row.key].isConvertibleTo(Json::stringValue));
        CHECK(sent[row.key].asString() == row.value);
        CHECK_FALSE(sent.isMember(row.absent));
        CHECK(server.CountRequests(row.path) == 1);
    }
}

TEST_CASE("the first loads ask in order, and the first tree result is announced to the main window") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    std::atomic<int> announced{0};
    UiWindow frame([] {});
    struct Counting {
        static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == MSG_RECEIVER_RESULT) {
                ++*reinterpret_cast<std::atomic<int>*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
                return 0;
            }
            return ::DefWindowProcW(h, m, w, l);
        }
    };
    ::SetWindowLongPtrW(frame.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&announced));
    ::SetWindowLongPtrW(frame.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Counting::Proc));
    CWnd main;
    main.Attach(frame.hwnd);

    app.Caches().StartFirstLoads(main.m_hWnd);
    auto allIdle = [&] {
        for (AppReceiver* h : {static_cast<AppReceiver*>(app.Caches().m_todayClass.get()),
                               static_cast<AppReceiver*>(app.Caches().m_deviceTree.get()),
                               static_cast<AppReceiver*>(app.Caches().m_talkInfo.get()), app.Caches().m_groups.get(),
                               app.Caches().m_subscriptions.get()})
            if (!Idle(*h))
                return false;
        return true;
    };
    CHECK(frametest::WaitUntil([&] { return allIdle() && announced == 1; }));
    std::vector<std::string> order;
    for (const auto& r : server.Requests())
        if (r["path"].asString() != "/s/login")
            order.push_back(r["path"].asString());
    const std::vector<std::string> expected = {"/api/mobrix/notOverClassToday", kTreePath,
                                               "/api/mobrix/allTalksInfo", "/device/groupList",
                                               "/subscription/getSubscription"};
    // The subscriptions travel on a thread of their own; the queued four keep their order.
    std::vector<std::string> queued;
    for (const std::string& p : order)
        if (p != "/subscription/getSubscription")
            queued.push_back(p);
    CHECK(queued == std::vector<std::string>(expected.begin(), expected.end() - 1));
    CHECK(order.size() == expected.size());
    CHECK(app.Caches().IsSubscriptionLoaded());
    std::vector<std::pair<int, CString>> groups;
    CHECK(app.Caches().GetBusinessGroups(groups) > 0);

    // A second tree result is not announced again.
    REQUIRE(app.Caches().RefreshDeviceTree(nullptr) == 1);
    // The load's own reference goes once its delivery, announcement included, has ended.
    CHECK(frametest::WaitUntil([&] { return Idle(*app.Caches().m_deviceTree) && app.Caches().m_deviceTree.use_count() == 1; }));
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))     // dispatches what was posted
        ::DispatchMessageW(&msg);
    CHECK(announced == 1);
    main.Detach();
}

TEST_CASE("the exit rewrites the layout file as zeros unless the scene is kept, and only for its own session") {
    struct Row {
        const char* name;
        bool prepared;
        bool keepScene;
        bool zeros;
    };
    const Row rows[] = {
        {"session, scene not kept", true, false, true},
        {"session, scene kept", true, true, false},
        // A second instance refused at start must not wipe the running one's layout.
        {"start refused before the session", false, false, false},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        TempDir dir;
        CurrentDir cwd(dir.Path());
        SessionContextRecord record;
        record.marker = kSessionContextMarker;
        record.state = MakeContextState(1, true, 0);
        REQUIRE(CreateSessionContext());
        REQUIRE(WriteSessionContextRecord(1, record));
        {
            CLumarisApp app;
            if (row.prepared)
                app.PrepareSessionFiles();
            app.m_saveUserScene = row.keepScene;
            app.ExitInstance();
            CHECK(app.SessionEnded());
        }
        std::ifstream in(platform::UnixPath(dir.File(L"context.bin")), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CHECK(bytes.size() == 12288);
        CHECK((bytes.find_first_not_of('\0') == std::string::npos) == row.zeros);
    }
}

TEST_CASE("the pumping waits keep windows answering and leave a quit request for the loop") {
    CLumarisApp app;
    std::atomic<int> handled{0};
    UiWindow window([&] { ++handled; });
    ::PostMessageW(window.hwnd, UiWindow::kMessage, 0, 0);
    app.WaitPumping(0.2f);
    CHECK(handled == 1);

    // A quit seen while pumping used to be swallowed, and the client never ended.
    ::PostMessageW(window.hwnd, UiWindow::kMessage, 0, 0);
    ::PostQuitMessage(7);
    app.PumpPendingMessages();
    CHECK(handled == 2);
    MSG msg;
    CHECK(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(msg.message == WM_QUIT);
    CHECK(msg.wParam == 7);
}

TEST_CASE("a recording query without times asks for the default span up to now and waits for it") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    struct Row {
        const char* start;
        const char* end;
        long long span;
    };
    const Row rows[] = {{"", "", 86400}, {"2026-12-12 08:00:00", "2026-12-12 14:00:00", 21600}};
    for (const Row& row : rows) {
        CAPTURE(row.span);
        REQUIRE(server.Reset());
        SyncReceiver receiver;
        CHECK(app.Caches().QueryRecordsInSpan("34020000001320000001", row.start, row.end, &receiver) == 1);
        CHECK(receiver.IsSuccess());
        receiver.ReleaseAll();
        Json::Value query;
        for (const auto& r : server.Requests())
            if (r["path"].asString() == "/api/dict/storageFindVideorecord")
                query = r["queryArgs"];
        REQUIRE(query.isObject());
        auto arg = [&](const char* key) {
            const Json::Value& v = query[key];
            return v.isArray() && !v.empty() ? v[0].asString() : v.asString();
        };
        CHECK(arg("deviceid") == "34020000001320000001");
        CHECK(ParseDateTime(arg("endtime").c_str()) - ParseDateTime(arg("starttime").c_str()) == row.span);
    }
}

namespace {

// Logged in to a stand-in with recent recordings (times counted back from now; they exist once
// the stand-in has a recordings folder).
void LogInWithRecentRecordings(testsupport::StandIn& server) {
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    std::string state = R"({"recordingsDir": "/nonexistent-recordings"})";
    server.Exchange("/__standin/state", &state);
}

}  // namespace

TEST_CASE("the last day's recordings are counted by the recording query, with its time-out for a day") {
    testsupport::StandIn server;
    LogInWithRecentRecordings(server);
    CLumarisApp app;
    struct Row {
        const char* device;
        int delaySec;
        bool counted;
    };
    // A platform slower than a second answered every quick search "没有最近一天的录像数据": the
    // count rode on the count call and its 1-s time-out.
    const Row rows[] = {{"34020000001320000001", 0, true}, {"34020000001320000004", 0, false},
                        {"34020000001320000001", 2, true}};
    for (const Row& row : rows) {
        CAPTURE(row.device);
        CAPTURE(row.delaySec);
        REQUIRE(server.Reset());
        if (row.delaySec) {
            Json::Value slow;
            slow["kind"] = "delay";
            slow["path"] = "/api/dict/storageFindVideorecord";
            slow["seconds"] = row.delaySec;
            REQUIRE(server.Fault(slow));
        }
        int count = app.Caches().CountRecordsLastDay(row.device);
        CHECK((count > 0) == row.counted);
        CHECK(server.CountRequests("/api/dict/storageFindVideorecord") == 1);
        CHECK(server.CountRequests("/device/fileQtyQuery") == 0);
    }
}

// A hand-over counted a camera's last day and the playback search it started counted it again:
// the operator waited for the same query twice.
TEST_CASE("a count kept for the next one answers it once, for that device only") {
    testsupport::StandIn server;
    LogInWithRecentRecordings(server);
    CLumarisApp app;
    const char* withRecords = "34020000001320000001";
    const char* without = "34020000001320000004";
    struct Step {
        const char* device;
        bool keep;
        bool counted;
        int asked;   // recording queries the stand-in saw for this count
    };
    const Step steps[] = {
        {withRecords, true, true, 1}, {withRecords, false, true, 0},   // the kept count, once
        {withRecords, false, true, 1},                                 // then asked again
        {withRecords, true, true, 1}, {without, false, false, 1},      // another device asks,
        {withRecords, false, true, 1},                                 // and drops the kept one
        {without, true, false, 1}, {without, false, false, 1},         // nothing kept of none
    };
    for (const Step& step : steps) {
        CAPTURE(step.device);
        CAPTURE(step.keep);
        REQUIRE(server.Reset());
        CHECK((app.Caches().CountRecordsLastDay(step.device, step.keep) > 0) == step.counted);
        CHECK(server.CountRequests("/api/dict/storageFindVideorecord") == step.asked);
    }
}

TEST_CASE("a recording query in a span reads every page of it") {
    // Only the first page was read: a span with more recordings than a page lost the rest.
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    SyncReceiver receiver;
    CHECK(app.Caches().QueryRecordsInSpan("34020000001320000001", "2026-12-01 00:00:00", "2026-12-31 00:00:00",
                                          &receiver, 2) == 1);
    CHECK(receiver.IsSuccess());
    std::vector<std::string> starts;
    for (VideoFileInfo* record : receiver.ItemsOf<VideoFileInfo>()) starts.push_back(record->playStartTime);
    receiver.ReleaseAll();
    CHECK(starts.size() == 5);                      // the device's five recordings, on three pages
    CHECK(std::is_sorted(starts.begin(), starts.end()));
    int pages = 0;
    for (const auto& r : server.Requests())
        if (r["path"].asString() == "/api/dict/storageFindVideorecord") ++pages;
    CHECK(pages == 3);

    // A later page that fails fails the search.
    Json::Value fault;
    fault["kind"] = "code0";
    fault["path"] = "/api/dict/storageFindVideorecord";
    fault["skip"] = 1;
    REQUIRE(server.Reset());
    REQUIRE(server.Fault(fault));
    SyncReceiver failed;
    CHECK(app.Caches().QueryRecordsInSpan("34020000001320000001", "2026-12-01 00:00:00", "2026-12-31 00:00:00",
                                          &failed, 2) == -1);
    failed.ReleaseAll();
}

TEST_CASE("talk users are handed over once per result; business groups are made and filled") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    // The reply is held back so that the first ask surely meets the load still running: on a
    // loaded machine an instant reply could land before it.
    Json::Value slow;
    slow["kind"] = "delay";
    slow["path"] = "/api/mobrix/allTalksInfo";
    slow["seconds"] = 2;
    REQUIRE(server.Fault(slow));
    REQUIRE(app.Caches().RefreshTalkInfo() == 1);
    Receiver early;
    CHECK(app.Caches().GetTalkInfo(&early) == 0);          // loading: it listens instead
    REQUIRE(frametest::WaitUntil([&] { return Idle(*app.Caches().m_talkInfo) && early.GetTick() != 0; }));
    Receiver late;
    CHECK(app.Caches().GetTalkInfo(&late) == 1);
    CHECK(late.ItemCount() > 0);
    CHECK(app.Caches().GetTalkInfo(&late) == -1);          // it holds the latest result already
    app.Caches().DetachFromAppReceivers(&early);
    app.Caches().DetachFromAppReceivers(&late);

    struct Row {
        const char* name;
        const char* path;
        bool refuse;
        bool created;
        int added;
        const wchar_t* message;
    };
    const Row rows[] = {{"accepted", nullptr, false, true, 1, L""},
                        {"create refused", "/group/create", true, false, 1, L""},
                        {"add refused", "/group/addDevice", true, true, 0, L"分组不存在"}};
    for (const Row& row : rows) {
        CAPTURE(row.name);
        REQUIRE(server.Reset());
        if (row.refuse) {
            Json::Value fault;
            fault["kind"] = "code0";
            fault["path"] = row.path;
            fault["message"] = "分组不存在";
            fault["subCode"] = "01";
            REQUIRE(server.Fault(fault));
        }
        CHECK(app.Caches().CreateBusinessGroup(L"东街重点区域", nullptr) == row.created);
        CString message;
        CHECK(app.Caches().AddDeviceToBusinessGroup(7, "34020000001320000001", message) == row.added);
        CHECK(message == row.message);
        Json::Value create;
        for (const auto& r : server.Requests())
            if (r["path"].asString() == "/group/create")
                create = r["json"];
        CHECK(create["name"].asString() == "东街重点区域");
    }
}

TEST_CASE("the recording holder answers a first page its cache of recent results holds, unpaged, unasked") {
    testsupport::StandIn server;
    REQUIRE(server.Running());
    REQUIRE(LogIn(server) != 0);
    CLumarisApp app;
    SessionCaches& caches = app.Caches();
    const char* path = "/api/dict/storageFindVideorecord";
    RecordQuery query;
    query.device.value = "34020000001320000001";
    query.startTime = "2026-12-09 00:00:00";
    query.endTime = "2026-12-10 00:00:00";
    query.key = "the ninth";
    SyncReceiver listener;                        // shares the holder's records: frees nothing
    caches.m_cloudRecords->AddListener(&listener);

    REQUIRE(caches.QueryCloudRecords(query, nullptr) == 1);
    listener.Wait(-1);
    REQUIRE(listener.IsSuccess());
    std::vector<VideoFileInfo> records;
    for (VideoFileInfo* record : listener.ItemsOf<VideoFileInfo>())
        records.push_back(*record);
    CHECK(records.size() == 2);
    CHECK(caches.m_cloudRecords->Query().mode == 0);
    CHECK(server.CountRequests(path) == 1);

    caches.CacheRecordList(query, records);
    struct Row {
        int page;
        int mode;                                 // 1: from the cache
        int asked;                                // the platform's queries so far
    };
    const Row rows[] = {{1, 1, 1}, {2, 0, 2}};
    for (const Row& row : rows) {
        CAPTURE(row.page);
        query.pageNum = row.page;
        REQUIRE(caches.QueryCloudRecords(query, nullptr) == 1);
        listener.Wait(-1);
        CHECK(listener.IsSuccess());
        CHECK(caches.m_cloudRecords->Query().mode == row.mode);
        CHECK(caches.m_cloudRecords->Query().pageNum == row.page);
        CHECK(server.CountRequests(path) == row.asked);
    }
    caches.m_cloudRecords->Detach(&listener);
}
