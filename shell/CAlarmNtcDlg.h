#pragma once
// The alarm notification pop-up that the main frame keeps: a modeless window of its own
// template, created hidden with the frame as owner. The alarm module fills in its polling
// and showing; until then it stays hidden. UI thread only.
#include "widgets/plixDialog.h"

class CAlarmNtcDlg : public plixDialog {
    DECLARE_DYNAMIC(CAlarmNtcDlg)
public:
    CAlarmNtcDlg();

    // Creates the window hidden, owned by the frame.
    BOOL Create(CWnd* frame);
    void SetFrameWnd(HWND frame) { m_frame = frame; }
    HWND FrameWnd() const { return m_frame; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

private:
    HWND m_frame = nullptr;
};
