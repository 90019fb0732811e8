#pragma once
// The stand-in platform's district tree (tools/standin/data/devices.json), read through the
// client's own reply parser as the device-tree call would read it.
#include <initializer_list>
#include <string>
#include <vector>

#include <json/json.h>

#include "api/Records_District.h"

std::vector<DistrictInfo> StandInTree();
// The tree of a device-tree reply (code, onlineNum, data), read the same way.
std::vector<DistrictInfo> TreeFromReply(const Json::Value& reply);
// A text of the test source in the tree's narrow code page.
std::string Ansi(const wchar_t* text);
// Several such texts, and the names of devices, for comparing lists of devices.
std::vector<std::string> AnsiList(std::initializer_list<const wchar_t*> texts);
std::vector<std::string> Names(const std::vector<DeviceInfo>& devices);
