#pragma once
// The one follower of every module's device tree: it listens to the session's device changes
// (merged from the change poll) and to the reloads of the holder the tree is built from (the
// device tree, or the phone users' list), applies the changes to the built tree and hands a
// reload to its page. The page forwards its MSG_RECEIVER_RESULT to Handle. UI thread only.
#include <functional>
#include <memory>

#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeFill.h"
#include "shell/PanelReceivers.h"

class AppReceiver;

class DeviceTreeFollower {
public:
    // reloaded: the holder delivered a new result (success or failure).
    using ReloadHandler = std::function<void(const Receiver& reloaded)>;
    // changed: the changes a merge brought, for a page that applies them itself (a tree that
    // shows only some devices by their state reads the session's tree again); null applies
    // them here.
    using ChangeHandler = std::function<TreeChangeResult(const DeviceChanges& changes)>;

    DeviceTreeFollower(CEquipmentTree& tree, const DeviceTreeOptions& options)
        : m_tree(tree), m_options(options) {}
    ~DeviceTreeFollower();
    DeviceTreeFollower(const DeviceTreeFollower&) = delete;
    DeviceTreeFollower& operator=(const DeviceTreeFollower&) = delete;

    // Listens from now on; owner receives MSG_RECEIVER_RESULT for both receivers. Changes are
    // applied only once Applying(true) says the tree is built.
    void Follow(HWND owner, const std::shared_ptr<AppReceiver>& reloads, ReloadHandler onReload,
                ChangeHandler onChange = nullptr);
    void Applying(bool built) { m_built = built; }
    // For a page whose changes come through a source of its own (the phone users' page): the
    // receiver it registers there, and the window both receivers report to.
    PanelReceiver& Changes() { return m_changes; }
    void ReportTo(HWND owner);
    // Handles what receiver brought when it is one of this follower's (false otherwise); what
    // applying changes did is in *result.
    bool Handle(const Receiver* receiver, TreeChangeResult* result = nullptr);

private:
    CEquipmentTree& m_tree;       // the page's, which outlives this follower
    DeviceTreeOptions m_options;
    bool m_built = false;
    ReloadHandler m_onReload;
    ChangeHandler m_onChange;
    PanelReceiver m_changes;      // the session's device changes
    PanelReceiver m_reloads;      // the holder the tree is built from, loaded again
};
