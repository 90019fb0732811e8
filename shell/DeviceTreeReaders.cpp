#include "shell/DeviceTreeReaders.h"

#include <functional>
#include <set>

#include "common/TextConvert.h"

namespace {

// Visits districts depth first until visit answers true; true when it did.
bool WalkDistricts(const std::vector<DistrictInfo>& tree, const std::function<bool(const DistrictInfo&)>& visit) {
    for (const DistrictInfo& d : tree) {
        if (visit(d) || WalkDistricts(d.children, visit))
            return true;
    }
    return false;
}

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

const AccountInfo* FindTreeAccount(const std::vector<DistrictInfo>& tree, const std::string& key) {
    const AccountInfo* found = nullptr;
    WalkDistricts(tree, [&](const DistrictInfo& d) {
        for (const AccountInfo& a : d.accountList)
            if (a.accountNum == key) {
                found = &a;
                return true;
            }
        return false;
    });
    return found;
}

void FindAccountsByKey(const std::vector<DistrictInfo>& tree, const std::string& key,
                       std::vector<const AccountInfo*>& out) {
    WalkDistricts(tree, [&](const DistrictInfo& d) {
        for (const AccountInfo& a : d.accountList)
            if (a.accountNum == key)
                out.push_back(&a);
        return false;
    });
}

const DistrictInfo* FindDistrict(const std::vector<DistrictInfo>& tree, const std::string& key) {
    const DistrictInfo* found = nullptr;
    WalkDistricts(tree, [&](const DistrictInfo& d) { return d.value == key ? (found = &d, true) : false; });
    return found;
}

void CopyDistrictItems(const std::vector<DistrictInfo>& tree, const std::string& districtKey,
                       std::vector<DeviceInfo>& out) {
    if (const DistrictInfo* d = FindDistrict(tree, districtKey))
        out.insert(out.end(), d->devices.begin(), d->devices.end());
}

bool DevicePasses(const DeviceInfo& device, const DeviceFilter& filter) {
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

namespace {

void CollectFrom(const DistrictInfo& district, const DeviceFilter& filter, std::vector<DeviceInfo>& out) {
    FilterDevices(district.devices, out, filter);
    for (const DistrictInfo& child : district.children)
        CollectFrom(child, filter, out);
}

}  // namespace

bool CollectDistrictDevices(const std::vector<DistrictInfo>& tree, const std::string& districtKey,
                            const DeviceFilter& filter, std::vector<DeviceInfo>& out) {
    const DistrictInfo* d = FindDistrict(tree, districtKey);
    if (!d)
        return false;
    CollectFrom(*d, filter, out);
    return true;
}

std::vector<DistrictInfo> DistrictChain(const std::vector<DistrictInfo>& tree, const std::string& districtKey) {
    std::vector<DistrictInfo> chain;
    std::set<std::string> seen;
    std::string key = districtKey;
    while (static_cast<int>(chain.size()) < kMaxDistrictDepth && seen.insert(key).second) {
        const DistrictInfo* d = FindDistrict(tree, key);
        if (!d)
            break;
        chain.insert(chain.begin(), ChainEntry(*d));
        if (d->pid.empty() || d->pid == "0")
            break;
        key = d->pid;
    }
    return chain;
}
