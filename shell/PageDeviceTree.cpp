/*
 * Keeps a page's tree control in step with the session's device tree. Start hooks the double
 * click, follows the session's tree holder and calls ShowSession, which picks a full Fill, a
 * SyncInPlace or a single text item from the session's state and m_state. Later changes come
 * through Handle or Apply and end in Changed, which renews the root text and tells the page. Whole
 * trees pass through Shown first, so the page's own selection applies to them too.
 */
#include "shell/PageDeviceTree.h"

#include <set>

#include "common/RunLog.h"
#include "shell/DeviceTreeRoot.h"
#include "shell/SessionAccess.h"
#include "shell/SessionState.h"

std::function<CString(DeviceTreeItems&, TreeItem)> PageTreeSetup::TenantRoot() {
    // The session and the counts are read at each call, so every UpdateRoot gets current figures.
    return [](DeviceTreeItems& tree, TreeItem root) {
        DeviceCounts counts = CountDevices(tree, root);
        return DeviceTreeRoot{CurrentSession().tenantName, counts.total, counts.online}.Text();
    };
}

PageTreeSetup PageTreeSetup::RecordingsForm() {
    PageTreeSetup setup;
    setup.options.accounts = AccountNodes::InDistrict;
    setup.options.onlineFirst = true;
    setup.options.phoneDevicesAsUsers = true;
    setup.rootText = TenantRoot();
    setup.expandAll = true;
    return setup;
}

std::function<CString(DeviceTreeItems&, TreeItem)> PageTreeSetup::TitleRoot(const CString& title) {
    // The title is captured by value, because the function outlives the caller's string.
    return [title](DeviceTreeItems&, TreeItem) { return title; };
}

PageDeviceTree::PageDeviceTree(CEquipmentTree& tree, PageTreeSetup setup)
    : m_tree(tree), m_setup(std::move(setup)), m_follower(tree, m_setup.options) {}

// The handler captures this, and the tree control outlives this helper.
PageDeviceTree::~PageDeviceTree() { m_tree.onDoubleClick = nullptr; }

void PageDeviceTree::Start(HWND owner) {
    // Every page alike: the failure text is where the operator asks again.
    m_tree.onDoubleClick = [this](HTREEITEM item) { return RetryIfFailed(item); };
    SessionCaches* caches = CurrentCaches();
    if (caches && !caches->Ended()) {
        DeviceTreeFollower::ChangeHandler onChange;
        // Set just for pages with a selection: a merged change can alter which devices belong in
        // the tree, so OnChanges applies the whole selection again.
        if (m_setup.select) onChange = [this](const DeviceChanges& changes) { return OnChanges(changes); };
        m_follower.Follow(owner, caches->m_deviceTree, [this](const Receiver&) { ShowSession(); }, onChange);
    }
    // Comes after Follow, so a load that finishes around the first showing is still reported.
    ShowSession();
}

void PageDeviceTree::Refresh() {
    // The shortcut needs a built tree: while a loading or failure text shows, the session is asked
    // again whatever the tick.
    if (m_state == DeviceTreeState::Ready && SessionTick() == m_shownTick) return;
    ShowSession();
}

bool PageDeviceTree::Handle(const Receiver* receiver) {
    TreeChangeResult result;
    if (!m_follower.Handle(receiver, &result)) return false;
    Changed(result);
    return true;
}

void PageDeviceTree::Apply(const DeviceChanges& changes) {
    if (m_state != DeviceTreeState::Ready) return;
    Changed(m_setup.select ? OnChanges(changes) : ApplyDeviceChanges(m_tree, changes, m_setup.options));
}

void PageDeviceTree::Changed(const TreeChangeResult& result) {
    if (!result.changed || m_state != DeviceTreeState::Ready) return;
    // With a selection the root text is renewed even if the counts are not reported as changed.
    if (result.countsChanged || m_setup.select) UpdateRoot();
    if (onChanged) onChanged(result);
}

bool PageDeviceTree::RetryIfFailed(HTREEITEM item) {
    // The null check matters because m_root is itself null on pages without a root item.
    if (m_state != DeviceTreeState::Failed || !item || item != m_root) return false;
    SessionCaches* caches = CurrentCaches();
    // The double click counts as handled although no load can be asked for; the failure text
    // stays.
    if (!caches || caches->Ended()) return true;
    // Leaving the Failed state before the request makes a second double click fall out at the
    // first check, so it asks for nothing.
    ShowOnly(kTreeLoadingText, DeviceTreeState::Loading);
    // A load already under way brings its result to the follower as well.
    if (caches->RefreshDeviceTree(nullptr) != 1) WriteRunLog("device tree: a load is already under way");
    return true;
}

void PageDeviceTree::ShowSession() {
    SessionCaches* caches = CurrentCaches();
    std::vector<DistrictInfo> districts;
    DeviceTreeState state =
        caches && !caches->Ended() ? caches->LockDeviceTree(districts) : DeviceTreeState::Failed;
    DWORD tick = SessionTick();
    // Turned into a failure before the switch, so the page's failure text shows instead of an
    // empty tree.
    if (state == DeviceTreeState::Ready && m_setup.emptyIsFailure && districts.empty())
        state = DeviceTreeState::Failed;
    switch (state) {
    case DeviceTreeState::Ready:
        if (m_state == DeviceTreeState::Ready)
            SyncInPlace(districts);
        else
            Fill(districts);
        // Recorded for a tree that was really shown; Refresh compares against it.
        m_shownTick = tick;
        break;
    case DeviceTreeState::Loading:
        // A tree shown stays until the load brings the next one.
        if (m_state != DeviceTreeState::Ready) ShowOnly(kTreeLoadingText, DeviceTreeState::Loading);
        break;
    case DeviceTreeState::Failed:
        // No tree at all (a reload that failed keeps the one before, which reads Ready). A tree
        // shown stays: it is followed again with the next one.
        if (m_state != DeviceTreeState::Ready) ShowOnly(m_setup.failureText, DeviceTreeState::Failed);
        break;
    }
}


void PageDeviceTree::Show(const std::vector<DistrictInfo>& districts) {
    if (m_state == DeviceTreeState::Ready)
        SyncInPlace(districts);
    else
        Fill(districts);
}

void PageDeviceTree::Fill(const std::vector<DistrictInfo>& districts) {
    std::set<std::string> expanded;
    if (HTREEITEM first = m_tree.GetRootItem(); first && m_state == DeviceTreeState::Ready)
        for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item))
            m_tree.SaveExpandedState(item, expanded, 1);
    // Painting is off during the rebuild. It must be turned on again below, and the Invalidate
    // there repaints what was held back.
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteAllItems();
    // Released after the items, which refer to this data, are gone.
    m_tree.ReleaseNodeData();
    m_root = nullptr;
    if (m_setup.rootText) {
        EquipNodeData* rootNode = m_tree.AllocNodeData();
        rootNode->kind = EquipNodeKind::Root;
        // Inserted without text, because the text may depend on counts of items that do not exist
        // yet; UpdateRoot sets it after the fill.
        m_root = m_tree.InsertNode(L"", rootNode);
    }
    std::vector<DistrictInfo> shown = Shown(districts);
    FillDeviceTree(m_tree, m_root, shown, m_setup.options);
    m_follower.Applying(true);
    // Must precede UpdateRoot, which does nothing unless the state is Ready.
    SetState(DeviceTreeState::Ready);
    UpdateRoot();
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item)) {
        if (m_setup.expandAll) OpenDistricts(item);
        // Expanded after the fill, since an item without children cannot be opened.
        if (item == m_root) m_tree.Expand(item, TVE_EXPAND);
        m_tree.RestoreExpandedState(item, expanded);
    }
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
    if (onFilled) onFilled(shown);
}

void PageDeviceTree::OpenDistricts(HTREEITEM item) {
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
        EquipNodeData* node = m_tree.NodeData(child);
        // Other kinds of node, such as devices, are left closed and not searched for districts.
        if (!node || node->kind != EquipNodeKind::District) continue;
        m_tree.Expand(child, TVE_EXPAND);
        OpenDistricts(child);
    }
}

void PageDeviceTree::SyncInPlace(const std::vector<DistrictInfo>& districts) {
    std::vector<DistrictInfo> shown = Shown(districts);
    TreeChangeResult result = SyncDeviceTree(m_tree, m_root, shown, m_setup.options);
    UpdateRoot();
    // The changes first: a page that tells them one by one then finds nothing else new.
    if (result.changed && onChanged) onChanged(result);
    if (onFilled) onFilled(shown);
}

TreeChangeResult PageDeviceTree::OnChanges(const DeviceChanges&) {
    // Which devices show depends on their state: the session's tree, with the changes merged,
    // is applied again.
    SessionCaches* caches = CurrentCaches();
    std::vector<DistrictInfo> districts;
    // With no ready session tree the items stay as they are and an empty result is returned.
    if (!caches || caches->LockDeviceTree(districts) != DeviceTreeState::Ready) return {};
    return SyncDeviceTree(m_tree, m_root, Shown(districts), m_setup.options);
}

void PageDeviceTree::ShowOnly(const wchar_t* text, DeviceTreeState state) {
    // The same text in the same state is not built again. m_stateTold is part of the test because
    // m_state starts as Loading before anything has been shown.
    bool shown = m_stateTold && state == m_state && m_root && m_tree.GetItemText(m_root) == text;
    if (shown) return;
    // Turned off before the items go, so changes are not applied to a tree that holds just a text;
    // Fill turns it on again.
    m_follower.Applying(false);
    m_tree.DeleteAllItems();
    m_tree.ReleaseNodeData();
    EquipNodeData* node = m_tree.AllocNodeData();
    node->kind = EquipNodeKind::Root;
    m_root = m_tree.InsertNode(text, node);
    SetState(state);
}

void PageDeviceTree::UpdateRoot() {
    if (m_root && m_setup.rootText && m_state == DeviceTreeState::Ready)
        m_tree.SetItemText(m_root, m_setup.rootText(m_tree, m_root));
}

void PageDeviceTree::SetState(DeviceTreeState state) {
    // The first state is told even when it is Loading, which equals m_state's initial value; after
    // that, repeats are not told.
    bool tell = state != m_state || !m_stateTold;
    m_state = state;
    m_stateTold = true;
    if (tell && onState) onState(state);
}

std::vector<DistrictInfo> PageDeviceTree::Shown(const std::vector<DistrictInfo>& districts) const {
    return m_setup.select ? m_setup.select(districts) : districts;
}

DWORD PageDeviceTree::SessionTick() const {
    SessionCaches* caches = CurrentCaches();
    // 0 stands for no session tree.
    return caches && caches->m_deviceTree ? caches->m_deviceTree->GetTick() : 0;
}
