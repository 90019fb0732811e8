/*
 * Searches, collects, filters and counts over the district tree, nearly all through the ForEach
 * templates of the header, so results follow one walk order. The visitors answer true to stop at a
 * match and false to go on. Finders return pointers into the caller's tree, valid only while its
 * lists stay unchanged, whereas DevicesUnder and KeepDevices return copies.
 */
#include "shell/DistrictWalk.h"

namespace {

// Device appears only in the return type and cannot be deduced, so callers name it: const for a
// copied tree, mutable for the list of district pointers.
template <typename Districts, typename Device>
Device* FindIn(Districts& tree, const std::string& number) {
    Device* found = nullptr;
    // The comma expression stores the address and then yields true, ending the walk, so of several
    // devices with one number the first in walk order wins.
    ForEachDevice(tree, [&](Device& d) { return d.value == number ? (found = &d, true) : false; });
    return found;
}

void CollectUnder(const DistrictInfo& district, std::vector<DeviceInfo>& out) {
    ForEachOwnDevice(district, [&](const DeviceInfo& d) {
        out.push_back(d);
        return false;
    });
    for (const DistrictInfo& child : district.children) CollectUnder(child, out);
}

}  // namespace

const DeviceInfo* FindTreeDevice(const std::vector<DistrictInfo>& tree, const std::string& number) {
    return FindIn<const std::vector<DistrictInfo>, const DeviceInfo>(tree, number);
}

DeviceInfo* FindTreeDevice(std::vector<DistrictInfo*>& tree, const std::string& number) {
    return FindIn<std::vector<DistrictInfo*>, DeviceInfo>(tree, number);
}

const AccountInfo* FindTreeAccount(const std::vector<DistrictInfo>& tree, const std::string& number) {
    const AccountInfo* found = nullptr;
    ForEachDistrict(tree, [&](const DistrictInfo& d) {
        for (const AccountInfo& a : d.accountList)
            if (a.accountNum == number) return found = &a, true;
        return false;
    });
    return found;
}

// A device wins over a phone user with the same number. An empty number is refused at once, since
// it would match a record that has none. On false, out is left as it was.
bool FindDeviceOrUser(const std::vector<DistrictInfo>& tree, const std::string& number, DeviceInfo& out) {
    if (number.empty()) return false;
    if (const DeviceInfo* device = FindTreeDevice(tree, number)) {
        out = *device;
        return true;
    }
    const AccountInfo* user = FindTreeAccount(tree, number);
    if (!user) return false;
    // Starts from a blank record, so nothing the caller left in out mixes with the account's
    // fields.
    out = DeviceInfo();
    out.FromAccount(*user);
    return true;
}

const DistrictInfo* FindDistrict(const std::vector<DistrictInfo>& tree, const std::string& key) {
    const DistrictInfo* found = nullptr;
    ForEachDistrict(tree, [&](const DistrictInfo& d) { return d.value == key ? (found = &d, true) : false; });
    return found;
}

std::vector<DeviceInfo> DevicesUnder(const DistrictInfo& district) {
    std::vector<DeviceInfo> out;
    CollectUnder(district, out);
    return out;
}

std::vector<DeviceInfo> DevicesUnder(const std::vector<DistrictInfo>& tree) {
    std::vector<DeviceInfo> out;
    for (const DistrictInfo& d : tree) CollectUnder(d, out);
    return out;
}

// Order counts: the same channels listed differently compare as changed. The size check also keeps
// b[i] in range.
bool SameChannels(const std::vector<DeviceCatalogInfo>& a, const std::vector<DeviceCatalogInfo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].deviceNum != b[i].deviceNum || a[i].name != b[i].name || a[i].status != b[i].status)
            return false;
    return true;
}

// Either sign is enough, so a device of type 118 is a recorder even while its channel list is
// empty.
bool IsRecorder(const DeviceInfo& device) {
    return !device.deviceCatalogs.empty() || device.deviceType == kRecorderDeviceType;
}

bool InAlarm(const DeviceInfo& device) { return device.alarmStatus != 0; }

bool IsCountedDevice(const DeviceInfo& device) { return device.deviceType != DeviceInfo::kPhoneType; }

std::vector<DistrictInfo> KeepDevices(const std::vector<DistrictInfo>& tree,
                                      const std::function<bool(const DeviceInfo&)>& passes) {
    std::vector<DistrictInfo> out;
    for (const DistrictInfo& district : tree) {
        // The copy keeps the district's own fields; its lists are emptied and refilled. Passing
        // devices from all three lists end up in devices, in walk order.
        DistrictInfo kept = district;
        for (auto* list : DeviceListsOf(kept)) list->clear();
        kept.accountList.clear();
        kept.uniqueAccounts.clear();
        ForEachOwnDevice(district, [&](const DeviceInfo& device) {
            if (passes(device)) kept.devices.push_back(device);
            return false;
        });
        kept.children = KeepDevices(district.children, passes);
        // Children are filtered first, so a district with no passing device of its own stays when
        // one below it has some, which keeps the path to that device whole.
        if (!kept.devices.empty() || !kept.children.empty()) out.push_back(std::move(kept));
    }
    return out;
}

DeviceCounts CountDevices(const std::vector<DistrictInfo>& tree) {
    DeviceCounts counts;
    ForEachDevice(tree, [&](const DeviceInfo& d) {
        // The type test guards both counters, so online never exceeds total: one phone-type device
        // and two others, one of them online, give total 2 and online 1.
        if (IsCountedDevice(d)) {
            ++counts.total;
            if (d.online) ++counts.online;
        }
        return false;
    });
    return counts;
}

int CountAlarmedDevices(const std::vector<DistrictInfo>& tree) {
    int count = 0;
    ForEachDevice(tree, [&](const DeviceInfo& d) {
        if (IsCountedDevice(d) && InAlarm(d)) ++count;
        return false;
    });
    return count;
}
