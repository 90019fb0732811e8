#pragma once
// Window-free rules of the shared caches: comparing and merging device changes into the cached
// device tree, the recording-list cache and the recording query's time-out by span.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "api/Records_District.h"
#include "api/Records_Media.h"

// When each device's name was last changed by a merge (GetTickCount), by device number.
using NameChangeTicks = std::map<std::string, DWORD>;

// A name change merged this recently is newer than the poll that reports the old name.
constexpr DWORD kStaleNameMs = 19999;

// What a polled tree changed against the cache: copies of the changed devices (name, online
// and alarm state, channels), of the renamed districts and of the changed phone users.
struct PolledChanges {
    std::vector<DeviceInfo> devices;
    std::vector<DistrictInfo> districts;
    std::vector<AccountInfo> accounts;
    bool Empty() const { return devices.empty() && districts.empty() && accounts.empty(); }
};

// Compares polled districts with the cached tree, at every level. Returns 1 when the cache
// holds no district, -1 when a polled district, device or phone user is unknown, or one of
// the cache's is gone or moved (changes emptied: reload the whole tree), else 0 with the changes.
int CompareDeviceTree(std::vector<DistrictInfo*>& cached, const std::vector<DistrictInfo>& polled,
                      const NameChangeTicks& ticks, DWORD now, PolledChanges& changes);

enum class DeviceChangeKind { Device = 0, District = 1, Account = 2 };

struct DeviceChanges {
    DeviceChangeKind kind = DeviceChangeKind::Device;
    std::vector<DeviceInfo> devices;
    std::vector<DistrictInfo> districts;
    std::vector<AccountInfo> accounts;
};

class Receiver;

// The changes a device-change result carries (its extra word is the kind), as the session's
// change listeners receive them.
DeviceChanges DeviceChangesOf(const Receiver& result);

// Writes the changes into the cached tree (the caller holds the tree's data lock). False when a
// change names something the cache does not hold: the caller reloads the whole tree instead.
bool MergeDeviceChanges(std::vector<DistrictInfo*>& cached, const DeviceChanges& changes,
                        NameChangeTicks& ticks, DWORD now);

// The last ten recording lists, oldest first, each under its device's key (what video
// browsing's hand-over asks by) and the key of the search that fetched it (what answers
// that search again).
class RecordListCache {
public:
    static constexpr size_t kEntries = 10;
    // An empty list, or a device already held, is not cached; a full cache drops its oldest entry.
    void Add(const std::string& deviceKey, const std::string& searchKey, std::vector<VideoFileInfo> records);
    const std::vector<VideoFileInfo>* FindDevice(const std::string& deviceKey) const;
    const std::vector<VideoFileInfo>* FindSearch(const std::string& searchKey) const;
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string deviceKey;
        std::string searchKey;
        std::vector<VideoFileInfo> records;
    };
    std::deque<Entry> m_entries;
};

// Seconds to wait for a recording query between two "%04d-%02d-%02d %02d:%02d:%02d" times.
int RecordQueryTimeoutSec(const std::string& start, const std::string& end);
