#pragma once
// The map's two left panes: "所有设备" (the whole device tree with districts, recorders and
// their channels, cameras and phone users, and the marker list built from the same tree) and
// "报警设备" (the devices in alarm). Both have a search box over the tree, follow the session's
// tree (changes and reloads, in place) through the shared page helper, and ask the map panel to
// centre the map on a device. Trees are built in one pass without pumping messages, so a
// second result or the module closing cannot re-enter a build. UI thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modules/management/MapMarkers.h"
#include "shell/AppReceiver.h"
#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeCache.h"
#include "shell/PageDeviceTree.h"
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

    CMapTreePane(CPanelView* view, PageTreeSetup setup);
    ~CMapTreePane() override;
    BOOL CreatePane(CWnd* parent, UINT id);

    CEquipmentTree& Tree() { return m_tree; }
    plixLookUpCtrl& Search() { return m_search; }
    // Shows these districts as a reload of the session's tree would.
    void Build(const std::vector<DistrictInfo>& tree) { m_pageTree.Show(tree); }
    // Applies merged changes as the session's change notices are (and, in the device pane,
    // to the markers).
    void ApplyChanges(const DeviceChanges& changes) { m_pageTree.Apply(changes); }
    // Selects the next item whose text holds the search box's text; false when none does.
    bool SearchNext();
    // Locates the item's device on the map; false when nothing was sent.
    virtual bool LocateItem(HTREEITEM item) = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM, LPARAM);
    afx_msg LRESULT OnReceiverResult(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

    // The tree was filled or a reload applied (the device pane's markers).
    virtual void OnFilled(const std::vector<DistrictInfo>&) {}
    // Devices or phone users of the tree changed their online or alarm state (the device pane
    // tells the map).
    virtual void OnChanged(const TreeChangeResult&) {}
    virtual void OnActiveDevice(const DeviceInfo&, int) {}

    CPanelView* m_view;  // the LEFT view: its SendCommand reaches the map panel
    CEquipmentTree m_tree;
    PageDeviceTree m_pageTree;
    plixLookUpCtrl m_search;

private:
    PanelReceiver m_activeReceiver;
};

// The whole tree under "<tenant>(总数:n/在线数:n/离线数:n)", recorders first in each district;
// the markers are built from the same districts and sent to the panel (63 first, then 64
// when they changed).
class CMapDlgLeft_Equipment : public CMapTreePane {
public:
    explicit CMapDlgLeft_Equipment(CPanelView* view);
    const std::vector<mapmarkers::MapPoint>& Markers() const { return m_markers; }
    // Locates the item's device on the map; false (after the notice) when it has no marker.
    bool LocateItem(HTREEITEM item) override;

protected:
    void OnFilled(const std::vector<DistrictInfo>& tree) override;
    void OnChanged(const TreeChangeResult& result) override;
    void OnActiveDevice(const DeviceInfo& device, int action) override;

private:
    std::vector<mapmarkers::MapPoint> m_markers;
    std::string m_markersSent;   // their JSON when last sent: a reload that changes none sends nothing
    bool m_firstBuild = true;
};

// Only the districts that hold devices in alarm, and only those devices, under
// "<tenant>(报警设备总数:n)"; a device change reads the session's tree again, since it may
// change which devices the pane holds.
class CMapDlgLeft_AlarmEqpt : public CMapTreePane {
public:
    explicit CMapDlgLeft_AlarmEqpt(CPanelView* view);
    bool LocateItem(HTREEITEM item) override;
    // The devices in alarm the tree holds.
    int AlarmedCount();
};

// The districts that hold a device in alarm (themselves or below), with only those devices.
std::vector<DistrictInfo> AlarmedDistricts(const std::vector<DistrictInfo>& tree);

