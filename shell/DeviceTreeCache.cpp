/*
 * Keeps a cached tree of districts, devices and phone users in step with polled data, and holds
 * recently fetched recording lists. CompareDeviceTree hands each polled district to
 * CompareDistrict and collects what differs, or reports that only a full reload will do.
 * MergeDeviceChanges writes changes into the cached records in place and notes when a device name
 * was merged; the comparison reads those ticks to ignore a poll that still has the old name. The
 * recording cache and the query time-out stand apart from that state.
 */
#include "shell/DeviceTreeCache.h"

#include "api/AccountInfo.h"
#include "api/Receiver.h"
#include "common/TimeHelpers.h"
#include "shell/DistrictWalk.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_map>

namespace {

DistrictInfo* FindCachedDistrict(std::vector<DistrictInfo*>& tree, const std::string& key) {
    DistrictInfo* found = nullptr;
    ForEachDistrict(tree, [&](DistrictInfo& d) { return d.value == key ? (found = &d, true) : false; });
    return found;
}

// Every account with that id (by number when the change carries one), in any district.
template <typename Match>
void ForEachCachedAccount(std::vector<DistrictInfo*>& tree, const Match& match,
                          const std::function<void(AccountInfo&)>& visit) {
    ForEachDistrict(tree, [&](DistrictInfo& d) {
        for (AccountInfo& a : d.accountList)
            if (match(a)) visit(a);
        return false;
    });
}

bool DeviceChanged(const DeviceInfo& cached, const DeviceInfo& polled, const NameChangeTicks& ticks, DWORD now) {
    // The subtraction is unsigned, so it stays right when the tick count wraps to zero. With a
    // name merged at 100000, a poll at 119999 is 19999 later and its name is still ignored; at
    // 120000 it counts. No entry, or a zero tick, means the name is settled.
    auto tick = ticks.find(cached.value);
    bool nameSettled = tick == ticks.end() || tick->second == 0 || now - tick->second > kStaleNameMs;
    return (cached.name != polled.name && nameSettled) || cached.online != polled.online ||
           cached.alarmStatus != polled.alarmStatus ||
           cached.onlineCatalogCount != polled.onlineCatalogCount ||
           !SameChannels(cached.deviceCatalogs, polled.deviceCatalogs);
}

bool AccountChanged(const AccountInfo& cached, const AccountInfo& polled) {
    return cached.accountName != polled.accountName || cached.realName != polled.realName ||
           cached.online != polled.online || cached.isBusy != polled.isBusy;
}

// A district of the polled tree against the cache: its name, its devices and its phone users.
// False when something is unknown.
bool CompareDistrict(std::vector<DistrictInfo*>& cached, const DistrictInfo& polled, const NameChangeTicks& ticks,
                    DWORD now, PolledChanges& changes) {
    const DistrictInfo* district = FindCachedDistrict(cached, polled.value);
    if (!district)
        return false;
    // An empty polled name is no rename. The copy carries just the key, pid and name, so no
    // subtree travels with it.
    if (!polled.name.empty() && district->name != polled.name) {
        DistrictInfo renamed;
        renamed.value = polled.value;
        renamed.pid = polled.pid;
        renamed.name = polled.name;
        changes.districts.push_back(renamed);
    }
    // Something gone (a device, a phone user, a child district) is unknown as well: the numbers
    // of each differ, since every polled one must be known.
    // Known here, not somewhere in the tree: a device moved to another district is new here.
    std::unordered_map<std::string, const DeviceInfo*> own;
    size_t polledDevices = 0, cachedDevices = 0;
    ForEachOwnDevice(*district, [&](const DeviceInfo& d) {
        ++cachedDevices;
        own.emplace(d.value, &d);
        return false;
    });
    bool unknown = ForEachOwnDevice(polled, [&](const DeviceInfo& d) {
        ++polledDevices;
        auto known = own.find(d.value);
        if (known == own.end())
            return true;
        if (DeviceChanged(*known->second, d, ticks, now))
            changes.devices.push_back(d);
        return false;
    });
    // Child districts are only counted here. CompareDeviceTree visits each polled child itself, so
    // an unfamiliar one fails at its own lookup.
    if (unknown || polledDevices != cachedDevices || polled.children.size() != district->children.size() ||
        polled.accountList.size() != district->accountList.size())
        return false;
    for (const AccountInfo& a : polled.accountList) {
        // In this district: a phone user moved to another one is new here.
        auto known = std::find_if(district->accountList.begin(), district->accountList.end(),
                                  [&](const AccountInfo& c) { return c.accountId == a.accountId; });
        if (known == district->accountList.end())
            return false;
        if (AccountChanged(*known, a))
            changes.accounts.push_back(a);
    }
    return true;
}

// Turns a time text into whole seconds for taking differences. FILETIME counts steps of 100
// nanoseconds, so ten million of them make one second. On false, out is left untouched.
bool Seconds(const std::string& text, long long& out) {
    SYSTEMTIME st;
    FILETIME ft;
    if (!SystemTimeOfText(text.c_str(), st) || !::SystemTimeToFileTime(&st, &ft))
        return false;
    out = static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) /
                                 10000000ULL);
    return true;
}

}  // namespace

int CompareDeviceTree(std::vector<DistrictInfo*>& cached, const std::vector<DistrictInfo>& polled,
                      const NameChangeTicks& ticks, DWORD now, PolledChanges& changes) {
    if (cached.empty())
        return 1;
    // The number of top-level districts is tested first; below that level CompareDistrict checks
    // the number of children. Changes found are appended to what the caller passed in.
    bool unknown = polled.size() != cached.size() || ForEachDistrict(polled, [&](const DistrictInfo& district) {
        return !CompareDistrict(cached, district, ticks, now, changes);
    });
    if (unknown) {
        // Differences found before the unknown item turned up are dropped, so a caller cannot
        // apply half a poll.
        changes = PolledChanges();
        return -1;
    }
    return 0;
}

bool MergeDeviceChanges(std::vector<DistrictInfo*>& cached, const DeviceChanges& changes,
                        NameChangeTicks& ticks, DWORD now) {
    // Changes are written as they are met, so a false return can leave earlier ones in the cache;
    // the caller's reload then replaces them.
    for (const DeviceInfo& change : changes.devices) {
        DeviceInfo* device = FindTreeDevice(cached, change.value);
        if (!device)
            return false;
        device->online = change.online;
        if (!change.name.empty()) {
            device->name = change.name;
            ticks[change.value] = now;
        }
        device->alarmStatus = change.alarmStatus;
        device->onlineCatalogCount = change.onlineCatalogCount;
        if (!change.deviceCatalogs.empty()) {   // a change without channels leaves them
            device->deviceCatalogs = change.deviceCatalogs;
            device->catalogCount = change.catalogCount;
        }
    }
    for (const DistrictInfo& change : changes.districts) {
        DistrictInfo* district = FindCachedDistrict(cached, change.value);
        if (!district)
            return false;
        district->name = change.name;
    }
    for (const AccountInfo& change : changes.accounts) {
        bool found = false;
        // The visit does not stop at the first match, so a user listed in several districts is
        // updated in each.
        ForEachCachedAccount(cached, [&](const AccountInfo& a) { return a.accountNum == change.accountNum; },
                             [&](AccountInfo& a) {
                                 a.online = change.online;
                                 a.accountName = change.accountName;
                                 if (!change.realName.empty()) a.realName = change.realName;
                                 a.isBusy = change.isBusy;
                                 found = true;
                             });
        if (!found)
            return false;
    }
    return true;
}

void RecordListCache::Add(const std::string& deviceKey, const std::string& searchKey,
                          std::vector<VideoFileInfo> records) {
    if (records.empty() || FindDevice(deviceKey))
        return;
    // Dropping before adding keeps the size at ten at most. It also ends the life of pointers that
    // FindDevice and FindSearch gave out for the dropped list; those for other entries stay valid,
    // as a deque keeps its elements in place when only its ends change.
    if (m_entries.size() >= kEntries)
        m_entries.pop_front();
    m_entries.push_back(Entry{deviceKey, searchKey, std::move(records)});
}

const std::vector<VideoFileInfo>* RecordListCache::FindDevice(const std::string& deviceKey) const {
    for (const auto& entry : m_entries)
        if (entry.deviceKey == deviceKey)
            return &entry.records;
    return nullptr;
}

const std::vector<VideoFileInfo>* RecordListCache::FindSearch(const std::string& searchKey) const {
    // An empty search key matches no entry, so lists stored without a key are reachable by device
    // alone.
    for (const auto& entry : m_entries)
        if (!searchKey.empty() && entry.searchKey == searchKey)
            return &entry.records;
    return nullptr;
}

int RecordQueryTimeoutSec(const std::string& start, const std::string& end) {
    long long from = 0, to = 0;
    if (!Seconds(start, from) || !Seconds(end, to))
        return 60;                                // unreadable times: wait as for the longest span
    // From 00:00:00 to 08:00:00 the span is 28800 seconds: more than 21600, not more than 43200,
    // so 20 seconds. An end before the start gives a negative span and the shortest wait.
    long long span = to - from;
    if (span <= 21600)
        return 10;
    if (span <= 43200)
        return 20;
    if (span <= 86400)
        return 30;
    return 60;
}

DeviceChanges DeviceChangesOf(const Receiver& result) {
    DeviceChanges changes;
    // A result without an extra word counts as a device change. The three lists are filled
    // whatever the kind says.
    const int* kind = result.GetExtra();
    changes.kind = static_cast<DeviceChangeKind>(kind ? *kind : 0);
    for (DeviceInfo* d : result.ItemsOf<DeviceInfo>()) changes.devices.push_back(*d);
    for (DistrictInfo* d : result.ItemsOf<DistrictInfo>()) changes.districts.push_back(*d);
    for (AccountInfo* a : result.ItemsOf<AccountInfo>()) changes.accounts.push_back(*a);
    return changes;
}
