// The video browsing panel's frame: its views, window procedure, grid notifications, keys,
// timers, show and hide, the pop-out of docked panes and the end of its players.
#include "modules/preview/CSPYLPanel.h"

#include "common/RunLog.h"
#include "modules/preview/CSPYLDlgLeft_Equipment.h"
#include "modules/preview/SPYLWndMain.h"
#include "modules/preview/SpylIds.h"
#include "shell/AppMessages.h"
#include "shell/GridPanelAdapter.h"
#include "shell/LeftPanelHostCaches.h"
#include "shell/PanelIds.h"
#include "shell/PlayerSyncDraw.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "video/CAVPlayer.h"
#include "video/CImageFocusDlg.h"
#include "video/CWatchCmdBar.h"
#include "video/GridIds.h"
#include "video/WatchCmdBarState.h"
#include "video/plixVideoView.h"
#include "widgets/CommonDialogs.h"

namespace {

CSPYLPanel::SidePaneFactory g_rightPane = nullptr;

// The grid adapter of the MAIN view: the selected item is the focused pane's binding.
class SpylGridAdapter : public GridPanelAdapter {
public:
    SpylGridAdapter(std::unique_ptr<plixGridWnd> grid, const BindingTable& bindings)
        : GridPanelAdapter(std::move(grid)), m_bindings(bindings) {}
    void* GetSelectedItem() override {
        plixGridWnd& g = Grid();
        CGridCell* cell = g.Cell(g.FocusRow(), g.FocusColumn());
        return cell && cell->view ? m_bindings.OfPane(cell->view) : nullptr;
    }

private:
    const BindingTable& m_bindings;
};

// The left tab panels find the session's caches through this host once a module uses them.
void EnsureLeftPanelHost() {
    static std::unique_ptr<LeftPanelHostCaches> host;
    static SessionCaches* hostOf = nullptr;   // a new session's caches get a host of their own
    if (!CurrentCaches() || (host && hostOf == CurrentCaches()))
        return;
    host = std::make_unique<LeftPanelHostCaches>(*CurrentCaches(), CurrentSession().isAdministrator);
    hostOf = CurrentCaches();
    SetLeftPanelHost(host.get());
}

int CmdBarHost(void* userData, int code) {
    auto* view = static_cast<CPanelView*>(userData);
    return SendCommandBarCommand(view, code) == 0 ? 0 : 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSPYLPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

void CSPYLPanel::SetRightPaneFactory(SidePaneFactory factory) { g_rightPane = factory; }

CSPYLPanel::CSPYLPanel() = default;

CSPYLPanel::~CSPYLPanel() {
    for (PanelReceiver* r : {&m_nameChanges, &m_treeReloads}) {
        r->SetOwner(nullptr);
        DetachFromAppReceivers(r);
    }
    m_bindings.RemoveAll();
    m_dispatcher.Stop();
}

int CSPYLPanel::OnCreate(LPCREATESTRUCT cs) {
    if (plixMiniFrameWnd::OnCreate(cs) == -1)
        return -1;
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) {
        ::MessageBoxW(m_hWnd, L"FAIL", L"ViewMsgConsumer", MB_OK);
        return -1;
    }
    m_events.SetTarget(m_hWnd, MSG_SPYL_PLAYER_EVENTS);
    for (CPanelView* view : std::initializer_list<CPanelView*>{&m_main, &m_left, &m_top, &m_right, &m_bottom})
        view->SetDispatcher(&m_dispatcher);
    EnsureLeftPanelHost();
    RegisterSpylEquipmentPage();
    StartTalk();   // before the views: the call path makes the bottom view's chat window
    if (!CreateViews())
        return -1;
    m_main.RefreshFromApp();
    FollowDeviceNames();
    m_recordsAtOpen = PanelMessagePool::InUse();
    WriteRunLog("[SPYL] opened, panel records in use %d\n", m_recordsAtOpen);
    StartWatch();
    return 0;
}

bool CSPYLPanel::CreateViews() {
    auto grid = std::make_unique<SPYLWndMain>(&m_main);
    if (!grid->Create(CRect(0, 0, 640, 480), this, RouteOf(PanelViewKind::SPYL_MAIN).controlId, 0, TRUE)) {
        ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_SPYL_MAIN", MB_OK);
        return false;
    }
    m_grid = grid.get();
    m_grid->SetNotifyOwner(this);
    m_main.AdoptGrid(std::make_unique<SpylGridAdapter>(std::move(grid), m_bindings));
    if (!m_left.Create(CRect(0, 0, 280, 600), this)) {
        ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_SPYL_LEFT", MB_OK);
        return false;
    }
    auto bar = std::make_unique<CWatchCmdBar>(video::kCmdBarModePreview, CmdBarHost, &m_top);
    if (!bar->CreateBar(this)) {
        ::MessageBoxW(m_hWnd, L"FAIL", L"CPanelView_SPYL_TOP", MB_OK);
        return false;
    }
    m_cmdBar = bar.get();
    m_top.Adopt(std::move(bar));
    if (g_rightPane)
        m_right.Adopt(g_rightPane(&m_right, this));
    int w = ::GetSystemMetrics(SM_CXSCREEN);
    int h = ::GetSystemMetrics(SM_CYSCREEN);
    SetPane(m_grid, 0, 0, 0, 0, FALSE, 0);
    SetPane(m_top.GetWnd(), 2, h * 28 / 768, h * 28 / 768, 0, TRUE, 0);
    SetPane(m_left.GetWnd(), 1, w * 280 / 1280, w / 160, w * 500 / 1280, FALSE, 0);
    if (CWnd* right = m_right.GetWnd())
        SetPane(right, 3, w * 200 / 1280, w * 200 / 1280, w * 220 / 1280, FALSE, 0);
    MakeChatPane();
    RecalcLayout();
    return true;
}

void CSPYLPanel::OnDestroy() {
    KillTimer(TIMER_SPYL_WATCH);
    KillTimer(TIMER_SPYL_WATCH2);
    EndTalk();
    // Streams first: nothing of a player may reach the panel once its windows go.
    for (const auto& b : m_bindings.All())
        if (b->playing && b->device)
            TearDown(b->device->value, b->url);
    size_t players = m_bindings.All().size();
    m_bindings.RemoveAll();
    m_events.SetTarget(nullptr, 0);
    m_events.Drain();
    DrainUrlAnswers();
    m_dispatcher.Stop();
    WriteRunLog("[SPYL] closed: %d players released, panel records in use %d (at open %d)\n",
                static_cast<int>(players), PanelMessagePool::InUse(), m_recordsAtOpen);
    if (m_grid && m_grid->m_hWnd)
        m_grid->DestroyWindow();
    for (CPanelView* view : std::initializer_list<CPanelView*>{&m_left, &m_top, &m_right, &m_bottom})
        if (CWnd* w = view->GetWnd())
            if (w->m_hWnd)
                w->DestroyWindow();
    plixMiniFrameWnd::OnDestroy();
}

LRESULT CSPYLPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandlePanelRecord(message, wParam, {MSG_SPYL_BASE, CMD_SPYL_LAST + 1}, m_hWnd, result,
                          [this](int code, PanelRecord& record) { return RunCommand(code, record); }))
        return result;
    if (message >= MSG_SPYL_BASE && message <= MSG_SPYL_BASE + CMD_SPYL_LAST)
        return -1;   // not a record of the pool
    switch (message) {
    case MSG_SPYL_PLAYER_EVENTS:
        OnPlayerEvents();
        return 0;
    case MSG_SPYL_GET_DEVICE_URL:
        OnDeviceUrl(reinterpret_cast<Receiver*>(wParam), static_cast<uint64_t>(lParam));
        return 0;
    case MSG_RECEIVER_RESULT:
        if (reinterpret_cast<Receiver*>(wParam) == &m_nameChanges || reinterpret_cast<Receiver*>(wParam) == &m_treeReloads)
            ShowDeviceNames();
        return 0;
    case MSG_POOL_CALLBACK_WND: {
        auto* msg = reinterpret_cast<PanelMessage*>(wParam);
        if (PanelMessagePool::Contains(msg)) {
            OnPoolCallbackWnd(msg);
            return 0;
        }
        break;
    }
    case MSG_POOL_CALLBACK:
        if (PanelMessagePool::Contains(reinterpret_cast<PanelMessage*>(wParam))) {
            PanelMessagePool::Release(reinterpret_cast<PanelMessage*>(wParam));
            return 0;
        }
        break;
    default:
        break;
    }
    return plixMiniFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CSPYLPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!m_grid || !hdr || hdr->hwndFrom != m_grid->m_hWnd)
        return plixMiniFrameWnd::OnNotify(wParam, lParam, result);
    auto* nm = reinterpret_cast<NMGRIDCELL*>(lParam);
    int code = static_cast<int>(hdr->code);
    if (code == GRID_NM_RIGHT_UP) {
        CGridCell* cell = m_grid->Cell(nm->row, nm->column);
        if (cell && cell->view)
            ShowPaneMenu(cell->view, CPoint(::GetMessagePos() & 0xFFFF, (::GetMessagePos() >> 16) & 0xFFFF));
    } else if (code == GRID_NM_PRESS) {
        PlayerBinding* b = m_bindings.OfPane(nm->view);
        m_grid->PlaceMiniTool(nm->view, b ? b->device.get() : nullptr);
        PostActiveNode(b, nm->view);
        RefreshRightPane();
    } else if (code == GRID_NM_PTZ) {
        SubmitPtz(nm->view, static_cast<int>(nm->value & 0xFFFF));
    } else if (code == GRID_NM_SPACE) {
        m_main.SendPlainCommand(CMD_SPYL_PAUSE, 0, 0);
    }
    *result = 0;
    return TRUE;
}

BOOL CSPYLPanel::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0) {
        UINT key = static_cast<UINT>(msg->wParam);
        PlayerBinding* b = m_bindings.OfPane(SelectedPane());
        if ((key == VK_OEM_PLUS || key == VK_OEM_MINUS) && b && b->player) {
            if (key == VK_OEM_PLUS)
                b->player->VolumeUp();
            else
                b->player->VolumeDown();
            return TRUE;
        }
        if (m_cmdBar && video::CmdBarCtrlKeyCommand(key)) {
            m_cmdBar->OnCtrlKey(key);
            return TRUE;
        }
    }
    return plixMiniFrameWnd::PreTranslateMessage(msg);
}

void CSPYLPanel::OnTimer(UINT_PTR id) {
    if (id == TIMER_SPYL_WATCH || id == TIMER_SPYL_WATCH2)
        WatchTick(id);
    else
        plixMiniFrameWnd::OnTimer(id);
}

void CSPYLPanel::OnShowWindow(BOOL show, UINT status) {
    plixMiniFrameWnd::OnShowWindow(show, status);
    if (status == 0)
        ShowPanel(show != FALSE);
}

void CSPYLPanel::ShowPanel(bool show) {
    if (m_visible == show)
        return;
    m_visible = show;
    // The snapshot viewer this panel opened comes and goes with it (it may have closed since).
    CImageFocusDlg* viewer = CImageFocusDlg::Current();
    if (viewer && m_viewer && viewer->m_hWnd == m_viewer)
        viewer->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (!show)
        SyncPlayerDraw(0);
    ResumeAll(show);
}

bool CSPYLPanel::IsPaneLocked(const plixVideoView* pane) const {
    auto at = m_paneLocks.find(pane);
    return at != m_paneLocks.end() && at->second;
}

plixVideoView* CSPYLPanel::SelectedPane() const {
    if (!m_grid)
        return nullptr;
    CGridCell* cell = m_grid->Cell(m_grid->FocusRow(), m_grid->FocusColumn());
    return cell ? cell->view : nullptr;
}

plixVideoView* CSPYLPanel::PaneOfWindow(int window) const {
    return m_grid ? m_grid->GetViewByIndex(window) : nullptr;
}

void CSPYLPanel::SubmitPtz(plixVideoView* pane, int code) {
    PlayerBinding* b = m_bindings.OfPane(pane);
    if (b && b->device)
        m_ptz.Submit(b->device->value, code);
}

void CSPYLPanel::RefreshRightPane() {
    if (CWnd* right = m_right.GetWnd())
        if (right->m_hWnd)
            right->PostMessage(MSG_SPYL_RIGHT_REFRESH, 0, 0);
}

std::vector<bool> CSPYLPanel::PlayingWindows() const {
    std::vector<bool> playing;
    for (int i = 0; m_grid && i < 16; ++i) {
        PlayerBinding* b = m_bindings.OfPane(m_grid->GetViewByIndex(i));
        playing.push_back(b && b->playing);
    }
    return playing;
}

void CSPYLPanel::ResumeAll(bool show) {
    if (show) {
        // Exactly the players hiding paused, and only while they still play the same open.
        for (const auto& entry : m_pausedWhileHidden)
            if (PlayerBinding* b = m_bindings.OfPlayer(entry.first, entry.second))
                if (b->playing)
                    b->player->Play();
        m_pausedWhileHidden.clear();
        return;
    }
    for (const auto& b : m_bindings.All())
        if (b->playing && b->player && IsPlayState(b->player->GetState())) {
            b->player->Pause();
            RememberHiddenPause(*b);
        }
}

void CSPYLPanel::RememberHiddenPause(const PlayerBinding& b) {
    // A stream replayed while hidden comes back with a new open: its earlier entry goes, as do
    // those of streams that ended meanwhile.
    auto stale = [&](const std::pair<CAVPlayer*, uint32_t>& e) {
        return e.first == b.player || !m_bindings.OfPlayer(e.first, e.second);
    };
    m_pausedWhileHidden.erase(std::remove_if(m_pausedWhileHidden.begin(), m_pausedWhileHidden.end(), stale),
                              m_pausedWhileHidden.end());
    m_pausedWhileHidden.emplace_back(b.player, b.generation);
}

BOOL CSPYLPanel::CanCollapseBar(int) { return TRUE; }

void CSPYLPanel::OnBarToggled(plixDockBar* bar, CWnd* pane, int side) {
    if (!pane || !pane->m_hWnd)
        return;
    CRect r;
    pane->GetWindowRect(&r);
    spyl::PopOutPlace place =
        spyl::PopOutPlacement(side, r, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // The pop-up deletes itself when closed and gives the pane back to its bar.
    auto* popup = new CDlgForPopup(pane, bar, place.rect);
    if (!popup->Open())
        return;
    popup->SetWindowText(place.caption);
    popup->MoveWindow(place.rect);
}
