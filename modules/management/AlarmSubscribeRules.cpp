/*
 * Turns a device's subscriptions into ticked boxes and the ticked boxes back into an update, or
 * into a refusal to show. Also collects the devices below one district. Nothing here keeps state
 * between calls.
 */
#include "modules/management/AlarmSubscribeRules.h"

#include <cstdlib>

#include "shell/DistrictWalk.h"

namespace {

// Box numbers start at 1: ticks at indexes 0 and 2 give "1,3", and no ticks give an empty string.
std::string JoinTicked(const bool* ticked, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!ticked[i]) continue;
        if (!out.empty()) out += ",";
        out += std::to_string(i + 1);
    }
    return out;
}

bool IdIs(const DistrictInfo& d, long long id) {
    char* end = nullptr;
    long long value = std::strtoll(d.value.c_str(), &end, 10);
    // The whole text must be a number, so "12a" matches nothing. The empty test matters because
    // strtoll reads an empty string as 0.
    return !d.value.empty() && end && *end == '\0' && value == id;
}

const DistrictInfo* Find(const std::vector<DistrictInfo>& tree, long long id) {
    const DistrictInfo* found = nullptr;
    ForEachDistrict(tree, [&](const DistrictInfo& d) { return IdIs(d, id) ? (found = &d, true) : false; });
    return found;
}

}  // namespace

SubscribeChoice ChoiceFromSubscriptions(const std::vector<SubscriptionInfo>& subscriptions) {
    SubscribeChoice c;
    for (const SubscriptionInfo& s : subscriptions) {
        // Ticks add up over all subscriptions; a method outside 1 to 3 is ignored.
        if (s.messageMethod >= 1 && s.messageMethod <= 3) c.methods[s.messageMethod - 1] = true;
        for (int p = 0; p < 4; ++p)
            if (s.pushType.find(char('1' + p)) != std::string::npos) c.pushTypes[p] = true;
    }
    return c;
}

const SubscribeRefusal* BuildSubscriptionUpdate(const std::vector<std::string>& checkedDevices,
                                                const SubscribeChoice& choice, SubscriptionUpdate& out) {
    // Static, so the returned pointer stays valid after the call.
    static const SubscribeRefusal kNoDevice = {L"错误", L"最少选择一个设备"};
    static const SubscribeRefusal kNoPush = {L"提示", L"推送方式不能为空"};
    static const SubscribeRefusal kNoMethod = {L"提示", L"订阅消息类型不能为空"};
    SubscriptionUpdate update;
    for (const std::string& d : checkedDevices) update.deviceNum += d + ",";
    update.messageMethod = JoinTicked(choice.methods, 3);
    update.pushType = JoinTicked(choice.pushTypes, 4);
    if (checkedDevices.empty()) return &kNoDevice;
    if (!update.messageMethod.empty() && update.pushType.empty()) return &kNoPush;
    if (update.messageMethod.empty() && !update.pushType.empty()) return &kNoMethod;
    // Written only on success; a refusal leaves the caller's update untouched.
    out = update;                 // both empty: the subscriptions are cleared
    return nullptr;
}

std::vector<DeviceInfo> DistrictDevices(const std::vector<DistrictInfo>& tree, long long districtId) {
    // -1 is handled before the search, so it is never looked up as an id.
    if (districtId == -1) return DevicesUnder(tree);
    const DistrictInfo* d = Find(tree, districtId);
    return d ? DevicesUnder(*d) : std::vector<DeviceInfo>();
}
