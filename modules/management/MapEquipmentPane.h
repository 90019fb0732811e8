#pragma once
// The map's device pane (left tab "Map_Equipment"): the device tree with districts, recorders
// and their channels, cameras and phone users, and the marker list built from the same tree.
// The tree is built in one pass without pumping messages, so a second result or the module
// closing cannot re-enter a build. UI thread only.
#include <vector>

#include "modules/management/MapMarkers.h"
#include "shell/CEquipmentTree.h"
#include "shell/PanelReceivers.h"

class CPanelView;

// Registers the map's left pages with the left tab panels (once).
void RegisterMapPages();

class CMapDlgLeft_Equipment : public CWnd {
public:
    static constexpr UINT kTreeId = 1054;

    explicit CMapDlgLeft_Equipment(CPanelView* view);
    ~CMapDlgLeft_Equipment() override;
    BOOL CreatePane(CWnd* parent, UINT id);

    CEquipmentTree& Tree() { return m_tree; }
    const std::vector<mapmarkers::MapPoint>& Markers() const { return m_markers; }
    // Builds the tree and the markers from districts and tells the panel (63 first, then 64).
    void Build(const std::vector<DistrictInfo>& tree);
    // Locates the item's device on the map; false (after the notice) when it has no marker.
    bool LocateItem(HTREEITEM item);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM, LPARAM);
    afx_msg LRESULT OnReceiverResult(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    void AddDistrict(const DistrictInfo& district, HTREEITEM parent);
    HTREEITEM AddDevice(const DeviceInfo& device, HTREEITEM parent);

    CPanelView* m_view;  // the LEFT view: its SendCommand reaches the map panel
    CEquipmentTree m_tree;
    PanelReceiver m_treeReceiver;
    std::vector<mapmarkers::MapPoint> m_markers;
    bool m_firstBuild = true;
};
