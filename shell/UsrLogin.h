#pragma once
// The modal login dialog: server, tenant, user name and password, "保存密码", "自动登录".
// The login request runs on the engine's queue and comes back as MSG_LOGIN_RESULT; the
// completion (remembered login, INI choices, user information, talk account, voice start-up)
// runs on the UI thread before the dialog ends with IDOK. UI thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/afxwin.h"
#include "shell/StartupConfig.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/plixButton.h"
#include "widgets/plixCheckButton.h"
#include "widgets/plixFlatEdit.h"
#include "widgets/plixLabel.h"
#include "platform/Handles.h"

class CLumarisApp;
class Receiver;
struct SessionState;

constexpr UINT MSG_LOGIN_RESULT = 1524;

class UsrLogin : public CDialogEx {
public:
    explicit UsrLogin(CLumarisApp& app);
    ~UsrLogin() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLoginClicked();
    afx_msg void OnCloseClicked();
    afx_msg void OnAutoLoginClicked(NMHDR* nm, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnLoginResult(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetUpControls();
    void LayOut();
    void FillTenants();
    void FillServers();
    void ShowRememberedLogin();
    void StartLogin();
    void SendLogin(int force);
    void CompleteLogin(Receiver& result);
    void KeepLoginChoices(SessionState& state);
    void StartVoiceAndEnd(SessionState& state);
    void SetStatus(const wchar_t* text);
    void DrawTexts(HDC dc);
    void Toggle(int id);

    CLumarisApp& m_app;
    std::vector<ServerEntry> m_servers;
    CString m_userName;
    CString m_password;
    std::string m_tenantText;      // ANSI, sent as the login's "tenant"
    CString m_tenantName;
    CString m_tenantKey;
    bool m_busy = false;
    platform::OwnedGdi<HBRUSH> m_panelBrush;
    CFont m_font;
    std::unique_ptr<CGdiPlusBitmapResource> m_background;   // null when missing: the texts stay
    std::unique_ptr<CGdiPlusBitmapResource> m_logo;         // the INI's login logo, else the skin's
    plixFlatEdit m_userEdit;
    plixFlatEdit m_passwordEdit;
    plixCheckButton m_savePasswordBox;
    plixCheckButton m_autoLoginBox;
    plixFlatComboBox m_serverCombo;
    plixFlatComboBox m_tenantCombo;
    plixButton m_loginButton;
    plixButton m_closeButton;
    plixLabel m_status;
};

// Placeholders shown as the edits' text while nothing was typed.
extern const wchar_t kUserPlaceholder[];
extern const wchar_t kPasswordPlaceholder[];
