#include "shell/CLumarisApp.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include "api/ApiGlobals.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "api/httpRequest_Misc.h"
#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/PumpWait.h"
#include "resources/shell_res.h"
#include "shell/CMainFrame.h"
#include "shell/NewVersionDownload.h"
#include "shell/SessionAccess.h"
#include "shell/SessionContext.h"
#include "shell/TenantList.h"
#include "shell/UsrLogin.h"
#include "shell/VersionRules.h"
#include "sqlite/SqlLog.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixMenu.h"

namespace {

constexpr int kClientVersionCode = 33;
constexpr char kClientVersionKey[] = "ZP_GQGRMDC_ZOT";
constexpr wchar_t kInstallerFolder[] = L".\\cache\\download\\Client\\";
const char* const kSessionFolders[] = {".\\cache\\download", ".\\cache\\record", ".\\cache\\snap",
                                       ".\\cache\\sound",    ".\\cache\\tmp",    ".\\log"};

void SqlToRunLog(const std::string& line) {
    std::string ansi = WideToAnsi(Utf8ToWide(line.c_str()));
    WriteRunLog("%s", ansi.c_str());
}

}  // namespace

CLumarisApp& TheApp() {
    return *static_cast<CLumarisApp*>(AfxGetApp());
}

void ShowStartupError(const wchar_t* text) {
    ::MessageBoxW(nullptr, text, L"lumaris", MB_OK | MB_ICONWARNING);
}

CLumarisApp::CLumarisApp()
    : CWinApp(L"lumaris.AppID.NoVersion"),
      m_caches(std::make_unique<SessionCaches>(m_state, m_session.Worker())) {
    SetCurrentSession(&m_state, m_caches.get());
    InstallVoiceReadiness(&m_state, [this] { return m_sipRegistration ? m_sipRegistration() : 0; });
    InstallUserViewWriter([this](int devId, const CString& name, const CString& devnum, const CString& distnum) {
        bool added = AddUserView(devId, name, devnum, distnum);
        if (added)
            m_caches->NotifyUserViewChanged();
        return added;
    });
}

// The application object is static: its destructor runs after Wine has let go of the
// process, where closing a handle crashes the exit. ExitInstance has released everything.
CLumarisApp::~CLumarisApp() {
    if (CurrentCaches() == m_caches.get()) {
        SetCurrentSession(nullptr, nullptr);
        InstallVoiceReadiness(nullptr, nullptr);
        InstallUserViewWriter(nullptr);
    }
}

BOOL CLumarisApp::PreTranslateMessage(MSG* pMsg) {
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd); frame && frame->TakeModuleKey(*pMsg)) return TRUE;
    // Alt combinations and F10 reach no window (Alt+F4 included).
    if (pMsg->message == WM_SYSKEYDOWN) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

void CLumarisApp::DeleteOldLogFiles() {
    WIN32_FIND_DATAW found;
    platform::OwnedFind find(::FindFirstFileW(L"log\\*", &found));
    if (!find) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (ShouldDeleteLogFile(found.cFileName)) ::DeleteFileW(CString(L"log\\") + found.cFileName);
    } while (::FindNextFileW(find.Get(), &found));
}

void CLumarisApp::ReadCommandLine() {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args && count > 1) {
        m_firstArgument = args[1];
        m_hasFirstArgument = true;
    }
    if (args) ::LocalFree(args);
}

bool CLumarisApp::InitUiResources() {
    return LoadSkinTheme(L"skin\\", SkinImageOverrides{m_logos.playerBkgLogo, m_logos.leftTopLogo});
}

// The process's own start: controls, log files, version, OLE, the menu hook, the run log and
// the single instance.
bool CLumarisApp::StartProcess() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    ReadCommandLine();
    DeleteOldLogFiles();

    CString fileVersion;
    GetAppFileVersion(fileVersion);
    std::string fileVersionAnsi = WideToAnsi(fileVersion);
    m_versionCaption = VersionCaption(fileVersionAnsi);

    if (FAILED(::OleInitialize(nullptr))) {
        WCHAR text[128] = {};
        ::LoadStringW(m_hInstance, IDS_OLE_INIT_FAILED, text, (int)std::size(text));
        ShowStartupError(text);
        return false;
    }
    g_menuHook = ::SetWindowsHookExW(WH_CALLWNDPROC, menuCbtHook, nullptr, ::GetCurrentThreadId());
    m_menuHook = g_menuHook;
    SetRegistryKey(L"应用程序向导生成的本地应用程序");

    OpenRunLog();
    SetSqlLogSink(SqlToRunLog);

    m_instanceMutex.Reset(::CreateMutexW(nullptr, FALSE, L"lumarisApp_b"));
    if (m_instanceMutex && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        m_instanceMutex.Reset();
        ShowStartupError(L"已经有相同实例运行");
        return false;
    }
    return true;
}

// What the login needs: the INI, the folders, the skin, the upload agent, the version check,
// the local database and the tenant list.
bool CLumarisApp::PrepareLogin() {
    if (::GetFileAttributesW(kIniPath) == INVALID_FILE_ATTRIBUTES) {
        ShowStartupError(L"缺少配置文件：Corvane.ini");
        return false;
    }
    m_sipLocalPort = ReadSipLocalPort(kIniPath);
    m_logos = ReadLogoPaths(kIniPath);
    if (g_apiBaseUrl.empty()) ReadStartupAddresses(kIniPath, g_apiBaseUrl, g_tenantBaseUrl);

    WCHAR folder[512] = {};
    ::GetCurrentDirectoryW((DWORD)std::size(folder), folder);
    m_state.workDir = folder;
    WCHAR module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    CString programFolder = module;
    m_state.programFolder = programFolder.Left(programFolder.ReverseFind(L'\\') + 1);

    if (!InitUiResources()) {
        ShowStartupError(L"初始化资源失败");
        return false;
    }
    m_uploadTool.StartUploadTool(m_state.programFolder);
    if (!CheckClientVersion()) return false;

    // A file that is no database, or one that is locked, must stop start-up here and say so
    // rather than let every later statement fail unseen.
    m_localDb.reset(new LocalDatabase(m_db));
    if (!m_db.Open(kLocalDatabaseFile) || !m_localDb->CreateUserInfoTable()) {
        WriteRunLog(L"本地数据库：无法打开 lumaris.db");
        ShowStartupError(L"初始化本地数据库失败");
        return false;
    }
    FetchTenantList(m_tenants);
    return true;
}

// After the login: the user's tables, the app worker, the session files, the main window, the
// first loads and the heartbeat.
bool CLumarisApp::StartSession() {
    if (!m_localDb->InitLocalDatabase(m_state.userName, m_state.programFolder, kIniPath, m_state.settings,
                                      m_state.keys)) {
        ShowStartupError(L"初始化本地数据库失败");
        return false;
    }
    // One owner of the user's recording downloads for every module that shows or feeds them.
    m_recordingDownloads = std::make_unique<DownloadOwner>(DownloadTable::Recordings, CString(kLocalDatabaseFile),
                                                           m_state.userName, true);
    SetCurrentRecordingDownloads(m_recordingDownloads.get());
    // Every snapshot, clip and download asks its folder from the settings 设置 edits.
    m_saveFolders = std::make_unique<SettingsSaveFolders>(m_state.settings, *m_localDb, m_state.userName, kIniPath);
    InstallSaveFolderStore(m_saveFolders.get());
    // The worker runs before anything posts to it: the table step's user-view notice follows.
    if (!m_session.StartWorker()) {
        ShowStartupError(L"初始化资源失败");
        return false;
    }
    m_caches->NotifyUserViewChanged();
    PrepareSessionFiles();
    if (!CreateMainWindow()) return false;
    m_caches->StartFirstLoads(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
    m_session.StartHeartbeat(m_state.accountId);
    return true;
}

BOOL CLumarisApp::InitInstance() {
    if (!StartProcess() || !PrepareLogin())
        return FALSE;
    UsrLogin login(*this);
    if (login.DoModal() != IDOK) {
        // No window at all is a failure of its own, not an operator who closed the dialog.
        if (login.CreationFailed()) WriteRunLog(L"登录窗口无法创建，错误 %lu", login.CreationError());
        WriteRunLog(L"登录未完成，程序退出");
        return FALSE;
    }
    // From here on a failed step still owes the platform a logout: ExitInstance sends it.
    return StartSession() ? TRUE : FALSE;
}

bool CLumarisApp::AddUserView(int devId, const CString& name, const CString& devnum, const CString& distnum) {
    return m_localDb && m_localDb->AddUserView(m_state.userName, devId, name, devnum, distnum);
}

void CLumarisApp::PrepareSessionFiles() {
    for (const char* dir : kSessionFolders)
        CreateDirectoryPath(dir);
    if (!CreateSessionContext())
        WriteRunLog(L"无法创建 context.bin，不保存模块布局");
    m_sessionFilesReady = true;
}

void CLumarisApp::EndSession() {
    // Threads first: nothing may deliver into a holder or read the account once they go.
    m_session.Stop();
    m_caches->End();
}

void CLumarisApp::EndRecordingDownloads() {
    SetCurrentRecordingDownloads(nullptr);
    m_recordingDownloads.reset();
}

void CLumarisApp::WaitPumping(float seconds) {
    if (!(seconds > 0))
        return;
    platform::PumpUntil([] { return false; }, static_cast<DWORD>(seconds * 1000.0f));
}

void CLumarisApp::PumpPendingMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PumpMessage()) {
            ::PostQuitMessage(m_exitCode);       // the message loop still has to see it
            return;
        }
    }
}

int CLumarisApp::ExitInstance() {
    // A start-up that ended after the login (a refused voice question, a failed local
    // database) used to leave the session open on the platform. The frame's exit has logged
    // out already; this does nothing then.
    EndRecordingDownloads();
    if (m_state.loggedIn) m_session.LogOut(kExitLogoutMs);
    if (m_voiceShutdown) m_voiceShutdown();
    // The threads end and are joined before the holders they write into go.
    EndSession();
    InstallSaveFolderStore(nullptr);
    if (m_menuHook) ::UnhookWindowsHookEx(m_menuHook);
    m_menuHook = nullptr;
    g_menuHook = nullptr;
    ::OleUninitialize();
    WriteOperationLog("", time(nullptr), "", "", "", "");
    // Only a run that prepared the layout file resets it: a second instance refused at start
    // leaves the running one's layout alone.
    if (m_sessionFilesReady && !ResetSessionContext(m_saveUserScene))
        WriteRunLog(L"无法重写 context.bin");
    m_uploadTool.CloseAgentHandles();
    m_instanceMutex.Reset();
    return CWinApp::ExitInstance();
}

bool CLumarisApp::CheckClientVersion() {
    CString fileVersion;
    GetAppFileVersion(fileVersion);
    std::string own = OwnVersionText(WideToAnsi(fileVersion));
    auto* request = static_cast<httpRequest_GetClientVersion*>(CreateRequest(kClientVersionCode));
    if (!request) return true;
    request->keyName = kClientVersionKey;
    Receiver receiver;
    if (SendRequest(2, request, &receiver, 6) != 1) return true;
    auto* version = receiver.Entity<ClientVersionInfo>();
    if (!version || version->nversion.empty()) {
        receiver.Reset();
        return true;
    }
    ClientVersionInfo info = *version;
    receiver.Reset();
    UpgradeKind kind = DecideUpgrade(own, info.nversion, info.lastForceVer);
    if (kind == UpgradeKind::None) return true;
    WriteRunLog(L"版本检查：当前 %S，最新 %S，最低 %S", own.c_str(), info.nversion.c_str(), info.lastForceVer.c_str());
    int answer = ::MessageBoxW(nullptr, UpgradeQuestion(kind, info.nversion, own), L"发现新版本", MB_YESNO);
    // A start-up that ends here must say why in the log: the answer, or the box that failed.
    if (answer == 0)
        WriteRunLog(L"版本检查：无法显示升级询问，错误 %lu", ::GetLastError());
    else
        WriteRunLog(L"版本检查：回答 %s", answer == IDYES ? L"是" : L"否");
    if (answer == IDYES) {
        RunInstaller(info.filePath);
        return false;
    }
    return kind != UpgradeKind::Mandatory;
}

void CLumarisApp::RunInstaller(const std::string& filePath) {
    std::string name;
    if (!InstallerFileName(filePath, name)) {
        // A name from the server that could leave the download folder is never written or run.
        WriteRunLog(L"版本检查：拒绝安装包文件名 %S", filePath.c_str());
        ShowStartupError(L"安装包文件名无效，无法下载");
        return;
    }
    CString path = CString(kInstallerFolder) + AnsiToWide(name.c_str());
    if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        CNewVersionDownload download(name, filePath);
        if (download.DoModal() != IDOK) return;
        path = AnsiToWide(download.FinishedPath().c_str());
    }
    WriteRunLog(L"版本检查：启动安装包 %s", path.GetString());
    ::ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_HIDE);
}
