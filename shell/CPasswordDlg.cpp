/*
 * Runs a password change as a modal dialog. OnInitDialog skins the controls; OnOK checks the three
 * fields locally, sends the old and new password and waits for the answer. While it waits m_busy
 * is set, which makes OK and Cancel do nothing. A refusal or a failure leaves the dialog open with
 * its text in the message line, and a success closes it through the base class.
 */
#include "shell/CPasswordDlg.h"

#include <string>

#include "api/Receiver.h"
#include "api/httpRequest_Session.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/settings_res.h"
#include "shell/SettingsRules.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

BEGIN_MESSAGE_MAP(CPasswordDlg, plixDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// Entry i is the control that m_edits[i] takes over.
constexpr int kFieldIds[3] = {IDC_PWD_OLD, IDC_PWD_NEW, IDC_PWD_REPEAT};
constexpr COLORREF kMessageColor = 0x0000FF;     // red
// Long enough for a password one character too long to be refused by its length check.
constexpr int kFieldChars = 256;

}  // namespace

CPasswordDlg::CPasswordDlg(CWnd* parent) : plixDialog(IDD_PASSWORD, parent) {
    // Kept as a member because OnCtlColor hands the brush out again and again, so it must outlive
    // those calls.
    m_background.CreatePatternBrush(SkinTheme.hbmWndBg);
}

BOOL CPasswordDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        m_edits[i].SubclassCtrl(::GetDlgItem(m_hWnd, kFieldIds[i]), &m_normalFont, nullptr);
        m_edits[i].SetPasswordMode(true);
        m_edits[i].LimitText(kFieldChars);
    }
    m_ok.SubclassDlgItem(IDOK, this);
    StyleDialogButton(m_ok);
    m_cancel.SubclassDlgItem(IDCANCEL, this);
    StyleDialogButton(m_cancel);
    m_message.SubclassDlgItem(IDC_PWD_MESSAGE, this);
    // The edits were passed this font when they were subclassed; here the captions and the message
    // line get it.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        if (child->GetDlgCtrlID() == IDC_STATIC || child == &m_message) child->SetFont(&m_normalFont);
    return TRUE;
}

void CPasswordDlg::ShowMessage(const CString& text) {
    m_messageText = text;
    m_message.SetWindowText(text);
}

void CPasswordDlg::OnOK() {
    if (m_busy) return;
    CString oldPassword, newPassword, repeated;
    GetDlgItemText(IDC_PWD_OLD, oldPassword);
    GetDlgItemText(IDC_PWD_NEW, newPassword);
    GetDlgItemText(IDC_PWD_REPEAT, repeated);
    if (const WCHAR* refusal = CheckNewPassword(oldPassword, newPassword, repeated)) {
        ShowMessage(refusal);
        return;
    }
    // Clears the refusal of an earlier try before the new one is sent.
    ShowMessage(L"");
    std::string oldAnsi = WideToAnsi(oldPassword);
    std::string newAnsi = WideToAnsi(newPassword);
    SyncReceiver result;
    // The wait below dispatches messages: a second OK or a close must not start anything.
    m_busy = true;
    m_ok.EnableWindow(FALSE);
    int sent = ApiUpdatePassword(oldAnsi, newAnsi, &result);
    m_busy = false;
    m_ok.EnableWindow(TRUE);
    // A sent request is not enough: the platform's answer must report success too.
    bool changed = sent == 1 && result.IsSuccess();
    // The more specific sub-message is preferred, then the general one, then the fixed text below.
    // The text is copied out before ReleaseAll, so it does not depend on what the receiver holds.
    std::string why = result.Result().GetSubMsg();
    if (why.empty()) why = result.Result().GetMsg();
    result.ReleaseAll();
    WriteRunLog(L"修改密码：%s", changed ? L"成功" : L"失败");
    if (!changed) {
        ShowMessage(why.empty() ? CString(L"密码修改失败") : CString(AnsiToWide(why.c_str())));
        return;
    }
    ShowMessageDlg(L"提示", L"密码修改成功！", false);
    plixDialog::OnOK();
}

void CPasswordDlg::OnCancel() {
    if (!m_busy) plixDialog::OnCancel();   // the platform's answer is still to come
}

HBRUSH CPasswordDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_background;
    // The message line has an id of its own, so it is recognised by its window handle.
    if (ctlColor == CTLCOLOR_STATIC && wnd && (wnd->GetDlgCtrlID() == IDC_STATIC || wnd->m_hWnd == m_message.m_hWnd)) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(wnd->m_hWnd == m_message.m_hWnd ? kMessageColor : SkinTheme.clrText);
        // A brush, not a hollow one: a text redrawn without its background would thicken.
        return m_background;
    }
    // The skinned edits and buttons colour themselves.
    return CWnd::OnCtlColor(dc, wnd, ctlColor);
}
