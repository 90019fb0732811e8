#pragma once
// The root of a device tree: its title and the counts its label shows.
#include "platform/CString.h"

struct DeviceTreeRoot {
    CString title;
    int total = 0;
    int online = 0;

    // "<title>(总数:n/在线数:n/离线数:n)"
    CString Text() const;
};
