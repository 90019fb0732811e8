/*
 * Answers lookups over a district tree the caller holds, built on the walks of DistrictWalk.h.
 * Device queries copy records out, while the account query hands back pointers into the tree. The
 * filtering ones pass each device through DevicePasses, and all that fill an out list append to it
 * without clearing it first.
 */
#include "shell/DeviceTreeReaders.h"

#include <set>

#include "common/TextConvert.h"

namespace {

const std::string& Placeholder() {
    static const std::string text = WideToAnsi(L"请输入关键字");
    return text;
}

bool Matches(int wanted, int value) { return wanted == -1 || wanted == value; }

// A copy of the district without its children and lists, for the chain.
DistrictInfo ChainEntry(const DistrictInfo& d) {
    DistrictInfo entry;
    entry.value = d.value;
    entry.pid = d.pid;
    entry.name = d.name;
    return entry;
}

}  // namespace

void FindAccountsByKey(const std::vector<DistrictInfo>& tree, const std::string& key,
                       std::vector<const AccountInfo*>& out) {
    // Reads accountList itself, so an account listed twice comes out twice. The pointers hold only
    // while the tree's lists stay unchanged.
    ForEachDistrict(tree, [&](const DistrictInfo& d) {
        for (const AccountInfo& a : d.accountList)
            if (a.accountNum == key)
                out.push_back(&a);
        return false;
    });
}

void CopyDistrictItems(const std::vector<DistrictInfo>& tree, const std::string& districtKey,
                       std::vector<DeviceInfo>& out) {
    if (const DistrictInfo* d = FindDistrict(tree, districtKey))
        ForEachOwnDevice(*d, [&](const DeviceInfo& device) {
            out.push_back(device);
            return false;
        });
}

bool DevicePasses(const DeviceInfo& device, const DeviceFilter& filter) {
    // The alarm state must equal the filter's number: a filter of 1 rejects a device in state 2,
    // though InAlarm accepts both.
    if (!Matches(filter.online, device.online) || !Matches(filter.deviceType, device.deviceType) ||
        !Matches(filter.isSupportPtz, device.isSupportPtz) || !Matches(filter.alarmStatus, device.alarmStatus) ||
        !Matches(filter.isSupportCloudStorage, device.isSupportCloudStorage))
        return false;
    if (filter.keyword.empty() || filter.keyword == Placeholder())
        return true;
    return device.name.find(filter.keyword) != std::string::npos;
}

void FilterDevices(const std::vector<DeviceInfo>& devices, std::vector<DeviceInfo>& out,
                   const DeviceFilter& filter) {
    for (const DeviceInfo& d : devices)
        if (DevicePasses(d, filter))
            out.push_back(d);
}

bool CollectDistrictDevices(const std::vector<DistrictInfo>& tree, const std::string& districtKey,
                            const DeviceFilter& filter, std::vector<DeviceInfo>& out) {
    const DistrictInfo* d = FindDistrict(tree, districtKey);
    if (!d)
        return false;
    // A district with no passing device still gives true; false is kept for an unknown key.
    FilterDevices(DevicesUnder(*d), out, filter);
    return true;
}

std::vector<DistrictInfo> DistrictChain(const std::vector<DistrictInfo>& tree, const std::string& districtKey) {
    std::vector<DistrictInfo> chain;
    std::set<std::string> seen;
    std::string key = districtKey;
    // The insert both records the key and fails on a repeat, which ends a parent loop.
    while (static_cast<int>(chain.size()) < kMaxDistrictDepth && seen.insert(key).second) {
        const DistrictInfo* d = FindDistrict(tree, key);
        if (!d)
            break;
        // Each parent goes in front: for C under B under A the chain grows C, then B C, then A B
        // C.
        chain.insert(chain.begin(), ChainEntry(*d));
        if (d->pid.empty() || d->pid == "0")
            break;
        key = d->pid;
    }
    return chain;
}
