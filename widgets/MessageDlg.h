#pragma once
// The program's own message box (error, notice or question, with an optional count-down)
// and the helpers every caller uses. Modal; UI thread only.
#include "widgets/plixButton.h"
#include "widgets/plixDialog.h"
#include "widgets/plixLabel.h"

class CMessageDlg : public plixDialog {
public:
    CMessageDlg(LPCWSTR caption, LPCWSTR text);

    int m_kind = 0;         // > 0 error, 0 notice, < 0 question (a Cancel button too)
    bool m_warning = false; // a notice of something refused or not there: the warning sign
    bool m_timed = false;   // closes itself with IDOK after m_seconds
    int m_seconds = 2;
    bool m_yesNo = false;   // a question whose buttons read 是 / 否 (its text names them)

    plixButton m_ok;
    plixButton m_cancel;
    plixLabel m_icon;
    CStatic m_text;
    // The text shown now (with the count-down suffix while timed).
    CString ShownText() const { return m_textValue + m_suffix; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

    CBrush m_background;
    CFont m_textFont;
    CString m_caption;
    CString m_textValue;
    CString m_suffix;
};

void ShowMessageDlg(LPCWSTR caption, LPCWSTR text, bool error);
void ShowErrorDlg(const CString& caption, const CString& text);
// A refusal, or a notice that something is not there, where no error happened: the warning
// sign (the green tick of ShowMessageDlg's notices tells of something done).
void ShowWarningDlg(LPCWSTR caption, LPCWSTR text);
// IDYES when the question ended with OK, IDNO for Cancel, Esc and closing.
int AskConfirmDlg(LPCWSTR caption, LPCWSTR text);
// The same question with the buttons 是 and 否, for texts that tell the operator to choose them.
int AskYesNoDlg(LPCWSTR caption, LPCWSTR text);
void ShowTimedConfirmDlg(LPCWSTR caption, LPCWSTR text);
void ShowTimedNoticeDlg(LPCWSTR text, int seconds);
void ShowTimedNoticeDlg(LPCWSTR caption, LPCWSTR text, int seconds);
// The timed notice without waiting: shown at once, modeless and owned by no window, hidden
// after `seconds`. The caller closes it with CloseTimedNotice (null when it could not be made).
CMessageDlg* OpenTimedNotice(LPCWSTR text, int seconds);
void CloseTimedNotice(CMessageDlg* notice);
