#include "shell/CAlarmNtcDlg.h"

#include "resources/frame_res.h"

IMPLEMENT_DYNAMIC(CAlarmNtcDlg, plixDialog)

CAlarmNtcDlg::CAlarmNtcDlg() : plixDialog(IDD_ALARM_NOTICE, nullptr) {}

BOOL CAlarmNtcDlg::Create(CWnd* frame) {
    if (!CDialog::Create(IDD_ALARM_NOTICE, frame)) return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CAlarmNtcDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    return TRUE;
}
