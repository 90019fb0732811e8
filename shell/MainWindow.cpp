// The application's main window: the frame filled from the logged-in state, with the exit
// steps the application owns.
#include "shell/CLumarisApp.h"

#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "resources/frame_res.h"
#include "shell/CMainFrame.h"

namespace {

constexpr int kLogoutCode = 1;
constexpr int kLogoutTimeoutSec = 5;

// The logout at exit: sent once, and never waited for longer than its time-out.
void SendLogout() {
    httpRequest* request = CreateRequest(kLogoutCode);
    if (!request) return;
    Receiver receiver;
    int sent = SendRequest(2, request, &receiver, kLogoutTimeoutSec);
    receiver.Reset();
    WriteRunLog("退出登录：%s", sent == 1 ? "已发送" : "未完成");
}

}  // namespace

BOOL CLumarisApp::CreateMainWindow() {
    MainFrameHost& host = TheMainFrameHost();
    host.userName = m_userName;
    host.versionCaption = m_versionCaption;
    host.leftTopLogo = m_logos.leftTopLogo;
    host.reportAllowed = m_isAdministrator;
    host.sessionIntervalSec = m_sessionIntervalSec;
    host.logout = SendLogout;
    host.keepScene = [this] { m_keepScene = true; };

    auto* frame = new CMainFrame;   // deletes itself with its window
    if (!frame->LoadFrame(IDR_MAIN_FRAME, WS_OVERLAPPEDWINDOW)) {
        WriteRunLog("主窗口：创建失败");
        return FALSE;
    }
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    WriteRunLog("主窗口：已显示，用户 %s", WideToAnsi(m_userName));
    return TRUE;
}
