/*
 * Ties two receivers to the page's window, one for device changes and one for reloads. Follow
 * stores the handlers and the window before it starts listening, so the first result finds them in
 * place. Handle then tells results apart by the receiver's address.
 */
#include "shell/DeviceTreeFollower.h"

#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"

DeviceTreeFollower::~DeviceTreeFollower() {
    m_changes.SetOwner(nullptr);
    m_reloads.SetOwner(nullptr);
    DetachFromAppReceivers(&m_changes);
    DetachFromAppReceivers(&m_reloads);
}

void DeviceTreeFollower::ReportTo(HWND owner) {
    m_changes.SetOwner(owner);
    m_reloads.SetOwner(owner);
}

void DeviceTreeFollower::Follow(HWND owner, const std::shared_ptr<AppReceiver>& reloads,
                                ReloadHandler onReload, ChangeHandler onChange) {
    m_onReload = std::move(onReload);
    m_onChange = std::move(onChange);
    ReportTo(owner);
    if (SessionCaches* caches = CurrentCaches(); caches && !caches->Ended())
        ListenTo(caches->m_deviceChanges, m_changes);
    if (reloads) ListenTo(reloads, m_reloads);
}

bool DeviceTreeFollower::Handle(const Receiver* receiver, TreeChangeResult* result) {
    if (receiver != &m_changes && receiver != &m_reloads) return false;
    // The result was this follower's, so the answer is still true without a tree window, and
    // *result stays untouched.
    if (!m_tree.m_hWnd) return true;
    TreeChangeResult applied;
    if (receiver == &m_changes) {
        // Changes that come before Applying(true), or that failed, are dropped; *result then gets
        // an empty TreeChangeResult.
        if (m_built && receiver->IsSuccess()) {
            DeviceChanges changes = DeviceChangesOf(*receiver);
            applied = m_onChange ? m_onChange(changes) : ApplyDeviceChanges(m_tree, changes, m_options);
        }
    } else if (m_onReload) {
        m_onReload(*receiver);
    }
    if (result) *result = std::move(applied);
    return true;
}
