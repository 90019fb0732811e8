#pragma once
// What the phone-user and class-plan pages of the video browsing left panel show, without
// windows: the items of each tree, their texts, kinds and records, in insertion order.
#include <memory>
#include <string>
#include <vector>

#include "api/AccountInfo.h"
#include "api/Records_User.h"
#include "platform/CString.h"
#include "shell/EquipNodeData.h"

namespace spyl {

struct PageNode {
    CString text;
    EquipNodeKind kind = EquipNodeKind::Root;
    std::shared_ptr<DeviceInfo> device;      // cameras (kind 5)
    std::shared_ptr<AccountInfo> account;    // phone users (kind 7)
    bool expand = false;
    std::vector<PageNode> children;
};

// The phone users under "全部用户": online users at the top in reverse list order, offline ones
// appended, the operator's own talk account (ownKey) left out. A failed load: "获取数据失败".
std::vector<PageNode> AccountTree(bool loaded, const std::vector<AccountInfo>& users, const std::string& ownKey);
// Today's classes under "未完成课程", each with its five details and "摄像头列表" with its
// cameras. A failed load: "获取课程失败".
std::vector<PageNode> ClassPlanTree(bool loaded, const std::vector<TodayClassInfo>& classes);

constexpr UINT kClassPlanTimerId = 57013;
constexpr UINT kClassPlanTimerMs = 60000;
// Opened from a tree double click: the play command's parameter.
constexpr LPARAM kPlayFromTree = 0x10000000;

}  // namespace spyl
