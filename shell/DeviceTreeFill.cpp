/*
 * Builds a tree of districts, devices, recorders' channels and phone users and keeps it up to date
 * through DeviceTreeItems. FillDeviceTree adds items from records; ApplyDeviceChanges finds the
 * items a change names and updates them; SyncDeviceTree brings an existing tree in line with
 * reloaded districts by adding, updating and removing. Items hold their own copies of the records,
 * and both the sibling order and the counts are read from those copies, so a record is written
 * before its item is placed. A move can give an item a new handle, which is why the update
 * functions take it by reference.
 */
#include "shell/DeviceTreeFill.h"

#include <algorithm>
#include <functional>
#include <set>

#include "common/RunLog.h"
#include "common/TextConvert.h"

namespace {

const wchar_t kUsersFolder[] = L"移动用户";

// Copies a district's own fields and leaves out its devices, accounts and children, which get
// items of their own; a node with the whole subtree would hold a second copy that later changes
// never reach. A field added to DistrictInfo has to be added here too if nodes need it.
DistrictInfo DistrictHead(const DistrictInfo& d) {
    DistrictInfo head;
    head.value = d.value;
    head.pid = d.pid;
    head.name = d.name;
    head.deviceCount = d.deviceCount;
    head.onlineCount = d.onlineCount;
    head.extraCount = d.extraCount;
    head.treeOnlineNum = d.treeOnlineNum;
    head.block = d.block;
    head.blockTime = d.blockTime;
    head.projectNum = d.projectNum;
    head.projectType = d.projectType;
    head.provinceName = d.provinceName;
    head.hasAccounts = d.hasAccounts;
    head.extraFlag = d.extraFlag;
    return head;
}

// A phone shown as a user: the device number becomes the account number, which MatchesDevice later
// compares with a device change, and the device name becomes the real name, which AccountNodeText
// shows first. The account name is not set.
AccountInfo AccountOfPhone(const DeviceInfo& device) {
    AccountInfo account;
    account.accountNum = device.value;
    account.realName = device.name;
    account.accountId = device.deviceId;
    account.online = device.online ? 1 : 0;
    account.districtValue = device.districtValue;
    return account;
}

bool IsPhone(const DeviceInfo& device, const DeviceTreeOptions& options) {
    return options.phoneDevicesAsUsers && device.deviceType == DeviceInfo::kPhoneType;
}

// The phone test comes first, so with phoneDevicesAsUsers a phone is a user even if it would also
// pass as a recorder.
EquipNodeKind KindOf(const DeviceInfo& device, const DeviceTreeOptions& options) {
    if (IsPhone(device, options)) return EquipNodeKind::PhoneUser;
    if (options.recorders && IsRecorder(device)) return EquipNodeKind::Recorder;
    return EquipNodeKind::Device;
}

// Accounts are keyed by their number, as the cache merges them; by id when they have none.
bool SameAccount(const AccountInfo& a, const AccountInfo& b) {
    // The number decides only when both sides have one: number 12 against an empty number compares
    // the ids.
    return a.accountNum.empty() || b.accountNum.empty() ? a.accountId == b.accountId : a.accountNum == b.accountNum;
}

bool NodeOnline(const EquipNodeData* node) {
    if (const DeviceInfo* d = node->As<DeviceInfo>()) return d->online != 0;
    if (const AccountInfo* a = node->As<AccountInfo>()) return a->online != 0;
    return false;
}

// Where an item stands among its siblings: folder, recorders (when they lead), devices and
// users (online ones first when asked), districts. Items of the same rank keep their order.
constexpr int kRankFolder = 0, kRankRecorder = 1, kRankOnline = 2, kRankOffline = 3, kRankDistrict = 4;

// With onlineFirst an offline device ranks 3 and an online one 2. Without it both rank 2 and so
// stay in the order they were added, except in the users folder, where online users lead
// regardless. Recorders fall through to the same rule unless recordersFirst puts them at 1.
int RankOf(const EquipNodeData* node, const DeviceTreeOptions& options, bool inFolder) {
    switch (node->kind) {
    case EquipNodeKind::PhoneGroup: return kRankFolder;
    case EquipNodeKind::District: return kRankDistrict;
    case EquipNodeKind::Recorder:
    case EquipNodeKind::RecorderDevice:
        if (options.recordersFirst) return kRankRecorder;
        [[fallthrough]];
    default:
        return (options.onlineFirst || inFolder) && !NodeOnline(node) ? kRankOffline : kRankOnline;
    }
}

bool IsFolder(DeviceTreeItems& tree, TreeItem parent) {
    EquipNodeData* node = parent ? tree.Data(parent) : nullptr;
    return node && node->kind == EquipNodeKind::PhoneGroup;
}

// The sibling after which an item of this rank goes: the last one of the same or a lower rank.
TreeItem PlaceFor(DeviceTreeItems& tree, TreeItem parent, TreeItem self, int rank, const DeviceTreeOptions& options) {
    bool inFolder = IsFolder(tree, parent);
    // Null stands for the head of the list. The loop relies on the siblings being in rank order
    // already and stops at the first higher one: among ranks 2, 2, 3, 4 a new 2 goes after the
    // second item and a new 3 after the third.
    TreeItem after = nullptr;
    for (TreeItem child = tree.FirstChild(parent); child; child = tree.NextSibling(child)) {
        // The item's own old place must not serve as the anchor for its move.
        if (child == self) continue;
        EquipNodeData* node = tree.Data(child);
        if (!node || RankOf(node, options, inFolder) > rank) break;
        after = child;
    }
    return after;
}

// Whether item's neighbours rank no higher before it and no lower after it.
bool InPlace(DeviceTreeItems& tree, TreeItem parent, TreeItem item, int rank, const DeviceTreeOptions& options) {
    bool inFolder = IsFolder(tree, parent);
    // Turns false once the walk passes the item. With ranks 2, 3, 2 and the last item the one in
    // question, the 3 before it exceeds 2, so the item is out of place.
    bool before = true;
    for (TreeItem child = tree.FirstChild(parent); child; child = tree.NextSibling(child)) {
        if (child == item) {
            before = false;
            continue;
        }
        EquipNodeData* node = tree.Data(child);
        int other = node ? RankOf(node, options, inFolder) : 0;
        if (before ? other > rank : other < rank) return false;
    }
    return true;
}

// Moves item among its siblings unless it stands among its rank already: coming online to the
// end of the online run, going offline to the head of the offline run (next to where it was).
TreeItem Reposition(DeviceTreeItems& tree, TreeItem item, const DeviceTreeOptions& options) {
    TreeItem parent = tree.ParentOf(item);
    int rank = RankOf(tree.Data(item), options, IsFolder(tree, parent));
    if (InPlace(tree, parent, item, rank, options)) return item;
    // An item going offline is placed by the online rank, directly behind the last online sibling.
    // In A, B, C, D with D alone offline, B going offline gives A, C, B, D; its own rank would put
    // it behind D.
    int place = rank == kRankOffline ? kRankOnline : rank;
    return tree.MoveAfter(item, parent, PlaceFor(tree, parent, item, place, options));
}

TreeItem InsertRanked(DeviceTreeItems& tree, TreeItem parent, const CString& text, EquipNodeData* node,
                      const DeviceTreeOptions& options) {
    int rank = RankOf(node, options, IsFolder(tree, parent));
    return tree.InsertAfter(text, node, parent, PlaceFor(tree, parent, nullptr, rank, options));
}

void AddChannels(DeviceTreeItems& tree, TreeItem recorder, const DeviceInfo& device) {
    // Each channel goes behind the one before, which keeps the record's order. The first goes to
    // the head, so the recorder should have no channel items at this point.
    TreeItem last = nullptr;
    for (const DeviceCatalogInfo& channel : device.deviceCatalogs) {
        EquipNodeData* node = tree.NewData();
        node->kind = EquipNodeKind::Channel;
        node->Own(new DeviceCatalogInfo(channel));
        last = tree.InsertAfter(AnsiToCString(channel.name), node, recorder, last);
    }
}

TreeItem AddDevice(DeviceTreeItems& tree, TreeItem parent, const DeviceInfo& device, const DeviceTreeOptions& options) {
    EquipNodeData* node = tree.NewData();
    node->kind = KindOf(device, options);
    if (node->kind == EquipNodeKind::PhoneUser) {
        // A phone user's node holds an AccountInfo, not a DeviceInfo, so code that later asks the
        // node for a DeviceInfo gets null and has to try the account.
        node->Own(new AccountInfo(AccountOfPhone(device)));
        return InsertRanked(tree, parent, DeviceNodeText(device), node, options);
    }
    node->Own(new DeviceInfo(device));
    TreeItem item = InsertRanked(tree, parent, DeviceNodeText(device), node, options);
    if (node->kind == EquipNodeKind::Recorder && options.channels) AddChannels(tree, item, device);
    return item;
}

TreeItem AddAccount(DeviceTreeItems& tree, TreeItem parent, const AccountInfo& account, const DeviceTreeOptions& options) {
    EquipNodeData* node = tree.NewData();
    node->kind = EquipNodeKind::PhoneUser;
    node->Own(new AccountInfo(account));
    return InsertRanked(tree, parent, AccountNodeText(account), node, options);
}

TreeItem AddFolder(DeviceTreeItems& tree, TreeItem district) {
    EquipNodeData* node = tree.NewData();
    node->kind = EquipNodeKind::PhoneGroup;
    // No record goes with the folder. The null sibling puts it first, as its rank requires, even
    // when the district already has items.
    return tree.InsertAfter(kUsersFolder, node, district, nullptr);
}

void AddDistrict(DeviceTreeItems& tree, TreeItem parent, const DistrictInfo& d, const DeviceTreeOptions& options) {
    EquipNodeData* node = tree.NewData();
    node->kind = EquipNodeKind::District;
    node->Own(new DistrictInfo(DistrictHead(d)));
    TreeItem item = InsertRanked(tree, parent, AnsiToCString(d.name), node, options);
    // Without devices the tree is districts only: users are left out as well, whatever
    // options.accounts says.
    if (!options.devices) {
        for (const DistrictInfo& child : d.children) AddDistrict(tree, item, child, options);
        return;
    }
    if (options.accounts == AccountNodes::InFolder && !UsersOf(d).empty()) {
        TreeItem folder = AddFolder(tree, item);
        for (const AccountInfo& account : UsersOf(d)) AddAccount(tree, folder, account, options);
    }
    ForEachOwnDevice(d, [&](const DeviceInfo& device) {
        AddDevice(tree, item, device, options);
        return false;
    });
    if (options.accounts == AccountNodes::InDistrict)
        for (const AccountInfo& account : UsersOf(d)) AddAccount(tree, item, account, options);
    for (const DistrictInfo& child : d.children) AddDistrict(tree, item, child, options);
}

// The children of item, collected first: a change below may move or remove the one it walks.
std::vector<TreeItem> ChildrenOf(DeviceTreeItems& tree, TreeItem item) {
    std::vector<TreeItem> out;
    for (TreeItem child = tree.FirstChild(item); child; child = tree.NextSibling(child)) out.push_back(child);
    return out;
}

// The item's subtree, children first; null walks every top-level item's.
void Walk(DeviceTreeItems& tree, TreeItem item, const std::function<void(TreeItem)>& visit) {
    // Children are visited first and taken from a collected list, so visit may remove or move the
    // item it is given: its subtree is done with by then.
    for (TreeItem child : ChildrenOf(tree, item)) Walk(tree, child, visit);
    if (item) visit(item);
}

// A recorder's channel items follow its channels (a change without channels leaves them).
void UpdateChannels(DeviceTreeItems& tree, TreeItem item, DeviceInfo& held, const DeviceInfo& change,
                    const DeviceTreeOptions& options, TreeChangeResult& result) {
    if (change.deviceCatalogs.empty() || SameChannels(held.deviceCatalogs, change.deviceCatalogs)) return;
    held.deviceCatalogs = change.deviceCatalogs;
    held.catalogCount = change.catalogCount;
    if (tree.Data(item)->kind != EquipNodeKind::Recorder || !options.channels) return;
    for (TreeItem channel : ChildrenOf(tree, item)) tree.Remove(channel);
    AddChannels(tree, item, held);
    result.changed = true;
}

// Writes a device's new state into an item's record; true when online or alarm state changed.
bool UpdateDevice(DeviceTreeItems& tree, TreeItem& item, const DeviceInfo& change, const DeviceTreeOptions& options,
                  TreeChangeResult& result) {
    EquipNodeData* node = tree.Data(item);
    bool online = change.online != 0;
    bool stateChanged = false;
    if (AccountInfo* user = node->As<AccountInfo>()) {
        if (!change.name.empty() && user->realName != change.name) {
            user->realName = change.name;
            tree.SetText(item, AccountNodeText(*user));
            result.changed = true;
        }
        if ((user->online != 0) != online) {
            user->online = online ? 1 : 0;
            stateChanged = true;
        }
    } else if (DeviceInfo* device = node->As<DeviceInfo>()) {
        if (!change.name.empty() && device->name != change.name) {
            device->name = change.name;
            tree.SetText(item, DeviceNodeText(*device));
            result.changed = true;
        }
        if ((device->online != 0) != online) {
            result.countsChanged = result.countsChanged || device->deviceType != DeviceInfo::kPhoneType;
            stateChanged = true;
        }
        // The old values are compared before the next lines overwrite them; later there would be
        // nothing left to tell apart.
        stateChanged = stateChanged || device->alarmStatus != change.alarmStatus;
        device->online = change.online;
        device->alarmStatus = change.alarmStatus;
        device->onlineCatalogCount = change.onlineCatalogCount;
        UpdateChannels(tree, item, *device, change, options, result);
    }
    // A new name or new channels alone end here: result.changed is set, but the device is not
    // listed in result.devices.
    if (!stateChanged) return false;
    // RankOf reads the online state from the record, so the record has to be written by now. The
    // returned handle replaces the caller's, and Redraw must use it.
    item = Reposition(tree, item, options);
    tree.Redraw(item);
    result.changed = true;
    result.devices.push_back(change);
    return true;
}

bool UpdateAccount(DeviceTreeItems& tree, TreeItem& item, const AccountInfo& change, const DeviceTreeOptions& options,
                   TreeChangeResult& result) {
    AccountInfo* user = tree.Data(item)->As<AccountInfo>();
    if (!user) return false;
    // Worked out before the fields are overwritten. A new account name counts even while the real
    // name is the one shown.
    bool textChanged = (!change.realName.empty() && user->realName != change.realName) ||
                       user->accountName != change.accountName;
    if (!change.realName.empty()) user->realName = change.realName;
    user->accountName = change.accountName;
    user->isBusy = change.isBusy;
    if (textChanged) {
        tree.SetText(item, AccountNodeText(*user));
        result.changed = true;
    }
    if ((user->online != 0) == (change.online != 0)) return textChanged;
    user->online = change.online;
    item = Reposition(tree, item, options);
    tree.Redraw(item);
    result.changed = true;
    // The held record is reported, not the change, so a change without a real name still reaches
    // the caller with the known one.
    result.accounts.push_back(*user);
    return true;
}

bool MatchesDevice(const EquipNodeData* node, const DeviceInfo& change) {
    switch (node->kind) {
    case EquipNodeKind::Device:
    case EquipNodeKind::Recorder:
    case EquipNodeKind::RecorderDevice: {
        const DeviceInfo* d = node->As<DeviceInfo>();
        return d && d->value == change.value;
    }
    case EquipNodeKind::PhoneUser: {
        const AccountInfo* a = node->As<AccountInfo>();
        // A user matches only a change of phone type, so a device that happens to share an
        // account's number leaves the user alone. Users from the account list match too, not just
        // phones shown as users.
        return a && change.deviceType == DeviceInfo::kPhoneType && a->accountNum == change.value;
    }
    default:
        return false;
    }
}

std::string DistrictKeyOf(const EquipNodeData* node) { return node ? node->DistrictKey() : std::string(); }

// Looks at direct children only and returns the first match, so the same record under another
// parent is not found.
TreeItem FindChild(DeviceTreeItems& tree, TreeItem parent, const std::function<bool(const EquipNodeData&)>& match) {
    for (TreeItem child = tree.FirstChild(parent); child; child = tree.NextSibling(child))
        if (EquipNodeData* node = tree.Data(child))
            if (match(*node)) return child;
    return nullptr;
}

void RemoveItem(DeviceTreeItems& tree, TreeItem item, const DeviceTreeOptions&, TreeChangeResult& result) {
    // Counted before the removal, while the subtree is still there. Removing an item with no
    // counted device at or below it, such as a user, leaves countsChanged as it was.
    result.countsChanged = result.countsChanged || CountDevices(tree, item).total > 0;
    result.changed = true;
    tree.Remove(item);
}

void SyncDevice(DeviceTreeItems& tree, TreeItem parent, const DeviceInfo& device, const DeviceTreeOptions& options,
                TreeChangeResult& result) {
    TreeItem item = FindChild(tree, parent, [&](const EquipNodeData& node) { return MatchesDevice(&node, device); });
    // The kind settles the node's record type, its rank and whether it has channel items, so the
    // item is built anew instead of converted.
    if (item && tree.Data(item)->kind != KindOf(device, options)) {   // became or stopped being a recorder
        RemoveItem(tree, item, options, result);
        item = nullptr;
    }
    if (!item) {
        result.countsChanged = result.countsChanged || device.deviceType != DeviceInfo::kPhoneType;
        result.changed = true;
        AddDevice(tree, parent, device, options);
        return;
    }
    // UpdateDevice has to run before the whole record is copied over the held one, because it
    // finds renames and state changes by comparing the two. It may also replace item, so the
    // record is fetched after it.
    UpdateDevice(tree, item, device, options, result);
    DeviceInfo* held = tree.Data(item)->As<DeviceInfo>();
    if (!held) return;
    // UpdateChannels takes an empty list to mean that the change says nothing about channels; a
    // reload is complete, so here empty means there are none.
    if (device.deviceCatalogs.empty() && !held->deviceCatalogs.empty()) {   // a recorder without channels now
        held->deviceCatalogs.clear();
        for (TreeItem channel : ChildrenOf(tree, item)) tree.Remove(channel);
        result.changed = true;
    }
    *held = device;   // whatever else the reload brought
}

void SyncAccount(DeviceTreeItems& tree, TreeItem parent, const AccountInfo& account, const DeviceTreeOptions& options,
                 TreeChangeResult& result) {
    TreeItem item = FindChild(tree, parent, [&](const EquipNodeData& node) {
        const AccountInfo* user = node.kind == EquipNodeKind::PhoneUser ? node.As<AccountInfo>() : nullptr;
        return user && SameAccount(*user, account);
    });
    if (!item) {
        result.changed = true;
        AddAccount(tree, parent, account, options);
        return;
    }
    UpdateAccount(tree, item, account, options, result);
    *tree.Data(item)->As<AccountInfo>() = account;
}

// Removes the devices and users under parent that the reloaded district no longer lists.
void RemoveGone(DeviceTreeItems& tree, TreeItem parent, const std::vector<DeviceInfo>& devices,
                const std::vector<AccountInfo>* accounts, const DeviceTreeOptions& options, TreeChangeResult& result) {
    for (TreeItem child : ChildrenOf(tree, parent)) {
        EquipNodeData* node = tree.Data(child);
        if (!node || node->kind == EquipNodeKind::District || node->kind == EquipNodeKind::PhoneGroup) continue;
        bool listed = std::any_of(devices.begin(), devices.end(),
                                  [&](const DeviceInfo& d) { return MatchesDevice(node, d); });
        // A user may be there as a phone from the device list or as an account, and stays if
        // either list has it. With accounts null the device list alone decides.
        if (!listed && accounts && node->kind == EquipNodeKind::PhoneUser)
            listed = std::any_of(accounts->begin(), accounts->end(), [&](const AccountInfo& a) {
                const AccountInfo* user = node->As<AccountInfo>();
                return user && SameAccount(*user, a);
            });
        if (!listed) RemoveItem(tree, child, options, result);
    }
}

void SyncDistricts(DeviceTreeItems& tree, TreeItem parent, const std::vector<DistrictInfo>& districts,
                   const DeviceTreeOptions& options, TreeChangeResult& result);

void SyncUsersFolder(DeviceTreeItems& tree, TreeItem item, const DistrictInfo& d, const DeviceTreeOptions& options,
                     TreeChangeResult& result) {
    TreeItem folder = FindChild(tree, item, [](const EquipNodeData& node) {
        return node.kind == EquipNodeKind::PhoneGroup;
    });
    if (UsersOf(d).empty()) {
        if (folder) RemoveItem(tree, folder, options, result);
        return;
    }
    if (!folder) folder = AddFolder(tree, item);
    for (const AccountInfo& account : UsersOf(d)) SyncAccount(tree, folder, account, options, result);
    RemoveGone(tree, folder, {}, &UsersOf(d), options, result);
}

void SyncDistrictContent(DeviceTreeItems& tree, TreeItem item, const DistrictInfo& d, const DeviceTreeOptions& options,
                         TreeChangeResult& result) {
    if (!options.devices) {
        SyncDistricts(tree, item, d.children, options, result);
        return;
    }
    if (options.accounts == AccountNodes::InFolder) SyncUsersFolder(tree, item, d, options, result);
    // Collected because the list is needed twice: to add or update each device, then to find the
    // items that no longer have one.
    std::vector<DeviceInfo> devices;
    ForEachOwnDevice(d, [&](const DeviceInfo& device) {
        devices.push_back(device);
        return false;
    });
    for (const DeviceInfo& device : devices) SyncDevice(tree, item, device, options, result);
    bool inDistrict = options.accounts == AccountNodes::InDistrict;
    if (inDistrict)
        for (const AccountInfo& account : UsersOf(d)) SyncAccount(tree, item, account, options, result);
    // Runs after the additions and covers devices and users in a single pass, so a user is judged
    // against both lists at once. Accounts shown in the folder or not at all are passed as null.
    RemoveGone(tree, item, devices, inDistrict ? &UsersOf(d) : nullptr, options, result);
    SyncDistricts(tree, item, d.children, options, result);
}

void SyncDistricts(DeviceTreeItems& tree, TreeItem parent, const std::vector<DistrictInfo>& districts,
                   const DeviceTreeOptions& options, TreeChangeResult& result) {
    std::set<std::string> keys;
    for (const DistrictInfo& d : districts) {
        keys.insert(d.value);
        // Searched under this parent only: a district that moved to another parent is added there
        // as new and removed from the old one when that level is synced.
        TreeItem item = FindChild(tree, parent, [&](const EquipNodeData& node) {
            return node.kind == EquipNodeKind::District && node.DistrictKey() == d.value;
        });
        if (!item) {
            // The count comes from the record, as the new district has no items yet. AddDistrict
            // then builds the whole subtree, which leaves nothing to sync.
            result.countsChanged = result.countsChanged || CountDevices({d}).total > 0;
            result.changed = true;
            AddDistrict(tree, parent, d, options);
            continue;
        }
        EquipNodeData* node = tree.Data(item);
        if (DistrictInfo* held = node->As<DistrictInfo>()) {
            if (held->name != d.name) {
                tree.SetText(item, AnsiToCString(d.name));
                result.changed = true;
            }
            *held = DistrictHead(d);
        }
        SyncDistrictContent(tree, item, d, options, result);
    }
    // Whatever district was not seen in the list is gone. An empty list removes every district
    // directly under parent.
    for (TreeItem child : ChildrenOf(tree, parent)) {
        EquipNodeData* node = tree.Data(child);
        if (node && node->kind == EquipNodeKind::District && !keys.count(node->DistrictKey()))
            RemoveItem(tree, child, options, result);
    }
}

}  // namespace

CString DeviceNodeText(const DeviceInfo& device) { return AnsiToCString(device.name); }

CString AccountNodeText(const AccountInfo& account) {
    return AnsiToCString(account.realName.empty() ? account.accountName : account.realName);
}

// Only adds and does not look for items already there, so a second call with the same districts
// shows them twice; SyncDeviceTree is the one for refreshing.
void FillDeviceTree(DeviceTreeItems& tree, TreeItem parent, const std::vector<DistrictInfo>& districts,
                    const DeviceTreeOptions& options) {
    for (const DistrictInfo& d : districts) AddDistrict(tree, parent, d, options);
}

TreeChangeResult ApplyDeviceChanges(DeviceTreeItems& tree, const DeviceChanges& changes,
                                    const DeviceTreeOptions& options) {
    TreeChangeResult result;
    const TreeItem root = nullptr;   // every top-level item
    for (const DeviceInfo& change : changes.devices) {
        std::vector<TreeItem> matches;   // every one, collected before any moves
        Walk(tree, root, [&](TreeItem item) {
            EquipNodeData* node = tree.Data(item);
            if (options.logChangeWalk && node && node->kind == EquipNodeKind::District)
                if (const DistrictInfo* d = node->As<DistrictInfo>())
                    WriteRunLog(L"查找节点：%s\n", AnsiToCString(d->name).GetString());
            if (node && MatchesDevice(node, change)) matches.push_back(item);
        });
        // Once set, unknown stays set for the whole batch, while the remaining changes are still
        // applied.
        result.unknown = result.unknown || matches.empty();
        for (TreeItem item : matches) UpdateDevice(tree, item, change, options, result);
    }
    for (const DistrictInfo& change : changes.districts) {
        bool found = false;
        Walk(tree, root, [&](TreeItem item) {
            EquipNodeData* node = tree.Data(item);
            if (!node || node->kind != EquipNodeKind::District || DistrictKeyOf(node) != change.value) return;
            found = true;
            if (DistrictInfo* d = node->As<DistrictInfo>()) d->name = change.name;
            tree.SetText(item, AnsiToCString(change.name));
            result.changed = true;
        });
        result.unknown = result.unknown || !found;
    }
    for (const AccountInfo& change : changes.accounts) {
        std::vector<TreeItem> matches;
        Walk(tree, root, [&](TreeItem item) {
            EquipNodeData* node = tree.Data(item);
            const AccountInfo* user = node && node->kind == EquipNodeKind::PhoneUser ? node->As<AccountInfo>() : nullptr;
            if (user && SameAccount(*user, change)) matches.push_back(item);
        });
        // An account with no item here does not set unknown, unlike devices and districts.
        for (TreeItem item : matches) UpdateAccount(tree, item, change, options, result);
    }
    return result;
}

// Unlike a fresh fill, this keeps items that are still listed. The unknown flag is not set on this
// path, as anything new is added rather than reported.
TreeChangeResult SyncDeviceTree(DeviceTreeItems& tree, TreeItem parent, const std::vector<DistrictInfo>& districts,
                                const DeviceTreeOptions& options) {
    TreeChangeResult result;
    SyncDistricts(tree, parent, districts, options, result);
    return result;
}

namespace {

// The device records of the device items at and below item, as the counts read them.
template <typename Visit>
void ForEachCountedItem(DeviceTreeItems& tree, TreeItem item, const Visit& visit) {
    Walk(tree, item, [&](TreeItem each) {
        EquipNodeData* node = tree.Data(each);
        // Channels, users, districts, folders and RecorderDevice items are passed over; a recorder
        // counts as one device however many channels it has.
        if (!node || (node->kind != EquipNodeKind::Device && node->kind != EquipNodeKind::Recorder)) return;
        if (const DeviceInfo* d = node->As<DeviceInfo>(); d && IsCountedDevice(*d)) visit(*d);
    });
}

}  // namespace

// Reads the records the items hold rather than the totals in the district records, so it reflects
// what UpdateDevice wrote at once. Null counts the entire tree.
DeviceCounts CountDevices(DeviceTreeItems& tree, TreeItem item) {
    DeviceCounts counts;
    ForEachCountedItem(tree, item, [&](const DeviceInfo& d) {
        ++counts.total;
        if (d.online) ++counts.online;
    });
    return counts;
}

int CountAlarmedDevices(DeviceTreeItems& tree, TreeItem item) {
    int count = 0;
    ForEachCountedItem(tree, item, [&](const DeviceInfo& d) { count += InAlarm(d) ? 1 : 0; });
    return count;
}
