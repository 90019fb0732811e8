#include "shell/DeviceTreeFollower.h"

#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"

DeviceTreeFollower::~DeviceTreeFollower() {
    m_changes.SetOwner(nullptr);
    m_reloads.SetOwner(nullptr);
    DetachFromAppReceivers(&m_changes);
    DetachFromAppReceivers(&m_reloads);
}

void DeviceTreeFollower::Follow(HWND owner, SessionCaches& caches, HTREEITEM parent) {
    m_parent = parent;
    m_following = true;
    m_changes.SetOwner(owner);
    m_reloads.SetOwner(owner);
    ListenTo(caches.m_deviceChanges, m_changes);
    ListenTo(caches.m_deviceTree, m_reloads);
}

bool DeviceTreeFollower::Handle(const Receiver* receiver, TreeChangeResult* result) {
    if (receiver != &m_changes && receiver != &m_reloads) return false;
    if (!m_following || !m_tree.m_hWnd) return true;
    TreeChangeResult applied;
    if (receiver == &m_changes && receiver->IsSuccess()) {
        applied = ApplyDeviceChanges(m_tree, DeviceChangesOf(*receiver), m_options);
    } else if (receiver == &m_reloads) {
        SessionCaches* caches = CurrentCaches();
        std::vector<DistrictInfo> districts;
        if (caches && caches->LockDeviceTree(districts) == 1)
            applied = SyncDeviceTree(m_tree, m_parent, districts, m_options);
    }
    if (result) *result = std::move(applied);
    return true;
}
