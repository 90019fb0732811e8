#pragma once
// The one way a device tree is filled from the cached districts and the one way a built tree
// follows device changes, for every module's tree. Window-free: both work through
// DeviceTreeItems, which the tree control implements (and a plain tree in tests).
//
// Node kinds and their one payload form each:
//   District        DistrictInfo without its lists (key, parent key, name, counters)
//   Device          DeviceInfo
//   Recorder        DeviceInfo (an NVR or a device with channels, when the options show recorders)
//   Channel         DeviceCatalogInfo
//   PhoneUser       AccountInfo (a phone account, or a device of type 300 made into one)
//   PhoneGroup      none (the "移动用户" folder)
// Under a district: the phone users' folder or the phone users, then its devices (recorders
// first and online ones first when asked), then its child districts. A district's devices and
// users are those DistrictWalk.h names.
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "platform/CString.h"
#include "shell/DeviceTreeCache.h"
#include "shell/DistrictWalk.h"
#include "shell/EquipNodeData.h"

// The built tree as the fill and the change applier see it. An item is the control's handle
// (HTREEITEM) or a test tree's node; null is the tree itself, whose children are the
// top-level items.
using TreeItem = void*;

class DeviceTreeItems {
public:
    virtual ~DeviceTreeItems() = default;
    virtual TreeItem ParentOf(TreeItem item) = 0;
    virtual TreeItem FirstChild(TreeItem item) = 0;
    virtual TreeItem NextSibling(TreeItem item) = 0;
    virtual EquipNodeData* Data(TreeItem item) = 0;
    // A record for a new item, from the tree's pool.
    virtual EquipNodeData* NewData() = 0;
    // A new item under parent after `after` (null: as the first child).
    virtual TreeItem InsertAfter(const CString& text, EquipNodeData* data, TreeItem parent, TreeItem after) = 0;
    virtual void SetText(TreeItem item, const CString& text) = 0;
    // Moves item with its subtree and records; answers its new handle (selection kept).
    virtual TreeItem MoveAfter(TreeItem item, TreeItem parent, TreeItem after) = 0;
    // Deletes item with its subtree; their records go back to the pool.
    virtual void Remove(TreeItem item) = 0;
    // The item's look (image, colour) may have changed.
    virtual void Redraw(TreeItem item) = 0;
};

enum class AccountNodes {
    None,          // no phone accounts
    InDistrict,    // each account under its district
    InFolder,      // under a "移动用户" folder of the district, online ones first
};

struct DeviceTreeOptions {
    AccountNodes accounts = AccountNodes::None;
    bool onlineFirst = false;         // online devices before offline ones, kept so on changes
    bool recorders = false;           // recorders (NVRs, devices with channels) as kind Recorder
    bool channels = false;            // a recorder's channels as nodes under it
    bool phoneDevicesAsUsers = false; // devices of type 300 as phone users
    bool devices = true;              // false: districts only
    bool recordersFirst = false;      // recorders before a district's other devices
    bool logChangeWalk = false;       // a device change's walk writes each district it passes
};

// Inserts the districts (recursively) under parent.
void FillDeviceTree(DeviceTreeItems& tree, TreeItem parent, const std::vector<DistrictInfo>& districts,
                    const DeviceTreeOptions& options);

// What applying changes did to the tree.
struct TreeChangeResult {
    bool changed = false;                 // some item's record, text or place changed
    bool countsChanged = false;           // a device went online or offline, came or went
    std::vector<DeviceInfo> devices;      // the devices whose online or alarm state changed
    std::vector<AccountInfo> accounts;    // the phone users whose online state changed
    bool unknown = false;                 // a change named something the tree does not show
};

// Writes a device-change result into the built tree: online/offline (and the move that keeps
// online devices first), names, alarm state, channels, district names, phone users.
TreeChangeResult ApplyDeviceChanges(DeviceTreeItems& tree, const DeviceChanges& changes,
                                    const DeviceTreeOptions& options);

// Brings the tree under parent in line with a reloaded district list in place: items of
// devices, users and districts that went are removed, new ones inserted where the fill would
// put them, and the rest changed as ApplyDeviceChanges would. Selection, expansion and what
// the remaining items carry stay.
TreeChangeResult SyncDeviceTree(DeviceTreeItems& tree, TreeItem parent, const std::vector<DistrictInfo>& districts,
                                const DeviceTreeOptions& options);

// The devices (kinds Device and Recorder) at and below item (null: the whole tree), counted
// as CountDevices counts the cached districts.
DeviceCounts CountDevices(DeviceTreeItems& tree, TreeItem item);
// Of those, the ones in alarm.
int CountAlarmedDevices(DeviceTreeItems& tree, TreeItem item);

// The text an item of this record shows.
CString DeviceNodeText(const DeviceInfo& device);
CString AccountNodeText(const AccountInfo& account);
