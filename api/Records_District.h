#pragma once
// District tree and device group records. A district holds phone accounts, its own devices
// and sub-districts; a group is a named, ordered list of devices. Texts are in the ANSI code
// page.
#include <string>
#include <vector>

#include "api/AccountInfo.h"
#include "api/Records_Device.h"

namespace Json { class Value; }

struct DistrictInfo {
    std::string value;                        // the district's key
    std::string pid;                          // the parent's key
    std::string name;
    std::vector<AccountInfo> accountList;     // every account, in reply order
    std::vector<AccountInfo> uniqueAccounts;  // the first account of each account id
    int deviceCount = 0;                      // devices of the whole subtree
    int onlineCount = 0;                      // online devices held directly by this district
    int extraCount = 0;                       // the modules' own
    int treeOnlineNum = 0;                    // "onlineNum" of the tree reply (top level only)
    std::vector<DeviceInfo> devices;
    std::vector<DeviceInfo> extraDevices1;    // left empty here; the device tree walks them too
    std::vector<DeviceInfo> extraDevices2;
    std::vector<DistrictInfo> children;
    unsigned char block = 0;                  // only a JSON boolean sets it
    std::string blockTime;
    std::string projectNum;
    std::string projectType;
    std::string provinceName;
    unsigned char hasAccounts = 0;
    unsigned char extraFlag = 0;              // the modules' own

    // Fills this district and its subtree from one district object.
    void Parse(const Json::Value& object);
    // Empties the device and district lists, then parses (accounts and counters stay).
    void Reload(const Json::Value& object);
};

struct GroupInfo {
    int groupId = 0;
    std::string groupName;
    int orderNum = 0;
    std::vector<DeviceInfo> deviceList;       // "$ref" entries resolved to copies

    // previous: the groups read before this one from the same reply (null: none), which
    // "$ref" entries such as $.groupList[0].deviceList[2] point into.
    void Parse(const std::vector<GroupInfo*>* previous, const Json::Value& object);
};
