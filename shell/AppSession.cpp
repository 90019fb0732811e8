// The session part of the application object: the app worker and heartbeat threads, the
// first loads after the login, the bounded logout, the message-pumping waits and the end of
// the session at exit.
#include <algorithm>

#include "api/Receiver.h"
#include "api/RequestCatalogue.h"
#include "api/httpRequest.h"
#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/PumpWait.h"
#include "shell/AppMessages.h"
#include "shell/CLumarisApp.h"
#include "shell/SessionContext.h"

namespace {

constexpr int kLogoutCode = 1;

const char* const kSessionFolders[] = {".\\cache\\download", ".\\cache\\record", ".\\cache\\snap",
                                       ".\\cache\\sound",    ".\\cache\\tmp",    ".\\log"};

}  // namespace

bool CLumarisApp::StartAppWorker() {
    return m_worker.Start();
}

// The flag is set even when the context could not be created; that failure is only logged and
// costs the saved module layout.
void CLumarisApp::PrepareSessionFiles() {
    for (const char* dir : kSessionFolders)
        CreateDirectoryPath(dir);
    if (!CreateSessionContext())
        WriteRunLog("无法创建 context.bin，不保存模块布局");
    m_sessionFilesReady = true;
}

void CLumarisApp::StartFirstLoads() {
    // Set before the tree is requested, so that its first result finds a window to announce itself
    // to.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd() && m_deviceTree)
        m_deviceTree->SetAnnounceWindow(m_pMainWnd->GetSafeHwnd());
    QueryTodayClass();
    RefreshDeviceTree(nullptr);
    RefreshTalkInfo();
    if (m_groupListener) RefreshGroupList(m_groupListener.get());
    if (m_subscriptions && !m_subscriptions->IsLoading())
        LoadSubscriptions();
}

bool CLumarisApp::StartHeartbeat() {
    return m_heartbeat.Start(m_accountId);
}

// Lists the holders that exist; the pointers are borrowed and end with EndSession. A new holder
// belongs both here and among the resets there, or receivers will not be detached from it.
std::vector<AppReceiver*> CLumarisApp::Holders() const {
    std::vector<AppReceiver*> out;
    for (AppReceiver* h : std::initializer_list<AppReceiver*>{
             m_deviceTree.get(), m_talkInfo.get(), m_todayClass.get(), m_groups.get(), m_cloudRecords.get(),
             m_phoneFiles.get(), m_alarms.get(), m_operationLogs.get(), m_userViews.get(), m_decoderPane.get(),
             m_activeDeviceNode.get(), m_deviceChanges.get(), m_subscriptions.get()})
        if (h)
            out.push_back(h);
    return out;
}

void CLumarisApp::EndSession() {
    // Threads first: nothing may deliver into a holder or read the account once they go.
    m_heartbeat.Stop();
    m_worker.Stop();
    // Every holder lets go of its receivers before the first one is destroyed. DetachAll also
    // waits for a delivery still running on another thread.
    for (AppReceiver* holder : Holders())
        holder->DetachAll();
    m_deviceTree.reset();
    m_talkInfo.reset();
    m_todayClass.reset();
    m_groups.reset();
    m_cloudRecords.reset();
    m_phoneFiles.reset();
    m_alarms.reset();
    m_operationLogs.reset();
    m_userViews.reset();
    m_decoderPane.reset();
    m_activeDeviceNode.reset();
    m_deviceChanges.reset();
    m_subscriptions.reset();
    m_selectedDevice.reset();
    m_groupListener.reset();
    m_pendingReceivers.clear();
}

// Rounds up to whole seconds for the engine: 2500 ms gives 3, while 800 ms gives 1 and is raised
// to 2. The caller's own wait is still limited by timeoutMs, and a negative value counts as 0.
bool CLumarisApp::LogoutBounded(int timeoutMs) {
    if (timeoutMs < 0)
        timeoutMs = 0;
    // The engine counts in whole seconds and reads 0 and 1 as its default of 30 s.
    int seconds = std::max(2, (timeoutMs + 999) / 1000);
    // The lambda takes only seconds, by value, and nothing of the application, since the request
    // may still be running when the deadline passes.
    int result = platform::CallWithDeadline(
        [seconds] {
            httpRequest* request = CreateRequest(kLogoutCode);
            if (!request)
                return -1;
            Receiver receiver;
            int sent = SendRequest(2, request, &receiver, seconds);
            receiver.ReleaseAll();
            return sent;
        },
        static_cast<DWORD>(timeoutMs), 0);
    if (result == 0)
        WriteRunLog("注销：%d 毫秒内没有回应，不再等待", timeoutMs);
    else
        WriteRunLog("注销：%s", result == 1 ? "成功" : "失败");
    return result == 1;
}

// Written as a negated comparison so that NaN returns at once too. The condition never holds, so
// the time decides: 0.25 gives 250 ms.
void CLumarisApp::WaitPumping(float seconds) {
    if (!(seconds > 0))
        return;
    platform::PumpUntil([] { return false; }, static_cast<DWORD>(seconds * 1000.0f));
}

void CLumarisApp::PumpPendingMessages() {
    MSG msg;
    // The message is only peeked at, because PumpMessage fetches it itself and gives it MFC's
    // usual translation and routing.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PumpMessage()) {
            ::PostQuitMessage(m_exitCode);       // the message loop still has to see it
            return;
        }
    }
}

// False for null or a receiver already listed, so one RemovePendingReceiver always undoes the add.
bool CLumarisApp::AddPendingReceiver(Receiver* receiver) {
    if (!receiver ||
        std::find(m_pendingReceivers.begin(), m_pendingReceivers.end(), receiver) != m_pendingReceivers.end())
        return false;
    m_pendingReceivers.push_back(receiver);
    return true;
}

void CLumarisApp::RemovePendingReceiver(Receiver* receiver) {
    auto it = std::find(m_pendingReceivers.begin(), m_pendingReceivers.end(), receiver);
    if (it != m_pendingReceivers.end())
        m_pendingReceivers.erase(it);
}

// Detach may wait for a running delivery, so on return no holder is still calling the receiver
// from another thread.
void CLumarisApp::DetachFromAppReceivers(Receiver* receiver) {
    for (AppReceiver* holder : Holders())
        holder->Detach(receiver);
}

// The tree drops the receiver from all its lists and waits; the active-node holder only drops it
// as a waiter, without waiting.
void CLumarisApp::DetachDeviceListeners(Receiver* receiver) {
    if (m_deviceTree)
        m_deviceTree->Detach(receiver);
    if (m_activeDeviceNode)
        m_activeDeviceNode->RemoveWaiter(receiver);
}

// Does nothing when there is no application object of this type, and finds no holders once
// EndSession has run.
void DetachFromAppReceivers(Receiver* receiver) {
    if (auto* app = dynamic_cast<CLumarisApp*>(AfxGetApp()))
        app->DetachFromAppReceivers(receiver);
}
