#include "shell/DeviceTreeCache.h"

#include "api/AccountInfo.h"
#include "api/Receiver.h"
#include "common/TimeHelpers.h"

#include <cstdio>

namespace {

template <typename Visit>
bool ForEachDevice(DistrictInfo& district, const Visit& visit) {
    for (auto* list : {&district.devices, &district.extraDevices1})
        for (DeviceInfo& d : *list)
            if (visit(d))
                return true;
    for (DistrictInfo& child : district.children)
        if (ForEachDevice(child, visit))
            return true;
    return false;
}

template <typename Visit>
void ForEachAccount(DistrictInfo& district, const Visit& visit) {
    for (AccountInfo& a : district.accountList)
        visit(a);
    for (DistrictInfo& child : district.children)
        ForEachAccount(child, visit);
}

DistrictInfo* FindDistrict(DistrictInfo& district, const std::string& key) {
    if (district.value == key)
        return &district;
    for (DistrictInfo& child : district.children)
        if (DistrictInfo* found = FindDistrict(child, key))
            return found;
    return nullptr;
}

AccountInfo* FindAccountById(std::vector<DistrictInfo*>& tree, int accountId) {
    AccountInfo* found = nullptr;
    for (DistrictInfo* d : tree)
        ForEachAccount(*d, [&](AccountInfo& a) {
            if (!found && a.accountId == accountId)
                found = &a;
        });
    return found;
}

bool DeviceChanged(const DeviceInfo& cached, const DeviceInfo& polled, const NameChangeTicks& ticks, DWORD now) {
    auto tick = ticks.find(cached.value);
    bool nameSettled = tick == ticks.end() || tick->second == 0 || now - tick->second > kStaleNameMs;
    return (cached.name != polled.name && nameSettled) || cached.online != polled.online ||
           cached.alarmStatus != polled.alarmStatus || cached.onlineCatalogCount != polled.onlineCatalogCount;
}

int CompareDistrict(std::vector<DistrictInfo*>& cached, const DistrictInfo& polled, const NameChangeTicks& ticks,
                    DWORD now, std::vector<DeviceInfo>& devices, std::vector<AccountInfo>& accounts,
                    bool withAccounts) {
    for (const auto* list : {&polled.devices, &polled.extraDevices1})
        for (const DeviceInfo& d : *list) {
            const DeviceInfo* known = FindDevice(cached, d.value);
            if (!known)
                return -1;
            if (DeviceChanged(*known, d, ticks, now))
                devices.push_back(d);
        }
    if (withAccounts)
        for (const AccountInfo& a : polled.accountList) {
            const AccountInfo* known = FindAccountById(cached, a.accountId);
            if (!known)
                return -1;
            if (known->accountName != a.accountName || known->online != a.online || known->isBusy != a.isBusy)
                accounts.push_back(a);
        }
    for (const DistrictInfo& child : polled.children)
        if (CompareDistrict(cached, child, ticks, now, devices, accounts, false) == -1)
            return -1;
    return 0;
}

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

DeviceInfo* FindDevice(std::vector<DistrictInfo*>& tree, const std::string& number) {
    DeviceInfo* found = nullptr;
    for (DistrictInfo* d : tree)
        if (ForEachDevice(*d, [&](DeviceInfo& dev) { return dev.value == number ? (found = &dev, true) : false; }))
            break;
    return found;
}

int CompareDeviceTree(std::vector<DistrictInfo*>& cached, const std::vector<DistrictInfo>& polled,
                      const NameChangeTicks& ticks, DWORD now, std::vector<DeviceInfo>& devices,
                      std::vector<AccountInfo>& accounts, bool withAccounts) {
    if (cached.empty())
        return 1;
    for (const DistrictInfo& district : polled)
        if (CompareDistrict(cached, district, ticks, now, devices, accounts, withAccounts) == -1) {
            devices.clear();
            accounts.clear();
            return -1;
        }
    return 0;
}

bool MergeDeviceChanges(std::vector<DistrictInfo*>& cached, const DeviceChanges& changes,
                        NameChangeTicks& ticks, DWORD now) {
    for (const DeviceInfo& change : changes.devices) {
        DeviceInfo* device = FindDevice(cached, change.value);
        if (!device)
            return false;
        device->online = change.online;
        if (!change.name.empty()) {
            device->name = change.name;
            ticks[change.value] = now;
        }
        device->alarmStatus = change.alarmStatus;
        device->onlineCatalogCount = change.onlineCatalogCount;
    }
    for (const DistrictInfo& change : changes.districts) {
        DistrictInfo* district = nullptr;
        for (DistrictInfo* d : cached)
            if (!district)
                district = FindDistrict(*d, change.value);
        if (!district)
            return false;
        district->name = change.name;
    }
    for (const AccountInfo& change : changes.accounts) {
        bool found = false;
        for (DistrictInfo* d : cached)
            ForEachAccount(*d, [&](AccountInfo& a) {
                if (a.accountNum != change.accountNum)
                    return;
                a.online = change.online;
                a.accountName = change.accountName;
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
    for (const auto& entry : m_entries)
        if (!searchKey.empty() && entry.searchKey == searchKey)
            return &entry.records;
    return nullptr;
}

int RecordQueryTimeoutSec(const std::string& start, const std::string& end) {
    long long from = 0, to = 0;
    if (!Seconds(start, from) || !Seconds(end, to))
        return 60;                                // unreadable times: wait as for the longest span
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
    const int* kind = result.GetExtra();
    changes.kind = static_cast<DeviceChangeKind>(kind ? *kind : 0);
    for (DeviceInfo* d : result.ItemsOf<DeviceInfo>()) changes.devices.push_back(*d);
    for (DistrictInfo* d : result.ItemsOf<DistrictInfo>()) changes.districts.push_back(*d);
    for (AccountInfo* a : result.ItemsOf<AccountInfo>()) changes.accounts.push_back(*a);
    return changes;
}
