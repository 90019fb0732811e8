#include "shell/CMainFrame.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "api/Receiver.h"
#include "api/httpRequest_Log.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/PumpWait.h"
#include "platform/Thread.h"
#include "resources/frame_res.h"
#include "shell/CMainDlgOpt.h"
#include "shell/ExitWatchdog.h"
#include "shell/LogOff.h"
#include "shell/PanelMessage.h"
#include "shell/PlayerSyncDraw.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "shell/SessionContext.h"
#include "shell/SessionTimer.h"
#include "widgets/MessageDlg.h"
#include "widgets/PopOuts.h"

IMPLEMENT_DYNAMIC(CMainFrame, plixSkinFrame)

BEGIN_MESSAGE_MAP(CMainFrame, plixSkinFrame)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_GETMINMAXINFO()
    ON_WM_MOVE()
    ON_WM_SYSCOMMAND()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_OPEN_MODULE, &CMainFrame::OnOpenModule)
    ON_MESSAGE(MSG_TAB_SELECTED, &CMainFrame::OnTabSelected)
    ON_MESSAGE(1129, &CMainFrame::OnTabIgnored)
    ON_MESSAGE(MSG_TAB_CLOSED, &CMainFrame::OnTabClosed)
    ON_MESSAGE(MSG_TALK_UPLOADS_FOUND, &CMainFrame::OnTalkUploadsFound)
    ON_MESSAGE(MSG_DEVICE_TREE_POLLED, &CMainFrame::OnDeviceTreePolled)
    ON_MESSAGE(MSG_FORCED_LOGOUT, &CMainFrame::OnForcedLogout)
    ON_MESSAGE(MSG_SESSION_ENDED, &CMainFrame::OnSessionEnded)
    ON_MESSAGE(MSG_SELECT_BAR_POSITION, &CMainFrame::OnSelectBarPosition)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kMainViewStyle = 0x5000010A;   // visible child, fixed tabs with tips and close images
constexpr int kTabStripHeight = 32;
constexpr int kReportModule = 12;
constexpr int kExitNoticeSeconds = 5;
// Module keys kept while a module opens: more than an operator types in a few seconds.
constexpr size_t kMaxPendingModuleKeys = 8;

// A module key taken in a pumping wait, as the message loop takes it (the frame is the main window).
bool TakeWaitKey(const MSG& msg) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame && frame->TakeModuleKey(msg);
}

// What one scan found: files with their upload addresses, for the UI thread to hand over.
struct TalkUploadsFound {
    std::vector<std::pair<CString, CString>> files;   // local path, upload address
};

CString AskPendingTalkAddress(const PendingTalkFile& file, int choice) {
    return AskTalkUploadAddress(file.fileName, (double)file.sizeBytes, choice);
}

}  // namespace

void PanelDeleter::operator()(CWnd* panel) const {
    if (::IsWindow(panel->m_hWnd)) panel->DestroyWindow();
    delete panel;
}

void TimedNoticeCloser::operator()(CMessageDlg* notice) const {
    CloseTimedNotice(notice);
}

CMainFrame::CMainFrame() {
    for (int i = 0; i < kModuleCount; ++i) {
        const ModuleDef* def = FindModule(i);
        ModuleEntry& e = m_modules[i];
        e.id = i;
        lstrcpynW(e.title, def->title, (int)std::size(e.title));
        e.factory = ModulePanelFactoryOf(i);
    }
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style, CWnd* parent) {
    WCHAR title[128] = {};
    if (::LoadStringW(AfxGetResourceHandle(), resourceId, title, (int)std::size(title)) <= 0)
        lstrcpynW(title, L"lumaris", (int)std::size(title));
    return Create(nullptr, title, style | WS_CLIPCHILDREN, rectDefault, parent);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!plixSkinFrame::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    // The skinned frame draws and hit-tests its own caption and borders; a system caption or
    // sizing frame would also let Wine undo the maximising when no window manager runs.
    cs.style &= ~(WS_CAPTION | WS_THICKFRAME);
    cs.style |= WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // A pop-up given the default size would start as 0 x 0, and Wine then never shows its
    // maximised surface: it starts over the work area instead.
    if (cs.cx == (int)CW_USEDEFAULT || cs.cx <= 0 || cs.cy <= 0) {
        RECT work = {0, 0, 1280, 1024};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        cs.x = work.left;
        cs.y = work.top;
        cs.cx = work.right - work.left;
        cs.cy = work.bottom - work.top;
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    if (plixSkinFrame::OnCreate(cs) == -1) return -1;
    if (!m_view.Create(kMainViewStyle, CRect(0, 0, 0, kTabStripHeight), this, kMainViewId)) {
        WriteRunLog(L"主窗口：无法创建主视图");
        return -1;
    }
    if (!m_bar.Create(this)) {
        WriteRunLog(L"主窗口：无法创建模块栏");
        return -1;
    }
    m_bar.SetDlgCtrlID(kMainBarId);
    m_bar.ShowWindow(SW_SHOW);
    RecalcLayout();

    // Opening a module waits pumping at times (a web view's browser): a module key typed
    // meanwhile must reach the frame, not the window that has the focus.
    platform::SetWaitKeyFilter(&TakeWaitKey);
    m_sessionTimerMs = SessionTimerPeriodMs(TheMainFrameHost().sessionIntervalSec);
    if (m_sessionTimerMs) SetTimer(kTimerSession, m_sessionTimerMs);
    SetTimer(kTimerRestoreLayout, 1000);
    if (!TheMainFrameHost().talkUploadRoot.IsEmpty()) SetTimer(kPendingTalkScanTimer, kPendingTalkScanMs);
    if (DWORD pollMs = TheMainFrameHost().deviceChangePollMs) SetTimer(kTimerDeviceChanges, pollMs);

    m_alarmNotice = std::make_unique<CAlarmNtcDlg>();
    if (!m_alarmNotice->Create(this)) {
        WriteRunLog(L"主窗口：无法创建告警弹窗");
        m_alarmNotice.reset();
        return -1;
    }
    m_alarmNotice->SetFrameWnd(m_hWnd);
    m_panelRecordsAtOpen = PanelMessagePool::InUse();
    WriteRunLog("panel message pool: %d records in use when the main window opened\n", m_panelRecordsAtOpen);

    m_icon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAIN_FRAME));
    if (m_icon) {
        SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_icon);
        SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_icon);
    }
    return 0;
}

void CMainFrame::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int barHeight = 0;
    if (m_bar.m_hWnd) {
        barHeight = m_bar.BarHeight();
        m_bar.SetWindowPos(nullptr, 0, 0, client.Width(), barHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_view.m_hWnd)
        m_view.SetWindowPos(nullptr, 0, barHeight, client.Width(), std::max(0, (int)client.Height() - barHeight),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

const ModuleEntry* CMainFrame::Entry(int index) const {
    return FindModule(index) ? &m_modules[index] : nullptr;
}

ModuleEntry* CMainFrame::EntryOf(LPARAM data) {
    for (ModuleEntry& e : m_modules)
        if (reinterpret_cast<LPARAM>(&e) == data) return &e;
    return nullptr;
}

int CMainFrame::OpenModule(int index, int* result) {
    int rc = -1;
    const DWORD start = ::GetTickCount();
    const bool built = FindModule(index) && !m_modules[index].panel;
    ++m_opening;
    if (FindModule(index) && m_view.m_hWnd) m_view.SwitchWhole([&] { rc = ShowModule(m_modules[index]); });
    --m_opening;
    if (rc != 0) WriteRunLog(L"打开模块 %d 失败", index);
    // What an opening costs on the machine at hand, the cover's time included.
    else WriteRunLog("module %d opened in %lu ms%s", index, ::GetTickCount() - start, built ? ", built now" : "");
    if (result) *result = rc;
    // Keys typed meanwhile, in their order: each presses its button once the one before opened.
    if (m_opening == 0 && !m_pendingModuleKeys.empty() && m_bar.m_hWnd) {
        m_bar.SelectPosition(m_pendingModuleKeys.front());
        m_pendingModuleKeys.pop_front();
    }
    return rc;
}

int CMainFrame::ShowModule(ModuleEntry& e) {
    int tab = -1;
    if (e.panel) {
        tab = m_view.GetPageIndex(e.panel.get());
    } else if (e.factory) {
        CWnd* panel = e.factory(&m_view, (UINT)(e.id + kModuleChildIdBase));
        if (panel) {
            e.panel.reset(panel);
            auto* record = static_cast<TabPageRecord*>(std::calloc(1, sizeof(TabPageRecord)));
            if (record) {
                lstrcpynW(record->title, e.title, (int)std::size(record->title));
                record->ownerFlag = 1;
                record->hideStrip = 0;
                record->page = panel;
                record->pageData = &e;
                tab = m_view.Strip().InsertItem(m_view.GetPageCount(), e.title, -1, (LPARAM)record);
                if (tab < 0) std::free(record);
            }
            if (tab >= 0) panel->SetParent(&m_view);
        }
    }
    if (tab < 0) return -1;
    m_view.SetActivePage(tab);
    return 0;
}

void CMainFrame::CloseModule(CWnd* page) {
    if (!page) return;
    for (ModuleEntry& e : m_modules) {
        if (e.panel.get() != page) continue;
        e.panel.reset();
        if (m_bar.m_hWnd && m_bar.SelectedModule() == e.id) m_bar.ClearSelection();
        return;
    }
}

LRESULT CMainFrame::OnOpenModule(WPARAM wParam, LPARAM lParam) {
    return OpenModule((int)wParam, reinterpret_cast<int*>(lParam));
}

LRESULT CMainFrame::OnTabSelected(WPARAM, LPARAM lParam) {
    ModuleEntry* e = EntryOf(lParam);
    if (!e) return 0;
    if (m_bar.m_hWnd) m_bar.SelectButton(e->id);
    ::SetPriorityClass(::GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    return 0;
}

LRESULT CMainFrame::OnTabIgnored(WPARAM, LPARAM) { return 0; }

LRESULT CMainFrame::OnForcedLogout(WPARAM, LPARAM) {
    EndMainWindow(this);          // destroys this frame: nothing of it is touched after
    return 0;
}

LRESULT CMainFrame::OnSessionEnded(WPARAM, LPARAM) {
    KillTimer(kTimerSession);
    KillTimer(kPendingTalkScanTimer);
    KillTimer(kTimerDeviceChanges);
    if (TheMainFrameHost().endTraffic) TheMainFrameHost().endTraffic();
    return 0;
}

LRESULT CMainFrame::OnSelectBarPosition(WPARAM wParam, LPARAM) {
    m_bar.SelectPosition((int)wParam);
    return 0;
}

LRESULT CMainFrame::OnTabClosed(WPARAM wParam, LPARAM) {
    CloseModule(reinterpret_cast<CWnd*>(wParam));
    return 0;
}

bool CMainFrame::TakeModuleKey(const MSG& msg) {
    // With no window focused a key comes as WM_SYSKEYDOWN, Alt or not (bit 29: Alt held).
    const bool key = msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && !(msg.lParam & (1 << 29)));
    if (!key || !m_bar.m_hWnd || !IsWindowEnabled()) return false;
    int position = ShortcutBarPosition((UINT)msg.wParam, ::GetKeyState(VK_CONTROL) < 0);
    if (position < 0) return false;
    if (m_opening > 0) {
        // Taken now (the window with the focus would lose it), acted on after the opening.
        if (m_pendingModuleKeys.size() < kMaxPendingModuleKeys) m_pendingModuleKeys.push_back(position);
        return true;
    }
    m_bar.SelectPosition(position);
    // From a pop-out the module would open behind it: the pop-out gives its content back (its
    // own module's key too, which would leave that module's grid behind the frame), and the
    // frame comes to the front.
    if (msg.hwnd && ::GetAncestor(msg.hwnd, GA_ROOT) != m_hWnd) {
        if (HWND popOut = popouts::PopOutOf(msg.hwnd)) ::DestroyWindow(popOut);
        ::SetForegroundWindow(m_hWnd);
    }
    return true;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_USER_LOGOFF && lParam == 0) {
        LogOffAndRestart(this);   // may destroy this frame: nothing of it is touched after
        return TRUE;
    }
    return plixSkinFrame::OnCommand(wParam, lParam);
}

void CMainFrame::OnSetFocus(CWnd*) {
    if (m_view.m_hWnd) m_view.SetFocus();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    plixSkinFrame::OnGetMinMaxInfo(info);
    info->ptMinTrackSize.x = kMainMinWidth;
    info->ptMinTrackSize.y = kMainMinHeight;
}

void CMainFrame::OnMove(int, int) {
    Default();
    SyncPlayerDraw(1);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
    CWnd* report = m_modules[kReportModule].panel.get();
    switch (id & 0xFFF0) {
    case SC_CLOSE:
        AskExit();
        return;
    case SC_MINIMIZE:
        if (report && report->IsWindowVisible()) {
            report->ShowWindow(SW_HIDE);
            m_reportHiddenByMinimise = true;
        }
        break;
    default:
        if (m_reportHiddenByMinimise) {
            if (report) report->ShowWindow(SW_SHOW);
            m_reportHiddenByMinimise = false;
        }
        break;
    }
    plixSkinFrame::OnSysCommand(id, lParam);
}

void CMainFrame::AskExit() {
    if (m_exiting) return;
    CMainDlgOpt question(this);
    question.m_caption = L" 退出系统";
    question.DoModal();
    if (question.m_result <= 0) return;   // cancelled, or closed with its close button
    WriteRunLog(L"用户确认退出系统");
    m_exiting = true;
    if (DWORD watchdog = TheMainFrameHost().exitWatchdogMs) ArmExitWatchdog(watchdog);
    m_exitNotice.reset(OpenTimedNotice(L"系统正在退出...", kExitNoticeSeconds));
    // Closed from the message loop: the caller of this handler must not outlive the frame.
    PostMessage(WM_CLOSE);
}

void CMainFrame::OnClose() {
    if (!m_exiting) {
        AskExit();
        return;
    }
    plixSkinFrame::OnClose();
}

namespace {

void FreePolledTree(Receiver* polled) {
    if (!polled) return;
    polled->ReleaseAll();
    delete polled;
}

}  // namespace

void CMainFrame::OnTimer(UINT_PTR id) {
    switch (id) {
    case kTimerSession:
        break;   // the session keeps alive through the heartbeat; nothing is polled here
    case kTimerRestoreLayout:
        KillTimer(kTimerRestoreLayout);
        RestoreLayout();
        break;
    case kPendingTalkScanTimer:
        StartPendingTalkScan();
        break;
    case kTimerDeviceChanges:
        // One poll at a time: a tree slower than the period is not asked for twice.
        if (SessionCaches* caches = CurrentCaches(); caches && !m_devicePollRunning && !caches->Ended())
            m_devicePollRunning = caches->PollDeviceTree(m_hWnd, MSG_DEVICE_TREE_POLLED);
        break;
    default:
        Default();
        break;
    }
}

void CMainFrame::StartPendingTalkScan() {
    const MainFrameHost& host = TheMainFrameHost();
    if (m_talkScanRunning || host.talkUploadRoot.IsEmpty()) return;
    HWND frame = m_hWnd;
    CString root = host.talkUploadRoot;
    m_talkScanRunning = platform::StartDetachedThread([frame, root] {
        auto found = std::make_unique<TalkUploadsFound>();
        HandPendingTalkUploads(root, AskPendingTalkAddress, [&found](const CString& path, const CString& address) {
            found->files.emplace_back(path, address);
            return true;
        });
        if (::PostMessageW(frame, MSG_TALK_UPLOADS_FOUND, 0, (LPARAM)found.get())) found.release();
    });
    if (!m_talkScanRunning) WriteRunLog(L"对讲存储：无法启动待上传扫描");
}

LRESULT CMainFrame::OnTalkUploadsFound(WPARAM, LPARAM lParam) {
    std::unique_ptr<TalkUploadsFound> found(reinterpret_cast<TalkUploadsFound*>(lParam));
    m_talkScanRunning = false;
    const MainFrameHost& host = TheMainFrameHost();
    if (!found || !host.handUpload) return 0;
    auto agentId = [&host] { return host.uploadAgentId ? host.uploadAgentId() : DWORD(0); };
    HandTalkFiles(found->files, m_talkHandOffs, agentId, host.handUpload, ::GetTickCount64());
    return 0;
}

void CMainFrame::RestoreLayout() {
    // Each position is a posted bar command: the modules open after this returns, in order.
    for (int position : PlanContextRestoreFromFile()) m_bar.SelectPosition(position);
}

LRESULT CMainFrame::OnDeviceTreePolled(WPARAM wParam, LPARAM) {
    auto* polled = reinterpret_cast<Receiver*>(wParam);
    m_devicePollRunning = false;
    SessionCaches* caches = CurrentCaches();
    if (polled && polled->IsSuccess() && caches && !caches->Ended()) caches->ApplyPolledTree(*polled);
    FreePolledTree(polled);
    return 0;
}

void CMainFrame::OnDestroy() {
    platform::SetWaitKeyFilter(nullptr);
    // From here on the process ends through the exit steps, or the watchdog ends it.
    if (DWORD watchdog = TheMainFrameHost().exitWatchdogMs) ArmExitWatchdog(watchdog);
    KillTimer(kTimerSession);
    KillTimer(kTimerRestoreLayout);
    KillTimer(kPendingTalkScanTimer);
    KillTimer(kTimerDeviceChanges);
    // A scan that ends now posts to a window that is going: free what it found.
    MSG queued;
    while (::PeekMessageW(&queued, m_hWnd, MSG_TALK_UPLOADS_FOUND, MSG_TALK_UPLOADS_FOUND, PM_REMOVE))
        delete reinterpret_cast<TalkUploadsFound*>(queued.lParam);
    while (::PeekMessageW(&queued, m_hWnd, MSG_DEVICE_TREE_POLLED, MSG_DEVICE_TREE_POLLED, PM_REMOVE))
        FreePolledTree(reinterpret_cast<Receiver*>(queued.wParam));
    if (m_alarmNotice && ::IsWindow(m_alarmNotice->m_hWnd)) m_alarmNotice->DestroyWindow();
    m_alarmNotice.reset();
    // The view only destroys the page windows; the entries delete their panels.
    if (m_view.m_hWnd) m_view.DestroyPages();
    for (ModuleEntry& e : m_modules) e.panel.reset();
    // Soaks compare the two lines: a record no module gave back stays counted here.
    WriteRunLog("panel message pool: %d records in use with every module closed (%d when the main window opened)\n",
                PanelMessagePool::InUse(), m_panelRecordsAtOpen);
    if (TheMainFrameHost().logout) TheMainFrameHost().logout();
    m_exitNotice.reset();
    bool isMain = AfxGetMainWnd() == this;
    plixSkinFrame::OnDestroy();
    if (isMain) ::PostQuitMessage(0);
}
