#pragma once
// The platform calls the stream watchdog makes for a replay: whether a phone's stream still
// exists, and a fresh play address after tearing the old stream down. Synchronous, on the UI
// thread, pumping messages while they wait.
#include <string>

struct DeviceInfo;

namespace spyl {

// 1 the phone's stream still exists, 0 it is gone, -1 the check failed.
int CheckPhoneStreamValid(const std::string& phoneId);

// Tears the device's stream down (up to five attempts; "02" counts as done) and asks for its
// address again: 1 a new address in url, -2 the device or phone is offline ("02"), -3 the
// address could not be had, -1 the tear-down failed five times.
int FetchNewPlayAddress(const DeviceInfo& device, std::string& url);

}  // namespace spyl
