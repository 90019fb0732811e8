#pragma once
// Window-free state of the alarm subscription dialog: the boxes a device's subscriptions tick,
// the update body of the ticked rows and boxes and its validation, and the devices of one
// district's subtree.
#include <string>
#include <vector>

#include "api/Records_Alarm.h"
#include "api/Records_District.h"

struct SubscribeChoice {
    bool methods[3] = {};         // "告警" 1, "异常" 2, "上下线" 3
    bool pushTypes[4] = {};       // "公众号推送" 1, "APP消息" 2, "短信" 3, "客户端消息" 4
};

// The boxes a device's existing subscriptions tick.
SubscribeChoice ChoiceFromSubscriptions(const std::vector<SubscriptionInfo>& subscriptions);

struct SubscriptionUpdate {
    std::string deviceNum;        // every number followed by ","
    std::string messageMethod;    // "1,3"
    std::string pushType;         // "2,4"
};
// Null and the update when it may be sent; else the message box (caption, text).
struct SubscribeRefusal {
    const wchar_t* caption;
    const wchar_t* text;
};
const SubscribeRefusal* BuildSubscriptionUpdate(const std::vector<std::string>& checkedDevices,
                                                const SubscribeChoice& choice, SubscriptionUpdate& out);

// The devices of the district with that id and of its sub-districts, depth first (a district's
// own devices, then its children); districtId -1 walks every district. Empty when not found.
std::vector<DeviceInfo> DistrictDevices(const std::vector<DistrictInfo>& tree, long long districtId);
