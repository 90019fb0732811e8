/*
 * Creates dialogs from templates, runs them modally or modeless, and moves values between controls
 * and variables. Both creation routes end in CreateFromMemory, which ties the new window to this
 * object while the system is still building it. WM_INITDIALOG then reaches OnInitDialog, whose
 * UpdateData pass fills the controls, and OnOK runs the pass the other way before ending. DoModal
 * disables the owner, loops until EndDialog, then restores the owner and destroys the window.
 */
#include "platform/mfc/Dialog.h"

#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {
// The dialog manager's own procedure sees nothing: every message goes through the
// object's window procedure first, which hands unhandled ones to the dialog manager.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // The exchange runs on every load and save, so a control that is already attached is left as
    // it is.
    if (control.m_hWnd) return;
    HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
    if (!item || !control.SubclassWindow(item)) {
        ::OutputDebugStringA("DDX_Control: dialog item missing or already attached\n");
        pDX->Fail();
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
    if (!item) {
        pDX->Fail();
        return;
    }
    if (pDX->m_bSaveAndValidate) value = (int)::SendMessageW(item, BM_GETCHECK, 0, 0);
    else ::SendMessageW(item, BM_SETCHECK, (WPARAM)value, 0);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
    HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
    if (!item) {
        pDX->Fail();
        return;
    }
    // FromHandle supplies a wrapper for the item, so the CString form of GetWindowText can be
    // used.
    if (pDX->m_bSaveAndValidate) CWnd::FromHandle(item)->GetWindowText(value);
    else ::SetWindowTextW(item, value);
}

BOOL CDialog::CreateFromTemplate(UINT templateId, HWND owner) {
    HINSTANCE inst = AfxGetResourceHandle();
    HRSRC res = ::FindResourceW(inst, MAKEINTRESOURCEW(templateId), (LPCWSTR)RT_DIALOG);
    HGLOBAL data = res ? ::LoadResource(inst, res) : nullptr;
    auto* tmpl = data ? static_cast<LPCDLGTEMPLATEW>(::LockResource(data)) : nullptr;
    if (!tmpl) {
        ::OutputDebugStringA("CDialog: dialog template not found in the program's resources\n");
        m_createFailed = true;
        // No window call was made, so the reason is set by hand for CreationError to report.
        m_createError = ERROR_RESOURCE_NAME_NOT_FOUND;
        return FALSE;
    }
    m_nIDTemplate = templateId;
    return CreateFromMemory(tmpl, owner);
}

BOOL CDialog::CreateFromMemory(LPCDLGTEMPLATEW tmpl, HWND owner) {
    m_createFailed = false;
    m_createError = 0;
    // The hook must be in place before the create call, because messages including WM_INITDIALOG
    // arrive before that call returns.
    HookWindowCreate(this);
    ::SetLastError(0);
    HWND h = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), tmpl, owner, AfxDlgProc, 0);
    // Read before unhooking, which could overwrite the thread's last error.
    DWORD error = ::GetLastError();
    UnhookWindowCreate();
    // A handle alone is not enough: it must also be the one attached to this object. Otherwise the
    // creation counts as failed, with error 0 when a window did come back.
    if (h != nullptr && h == m_hWnd) return TRUE;
    m_createFailed = true;
    m_createError = h ? 0 : error;
    return FALSE;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW tmpl, CWnd* parent) {
    m_pParentWnd = parent;
    m_modal = false;
    return CreateFromMemory(tmpl, parent ? parent->m_hWnd : nullptr);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_pParentWnd = parent;
    m_modal = false;
    HWND owner = parent ? parent->m_hWnd : nullptr;
    return CreateFromTemplate(templateId, owner);
}

INT_PTR CDialog::DoModal() {
    HWND owner = nullptr;
    if (m_pParentWnd && m_pParentWnd->m_hWnd) owner = m_pParentWnd->GetTopLevelParent()->GetSafeHwnd();
    else if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
    if (!owner) owner = ::GetActiveWindow();
    // Only an owner that was enabled is disabled and later enabled again, so an owner already
    // blocked by another dialog stays blocked.
    bool reenable = owner && ::IsWindowEnabled(owner);
    if (reenable) ::EnableWindow(owner, FALSE);

    m_modal = true;
    m_endRequested = false;
    // Stays -1 if the window cannot be made.
    m_modalResult = -1;
    BOOL created = m_lpDialogTemplate ? CreateFromMemory(m_lpDialogTemplate, owner)
                                      : CreateFromTemplate(m_nIDTemplate, owner);
    if (created) {
        // OnInitDialog may already have called EndDialog during creation; the dialog is then never
        // shown and the loop is skipped.
        if (!m_endRequested) {
            ShowWindow(SW_SHOWNORMAL);
            RunModalLoop();
        }
        // Give the activation back to the owner before the dialog disappears.
        if (reenable) ::EnableWindow(owner, TRUE);
        // Cleared so that the line near the end enables the owner only when creation failed.
        reenable = false;
        if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
        // The window may already be gone when the loop ends, so the handle is tested again.
        if (m_hWnd) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
            DestroyWindow();
        }
    }
    if (reenable) ::EnableWindow(owner, TRUE);
    m_modal = false;
    return m_modalResult;
}

void CDialog::EndDialog(int result) {
    // A modal dialog only asks its loop to stop, and DoModal destroys the window. A modeless one
    // is hidden and stays alive for its owner to destroy.
    if (m_modal) {
        m_endRequested = true;
        EndModalLoop(result);
    } else {
        m_modalResult = result;
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled here because AfxDlgProc ignores everything. The result tells the dialog manager
    // whether to set the default focus.
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages go to the dialog manager, which turns Tab, Enter and Esc into
    // navigation and commands.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hWnd) return FALSE;
    // A page inside a window passes Ctrl+letter presses on to its parents (the main window's
    // module keys); the dialog manager would take them and do nothing with them.
    const bool ctrlLetter = pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
                            pMsg->wParam >= 'A' && pMsg->wParam <= 'Z';
    if (ctrlLetter && (GetStyle() & WS_CHILD)) return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}
