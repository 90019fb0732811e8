#pragma once
// The camera commands the pane menu and the device tree's menu share: lock and unlock the camera,
// start and stop its cloud recording. Each asks what it needs, sends one synchronous request and
// tells the operator the outcome. UI thread only.
struct DeviceInfo;

void LockCamera(const DeviceInfo& device);
void UnlockCamera(const DeviceInfo& device);
void CloudRecord(const DeviceInfo& device, bool on);
