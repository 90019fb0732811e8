#pragma once
// Device list, device tree, group list, play address and device update calls.
#include "api/httpRequest.h"

class httpRequest_GetDeviceList : public httpRequest {
public:
    httpRequest_GetDeviceList();
};

class httpRequest_GetDeviceTreeList : public httpRequest {
public:
    httpRequest_GetDeviceTreeList();
};

class httpRequest_GetDeviceGroupList : public httpRequest {
public:
    httpRequest_GetDeviceGroupList();
};

class httpRequest_GetDevUrl : public httpRequest {
public:
    httpRequest_GetDevUrl();
};

class httpRequest_DeviceUpdate : public httpRequest {
public:
    httpRequest_DeviceUpdate();
};
