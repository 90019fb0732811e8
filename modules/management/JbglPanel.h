#pragma once
// The alarm management module (module 3, "告警管理"): the device pane on the left, the query
// bar across the top and the alarm list below it. The pane chooses the search object, the bar
// reads the filters and confirms alarms, the list pages through the application's alarm
// holder. UI thread only.
#include <memory>

#include "modules/management/JbglAlarmPage.h"
#include "modules/management/JbglRight.h"
#include "shell/CEquipmentTree.h"
#include "widgets/plixButton.h"

class CJBGLPanel;

class CJBGLDlgTop : public CDialog {
public:
    explicit CJBGLDlgTop(CJBGLPanel& panel);

    // The search object: kind, target and the label "查找对象：...".
    void SetSearchObject(int kind, const std::string& target, const CString& label);
    // Reads the bar and starts the query; false when refused or busy (a box says why).
    bool RunQuery();
    AlarmBarInput ReadBar() const;
    const AlarmQuery& Query() const { return m_query; }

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
    AlarmQuery m_query;
    plixButton m_buttons[5];
    CBrush m_brush;
};

class CJBGLDlgLeft_Equipent : public CDialog {
public:
    explicit CJBGLDlgLeft_Equipent(CJBGLPanel& panel);

    // Builds the tree from the cached device tree; false while it loads.
    bool FillTree();
    CEquipmentTree& Tree() { return m_tree; }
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
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLookUp();
    DECLARE_MESSAGE_MAP()

private:
    CJBGLPanel& m_panel;
    CEquipmentTree m_tree;
    HTREEITEM m_menuItem = nullptr;
    bool m_filled = false;
};

class CJBGLPanel : public CWnd {
public:
    CJBGLPanel();
    ~CJBGLPanel() override;

    BOOL Create(LPCWSTR, LPCWSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    AlarmBottomReportPage& List() { return m_list; }
    CJBGLDlgTop& Top() { return m_top; }
    CJBGLDlgLeft_Equipent& Left() { return m_left; }
    CJBGLDlgRight& Right() { return m_right; }
    // The type list offering itself: taken once the query bar is there.
    bool TakeTypeList(CJBGLDlgRight& list);

    void ConfirmSelected();
    void ConfirmPage();
    // Asks, then marks every unread alarm of the listed query read on the platform; the list
    // and the alarm pop-up follow on success. False when nothing was confirmed.
    bool ConfirmAll();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CJBGLDlgLeft_Equipent m_left;
    CJBGLDlgTop m_top;
    AlarmBottomReportPage m_list;
    CJBGLDlgRight m_right;
    bool m_confirmingAll = false;
    bool m_firstActivation = true;
    bool m_columnsMade = false;
};

// Waits (wait cursor, messages pumped) until the operator's subscriptions are loaded; false
// with the error shown when they cannot be.
bool EnsureSubscriptionsLoaded();
