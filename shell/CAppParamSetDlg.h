#pragma once
// The operator's settings: the three storage folders, the alarm sound per alarm level, the
// playback protocol, the three cache times, the SIP local port and automatic login. OK saves
// and closes, apply saves and stays open; a refused save changes nothing. Modal; UI thread only.
#include "platform/mfc/afxwin.h"
#include "shell/LocalDatabase.h"
#include "shell/SettingsRules.h"
#include "widgets/plixButton.h"
#include "widgets/plixCheckButton.h"
#include "widgets/plixDialog.h"
#include "widgets/plixFlatEdit.h"

// What the dialog edits, borrowed from the application for the dialog's life.
struct AppParamTarget {
    UserSettings& settings;     // the user's settings block, replaced only by a successful save
    LocalDatabase& database;
    CString userName;
    CString iniPath;            // ".\Corvane.ini": [Alarm] levels, [Sip] "localPort", [Login] "AutoLogin"
    int& autoLogin;             // the automatic-login flag, 1 or 0
};

class CAppParamSetDlg : public plixDialog {
public:
    explicit CAppParamSetDlg(const AppParamTarget& target, CWnd* parent = nullptr);

    // Checks and stores what the controls hold; false (the operator was told why) when nothing
    // was saved.
    bool Save();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnApply();
    afx_msg void OnLevelChanged();
    afx_msg void OnBrowseSnap();
    afx_msg void OnBrowseRecord();
    afx_msg void OnBrowseDownload();
    afx_msg void OnBrowseSound();
    afx_msg void OnPlaySound();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void SkinControls();
    void FillLevels();
    void ShowProtocol(bool first);
    void BrowseFolder(int editId);
    bool WriteIni(const CString& port);

    AppParamTarget m_target;
    AlarmSoundState m_sounds;          // the dialog's own copy until a save
    plixFlatEdit m_edits[8];
    plixFlatComboBox m_level;
    plixRadioButton m_protocols[2];
    plixCheckButton m_autoLogin;
    plixButton m_buttons[8];
    CBrush m_background;
    CFont m_headingFont;
};
