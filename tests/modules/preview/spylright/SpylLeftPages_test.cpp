// The phone-user and class-plan pages on real windows, filled from the stand-in's replies.
#include "modules/preview/SpylLeftPages.h"

#include <malloc.h>

#include "api/ApiGlobals.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/TextConvert.h"
#include "tests/api/ApiFixture.h"
#include "tests/modules/preview/spylright/TestStage.h"
#include "tests/support/Doctest.h"
#include "tests/widgets/WidgetTestEnv.h"
#include "widgets/plixTabPanel.h"

using namespace widgettest;
using namespace spyl;

namespace {

constexpr int kTodayClassCall = 65;
constexpr int kAllTalksCall = 68;

// Answers the pages from the stand-in: each copy is a fresh synchronous call.
class StandInSource : public SpylPageSource {
public:
    int CopyTalkUsers(Receiver* receiver) override { return Fetch(kAllTalksCall, receiver); }
    int CopyTodayClasses(Receiver* receiver) override {
        ++classCopies;
        if (keepClasses && held.GetTick() != 0) {
            held.CopyFrom(receiver);
            return 1;
        }
        int got = Fetch(kTodayClassCall, &held);
        held.CopyFrom(receiver);
        return got;
    }
    int QueryTodayClasses() override {
        ++queries;
        keepClasses = false;
        return 1;
    }
    std::string OwnTalkKey() override { return "34020000001320000042"; }
    void ListenToChanges(Receiver* receiver) override { changes = receiver; }
    void Detach(Receiver*) override { ++detached; }

    int Fetch(int call, Receiver* receiver) {
        Receiver local;
        bool ok = SendRequest(2, CreateRequest(call), &local, 10) == 1 && local.IsSuccess();
        local.Notify(0);   // stamped with its completion tick, as the session's holders are
        local.MoveFrom(receiver);
        return ok ? 1 : -1;
    }

    Receiver held;
    bool keepClasses = true;
    int classCopies = 0;
    int queries = 0;
    int detached = 0;
    Receiver* changes = nullptr;   // the page's change listener
};

struct Stage : TestStage {
    Stage() : TestStage(300, 560) {}
};

std::vector<CString> Children(CEquipmentTree& tree, HTREEITEM item) {
    std::vector<CString> out;
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
        out.push_back(tree.GetItemText(c));
    return out;
}

// Bytes the C++ heap holds for the program right now.
size_t HeapBytesInUse() { return mallinfo2().uordblks; }

HTREEITEM Child(CEquipmentTree& tree, HTREEITEM item, int index) {
    HTREEITEM c = tree.GetChildItem(item);
    while (c && index-- > 0)
        c = tree.GetNextSiblingItem(c);
    return c;
}

}  // namespace

TEST_CASE("phone-user page: the stand-in's users, online first, own account left out; double click plays") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Stage stage;
    StandInSource source;
    {
        CSPYLDlgLeft_Account page(nullptr, &source);
        std::vector<std::string> played;
        page.SetPlaySink([&](const DeviceInfo& node) {
            played.push_back(node.value + "/" + std::to_string(node.deviceType));
            return -1;   // refused
        });
        REQUIRE(page.CreatePage(&stage.window));
        page.MoveWindow(0, 0, 300, 560);
        page.ShowWindow(SW_SHOW);
        page.SendMessage(MSG_TAB_SELECTED, 0, 0);
        CEquipmentTree& tree = page.Tree();
        HTREEITEM root = tree.GetRootItem();
        REQUIRE(root);
        CHECK(tree.GetItemText(root) == L"全部用户");
        CHECK(Children(tree, root) == std::vector<CString>{L"网格员林芳", L"巡逻员王强", L"巡逻员陈静"});
        Pump();
        Screenshot("spyl_phone_users");

        // A double click on the second user, as the tree control gets it.
        HTREEITEM second = Child(tree, root, 1);
        RECT r;
        REQUIRE(tree.GetItemRect(second, &r, TRUE));
        LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        // The tree tracks the button after a press until it is let go: the release waits queued.
        tree.SelectItem(second);
        tree.PostMessage(WM_LBUTTONUP, 0, at);
        tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        Pump();
        CHECK(played == std::vector<std::string>{"34020000001370000201/300"});
        CHECK_FALSE(page.PlayItem(root));   // the root plays nothing

        // Changes between list results (they were not listened to): 林芳 goes offline, 陈静
        // comes online, 王强 is renamed; online users stay in front.
        REQUIRE(source.changes);
        auto user = [&](int index) { return *tree.NodeData(Child(tree, root, index))->As<AccountInfo>(); };
        AccountInfo lin = user(0), wang = user(1), chen = user(2);
        lin.online = 0;
        chen.online = 1;
        wang.realName = WideToAnsi(L"巡逻队长王强");
        Receiver notice;
        for (const AccountInfo& a : {lin, chen, wang})
            notice.AddItem(new AccountInfo(a));
        notice.SetExtra(2);
        notice.Result().SetCode("1");
        notice.CopyFrom(source.changes);
        source.changes->Notify(0);
        REQUIRE(PumpUntil([&] { return tree.GetItemText(Child(tree, root, 0)) == L"巡逻队长王强"; }, 5000));
        CHECK(Children(tree, root) == std::vector<CString>{L"巡逻队长王强", L"巡逻员陈静", L"网格员林芳"});
        CHECK(user(1).online == 1);
        CHECK(user(2).online == 0);
    }
    CHECK(source.detached == 2);   // the list's and the changes' receivers
}

TEST_CASE("class-plan page: today's classes, the text of a class without cameras, the timer's re-query") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Stage stage;
    StandInSource source;
    CSPYLDlgLeft_ClassPlan page(nullptr, &source);
    std::vector<std::string> played;
    page.SetPlaySink([&](const DeviceInfo& node) {
        played.push_back(node.value);
        return 0;   // accepted: the panel plays its own copy
    });
    REQUIRE(page.CreatePage(&stage.window));
    page.MoveWindow(0, 0, 300, 560);
    page.ShowWindow(SW_SHOW);
    page.SendMessage(MSG_TAB_SELECTED, 0, 0);
    CEquipmentTree& tree = page.Tree();
    HTREEITEM root = tree.GetRootItem();
    REQUIRE(root);
    CHECK(tree.GetItemText(root) == L"未完成课程");
    CHECK(Children(tree, root) == std::vector<CString>{L"东街巡逻一班", L"南街网格班", L"水部值守班"});
    HTREEITEM first = Child(tree, root, 0);
    CHECK(Children(tree, first) == std::vector<CString>{L"教师: 王强", L"上课日期: 2026-12-12",
                                                        L"上课时间: 早班 08:00-16:00", L"上课地点: 东街口",
                                                        L"下课时间: 16:00", L"摄像头列表"});
    HTREEITEM cameras = Child(tree, first, 5);
    CHECK(Children(tree, cameras) == std::vector<CString>{L"东街口大门", L"东街停车场"});
    HTREEITEM empty = Child(tree, Child(tree, root, 2), 5);
    CHECK(tree.GetItemText(empty) == L"摄像头列表");
    CHECK(tree.GetChildItem(empty) == nullptr);
    tree.Expand(first, TVE_EXPAND);
    tree.Expand(cameras, TVE_EXPAND);
    Pump();
    Screenshot("spyl_class_plan");

    CHECK(page.PlayItem(tree.GetChildItem(cameras)));
    CHECK(played == std::vector<std::string>{"34020000001320000001"});

    // Selected again without a new query: not built again.
    CHECK(page.Builds() == 1);
    page.SendMessage(MSG_TAB_SELECTED, 0, 0);
    CHECK(page.Builds() == 1);

    // The timer's tick queries again and shows the new result.
    page.SendMessage(WM_TIMER, kClassPlanTimerId, 0);
    CHECK(source.queries == 1);
    CHECK(page.Builds() == 2);
    CHECK(apitest::Server().CountRequests("/api/mobrix/notOverClassToday") == 2);

    // A failed load shows the failure text alone.
    Json::Value fail;
    fail["kind"] = "code0";
    fail["path"] = "/api/mobrix/notOverClassToday";
    fail["message"] = "x";
    fail["subCode"] = "01";
    REQUIRE(apitest::Server().Fault(fail));
    page.SendMessage(WM_TIMER, kClassPlanTimerId, 0);
    REQUIRE(tree.GetRootItem());
    CHECK(tree.GetItemText(tree.GetRootItem()) == L"获取课程失败");
    CHECK(tree.GetNextSiblingItem(tree.GetRootItem()) == nullptr);

    // A forced logout: the tick after it queries nothing and ends the timer (it kept ticking).
    int queries = source.queries;
    EndPlatformTraffic();
    page.SendMessage(WM_TIMER, kClassPlanTimerId, 0);
    CHECK(source.queries == queries);
    CHECK_FALSE(page.KillTimer(kClassPlanTimerId));
    ResumePlatformTraffic();
}

TEST_CASE("page trees: a double click leaves no device copy behind, accepted or refused") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    Stage stage;
    StandInSource source;
    CSPYLDlgLeft_ClassPlan page(nullptr, &source);
    int answer = 0;
    std::string played;
    page.SetPlaySink([&](const DeviceInfo& node) {
        played = node.value;
        return answer;
    });
    REQUIRE(page.CreatePage(&stage.window));
    page.SendMessage(MSG_TAB_SELECTED, 0, 0);
    CEquipmentTree& tree = page.Tree();
    HTREEITEM camera = tree.GetChildItem(Child(tree, Child(tree, tree.GetRootItem(), 0), 5));
    REQUIRE(camera);
    // Each copy carries a long text, so a copy left behind shows in the heap's count of used bytes.
    auto* device = tree.NodeData(camera)->As<DeviceInfo>();
    REQUIRE(device);
    device->address.assign(64 * 1024, 'a');
    constexpr int kClicks = 40;
    for (int accepted : {0, -1}) {
        CAPTURE(accepted);
        answer = accepted;
        size_t before = HeapBytesInUse();
        for (int i = 0; i < kClicks; ++i)
            REQUIRE(page.PlayItem(camera));
        CHECK(played == "34020000001320000001");
        // A copy left behind holds 64 KiB: less than one copy more is what the program's other
        // threads may have taken meanwhile (the heap's count is the whole process's).
        CHECK(HeapBytesInUse() < before + 64 * 1024);
    }
}
