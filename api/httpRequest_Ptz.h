#pragma once
// PTZ, preset, cruise, iris/focus, zoom and lock calls.
#include "api/httpRequest.h"

class httpRequest_DevicePTZ : public httpRequest {
public:
    httpRequest_DevicePTZ();
};

class httpRequest_DeviceGetPreset : public httpRequest {
public:
    httpRequest_DeviceGetPreset();
};

class httpRequest_DeviceSetPreset : public httpRequest {
public:
    httpRequest_DeviceSetPreset();
};

class httpRequest_DeviceDelPreset : public httpRequest {
public:
    httpRequest_DeviceDelPreset();
};

class httpRequest_DeviceUsePreset : public httpRequest {
public:
    httpRequest_DeviceUsePreset();
};

class httpRequest_DeviceGetCruise : public httpRequest {
public:
    httpRequest_DeviceGetCruise();
};

class httpRequest_DeviceSetCruise : public httpRequest {
public:
    httpRequest_DeviceSetCruise();
};

class httpRequest_DeviceDelCruise : public httpRequest {
public:
    httpRequest_DeviceDelCruise();
};

class httpRequest_DeviceStartCruise : public httpRequest {
public:
    httpRequest_DeviceStartCruise();
};

class httpRequest_DeviceIrisFocusCtrl : public httpRequest {
public:
    httpRequest_DeviceIrisFocusCtrl();
};

class httpRequest_DeviceLock : public httpRequest {
public:
    httpRequest_DeviceLock();
};

class httpRequest_DeviceUnlock : public httpRequest {
public:
    httpRequest_DeviceUnlock();
};

class httpRequest_DeviceZoom : public httpRequest {
public:
    httpRequest_DeviceZoom();
};
