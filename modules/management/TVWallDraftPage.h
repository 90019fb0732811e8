#pragma once
// The TV wall's draft page and the dialog that makes a draft: a draft is a random polling plan
// (a device tree node, an interval and a window count) saved per user; running one fills the
// random list with the node's devices and starts polling. UI thread only.
#include <memory>
#include <vector>

#include "modules/management/TVWallDrafts.h"
#include "platform/mfc/afxwin.h"
#include "shell/CEquipmentTree.h"
#include "shell/CPanelView.h"
#include "sqlite/CDbSQLite.h"

// The payload of kTvCmdRunDraft.
struct DraftRun {
    std::vector<DeviceInfo> devices;
    int intervalMinutes = 0;
    int windowCount = 0;
};

class CTvWallDraftSetDlg : public CDialog {
public:
    CTvWallDraftSetDlg(TVWallDraftStore& store, const CString& user, CWnd* parent);
    // The text of the last refusal ("" when none), for tests that drive the dialog.
    const CString& LastRefusal() const { return m_refusal; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void Refuse(LPCWSTR text);
    TVWallDraftStore& m_store;
    CString m_user;
    CEquipmentTree m_tree;
    CString m_refusal;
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

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CString User() const;
    void Create();
    CPanelView* m_view;
    CDbSQLite m_db;
    std::unique_ptr<TVWallDraftStore> m_store;
    std::vector<TvWallDraft> m_drafts;
};
