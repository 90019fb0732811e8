/*
 * Asks for a number of minutes in a modal dialog, worded for locking a device or for cloud
 * recording according to the mode. Pressing OK closes it only once spyl::CheckDuration accepts the
 * text; until then the dialog stays open with the check's message.
 */
#include "modules/preview/CStartCloudRecord.h"

#include "modules/preview/SpylRules.h"
#include "resources/preview_res.h"

BEGIN_MESSAGE_MAP(CStartCloudRecord, plixDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CStartCloudRecord::CStartCloudRecord(const CString& deviceName, int mode, CWnd* parent)
    : plixDialog(IDD_START_CLOUD_RECORD, parent), m_deviceName(deviceName), m_mode(mode) {}

// Closing with anything but IDOK gives -1, whatever was typed.
int CStartCloudRecord::GetResult() { return DoModal() == IDOK ? m_minutes : -1; }

BOOL CStartCloudRecord::OnInitDialog() {
    plixDialog::OnInitDialog();
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_CLOUD_RECORD_EDIT))
        m_edit.SubclassCtrl(edit, nullptr, L"");
    SetDlgItemText(IDC_CLOUD_RECORD_EDIT, L"30");
    CString caption = m_mode == spyl::kLockMode ? L"锁定设备" : L"开启云录像";
    caption += L"（" + m_deviceName + L"）";
    SetWindowText(caption);
    // Other modes keep the label text from the dialog template.
    if (m_mode == spyl::kLockMode)
        SetDlgItemText(IDC_CLOUD_RECORD_LABEL, L"锁定时间");
    return TRUE;
}

void CStartCloudRecord::OnOK() {
    CString text;
    GetDlgItemText(IDC_CLOUD_RECORD_EDIT, text);
    spyl::DurationCheck check = spyl::CheckDuration(text, m_mode);
    // Written on success too, so the message of an earlier failed try is replaced.
    SetDlgItemText(IDC_CLOUD_RECORD_MESSAGE, check.message);
    if (CWnd* message = GetDlgItem(IDC_CLOUD_RECORD_MESSAGE))
        message->Invalidate();
    if (!check.ok)
        return;
    // Stored before the base OnOK ends the modal loop, because GetResult reads it once DoModal
    // returns.
    m_minutes = check.minutes;
    plixDialog::OnOK();
}

HBRUSH CStartCloudRecord::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HBRUSH brush = plixDialog::OnCtlColor(dc, wnd, ctlColor);
    if (wnd && wnd->GetDlgCtrlID() == IDC_CLOUD_RECORD_MESSAGE)
        dc->SetTextColor(RGB(255, 0, 0));
    return brush;
}
