#pragma once
// The alarm management module (module 3, "告警管理"): the device pane on the left, the query
// bar across the top, the alarm list below it and the type list at the right. The panes talk
// to the panel through their views (family base MSG_JBGL_BASE + command): the pane chooses the
// search object, the panel hands it to the bar's reflector, the bar reads the filters and runs
// the query, the list pages through the application's alarm holder. UI thread only.
#include <memory>

#include "modules/management/JbglAlarmPage.h"
#include "modules/management/JbglRight.h"
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PageDeviceTree.h"
#include "widgets/plixButton.h"
#include "widgets/plixLabel.h"
#include "widgets/plixMiniFrameWnd.h"

class CJBGLPanel;
class CJBGLDlgTop;

namespace jbgl {
// Panel commands (MSG_JBGL_BASE + code); the payload is what the pane hands over.
constexpr int kCmdTypeList = 6;            // the type list; 1 when a reflector is registered
constexpr int kCmdDevice = 60;             // a DeviceInfo
constexpr int kCmdNode = 61;               // a DistrictInfo
constexpr int kCmdAllDevices = 62;
constexpr int kCmdQuerying = 63;           // a query was accepted
constexpr int kCmdRecorder = 64;           // a DeviceInfo with its channels
constexpr int kCmdRegisterReflector = 65;  // the bar's reflector
constexpr int kCmdConfirmSelected = 66;
constexpr int kCmdConfirmPage = 67;
constexpr int kCmdAllRead = 68;            // the platform confirmed every alarm of the query
constexpr int kCommandSpan = 100;
// Reflector states: what the search object became.
constexpr int kStateDevice = 1;
constexpr int kStateNode = 2;
constexpr int kStateAll = 3;
constexpr int kStateRecorder = 5;
constexpr int kStateTypeList = 6;
constexpr int kStateRefresh = 7;           // the module came back: the device's name again
}  // namespace jbgl

// The bar's viewMsgCB: the panel hands it the search object; it updates the bar and queries.
class JBGL_Equipment_CommandReflect : public viewMsgCB {
public:
    explicit JBGL_Equipment_CommandReflect(CJBGLDlgTop& bar) : m_bar(bar) {}
    void OnCommandResult(int state, void* record, int) override;

private:
    CJBGLDlgTop& m_bar;
};

class CJBGLDlgTop : public CDialog {
public:
    CJBGLDlgTop(CJBGLPanel& panel, CPanelView& view);
    ~CJBGLDlgTop() override;

    // The search object: kind, target and the label "查找对象：...".
    void SetSearchObject(int kind, const std::string& target, const CString& label);
    // A reflector state with its record: the search object changes (and the query runs, except
    // for kStateRefresh, which only renames).
    void TakeSearchObject(int state, const void* record);
    // Reads the bar and starts the query; false when refused or busy (a box says why).
    bool RunQuery();
    AlarmBarInput ReadBar() const;
    const AlarmQuery& Query() const { return m_query; }
    // The type list that command 6 handed over; null until then.
    CJBGLDlgRight* TypeList() const { return m_typeList; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { RunQuery(); }
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnIgnoreTime();
    afx_msg void OnQuery() { RunQuery(); }
    afx_msg void OnQueryAll();
    afx_msg void OnConfirmSelected();
    afx_msg void OnConfirmPage();
    afx_msg void OnConfirmAll();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    CJBGLPanel& m_panel;
    CPanelView& m_view;                       // the panel's TOP view
    std::unique_ptr<JBGL_Equipment_CommandReflect> m_reflector;
    AlarmQuery m_query;
    CJBGLDlgRight* m_typeList = nullptr;      // the panel's; lives as long as the bar
    plixButton m_buttons[5];
    CBrush m_brush;
};

// The device page of the module's left tab panel, built there through its registered factory.
class CJBGLDlgLeft_Equipent : public CDialog {
public:
    explicit CJBGLDlgLeft_Equipent(CPanelView& view);
    static std::unique_ptr<CWnd> Make(CPanelView* view, CWnd* parent, const LeftPageEntry& page, int);

    CEquipmentTree& Tree() { return m_tree; }
    plixLookUpCtrl& LookUp() { return m_lookUp; }
    // The session's tree, when it is newer than the one shown.
    void Refresh() { m_pageTree.Refresh(); }
    // The look-up's text found after the selection (from the top without one): the node found
    // is selected and the one before collapsed. False when nothing matches.
    bool LookUpNext();
    // What "查看告警" and "订阅告警" do with a node.
    void ChooseNode(HTREEITEM item);
    void SubscribeNode(HTREEITEM item);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM, LPARAM);
    // Device changes and reloads of the session's tree, written into the built tree.
    afx_msg LRESULT OnReceiverResult(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CPanelView& m_view;                       // the panel's LEFT view
    CEquipmentTree m_tree;
    PageDeviceTree m_pageTree;
    plixLookUpCtrl m_lookUp;
    HTREEITEM m_menuItem = nullptr;
};

class CJBGLPanel : public plixMiniFrameWnd {
public:
    CJBGLPanel();
    ~CJBGLPanel() override;

    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    AlarmBottomReportPage& List() { return m_list; }
    CPanelView& LeftView() { return m_leftView; }
    CPanelView& TopView() { return m_topView; }
    CJBGLDlgTop& Top() { return m_top; }
    // The left tab panel's device page; null when it could not be built.
    CJBGLDlgLeft_Equipent* Left();
    CJBGLDlgRight& Right() { return m_right; }

    void ConfirmSelected();
    void ConfirmPage();
    // Asks, then marks every unread alarm of the listed query read on the platform; the list
    // and the alarm pop-up follow on success. False when nothing was confirmed.
    bool ConfirmAll();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    LRESULT HandleCommand(int code, UINT_PTR payload);

    // Views before the panes: each pane sends through its view.
    PanelMessageDispatcher m_dispatcher;
    CPanelView_JBGL_LEFT m_leftView;
    CPanelView_JBGL_TOP m_topView;
    CPanelView_JBGL_MAIN m_mainView;
    CPanelView_JBGL_Right m_rightView;
    viewMsgCB* m_reflector = nullptr;         // the bar's (command 65); the bar owns it
    CJBGLDlgTop m_top;
    AlarmBottomReportPage m_list;
    CJBGLDlgRight m_right;
    bool m_confirmingAll = false;
    bool m_firstActivation = true;
    bool m_columnsMade = false;
};

// Waits (wait cursor, messages pumped) up to waitMs until the operator's subscriptions are
// loaded; false with the reason shown when they cannot be or are still loading.
bool EnsureSubscriptionsLoaded(DWORD waitMs = 3000);
