/*
 * Fetches accounts and today's classes from the test server and checks the page trees built from
 * them, texts and order included. Each test starts a fresh server and logs the operator in before
 * Fetch sends its request, then hands the copied records to AccountTree or ClassPlanTree with a
 * success flag. Passing false with the same records checks the failure tree.
 */
#include "tests/support/Doctest.h"

#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/TextConvert.h"
#include "modules/preview/SpylPageTrees.h"
#include "tests/api/ApiFixture.h"

using namespace spyl;

namespace {

constexpr int kTodayClassCall = 65;
constexpr int kAllTalksCall = 68;
const char kOwnTalkKey[] = "34020000001320000042";   // the sample operator's talk account

// Returns copies, because ReleaseAll gives up the receiver's items before the function ends. The
// caller has to look at ok: an empty vector alone does not tell a failed request from an empty
// answer.
template <typename T>
std::vector<T> Fetch(int call, bool& ok) {
    Receiver receiver;
    ok = SendRequest(2, CreateRequest(call), &receiver, 10) == 1 && receiver.IsSuccess();
    std::vector<T> out;
    for (T* item : receiver.ItemsOf<T>())
        out.push_back(*item);
    receiver.ReleaseAll();
    return out;
}

std::vector<CString> Texts(const std::vector<PageNode>& nodes) {
    std::vector<CString> out;
    for (const PageNode& n : nodes)
        out.push_back(n.text);
    return out;
}

}  // namespace

TEST_CASE("phone-user page: online users first, the operator's own talk account left out") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    bool ok = false;
    std::vector<AccountInfo> users = Fetch<AccountInfo>(kAllTalksCall, ok);
    REQUIRE(ok);
    // Four accounts come in and three children are expected below, so exactly one, the operator's
    // own, is dropped.
    REQUIRE(users.size() == 4);
    std::vector<PageNode> tree = AccountTree(true, users, kOwnTalkKey);
    REQUIRE(tree.size() == 1);
    CHECK(tree[0].text == CString(L"全部用户"));
    // Online in reverse list order, then the offline one.
    CHECK(Texts(tree[0].children) == std::vector<CString>{L"网格员林芳", L"巡逻员王强", L"巡逻员陈静"});
    for (const PageNode& n : tree[0].children) {
        CHECK(n.kind == EquipNodeKind::PhoneUser);
        REQUIRE(n.account);
        CHECK(n.account->accountNum != kOwnTalkKey);
    }
    // The flag decides, not the list: with users still full, false gives a single failure node.
    CHECK(Texts(AccountTree(false, users, kOwnTalkKey)) == std::vector<CString>{L"获取数据失败"});
}

TEST_CASE("class-plan page: today's classes with details and cameras; a class without cameras") {
    apitest::FreshServer();
    REQUIRE(apitest::LoginOperator());
    bool ok = false;
    std::vector<TodayClassInfo> classes = Fetch<TodayClassInfo>(kTodayClassCall, ok);
    REQUIRE(ok);
    std::vector<PageNode> tree = ClassPlanTree(true, classes);
    REQUIRE(tree.size() == 1);
    CHECK(tree[0].text == CString(L"未完成课程"));
    REQUIRE(Texts(tree[0].children) == std::vector<CString>{L"东街巡逻一班", L"南街网格班", L"水部值守班"});
    const PageNode& first = tree[0].children[0];
    CHECK(Texts(first.children) == std::vector<CString>{L"教师: 王强", L"上课日期: 2026-12-12",
                                                        L"上课时间: 早班 08:00-16:00", L"上课地点: 东街口",
                                                        L"下课时间: 16:00", L"摄像头列表"});
    // Index 5 is the last of the six detail nodes; the cameras hang one level below it.
    const PageNode& cameras = first.children[5];
    CHECK(Texts(cameras.children) == std::vector<CString>{L"东街口大门", L"东街停车场"});
    REQUIRE(cameras.children[0].device);
    CHECK(cameras.children[0].kind == EquipNodeKind::Device);
    CHECK(cameras.children[0].device->value == "34020000001320000001");
    // The third class has no cameras but keeps all six detail nodes, so the camera heading stays
    // and is merely childless.
    const PageNode& empty = tree[0].children[2];
    REQUIRE(empty.children.size() == 6);
    CHECK(empty.children[5].text == CString(L"摄像头列表"));
    CHECK(empty.children[5].children.empty());
    CHECK(Texts(ClassPlanTree(false, classes)) == std::vector<CString>{L"获取课程失败"});
}
