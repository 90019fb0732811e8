/*
 * Turns account and class records into plain PageNode trees that a page can later insert into its
 * tree control. Both builders follow one pattern: a failed load gives a single message leaf,
 * otherwise an expanded root holds one child per record. Records are copied into shared pointers,
 * so the nodes stay valid after the input lists are gone.
 */
#include "modules/preview/SpylPageTrees.h"

#include "common/TextConvert.h"

namespace spyl {

namespace {

PageNode Leaf(const CString& text) {
    PageNode n;
    n.text = text;
    return n;
}

PageNode Detail(const wchar_t* format, const std::string& value) {
    CString text;
    // The cast is needed because Format takes variable arguments; the temporary string lives until
    // the call ends.
    text.Format(format, static_cast<LPCWSTR>(AnsiToCString(value)));
    return Leaf(text);
}

}  // namespace

std::vector<PageNode> AccountTree(bool loaded, const std::vector<AccountInfo>& users, const std::string& ownKey) {
    // The message leaf replaces the root, which keeps a failure distinct from an empty list, shown
    // as a bare root.
    if (!loaded)
        return {Leaf(L"获取数据失败")};
    PageNode root = Leaf(L"全部用户");
    root.expand = true;
    for (const AccountInfo& user : users) {
        // An empty ownKey filters nobody, so accounts without a number are not dropped by matching
        // it.
        if (!ownKey.empty() && user.accountNum == ownKey)
            continue;
        PageNode n;
        n.text = AnsiToCString(user.realName.empty() ? user.accountName : user.realName);
        n.kind = EquipNodeKind::PhoneUser;
        n.account = std::make_shared<AccountInfo>(user);
        // Inserting at the front reverses the online users: A online, B offline, C online becomes
        // C, A, B.
        if (user.online)
            root.children.insert(root.children.begin(), std::move(n));
        else
            root.children.push_back(std::move(n));
    }
    return {std::move(root)};
}

std::vector<PageNode> ClassPlanTree(bool loaded, const std::vector<TodayClassInfo>& classes) {
    if (!loaded)
        return {Leaf(L"获取课程失败")};
    PageNode root = Leaf(L"未完成课程");
    root.expand = true;
    for (const TodayClassInfo& c : classes) {
        PageNode item = Leaf(AnsiToCString(c.className));
        item.kind = EquipNodeKind::District;
        item.children.push_back(Detail(L"教师: %s", c.teacher));
        item.children.push_back(Detail(L"上课日期: %s", c.classDate));
        item.children.push_back(Detail(L"上课时间: %s", c.attendancePlan));
        item.children.push_back(Detail(L"上课地点: %s", c.attendanceSite));
        item.children.push_back(Detail(L"下课时间: %s", c.quittingPlan));
        PageNode cameras = Leaf(L"摄像头列表");
        for (const DeviceInfo& camera : c.cameras) {
            PageNode n = Leaf(AnsiToCString(camera.name));
            n.kind = EquipNodeKind::Device;
            n.device = std::make_shared<DeviceInfo>(camera);
            cameras.children.push_back(std::move(n));
        }
        item.children.push_back(std::move(cameras));
        root.children.push_back(std::move(item));
    }
    return {std::move(root)};
}

}  // namespace spyl
