#pragma once
// What every module page does with its device tree, written once: it waits for the session's
// tree (listening to the tree holder, never polling), shows "正在准备数据" while it loads and
// the page's failure text when the load failed, fills the tree with the page's options under
// the page's root, and from then on follows every change of the session in place through the
// one follower: device changes merged from the change poll (online, alarm, names, channels,
// districts, phone users) and reloads of the whole tree. What the items carry and the page's
// state texts (CEquipmentTree::SetStateText) stay over both. UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeFollower.h"
#include "shell/SessionCaches.h"

constexpr wchar_t kTreeLoadingText[] = L"正在准备数据";
constexpr wchar_t kTreeFailedText[] = L"获取设备树失败";

struct PageTreeSetup {
    DeviceTreeOptions options;
    // The root item's text from the built tree; null: no root item, the districts are the top
    // items. TenantRoot and TitleRoot make the common ones.
    std::function<CString(DeviceTreeItems& tree, TreeItem root)> rootText;
    // The districts the page shows of the session's tree; null: all. A page that shows devices
    // by their state applies changes by reading the session's tree again.
    std::function<std::vector<DistrictInfo>(const std::vector<DistrictInfo>&)> select;
    const wchar_t* failureText = kTreeFailedText;
    bool emptyIsFailure = false;   // a tree without districts shows the failure text too
    bool expandAll = false;        // every district open after a fill (else the root and those open before)

    // "<tenant>(总数:n/在线数:n/离线数:n)" from the devices below the root.
    static std::function<CString(DeviceTreeItems&, TreeItem)> TenantRoot();
    // The recordings trees' form (playback, media and business management): phone users among
    // their district's devices, online ones first, under the tenant's counts, every district open.
    static PageTreeSetup RecordingsForm();
    static std::function<CString(DeviceTreeItems&, TreeItem)> TitleRoot(const CString& title);
};

class PageDeviceTree {
public:
    PageDeviceTree(CEquipmentTree& tree, PageTreeSetup setup);
    ~PageDeviceTree();
    PageDeviceTree(const PageDeviceTree&) = delete;
    PageDeviceTree& operator=(const PageDeviceTree&) = delete;

    // Shows the session's tree (or what keeps it from showing) and follows it from now on;
    // owner, the page, receives MSG_RECEIVER_RESULT and hands it to Handle. The tree control
    // must exist. From then on a double click on the failure text loads the tree again.
    void Start(HWND owner);
    // The page was selected: a session tree newer than the one shown is applied in place.
    void Refresh();
    // Handles a MSG_RECEIVER_RESULT of this helper's; false for another receiver.
    bool Handle(const Receiver* receiver);
    // Applies merged changes as the follower does when the session hands them over.
    void Apply(const DeviceChanges& changes);
    // Shows these districts as a reload of the session's tree would (a page's own copy, tests).
    void Show(const std::vector<DistrictInfo>& districts);
    // The item is the failure text: the session's tree is asked for again and "正在准备数据"
    // shows until it arrives. False for any other item.
    bool RetryIfFailed(HTREEITEM item);

    // Ready once the tree is built.
    bool Built() const { return m_state == DeviceTreeState::Ready; }
    // The root item (null without one).
    HTREEITEM Root() const { return m_root; }

    // Told after every fill and every reload applied in place, with the districts shown (the
    // page's own lists, markers).
    std::function<void(const std::vector<DistrictInfo>&)> onFilled;
    // Told after merged changes were applied, with what they did.
    std::function<void(const TreeChangeResult&)> onChanged;
    // Told whenever the state changes (a status line).
    std::function<void(DeviceTreeState)> onState;

private:
    // Shows what the session holds now: the tree, the loading text or the failure text.
    void ShowSession();
    void Fill(const std::vector<DistrictInfo>& districts);
    void SyncInPlace(const std::vector<DistrictInfo>& districts);
    // Opens the districts below item, all the way down.
    void OpenDistricts(HTREEITEM item);
    void ShowOnly(const wchar_t* text, DeviceTreeState state);
    TreeChangeResult OnChanges(const DeviceChanges& changes);
    void Changed(const TreeChangeResult& result);
    void UpdateRoot();
    void SetState(DeviceTreeState state);
    std::vector<DistrictInfo> Shown(const std::vector<DistrictInfo>& districts) const;
    DWORD SessionTick() const;

    CEquipmentTree& m_tree;     // the page's, which outlives this helper
    PageTreeSetup m_setup;
    DeviceTreeFollower m_follower;
    DeviceTreeState m_state = DeviceTreeState::Loading;
    HTREEITEM m_root = nullptr;
    DWORD m_shownTick = 0;      // the session tree's completion tick that the tree shows
    bool m_stateTold = false;
};
