#pragma once
// Asks for the minutes of a cloud recording (mode 0) or a camera lock (mode 1). Modal; UI thread.
#include "platform/CString.h"
#include "widgets/plixDialog.h"
#include "widgets/plixFlatEdit.h"

class CStartCloudRecord : public plixDialog {
public:
    CStartCloudRecord(const CString& deviceName, int mode, CWnd* parent = nullptr);
    // Runs the dialog: the minutes after OK, -1 otherwise.
    int GetResult();
    int Minutes() const { return m_minutes; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    CString m_deviceName;
    int m_mode;
    int m_minutes = -1;
    plixFlatEdit m_edit;
};
