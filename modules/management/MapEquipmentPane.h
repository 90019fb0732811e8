#pragma once
// The map's two left panes: "所有设备" (the whole device tree with districts, recorders and
// their channels, cameras and phone users, and the marker list built from the same tree) and
// "报警设备" (the devices in alarm). Both have a search box over the tree, follow the device
// changes the application merges, and ask the map panel to centre the map on a device.
// Trees are built in one pass without pumping messages, so a second result or the module
// closing cannot re-enter a build. UI thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modules/management/MapMarkers.h"
#include "shell/AppReceiver.h"
#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeCache.h"
#include "shell/PanelReceivers.h"
#include "shell/SkinnedPage.h"
#include "widgets/plixLabel.h"

class CPanelView;

// Registers the map's left pages with the left tab panels (once).
void RegisterMapPages();

// What the two panes share (dialog 405): the search box, the tree, the receivers and the
// change rules.
class CMapTreePane : public SkinnedPage {
public:
    static constexpr UINT kSearchId = 1043;
    static constexpr UINT kTreeId = 1054;
    static constexpr int kTreeTop = 36;   // below the search box

    explicit CMapTreePane(CPanelView* view);
    ~CMapTreePane() override;
    BOOL CreatePane(CWnd* parent, UINT id);

    CEquipmentTree& Tree() { return m_tree; }
    plixLookUpCtrl& Search() { return m_search; }
    // Builds the tree from districts.
    virtual void Build(const std::vector<DistrictInfo>& tree) = 0;
    // Builds only when the tree differs from the one built last: a rebuild re-sends every
    // marker, and the map then loses the operator's zoom and centre.
    void Offer(const std::vector<DistrictInfo>& tree);
    // Applies merged changes to the tree's items (and, in the device pane, the markers).
    virtual void ApplyChanges(const DeviceChanges& changes);
    // Selects the next item whose text holds the search box's text; false when none does.
    bool SearchNext();
    // Locates the item's device on the map; false when nothing was sent.
    virtual bool LocateItem(HTREEITEM item) = 0;
    // The root item's text for the current counts.
    virtual CString RootText() const = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM, LPARAM);
    afx_msg LRESULT OnReceiverResult(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

    // A device of the tree changed its online or alarm state (the device pane tells the map).
    virtual void OnDeviceChanged(const DeviceInfo&) {}
    virtual void OnUserChanged(const AccountInfo&) {}
    virtual void OnActiveDevice(const DeviceInfo&, int) {}
    // Empties the tree, keeping the districts that were open in expanded.
    void ClearTree(std::set<std::string>& expanded);
    HTREEITEM InsertRoot();
    HTREEITEM AddDistrictItem(const DistrictInfo& district, HTREEITEM parent);
    void AddUsers(const DistrictInfo& district, HTREEITEM districtItem);
    HTREEITEM AddDevice(const DeviceInfo& device, HTREEITEM parent);
    void FinishBuild(HTREEITEM root, const std::set<std::string>& expanded);

    CPanelView* m_view;  // the LEFT view: its SendCommand reaches the map panel
    CEquipmentTree m_tree;
    plixLookUpCtrl m_search;
    int m_total = 0;
    int m_online = 0;

private:
    void Refresh();
    void Listen(const std::shared_ptr<AppReceiver>& holder, PanelReceiver& receiver);
    bool ApplyDeviceChange(HTREEITEM item, const DeviceInfo& change);
    void ApplyDistrictChange(HTREEITEM item, const DistrictInfo& change);
    void ApplyUserChange(HTREEITEM item, const AccountInfo& change);
    // Moves item (with its children) into its parent's leading run for its new online state.
    HTREEITEM MoveByOnline(HTREEITEM item, bool online);

    PanelReceiver m_treeReceiver;
    PanelReceiver m_changeReceiver;
    PanelReceiver m_activeReceiver;
    bool m_offered = false;
    uint64_t m_offeredFingerprint = 0;
};

class CMapDlgLeft_Equipment : public CMapTreePane {
public:
    explicit CMapDlgLeft_Equipment(CPanelView* view) : CMapTreePane(view) {}
    const std::vector<mapmarkers::MapPoint>& Markers() const { return m_markers; }
    // Builds the tree and the markers from districts and tells the panel (63 first, then 64).
    void Build(const std::vector<DistrictInfo>& tree) override;
    // Locates the item's device on the map; false (after the notice) when it has no marker.
    bool LocateItem(HTREEITEM item) override;
    CString RootText() const override;

protected:
    void OnDeviceChanged(const DeviceInfo& device) override;
    void OnUserChanged(const AccountInfo& user) override;
    void OnActiveDevice(const DeviceInfo& device, int action) override;

private:
    void AddDistrict(const DistrictInfo& district, HTREEITEM parent);

    std::vector<mapmarkers::MapPoint> m_markers;
    bool m_firstBuild = true;
};

class CMapDlgLeft_AlarmEqpt : public CMapTreePane {
public:
    explicit CMapDlgLeft_AlarmEqpt(CPanelView* view) : CMapTreePane(view) {}
    // Only the districts that hold alarmed devices, and only those devices.
    void Build(const std::vector<DistrictInfo>& tree) override;
    bool LocateItem(HTREEITEM item) override;
    CString RootText() const override;
    int AlarmedCount() const { return m_total; }
    void ApplyChanges(const DeviceChanges& changes) override;

private:
    bool AddDistrict(const DistrictInfo& district, HTREEITEM parent);
};

// The devices of the districts (recursively) whose alarm state is 1.
int CountAlarmedDevices(const std::vector<DistrictInfo>& tree);
