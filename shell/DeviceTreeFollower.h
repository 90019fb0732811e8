#pragma once
// Keeps a built device tree in step with the session: each device-change result is applied
// to it, and a reloaded session tree is applied in place (devices and districts added and
// removed, what the remaining nodes carry kept). The page that owns the tree forwards its
// MSG_RECEIVER_RESULT to Handle. UI thread only.
#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeFill.h"
#include "shell/PanelReceivers.h"

class SessionCaches;

class DeviceTreeFollower {
public:
    DeviceTreeFollower(CEquipmentTree& tree, const DeviceTreeOptions& options)
        : m_tree(tree), m_options(options) {}
    ~DeviceTreeFollower();
    DeviceTreeFollower(const DeviceTreeFollower&) = delete;
    DeviceTreeFollower& operator=(const DeviceTreeFollower&) = delete;

    // Starts following once the tree is filled: districts hang under parent (null: top level).
    // owner receives MSG_RECEIVER_RESULT for both receivers.
    void Follow(HWND owner, SessionCaches& caches, HTREEITEM parent);
    // Applies what receiver brought when it is one of this follower's; false otherwise.
    bool Handle(const Receiver* receiver, TreeChangeResult* result = nullptr);

private:
    CEquipmentTree& m_tree;       // the page's, which outlives this follower
    DeviceTreeOptions m_options;
    HTREEITEM m_parent = nullptr;
    bool m_following = false;
    PanelReceiver m_changes;      // the session's device changes
    PanelReceiver m_reloads;      // the session's device tree, loaded again
};
