#pragma once
// The one walk over the session's district tree, for every reader, counter and tree fill.
//
// One rule for what a district holds: its devices are its three device lists in this order
// (devices, extraDevices1, extraDevices2; the reply parser fills only the first, the others
// stay empty but count wherever they hold something), its phone users are its first account
// of each account id (uniqueAccounts) or, when that list is empty, its account list, and its
// children are walked after its own devices. Counts leave devices of the phone type out, and a
// device is in alarm when its alarm state is not 0 (the image rule of the tree).
//
// The walks take a list of districts (a copy the caller made with LockDeviceTree) or the
// cache's own list of district pointers (under its data lock).
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/AccountInfo.h"
#include "api/Records_District.h"

namespace districtwalk {

inline DistrictInfo& Ref(DistrictInfo& d) { return d; }
inline const DistrictInfo& Ref(const DistrictInfo& d) { return d; }
inline DistrictInfo& Ref(DistrictInfo* d) { return *d; }
inline const DistrictInfo& Ref(const DistrictInfo* d) { return *d; }

}  // namespace districtwalk

// A district's own device lists, in walk order.
template <typename District>
auto DeviceListsOf(District& d) -> std::array<decltype(&d.devices), 3> {
    return {&d.devices, &d.extraDevices1, &d.extraDevices2};
}

// A district's phone users.
inline const std::vector<AccountInfo>& UsersOf(const DistrictInfo& d) {
    return d.uniqueAccounts.empty() ? d.accountList : d.uniqueAccounts;
}

// Visits each district, parents before their children, depth first; visit(district) answers
// true to stop the walk. True when it was stopped.
template <typename Districts, typename Visit>
bool ForEachDistrict(Districts& tree, const Visit& visit) {
    for (auto&& each : tree) {
        auto& d = districtwalk::Ref(each);
        if (visit(d) || ForEachDistrict(d.children, visit)) return true;
    }
    return false;
}

// Visits each district with its depth (0 at the top), parents before their children;
// visit(district, depth) answers false to leave that district's children out.
template <typename Visit>
void ForEachDistrictAtDepth(const std::vector<DistrictInfo>& tree, const Visit& visit, int depth = 0) {
    for (const DistrictInfo& d : tree)
        if (visit(d, depth)) ForEachDistrictAtDepth(d.children, visit, depth + 1);
}

// Visits the devices of one district (its lists only, not its children); visit(device) answers
// true to stop. True when it was stopped.
template <typename District, typename Visit>
bool ForEachOwnDevice(District& d, const Visit& visit) {
    for (auto* list : DeviceListsOf(d))
        for (auto& device : *list)
            if (visit(device)) return true;
    return false;
}

// Every device of every district in walk order; visit(device) answers true to stop.
template <typename Districts, typename Visit>
bool ForEachDevice(Districts& tree, const Visit& visit) {
    return ForEachDistrict(tree, [&](auto& d) { return ForEachOwnDevice(d, visit); });
}

// The first device whose number is number; null when none.
const DeviceInfo* FindTreeDevice(const std::vector<DistrictInfo>& tree, const std::string& number);
DeviceInfo* FindTreeDevice(std::vector<DistrictInfo*>& tree, const std::string& number);
// The first phone user whose number is number; null when none.
const AccountInfo* FindTreeAccount(const std::vector<DistrictInfo>& tree, const std::string& number);
// A device by its number or, failing that, a phone user by its number made into a device
// record (DeviceInfo::FromAccount): what a search or a hand-over by number looks for.
bool FindDeviceOrUser(const std::vector<DistrictInfo>& tree, const std::string& number, DeviceInfo& out);
// Depth first: the district whose key is key; null when none.
const DistrictInfo* FindDistrict(const std::vector<DistrictInfo>& tree, const std::string& key);

// The devices of the district and, after them, of each child district, in walk order.
std::vector<DeviceInfo> DevicesUnder(const DistrictInfo& district);
std::vector<DeviceInfo> DevicesUnder(const std::vector<DistrictInfo>& tree);

// The device type of a network video recorder, which carries channels.
constexpr int kRecorderDeviceType = 118;
// A recorder: a device with channels or of the recorder type.
bool IsRecorder(const DeviceInfo& device);
bool InAlarm(const DeviceInfo& device);
// The districts holding, themselves or below, a device that passes, each with only those
// devices (and no phone users).
std::vector<DistrictInfo> KeepDevices(const std::vector<DistrictInfo>& tree,
                                      const std::function<bool(const DeviceInfo&)>& passes);
// The same channels (numbers, names and states, in order).
bool SameChannels(const std::vector<DeviceCatalogInfo>& a, const std::vector<DeviceCatalogInfo>& b);
bool IsCountedDevice(const DeviceInfo& device);

// The devices a tree shows and how many of them are online: counted from the device records,
// so every tree built from the same cache shows the same counts.
struct DeviceCounts {
    int total = 0;
    int online = 0;
};
DeviceCounts CountDevices(const std::vector<DistrictInfo>& tree);
int CountAlarmedDevices(const std::vector<DistrictInfo>& tree);
