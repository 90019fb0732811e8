#pragma once
// Dialogs from dialog templates. DoModal runs the project's own modal loop (messages pass
// through PreTranslateMessage of the target window and its parents, then IsDialogMessage),
// so widgets that filter keys work inside modal dialogs as in the main loop.
#include "platform/mfc/Wnd.h"

// Carries one DoDataExchange pass: from the controls (save) or to them.
class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    bool m_ok = true;
    void Fail() { m_ok = false; }
};

// Attaches `control` to the dialog item `id` the first time (by subclassing).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// Check box or radio state <-> value (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* pDX, int id, int& value);
// Window text of the item <-> value.
void DDX_Text(CDataExchange* pDX, int id, CString& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

    // Runs the dialog modally; the value given to EndDialog, or -1 when it could not be made.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless (it stays hidden unless its template has WS_VISIBLE).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Uses a template held in memory (the caller keeps it alive) instead of a resource.
    void InitModalIndirect(LPCDLGTEMPLATEW tmpl, CWnd* parent = nullptr) {
        m_lpDialogTemplate = tmpl;
        m_pParentWnd = parent;
    }
    BOOL CreateIndirect(LPCDLGTEMPLATEW tmpl, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void GotoDlgCtrl(CWnd* ctl) { SendMessage(WM_NEXTDLGCTL, (WPARAM)ctl->GetSafeHwnd(), TRUE); }
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return (DWORD)SendMessage(DM_GETDEFID); }
    bool IsModal() const { return m_modal; }
    // Whether the last DoModal or Create could not make the window, and the system's reason
    // (0 when it gave none): a start-up that ends for it can say so.
    bool CreationFailed() const { return m_createFailed; }
    DWORD CreationError() const { return m_createError; }

protected:
    BOOL CreateFromTemplate(UINT templateId, HWND owner);
    BOOL CreateFromMemory(LPCDLGTEMPLATEW tmpl, HWND owner);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    LPCDLGTEMPLATEW m_lpDialogTemplate = nullptr;
    bool m_modal = false;
    bool m_endRequested = false;
    bool m_createFailed = false;
    DWORD m_createError = 0;

    DECLARE_MESSAGE_MAP()
};

class CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)
public:
    CDialogEx() = default;
    explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
};
