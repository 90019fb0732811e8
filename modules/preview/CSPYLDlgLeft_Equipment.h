#pragma once
// The device page of video browsing's left tab panel (dialog 101): the platform's districts and
// devices in the device tree with online counts, play on double-click or Enter, the patrol that
// cycles the devices through all windows, and the device commands of the tree's menu. Its
// reflector writes each play's outcome onto the device's node. Owned by the left tab panel;
// UI thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/Records_District.h"
#include "modules/preview/SpylRules.h"
#include "shell/CEquipmentTree.h"
#include "shell/PageDeviceTree.h"
#include "shell/CPanelView.h"
#include "shell/LeftTabPanel.h"
#include "shell/PanelReceivers.h"
#include "widgets/plixMiniTool.h"

class CSPYLDlgLeft_Equipment;

class SPYL_Equipment_CommandReflect : public viewMsgCB {
public:
    explicit SPYL_Equipment_CommandReflect(CSPYLDlgLeft_Equipment* page) : m_page(page) {}
    // state: a reflected play state; data: the play's device copy; window: its window number.
    void OnCommandResult(int state, void* data, int window) override;

private:
    CSPYLDlgLeft_Equipment* m_page;   // owns this reflector
};

class CSPYLDlgLeft_Equipment : public CDialog, public LeftDevicePage {
public:
    explicit CSPYLDlgLeft_Equipment(CPanelView* view);
    ~CSPYLDlgLeft_Equipment() override;

    BOOL CreatePage(CWnd* parent);
    CEquipmentTree& Tree() { return m_tree; }
    bool IsTouring() const override { return m_patrol.Running(); }
    const spyl::PatrolPlan& Patrol() const { return m_patrol; }
    // Plays the selected device as a double-click does.
    void PlaySelected();
    // The selected device was dropped on a window (which the drop selected): asks its address
    // now and plays it there.
    void PlayDragged();
    void StartPatrol();
    void StopPatrol();
    void RunPatrolPass();
    // A play's outcome beside the device's items (they keep it over refreshes and reloads).
    void ShowState(int state, const DeviceInfo& device, int window);
    HTREEITEM FindDeviceItem(const std::string& number) { return m_tree.FindDeviceItem(number); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnReceiverResult(WPARAM wp, LPARAM lp);
    // A device handed to the application to be previewed (the channel search's double click).
    void OnActiveNode();
    void Play(const DeviceInfo& device);
    DECLARE_MESSAGE_MAP()

private:
    void FindNext();
    void ShowTreeMenu(CPoint screenPt);
    void DeviceCommand(UINT id, const DeviceInfo& device);
    // The business group dialog for the device, once the session's groups have arrived.
    void AddToBusinessGroup(const DeviceInfo& device);
    void AddToUserView(const DeviceInfo& device);
    void DistrictCommand(UINT id, HTREEITEM item);
    // Rename or move the device; the tree is fetched again once the platform took it.
    void EditDevice(UINT id, const DeviceInfo& device);
    const DeviceInfo* SelectedDevice() const;
    void TogglePatrol();

    CPanelView* m_view;                        // the LEFT view: SendCommand goes to the panel
    std::unique_ptr<SPYL_Equipment_CommandReflect> m_reflect;
    CEquipmentTree m_tree;
    PageDeviceTree m_pageTree;
    PanelReceiver m_activeNode;                // the application's active device node (action 4: play)
    plixMiniTool m_tool;
    spyl::PatrolPlan m_patrol;
    int m_patrolMinutes = 1;
    bool m_passRunning = false;
    bool m_stopRequested = false;
};

// Puts the device page's factory into the left tab panels' table (once).
void RegisterSpylEquipmentPage();
