// The part of the login dialog that runs after the platform accepted the login: remembered
// login, INI choices, user information, talk account, voice start-up and SIP registration.
#include <memory>

#include "api/AccountInfo.h"
#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "api/httpRequest_Misc.h"
#include "common/NumberHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/shell_res.h"
#include "shell/CLumarisApp.h"
#include "shell/UsrLogin.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr int kUserInfoCode = 64;
constexpr int kTalkAccountCode = 67;

const wchar_t kLoginNotKept[] = L"登录信息保存失败，“保存密码”和“自动登录”的选择未生效";

void TakeTalkFields(const AccountInfo& account, VoiceAccount& voice) {
    voice.serverPort = account.sipServerPort;
    voice.serverIp = account.sipServerIp;
    voice.account = account.accountNum;
    voice.serverId = account.sipServerCode;
}

// The user's information, and with it the administrator flag and the talk account; a failed
// call leaves the login's own talk fields.
void FetchUserAndTalk(SessionState& state) {
    {
        auto* request = static_cast<httpRequest_getUserInfo*>(CreateRequest(kUserInfoCode));
        SyncReceiver info;
        if (request) {
            request->userId = WideToAnsi(state.userName);
            if (SendRequest(0, request, &info, 1) == 1 && info.IsSuccess())
                state.userInfo.reset(info.TakeEntity<UserInfo>());
            info.ReleaseAll();
        }
    }
    if (!state.userInfo)
        return;
    for (const RoleInfo& role : state.userInfo->roles) {
        if (IsAdministratorRole(CString(AnsiToWide(role.roleName.c_str())))) {
            state.isAdministrator = true;
            break;
        }
    }
    auto* request = static_cast<httpRequest_getTalkInfo*>(CreateRequest(kTalkAccountCode));
    SyncReceiver talk;
    if (!request)
        return;
    request->talkId = state.userInfo->userId;
    if (SendRequest(0, request, &talk, 1) == 1 && talk.Result().GetCode() == "1") {
        if (const AccountInfo* account = talk.Entity<AccountInfo>()) {
            TakeTalkFields(*account, state.voice);
            state.voice.password = account->accountPwd;
            WriteRunLog("sipNum = %s\n", account->accountNum.c_str());
        }
    }
    talk.ReleaseAll();
}

}  // namespace

// The remembered login and the INI's choices; the login goes on when they cannot be kept, but
// the operator is told, since the next start would not show what they chose.
void UsrLogin::KeepLoginChoices(SessionState& state) {
    LastLogin remembered;
    LoginChoices choices;
    if (IsDlgButtonChecked(IDC_LOGIN_SAVE_PASSWORD) == BST_CHECKED) {
        WriteRunLog("tenant = %s\n", WideToAnsi(m_tenantName));
        remembered = LastLogin{m_userName, m_password, m_tenantName, m_tenantKey};
        choices.savePassword = 1;
    } else {
        remembered = LastLogin{kUserPlaceholder, kPasswordPlaceholder, L"", L""};
    }
    bool kept = m_app.m_localDb->SaveLastLogin(remembered);
    if (!kept) WriteRunLog(L"登录：保存登录信息失败");
    choices.autoLogin = IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED ? 1 : 0;
    state.autoLogin = choices.autoLogin;
    choices.serverSel = (int)::SendDlgItemMessageW(m_hWnd, IDC_LOGIN_SERVER, CB_GETCURSEL, 0, 0);
    if (!WriteLoginChoices(kIniPath, choices)) {
        WriteRunLog(L"登录：写入 Corvane.ini 失败");
        kept = false;
    }
    if (!kept) ShowMessageDlg(L"提示", kLoginNotKept, true);
}

// Voice start-up and SIP registration end the dialog: OK goes on to the main window (after the
// operator's answer when either failed), Cancel ends the start.
void UsrLogin::StartVoiceAndEnd(SessionState& state) {
    CString error;
    bool voiceStarted = m_app.m_voiceStartup && m_app.m_voiceStartup(state.voice, error);
    if (!m_app.m_voiceStartup) error = L"语音模块未安装";
    if (!voiceStarted || !error.IsEmpty()) {
        if (error.IsEmpty()) error = L"语音模块初始化失败";   // the box needs a caption
        state.voiceState = -2;
        SetStatus(error);
        CMessageDlg question(error, L"语音模块初始失败将不能手机语音通话，是否继续登录？");
        question.m_kind = -1;
        EndDialog(question.DoModal() == IDOK ? IDOK : IDCANCEL);
        return;
    }
    if (m_app.m_sipRegistration && m_app.m_sipRegistration() == 1) {
        state.voiceState = 1;
        EndDialog(IDOK);
        return;
    }
    bool goOn = AskConfirmDlg(L"提示", L"SIP模块初始失败将不能播放语音通话，是否继续登录？") == IDYES;
    if (goOn) state.voiceState = -1;
    EndDialog(goOn ? IDOK : IDCANCEL);
}

void UsrLogin::CompleteLogin(Receiver& result) {
    SessionState& state = m_app.State();
    state.loggedIn = true;   // from here on the platform holds a session until the logout
    state.tenantName = m_tenantName;
    state.tenantKey = m_tenantKey;
    KeepLoginChoices(state);

    state.userName = m_userName;
    state.sessionIntervalSec = ParseDecimal(result.GetText());
    state.loginTickMs = ::GetTickCount64();
    if (const AccountInfo* account = result.Entity<AccountInfo>()) {
        state.accountId = account->accountId;
        state.loginTime = account->serverTime;
        AddPermissions(account->auth, state.permissions);
        TakeTalkFields(*account, state.voice);
    }
    state.voice.localPort = m_app.m_sipLocalPort;
    state.voice.password = WideToAnsi(m_password);
    FetchUserAndTalk(state);
    StartVoiceAndEnd(state);
}
