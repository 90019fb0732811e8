#pragma once
// The application object of lumaris: start-up (configuration, single instance, skin, upload
// agent, version check, local database, tenant list, login, local tables, worker thread,
// first loads, heartbeat) and the exit. It owns the session's parts, which the rest of the
// client reaches without this header: the read-only state of the login (SessionState.h, via
// SessionAccess.h), the shared caches (SessionCaches.h) and the session's threads
// (Session.h); the frame gets what it needs through MainFrameHost.h. UI thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/Records_User.h"
#include "platform/Handles.h"
#include "platform/mfc/afxwin.h"
#include "shell/DownloadOwner.h"
#include "shell/LocalDatabase.h"
#include "shell/Session.h"
#include "shell/SessionCaches.h"
#include "shell/SessionState.h"
#include "shell/SettingsSaveFolders.h"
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
// The platform ended the session: ends the open calls and stops every SIP message to it.
using VoiceSessionEnd = std::function<void()>;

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
    void SetVoiceSessionEnd(VoiceSessionEnd end) { m_voiceSessionEnd = std::move(end); }

    // The login's state: written by the login dialog and the start-up, read by everyone else
    // through CurrentSession().
    SessionState& State() { return m_state; }
    SessionCaches& Caches() { return *m_caches; }
    Session& GetSession() { return m_session; }

    // A device view of the current user, kept once per device and district.
    bool AddUserView(int devId, const CString& name, const CString& devnum, const CString& distnum);

    // The settings' folders under the working directory and ".\context.bin" when missing.
    void PrepareSessionFiles();
    // Creates the main frame and makes it the main window. Shows its own message when the
    // frame cannot be made; false ends the start-up.
    bool CreateMainWindow();
    // Ends the session's threads and joins them, then lets the caches go (see
    // SessionCaches::End). Safe to call more than once and before anything started.
    void EndSession();
    bool SessionEnded() const { return m_caches->Ended(); }
    // The session's recording downloads stop (letting go of their partial files) and their
    // owner goes; before the logout, so no transfer outlives the session. Safe to repeat.
    void EndRecordingDownloads();

    // A timed wait that keeps the windows of this thread answering (seconds; 0 or less: none).
    void WaitPumping(float seconds);
    // Runs this thread's pending messages; a quit request seen meanwhile is kept for the loop.
    void PumpPendingMessages();

    // Start-up state read by the login dialog.
    CString m_versionCaption;
    CDbSQLite m_db;
    std::unique_ptr<LocalDatabase> m_localDb;
    std::unique_ptr<SettingsSaveFolders> m_saveFolders;   // installed for the save-folder dialog
    CString m_voicePassword;           // the typed password, for the voice module
    LogoPaths m_logos;
    int m_sipLocalPort = 6677;
    std::vector<TenantInfo> m_tenants;
    CString m_firstArgument;           // empty when started without arguments
    bool m_hasFirstArgument = false;

    VoiceStartup m_voiceStartup;
    SipRegistration m_sipRegistration;
    VoiceShutdown m_voiceShutdown;
    VoiceSessionEnd m_voiceSessionEnd;

    bool m_saveUserScene = false;      // set by the exit dialog: keep ".\context.bin"

private:
    bool CheckClientVersion();
    void RunInstaller(const std::string& filePath);
    void DeleteOldLogFiles();
    void ReadCommandLine();
    bool InitUiResources();
    bool StartProcess();
    bool PrepareLogin();
    bool StartSession();

    platform::OwnedHandle m_instanceMutex;  // held for the whole run
    HHOOK m_menuHook = nullptr;
    UploadToolControl m_uploadTool;
    SessionState m_state;
    Session m_session;
    std::unique_ptr<SessionCaches> m_caches;   // reads m_state, posts through m_session's worker
    std::unique_ptr<DownloadOwner> m_recordingDownloads;   // from the login to the logout
    bool m_sessionFilesReady = false;  // this run prepared ".\context.bin"
};

CLumarisApp& TheApp();
// A plain message box owned by no window: the start-up's failures.
void ShowStartupError(const wchar_t* text);
