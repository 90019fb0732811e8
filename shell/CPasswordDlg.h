#pragma once
// Changes the operator's platform password: the new one is checked locally first (each refusal
// shown in red under the fields), then sent to the platform, which has the last word. Success
// closes the dialog. Modal; UI thread only.
#include "platform/mfc/afxwin.h"
#include "widgets/plixButton.h"
#include "widgets/plixDialog.h"
#include "widgets/plixFlatEdit.h"

class CPasswordDlg : public plixDialog {
public:
    explicit CPasswordDlg(CWnd* parent = nullptr);

    // The text the dialog shows under the fields.
    CString Message() const { return m_messageText; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void ShowMessage(const CString& text);

    plixFlatEdit m_edits[3];
    plixButton m_ok;
    plixButton m_cancel;
    CStatic m_message;
    CString m_messageText;
    CBrush m_background;
    bool m_busy = false;     // the change is on its way to the platform
};
