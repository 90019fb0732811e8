/*
 * Checks the rules that turn ticked boxes into a subscription request, stored subscriptions back
 * into ticked boxes, and a district id into the devices of its subtree. The functions are called
 * directly on small hand-built values, without a window or server. Refused choices must leave the
 * request body empty, not half filled.
 */
#include "tests/support/Doctest.h"

#include <string>
#include <vector>

#include "modules/management/AlarmSubscribeRules.h"
#include "platform/CString.h"

TEST_CASE("subscription update: the body of the ticked rows and boxes, and its refusals") {
    struct Row {
        const char* name;
        std::vector<std::string> devices;
        SubscribeChoice choice;
        const wchar_t* refused;
        const char* deviceNum;
        const char* methods;
        const char* push;
    };
    // Each ticked box sends its position plus one: methods {true, false, true} give "1,3", and the
    // fourth push box alone gives "4". Device numbers keep a comma after the last one, as in
    // "a,b,".
    const Row rows[] = {
        {"two devices", {"a", "b"}, {{true, false, true}, {false, false, false, true}}, nullptr, "a,b,", "1,3", "4"},
        {"all boxes", {"a"}, {{true, true, true}, {true, true, true, true}}, nullptr, "a,", "1,2,3", "1,2,3,4"},
        {"nothing ticked clears", {"a"}, {}, nullptr, "a,", "", ""},
        {"no device", {}, {{true, false, false}, {false, false, false, true}}, L"最少选择一个设备", "", "", ""},
        {"no push type", {"a"}, {{true, false, false}, {}}, L"推送方式不能为空", "", "", ""},
        {"no method", {"a"}, {{}, {false, true, false, false}}, L"订阅消息类型不能为空", "", "", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        SubscriptionUpdate update;
        // A null refusal means the choice was accepted. With no box ticked in either group the
        // update goes through and clears the subscriptions; one group without the other is
        // refused.
        const SubscribeRefusal* refusal = BuildSubscriptionUpdate(row.devices, row.choice, update);
        CHECK(CString(refusal ? refusal->text : L"") == CString(row.refused ? row.refused : L""));
        CHECK(update.deviceNum == row.deviceNum);
        CHECK(update.messageMethod == row.methods);
        CHECK(update.pushType == row.push);
    }
}

TEST_CASE("a device's subscriptions tick their boxes") {
    SubscriptionInfo alarms;
    alarms.messageMethod = 1;
    alarms.pushType = "1,4";
    SubscriptionInfo online;
    online.messageMethod = 3;
    online.pushType = "2";
    // The ticks are the union over both records: methods 1 and 3 tick boxes 0 and 2, and push
    // types "1,4" and "2" tick boxes 0, 1 and 3.
    SubscribeChoice c = ChoiceFromSubscriptions({alarms, online});
    CHECK(c.methods[0]);
    CHECK_FALSE(c.methods[1]);
    CHECK(c.methods[2]);
    CHECK(c.pushTypes[0]);      // hidden "公众号推送" stays ticked
    CHECK(c.pushTypes[1]);
    CHECK_FALSE(c.pushTypes[2]);
    CHECK(c.pushTypes[3]);
}

TEST_CASE("the district form lists only the chosen district's subtree") {
    // It used to list and re-subscribe every device of every district.
    auto device = [](const char* n) {
        DeviceInfo d;
        d.value = n;
        return d;
    };
    DistrictInfo child;
    child.value = "11";
    child.devices = {device("c1")};
    DistrictInfo a;
    a.value = "10";
    a.devices = {device("a1"), device("a2")};
    // Children are held by value, so the child has to be complete before it is copied in here.
    a.children = {child};
    DistrictInfo b;
    b.value = "20";
    b.devices = {device("b1")};
    std::vector<DistrictInfo> tree = {a, b};
    struct Row {
        long long id;
        std::vector<std::string> devices;
    };
    // A district's own devices come before those of its children. The id -1 takes the whole tree,
    // and an id not in it, such as 99, gives an empty list.
    const Row rows[] = {{10, {"a1", "a2", "c1"}}, {11, {"c1"}}, {20, {"b1"}}, {-1, {"a1", "a2", "c1", "b1"}}, {99, {}}};
    for (const Row& row : rows) {
        CAPTURE(row.id);
        std::vector<std::string> got;
        for (const DeviceInfo& d : DistrictDevices(tree, row.id)) got.push_back(d.value);
        CHECK(got == row.devices);
    }
}
