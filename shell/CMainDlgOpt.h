#pragma once
// The exit question of the main frame: "确认退出" or "取消退出", with a close button that
// counts as neither. Modal; the result is 1 confirmed, 0 cancelled, -1 closed. UI thread only.
#include "platform/mfc/afxdialogex.h"
#include "widgets/plixButton.h"
#include "widgets/plixCheckButton.h"

class CMainDlgOpt : public CDialogEx {
    DECLARE_DYNAMIC(CMainDlgOpt)
public:
    explicit CMainDlgOpt(CWnd* parent = nullptr);

    CString m_caption;
    int m_result = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnCloseButton();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void StyleButton(plixButton& button);
    void KeepSceneWhenTicked();

    CBrush m_background;
    CFont m_font;
    plixCheckButton m_keepScene;
    plixButton m_ok;
    plixButton m_cancel;
    plixButton m_close;
    CStatic m_captionText;
};
