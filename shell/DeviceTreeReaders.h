#pragma once
// Readers of the cached device tree for the panes and dialogs: accounts by key, a district's
// devices, devices by filter, and the district chain above a device. They take the tree the
// caller copied under the caches' data lock, so none of them waits for a load.
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "shell/DistrictWalk.h"

// Every talk account, in every district, whose number is key (tree order).
void FindAccountsByKey(const std::vector<DistrictInfo>& tree, const std::string& key,
                       std::vector<const AccountInfo*>& out);
// Copies of the devices held directly by the district whose key is districtKey.
void CopyDistrictItems(const std::vector<DistrictInfo>& tree, const std::string& districtKey,
                       std::vector<DeviceInfo>& out);

// Each integer is -1 for "any". The keyword is matched in the device name (ANSI texts); an
// empty keyword or the search box's placeholder matches every name.
struct DeviceFilter {
    int online = -1;
    int deviceType = -1;
    int isSupportPtz = -1;
    int alarmStatus = -1;
    int isSupportCloudStorage = -1;
    std::string keyword;
};
bool DevicePasses(const DeviceInfo& device, const DeviceFilter& filter);
void FilterDevices(const std::vector<DeviceInfo>& devices, std::vector<DeviceInfo>& out,
                   const DeviceFilter& filter);
// Copies of the devices of the district and, after them, of each child district, that pass.
// False when no district has that key.
bool CollectDistrictDevices(const std::vector<DistrictInfo>& tree, const std::string& districtKey,
                            const DeviceFilter& filter, std::vector<DeviceInfo>& out);

// The districts from the top of the hierarchy down to the district keyed districtKey. The walk
// up ends at a parent of "" or "0", and also at a parent no district carries, a key met twice
// or kMaxDistrictDepth levels, so bad data cannot make it loop.
constexpr int kMaxDistrictDepth = 64;
std::vector<DistrictInfo> DistrictChain(const std::vector<DistrictInfo>& tree, const std::string& districtKey);
