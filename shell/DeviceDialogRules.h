#pragma once
// Window-free state of the device dialogs: the name check of the edit dialog, the property rows
// of the information dialog and the chain of districts (and recorder) above a device.
#include <utility>
#include <vector>

#include "api/Records_District.h"
#include "platform/CString.h"

constexpr int kEquipNameMaxChars = 64;

// True when the name may be used; otherwise message is what the operator is told.
bool CheckEquipName(const CString& name, CString& message);

// The sixteen (name, value) rows of the information dialog, in order.
std::vector<std::pair<CString, CString>> DevicePropertyRows(const DeviceInfo& device);

// The districts from the top down to the device's own, and its recorder when the device names one
// that the tree holds.
struct DeviceLocation {
    std::vector<DistrictInfo> districts;
    bool hasRecorder = false;
    DeviceInfo recorder;
};
DeviceLocation LocateDevice(const std::vector<DistrictInfo>& tree, const DeviceInfo& device);
// The location as a tree for the shared fill: each district of the path (without its own
// devices and other children) holding the next, the last one the recorder when there is one.
std::vector<DistrictInfo> DevicePathTree(const DeviceLocation& where);
