#pragma once
// The root of a device tree: its title and the counts its label shows.
#include <vector>

#include "api/Records_District.h"
#include "platform/CString.h"

struct DeviceTreeRoot {
    CString title;
    int total = 0;
    int online = 0;

    // Devices summed over the top districts, the online count as the tree reply gave it.
    static DeviceTreeRoot Of(const CString& title, const std::vector<DistrictInfo>& top);
    // "<title>(总数:n/在线数:n/离线数:n)"
    CString Text() const;
};
