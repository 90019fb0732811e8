// The application's main window: the frame filled from the logged-in state, with the exit
// steps the application owns.
#include "shell/CLumarisApp.h"

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/frame_res.h"
#include "shell/CAppParamSetDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CPasswordDlg.h"
#include "shell/StartupConfig.h"

// Fills the host first and creates the frame afterwards, because the frame takes its texts and
// callbacks from there. Most callbacks capture this and are kept in a static object, so the
// application object must still exist whenever one of them runs.
bool CLumarisApp::CreateMainWindow() {
    MainFrameHost& host = TheMainFrameHost();
    host.userName = m_state.userName;
    host.versionCaption = m_versionCaption;
    host.leftTopLogo = m_logos.leftTopLogo;
    host.reportAllowed = m_state.isAdministrator;
    host.sessionIntervalSec = m_state.sessionIntervalSec;
    host.deviceChangePollMs = ReadDeviceChangePollMs(kIniPath);
    // The downloads are ended before the logout is sent, while the session still stands.
    host.logout = [this] {
        EndRecordingDownloads();
        m_session.LogOut(kExitLogoutMs);
    };
    host.endTraffic = [this] {
        m_session.EndTraffic();
        if (m_voiceSessionEnd)
            m_voiceSessionEnd();
    };
    // Only a flag is set here; nothing is saved at this point.
    host.keepScene = [this] { m_saveUserScene = true; };
    host.openSettings = [this](CWnd* owner) {
        // m_localDb is dereferenced here, so it must be set by the time the settings are opened.
        CAppParamSetDlg dialog(AppParamTarget{m_state.settings, *m_localDb, m_state.userName, kIniPath, m_state.autoLogin}, owner);
        dialog.DoModal();
    };
    // Long program paths leave no room for the storage names below them: no scan then.
    if (m_state.programFolder.GetLength() < 231) host.talkUploadRoot = m_state.programFolder + L"cache\\tmp\\upload";
    host.handUpload = [this](const CString& localPath, const CString& address) {
        return m_uploadTool.PostUploadInfo(localPath, address);
    };
    host.uploadAgentId = [this] { return m_uploadTool.ProcessId(); };
    host.changePassword = [](CWnd* owner) {
        CPasswordDlg dialog(owner);
        dialog.DoModal();
    };

    auto* frame = new CMainFrame;   // deletes itself with its window
    if (!frame->LoadFrame(IDR_MAIN_FRAME, WS_OVERLAPPEDWINDOW)) {
        WriteRunLog(L"主窗口：创建失败");
        ShowStartupError(L"初始化资源失败");
        return false;
    }
    // Set after LoadFrame succeeded, so a failed start leaves no main window registered.
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    WriteRunLog(L"主窗口：已显示，用户 %s", m_state.userName.GetString());
    return true;
}
