#pragma once
// The small dialogs several modules share: delete confirmation, save-folder choice, the
// pop-out host, the polling device list and the about box. UI thread only.
#include <string>
#include <vector>
#include "widgets/plixDialog.h"

// The save-folder choices of the three kinds (0 snapshot, 1 recording, 2 download): a
// folder text and a don't-ask flag each. The application keeps them with its settings.
struct SaveFolderSettings {
    WCHAR folders[3][260] = {};
    int dontAsk[3] = {};
};
// Where the save-folder dialog reads and writes its choices. The shell installs the store of
// the operator's settings after login; until then, and in programs without a shell, the
// choices live in this process only (GetSaveFolderSettings).
class SaveFolderStore {
public:
    virtual ~SaveFolderStore() = default;
    virtual SaveFolderSettings Load() = 0;
    virtual bool Save(const SaveFolderSettings& settings) = 0;
};
// The store stays borrowed until it is replaced; null goes back to the process's own copy.
void InstallSaveFolderStore(SaveFolderStore* store);
// The process's own copy, used while no store is installed.
SaveFolderSettings& GetSaveFolderSettings();
// The folder used while a kind's folder text is empty.
LPCWSTR DefaultSaveFolder(int kind);

// Returns 2 on Cancel, 1 when confirmed, 6 when confirmed with "同时删除本地文件" ticked.
class CDeleteCfmDlg : public plixDialog {
public:
    explicit CDeleteCfmDlg(CWnd* owner = nullptr);
    CButton m_check;
    CStatic m_text;
protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void FitTextToFont();
    CFont m_bigFont;
};

class CSaveCfmDlg : public plixDialog {
public:
    CSaveCfmDlg();
    // The folder to save into (ending in "\"), or an empty text when the user cancelled.
    CString AskSavePath(int kind);
    CButton m_check;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPathChanged();
    afx_msg void OnBrowse();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    int m_kind = 0;
    WCHAR m_path[260] = {};
};

// A top-most pop-up that hosts a window taken out of a frame. Heap-allocated; it deletes
// itself once its window is gone, and gives the hosted window back to its owner with
// MSG_POPUP_CLOSED exactly once.
class CDlgForPopup : public plixDialog {
public:
    CDlgForPopup(CWnd* hosted, CWnd* owner, const RECT& screenRect);
    // Creates the window (template 390, no parent), titles it "弹出窗口" and shows it.
    BOOL Open();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    void GiveBack();
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CWnd* m_hosted;   // borrowed
    CWnd* m_owner;    // told once, then cleared
    CRect m_rect;
};

class CDlgPollDeviceList : public CDialog {
public:
    // `names` (ANSI texts) must outlive the dialog; null for an empty list.
    explicit CDlgPollDeviceList(const std::vector<std::string>* names, CWnd* parent = nullptr);
    CListBox m_list;
protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    const std::vector<std::string>* m_names;
};

INT_PTR ShowPollDeviceList(const std::vector<std::string>& names);
void ShowAboutDlg();
