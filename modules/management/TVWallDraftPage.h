#pragma once
// The TV wall's draft page and the dialog that makes a draft: a draft is a random polling plan
// (a device tree node, an interval and a window count) saved per user; running one fills the
// random list with the node's devices and starts polling. UI thread only.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "modules/management/TVWallDrafts.h"
#include "platform/mfc/afxwin.h"
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView.h"
#include "shell/PageDeviceTree.h"
#include "sqlite/CDbSQLite.h"
#include "widgets/ImagePair.h"
#include "widgets/plixReportCtrl.h"

// The payload of kTvCmdRunDraft.
struct DraftRun {
    std::vector<DeviceInfo> devices;
    int intervalMinutes = 0;
    int windowCount = 0;
};

// The draft's tree ("用户节点" over the districts, "获取用户节点失败" without any) follows the
// session's tree while the dialog is open.
class CTvWallDraftSetDlg : public CDialog {
public:
    CTvWallDraftSetDlg(TVWallDraftStore& store, const CString& user, CWnd* parent);
    // The text of the last refusal ("" when none), for tests that drive the dialog.
    const CString& LastRefusal() const { return m_refusal; }
    CEquipmentTree& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    afx_msg LRESULT OnReceiverResult(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    void Refuse(LPCWSTR text);
    TVWallDraftStore& m_store;
    CString m_user;
    CEquipmentTree m_tree;
    PageDeviceTree m_pageTree;
    CString m_refusal;
};

// The draft rows: each row's name with its two image buttons, the choice (pressed and released
// by each click) and the run button (pressed while that draft runs).
class Draft_List : public plixReportCtrl {
public:
    Draft_List();
    // Called for a click on a row's button, after the choice button changed state.
    std::function<void(int row, int button)> onButton;
    void ResetRows(int count);
    bool Pressed(int row, int button) const;
    void SetPressed(int row, int button, bool pressed);
    // What a click at pt (client) does; the mouse comes here too. The button hit, or -1.
    int ClickAt(CPoint pt);

protected:
    void PreSubclassWindow() override;
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::array<bool, 2>> m_pressed;
    ImagePair m_images[2];
};

class CTVWallDlgLeft_Draft : public CDialog {
public:
    explicit CTVWallDlgLeft_Draft(CPanelView* view);
    ~CTVWallDlgLeft_Draft() override;
    BOOL CreatePage(CWnd* parent);
    void Reload();
    const std::vector<TvWallDraft>& Drafts() const { return m_drafts; }
    // The row chosen in the list (-1 none).
    int SelectedRow();
    void SelectRow(int row);
    int RunSelected();
    bool DeleteSelected();
    Draft_List& List() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnPolling(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    CString User() const;
    void Create();
    void OnRowButton(int row, int button);
    void ShowDecoderPage();
    Draft_List m_list;
    CString m_runningName;   // the draft whose polling runs
    CPanelView* m_view;
    CDbSQLite m_db;
    std::unique_ptr<TVWallDraftStore> m_store;
    std::vector<TvWallDraft> m_drafts;
};
