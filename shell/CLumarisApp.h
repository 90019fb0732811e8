#pragma once
// The application object of lumaris: start-up (configuration, single instance, skin, upload
// agent, version check, local database, tenant list, login, local tables) and the state the
// rest of the client reads: the current user, permissions, talk account, settings. UI thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Records_User.h"
#include "platform/mfc/afxwin.h"
#include "shell/LocalDatabase.h"
#include "shell/StartupConfig.h"
#include "shell/UploadToolControl.h"
#include "sqlite/CDbSQLite.h"

// Starts the voice and video back-ends after a login; writes a failure text into error and
// returns false when either back-end cannot start. Installed by the program, which is the
// only part that knows the players.
using VoiceStartup = std::function<bool(const VoiceAccount& voice, CString& error)>;
// Registers with the SIP server; 1 when registered. Null while the program has no SIP agent.
using SipRegistration = std::function<int()>;
// Releases what the voice start-up made (LibVLC, the SIP agent, the player library).
using VoiceShutdown = std::function<void()>;

class CLumarisApp : public CWinApp {
public:
    CLumarisApp();
    ~CLumarisApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;

    void SetVoiceStartup(VoiceStartup startup) { m_voiceStartup = std::move(startup); }
    void SetSipRegistration(SipRegistration registration) { m_sipRegistration = std::move(registration); }
    void SetVoiceShutdown(VoiceShutdown shutdown) { m_voiceShutdown = std::move(shutdown); }

    // A device view of the current user, kept once per device and district.
    bool AddUserView(int devId, const CString& name, const CString& devnum, const CString& distnum);
    // The sound file of an alarm priority for the current user (see AlarmSoundFor).
    CString GetAlarmSound(bool ignoreTable, int priority) const;

    // State written by the login (see UsrLogin).
    CString m_versionCaption;
    CString m_workDir;
    CString m_programFolder;           // ends in "\"
    CDbSQLite m_db;
    std::unique_ptr<LocalDatabase> m_localDb;
    CString m_userName;
    int m_accountId = 0;
    int m_sessionIntervalSec = 0;
    PermissionMasks m_permissions;
    VoiceAccount m_voice;
    CString m_voicePassword;           // the typed password, for the voice module
    std::unique_ptr<UserInfo> m_userInfo;
    bool m_isAdministrator = false;
    int m_autoLogin = 0;
    int m_voiceState = 0;              // 1 registered, -1 SIP failed, -2 voice module failed
    LogoPaths m_logos;
    int m_sipLocalPort = 6677;
    std::vector<TenantInfo> m_tenants;
    CString m_firstArgument;           // empty when started without arguments
    bool m_hasFirstArgument = false;
    UserSettings m_settings;
    UserSettings m_savedSettings;
    std::vector<UserKey> m_keys;
    UploadToolControl m_uploadTool;
    bool m_keepScene = false;          // the exit question's "是否保存用户场景" was ticked

    VoiceStartup m_voiceStartup;
    SipRegistration m_sipRegistration;
    VoiceShutdown m_voiceShutdown;

private:
    // Creates the main frame from the logged-in state, shows it maximised; FALSE on failure.
    BOOL CreateMainWindow();
    bool CheckClientVersion();
    void RunInstaller(const std::string& filePath);
    void FetchTenants();
    void DeleteOldLogFiles();
    void ReadCommandLine();
    bool InitUiResources();

    HANDLE m_instanceMutex = nullptr;  // owned; held for the whole run
    HHOOK m_menuHook = nullptr;
};

CLumarisApp& TheApp();
// A plain message box owned by no window: the start-up's failures.
void ShowStartupError(const wchar_t* text);
