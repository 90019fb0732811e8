/*
 * Turns the panel's messages into changes of one plan, calls on a worker and players in the grid.
 * Commands enter through WindowProc and HandleCommand. Polling runs from StartPolling or the poll
 * timer to RunStep, which gives the worker a snapshot of the plan; the posted result returns
 * through OnStepDone to ApplyStep. From there wall mode only labels the windows, while big-screen
 * mode opens players that a second timer watches. On the way out the worker is stopped before the
 * results left in the message queue are freed.
 */
#include "modules/management/CTVWallPanel.h"

#include <algorithm>

#include "api/ApiGlobals.h"
#include "common/RunLog.h"
#include "common/TimerPeriod.h"
#include "modules/management/TVWallCalls.h"
#include "modules/management/TVWallDraftPage.h"
#include "modules/management/TVWallIds.h"
#include "modules/management/TVWallLayout.h"
#include "modules/management/TVWallPages.h"
#include "shell/GridPanelAdapter.h"
#include "shell/PanelIds.h"
#include "video/CAVPlayerVLC.h"
#include "video/CWatchCmdBar.h"
#include "video/WatchCmdBarState.h"
#include "video/GridIds.h"
#include "video/plixVideoView.h"
#include "resources/tvwall_res.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"
#include "widgets/plixTabPanel.h"

// What a polling step hands back to the panel.
struct PollStepResult {
    // The snapshot the step worked from. OnStepDone compares its mode with the present one, and
    // MergeStep needs it beside the outcome.
    PollStepInput before;
    PollStepOutcome outcome;
};

namespace {

constexpr UINT kGridId = 4301;
// Player callbacks may not touch windows: the states are read on this timer instead.
constexpr UINT_PTR kPlayWatchTimerId = 57003;
// Player states are sampled twice a second, so a window's text can trail its player by about half
// a second.
constexpr UINT kPlayWatchMs = 500;
// Indexed by the grid's layout number: layout 0 has 1 window, layout 3 has 7, layout 8 has 16.
constexpr int kWindowCounts[] = {1, 4, 6, 7, 8, 9, 10, 13, 16};

// A layout outside the table counts as a single window, so -1 and 9 both give 1 and the plan never
// gets a count of zero from here.
int WindowCountOf(int layout) {
    return layout >= 0 && layout < static_cast<int>(std::size(kWindowCounts)) ? kWindowCounts[layout] : 1;
}

// The untyped pointer is the &m_top that BuildViews hands to the bar together with this function.
int CommandBarHost(void* view, int code) { return SendCommandBarCommand(static_cast<CPanelView*>(view), code); }

}  // namespace

BEGIN_MESSAGE_MAP(CTVWallPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(MSG_TVWALL_STEP, &CTVWallPanel::OnStepDone)
END_MESSAGE_MAP()

CTVWallPanel::CTVWallPanel() = default;

CTVWallPanel::~CTVWallPanel() = default;

int CTVWallPanel::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 makes Windows destroy the window again; nothing has been started at this point.
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) ShowMessageDlg(L"ViewMsgConsumer", L"FAIL", true);
    m_calls.Start();
    BuildViews();
    return 0;
}

void CTVWallPanel::BuildViews() {
    for (CPanelView* view : std::initializer_list<CPanelView*>{&m_main, &m_left, &m_top, &m_right})
        view->SetDispatcher(&m_dispatcher);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);

    // A view that cannot be made is told and left out; the panel goes on with the others.
    auto grid = std::make_unique<TVWallWndMain>(this);
    if (grid->Create(CRect(0, 0, 100, 100), this, kGridId, 2, TRUE)) {
        // The raw pointer is taken before the unique_ptr moves on. It stays null when creation
        // failed, which is why the other methods test m_grid first.
        m_grid = grid.get();
        m_grid->SetNotifyOwner(this);
        m_main.AdoptGrid(std::make_unique<GridPanelAdapter>(std::move(grid)));
    } else {
        ShowMessageDlg(L"CPanelView_TVWall_MAIN", L"FAIL", true);
    }

    RegisterTvWallPages();
    const bool left = m_left.Create(CRect(0, 0, 300, 600), this) != FALSE;
    if (!left) ShowMessageDlg(L"CPanelView_TVWall_LEFT", L"FAIL", true);

    auto bar = std::make_unique<CWatchCmdBar>(video::kCmdBarModeTvWall, &CommandBarHost, &m_top);
    if (bar->CreateBar(this)) m_top.Adopt(std::move(bar));

    auto log = std::make_unique<TVWallDlgRight>();
    if (log->CreatePane(this)) {
        m_log = log.get();
        m_right.Adopt(std::move(log));
    }

    // Pane sizes are given for a screen 1280 wide and scaled to the real one. On a screen 1920
    // wide, 24 becomes 36, 350 becomes 525 and 160 becomes 240. The multiplication comes first, as
    // the integer division would otherwise lose the fraction.
    if (m_top.GetWnd()) SetPane(m_top.GetWnd(), 2, screenWidth * 24 / 1280, screenWidth * 24 / 1280, 0, TRUE, 1);
    if (left && m_left.GetWnd())
        SetPane(m_left.GetWnd(), 1, screenWidth * 350 / 1280, screenWidth * 350 / 1280, screenWidth * 400 / 1280,
                FALSE, 1);
    if (m_log) SetPane(m_log, 3, screenWidth * 160 / 1280, screenWidth * 8 / 1280, 0, FALSE, 1);
    if (m_grid) {
        SetPane(m_grid, 0, 0, 0, 0, TRUE, 1);
        m_grid->SetCaption(L"电视墙模式");
    }
    // Set last because the count depends on the grid; without one, GridLayout gives 0 and the plan
    // gets one window.
    m_plan.SetWindowCount(WindowCountOf(GridLayout()));
}

void CTVWallPanel::OnDestroy() {
    if (m_grid) m_grid->ClosePopOut();   // the grid comes home before its view goes
    KillTimer(kPollTimerId);
    KillTimer(kPlayWatchTimerId);
    m_polling = false;
    // Written while the window still exists, since it asks for the window's visibility and its
    // place among the parent's tabs.
    WriteLayoutRecord();
    // Stopped before the queue is emptied below: a result posted after that would find nobody to
    // free it.
    m_calls.Stop();
    // The players were opened on the panes' window handles, so they go while those child windows
    // still exist.
    for (int w = 0; w < kPollWindows; ++w) StopPlayer(w);
    m_dispatcher.Stop();
    // Results the worker posted and nobody took.
    MSG msg;
    while (::PeekMessageW(&msg, m_hWnd, MSG_TVWALL_STEP, MSG_TVWALL_STEP, PM_REMOVE))
        delete reinterpret_cast<PollStepResult*>(msg.lParam);
    CWnd::OnDestroy();
}

BOOL CTVWallPanel::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (m_grid && nm->hwndFrom == m_grid->m_hWnd && static_cast<int>(nm->code) == GRID_NM_RIGHT_UP) {
        auto* cell = reinterpret_cast<NMGRIDCELL*>(lp);
        // Only a window with a pane has a menu.
        if (cell->view) ShowWindowMenu(m_grid->CellToIndex(cell->row, cell->column));
        *result = 0;
        return TRUE;
    }
    return plixMiniFrameWnd::OnNotify(wp, lp, result);
}

void CTVWallPanel::ShowWindowMenu(int window) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_TVWALL_MENU)) return;
    CMenu* sub = menu.GetSubMenu(0);
    if (!sub) return;
    // The menu's command message carries only an item id, so OnCommand learns the window from
    // here. It need not be the focused one.
    m_menuWindow = window;
    plixMenu skinned;
    skinned.TrackMenu(sub, this);
}

BOOL CTVWallPanel::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case ID_TVWALL_START_DECODE:   // the decoders start on their own once a camera is pushed
        return TRUE;
    case ID_TVWALL_POLL_LIST:
        // Before a menu has been opened m_menuWindow is -1, and the focused window is used
        // instead.
        ShowPollDeviceList(m_plan.WindowListNames(m_menuWindow >= 0 ? m_menuWindow : CurrentWindow()));
        return TRUE;
    default:
        return plixMiniFrameWnd::OnCommand(wp, lp);
    }
}

void CTVWallPanel::WriteLayoutRecord() {
    // Stays -1 when the parent is not a tab panel.
    int position = -1;
    if (auto* tabs = dynamic_cast<plixTabPanel*>(GetParent())) position = tabs->GetPageIndex(this);
    WriteTvWallLayout(IsWindowVisible() != FALSE, position, m_grid ? static_cast<uint32_t>(m_grid->Layout()) : 0);
}

UINT CTVWallPanel::MinuteMs() const {
    // Tests shorten the polling minute in the program folder's INI.
    return TimerPeriodMs(L"TvWallMinuteMs", 60000);
}

int CTVWallPanel::GridLayout() const { return m_grid ? m_grid->Layout() : 0; }

int CTVWallPanel::CurrentWindow() const {
    if (!m_grid) return 0;
    // A negative index from the grid counts as the first window, so callers can use the result as
    // an array index.
    return std::max(0, m_grid->CellToIndex(m_grid->FocusRow(), m_grid->FocusColumn()));
}

// The lock refuses without a question. Otherwise the operator is asked only when a channel is
// bound, because OnLayoutChanged drops those bindings.
bool CTVWallPanel::ConfirmLayoutChange() {
    if (m_switchLock) {
        ShowMessageDlg(L"错误", L"窗口切换被锁定", true);
        return false;
    }
    if (m_plan.AnyWindowBound() &&
        AskConfirmDlg(L"提示", L"切换到别的窗口布局将导致原先设置失效,是否继续") != IDYES)
        return false;
    return true;
}

void CTVWallPanel::OnLayoutChanged() {
    if (!m_grid) return;
    // Runs over every possible window, not just those of the new layout: going from 16 windows to
    // 4 must also end the players in the twelve that vanish. The titles are reset before
    // ClearChannels, as the test reads the channels.
    for (int w = 0; w < kPollWindows; ++w) {
        if (IsChannelBound(m_plan.Channel(w))) SetWindowText(w, L"");
        StopPlayer(w);
    }
    m_plan.ClearChannels();
    m_plan.SetWindowCount(WindowCountOf(m_grid->Layout()));
}

LRESULT CTVWallPanel::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (HandlePanelRecord(message, wp, {MSG_TVWALL_BASE, 61}, m_hWnd, result,
                          [this](int code, PanelRecord& record) { return HandleCommand(code, record.Get()); }))
        return result;
    // The pointer is looked up in the pool before it is used as a record; an unknown one falls
    // through to the base class.
    if (message == MSG_POOL_CALLBACK_WND && PanelMessagePool::Contains(reinterpret_cast<PanelMessage*>(wp))) {
        OnWindowOutcome(reinterpret_cast<PanelMessage*>(wp));
        return 0;
    }
    return plixMiniFrameWnd::WindowProc(message, wp, lp);
}

// What payload means depends on the code: an int to fill for 0, a flag for 14, a text for
// kTvCmdTopText, a structure for the bind and draft commands. A code not listed is answered with
// 0.
int CTVWallPanel::HandleCommand(int code, PanelMessage* record) {
    if (code >= CMD_LAYOUT_FIRST && code <= CMD_LAYOUT_LAST) {
        // The offset from the first layout command is the layout number: CMD_LAYOUT_FIRST + 3
        // selects layout 3 with 7 windows.
        if (m_grid) m_grid->SetLayout(code - CMD_LAYOUT_FIRST);
        return 0;
    }
    switch (code) {
    case 0:
        // The layout goes where the payload points, as a view's window count gives it.
        if (record->payload) *reinterpret_cast<int*>(record->payload) = GridLayout();
        return m_plan.WindowCount();
    case kTvCmdWindowCount:
        return m_plan.WindowCount();
    case kTvCmdTopText:
        if (CWnd* top = m_top.GetWnd(); top && record->payload)
            top->SetWindowText(reinterpret_cast<LPCWSTR>(record->payload));
        return 0;
    case 14:
        m_switchLock = record->payload != 0;
        return 0;
    case CMD_WATCH_PLAY:
        if (m_wallMode) {
            ShowMessageDlg(L"提示", L"请切换到大屏幕模式", true);
            return -1;
        }
        // The low 16 bits of param are the window number. StopPlayer ignores numbers out of range
        // and windows without a player.
        StopPlayer(static_cast<int>(record->param & 0xFFFF));
        return 0;
    case CMD_WATCH_STOP:
        return 0;
    case 44:
        StopPlayer(static_cast<int>(record->param & 0xFFFF));
        return 0;
    case kTvCmdModeSwitch:
        return SwitchMode();
    case kTvCmdPolling:
        // The operator's polling covers every window of the grid, whatever a draft ran before.
        if (record->param > 0) {
            m_plan.SetWindowCount(WindowCountOf(GridLayout()));
            return StartPolling(static_cast<int>(record->param), record->reflector);
        }
        StopPolling();
        return 0;
    case kTvCmdBindInWallMode:
        if (!m_wallMode) {
            ShowMessageDlg(L"提示", L"请切换到电视墙模式", true);
            return -1;
        }
        return Bind(record);
    case kTvCmdBind:
        return Bind(record);
    case kTvCmdRunDraft:
        return RunDraft(reinterpret_cast<const DraftRun*>(record->payload));
    default:
        return 0;
    }
}

int CTVWallPanel::SwitchMode() {
    if (m_switchLock) {
        ShowMessageDlg(L"错误", L"窗口切换被锁定", true);
        return -1;
    }
    // Asked only when leaving wall mode, the direction in which channel bindings are cleared.
    // Entering it just stops the players.
    if (m_wallMode && m_plan.AnyWindowBound() &&
        AskConfirmDlg(L"提示", L"切换到别的模式将导致原先设置失效,是否继续") != IDYES)
        return -1;
    // From here on a step still running counts as stale: its snapshot holds the old mode, and
    // OnStepDone drops its result.
    m_wallMode = !m_wallMode;
    if (!m_wallMode) {
        for (int w = 0; w < kPollWindows; ++w)
            if (IsChannelBound(m_plan.Channel(w))) SetWindowText(w, L"");
        m_plan.ClearChannels();
    } else {
        for (int w = 0; w < kPollWindows; ++w) StopPlayer(w);
    }
    m_plan.SetDecoderMode(m_wallMode);
    if (m_grid) m_grid->SetCaption(m_wallMode ? L"电视墙模式" : L"大屏幕模式");
    TellPages(MSG_TVWALL_MODE, m_wallMode ? 1 : 0);
    if (m_wallMode) {
        CTVWallPanel_Hello hello;
        // The dialog runs its own message loop, so timers and posted results can arrive while it
        // is open. It comes last, when the switch is complete.
        hello.DoModal();
    }
    return 0;
}

void CTVWallPanel::TellPages(UINT message, WPARAM wp) {
    // SendMessage returns after the page has handled the message, so each existing page knows the
    // new state before the caller goes on.
    for (LeftPageId id : {LeftPageId::TVWall_Decoder, LeftPageId::TVWall_Equipment, LeftPageId::TVWall_Draft})
        if (CWnd* page = m_left.TabPanel().Page(id)) page->SendMessage(message, wp, 0);
}

int CTVWallPanel::StartPolling(int minutes, viewMsgCB* reflector) {
    // A new start replaces a polling under way with its own interval and reflector.
    KillTimer(kPollTimerId);
    // A negative count means none has been set; a count chosen by RunDraft is kept.
    if (m_plan.WindowCount() < 0) m_plan.SetWindowCount(WindowCountOf(GridLayout()));
    if (!SetTimer(kPollTimerId, PollPeriodMs(minutes, MinuteMs()), nullptr)) return 0;
    m_polling = true;
    m_pollMinutes = minutes;
    m_pollReflector = reflector;
    m_plan.SetDecoderMode(m_wallMode);
    TellPages(MSG_TVWALL_POLLING, 1);
    // The first step runs at once, not after a whole interval. Mode and reflector are therefore
    // set before it.
    RunStep();
    return 1;
}

// A step already on the worker is not called back: OnStepDone still applies it, but no follow-up
// runs and no reflector is told. Players already open go on playing.
void CTVWallPanel::StopPolling() {
    KillTimer(kPollTimerId);
    m_polling = false;
    m_stepPending = false;
    m_pollReflector = nullptr;
    TellPages(MSG_TVWALL_POLLING, 0);
}

void CTVWallPanel::OnTimer(UINT_PTR id) {
    // KillTimer leaves a WM_TIMER already in the queue, so m_polling keeps a late tick from
    // starting another step.
    if (IsPollTimer(id) && m_polling) {
        // After a forced logout every push would only be refused: the polling ends.
        if (PlatformTrafficEnded())
            StopPolling();
        else
            RunStep();
        return;
    }
    if (id == kPlayWatchTimerId) {
        WatchPlayers();
        return;
    }
    CWnd::OnTimer(id);
}

void CTVWallPanel::WatchPlayers() {
    const uint32_t now = ::GetTickCount();
    bool any = false;
    for (int w = 0; w < kPollWindows; ++w) {
        if (!m_players[w]) continue;
        any = true;
        const int state = m_players[w]->GetState();
        switch (m_watch[w].Observe(state, now)) {
        case BigScreenWatch::Action::Show:
            ShowPlayState(w, state);
            break;
        case BigScreenWatch::Action::Reopen:
            WriteRunLog("TV wall: window %d lost %s, opening it again", w + 1, m_playing[w].name.c_str());
            // Told before the reopening, because PlayInWindow replaces this state with the
            // connecting one.
            ShowPlayState(w, E_AV_State_Lost);
            // PlayInWindow takes references and writes m_playing and m_playUrl for this window, so
            // it gets copies of both.
            PlayInWindow(w, DeviceInfo(m_playing[w]), std::string(m_playUrl[w]));
            break;
        case BigScreenWatch::Action::None:
            break;
        }
    }
    // The timer ends itself on the first tick that finds no player; PlayInWindow sets it again
    // with the next one.
    if (!any) KillTimer(kPlayWatchTimerId);
}

void CTVWallPanel::ShowPlayState(int window, int playerState) {
    PlayStateText state = m_watch[window].TextFor(playerState);
    plixVideoView* view = m_grid ? m_grid->GetViewByIndex(window) : nullptr;
    // A state without a text changes nothing, and the reflector is not told of it either.
    if (!state.text || !view) return;
    view->SetVideoNames(AnsiToCString(m_playing[window].name), state.text, 3);
    if (m_pollReflector && state.reflect)
        m_pollReflector->OnCommandResult(kTvCmdPolling, &m_playing[window], state.reflect);
}

// One step at a time: a tick while a step runs leaves one more to follow it.
void CTVWallPanel::RunStep() {
    if (m_stepRunning) {
        m_stepPending = true;
        return;
    }
    // The worker reads this copy alone, so the operator can edit m_plan while the calls run. The
    // lambda takes the window handle and not the panel, which it never touches.
    auto input = std::make_shared<PollStepInput>(m_plan.Snapshot());
    HWND self = m_hWnd;
    // If the queue refuses the step, the flag stays false and the next tick tries again.
    m_stepRunning = m_calls.Push([input, self] {
        auto result = std::make_unique<PollStepResult>();
        result->before = *input;
        const bool decoder = input->decoderMode;
        result->outcome = RunPollStep(*input, [decoder](const PollCall& call) { return MakePollCall(decoder, call); });
        // Ownership travels with the message: OnStepDone frees the result, or OnDestroy when it is
        // still queued at the end.
        PostResult(self, MSG_TVWALL_STEP, std::move(result));
    });
}

LRESULT CTVWallPanel::OnStepDone(WPARAM, LPARAM lp) {
    std::unique_ptr<PollStepResult> result(reinterpret_cast<PollStepResult*>(lp));
    // Cleared for stale results too; otherwise every later tick would only set m_stepPending and
    // no step would run again.
    m_stepRunning = false;
    // A mode switch while the step ran makes its results stale.
    if (result->before.decoderMode == m_wallMode) ApplyStep(*result);
    // Ticks are not counted: three of them during one slow step are followed by a single step.
    if (m_stepPending && m_polling) {
        m_stepPending = false;
        RunStep();
    }
    return 0;
}

void CTVWallPanel::ApplyStep(const PollStepResult& result) {
    // Merged from snapshot and outcome together, as the plan may have been edited since the
    // snapshot was taken.
    m_plan.MergeStep(result.before, result.outcome);
    // A device off its window no longer reads "播放中"; one shown again gets it back below.
    if (m_pollReflector)
        for (const DeviceInfo& device : result.outcome.left)
            m_pollReflector->SetItemText(kTvCmdPolling, const_cast<DeviceInfo*>(&device), L"");
    for (const PollEvent& event : result.outcome.events) {
        CString name = AnsiToCString(event.device.name);
        if (m_log) m_log->AddStep(event.window, name, event.ok);
        // A failed call is logged but leaves the window and the list text as they were.
        if (!event.ok) continue;
        if (m_wallMode)
            SetWindowText(event.window, L"电视墙播放中..." + name);
        else
            PlayInWindow(event.window, event.device, event.playUrl);
        if (m_pollReflector) m_pollReflector->SetItemText(kTvCmdPolling, const_cast<DeviceInfo*>(&event.device), L"播放中");
    }
}

// Hides the CWnd function of the same name: within this class the call labels a grid pane, not the
// panel itself.
void CTVWallPanel::SetWindowText(int window, const CString& text) {
    if (!m_grid) return;
    if (plixVideoView* view = m_grid->GetViewByIndex(window)) {
        view->SetCaption(text);
        // An empty text gives the window its own name back ("窗口n").
        if (text.IsEmpty())
            view->RefreshTitle();
        else
            view->SetVideoNames(text, L"", 1);
    }
}

void CTVWallPanel::PlayInWindow(int window, const DeviceInfo& device, const std::string& url) {
    plixVideoView* view = m_grid ? m_grid->GetViewByIndex(window) : nullptr;
    if (!view || url.empty()) return;
    const BigScreenWatch watch = m_watch[window];   // a reopen keeps its reconnect state
    // Closes the watch as well, hence the copy put back below. The old player is gone even if the
    // new one then fails to open.
    StopPlayer(window);
    m_watch[window] = watch;
    CAVPlayerVLC* player = AllocPlayerVLC(view->GetSafeHwnd(), nullptr);
    if (!player) return;
    if (!player->OpenLive(device.name.c_str(), url.c_str(), view->GetSafeHwnd(), nullptr, true, 1, 0,
                          MSG_PLAYER_NOTIFY)) {
        delete player;
        return;
    }
    // Recorded only once the stream is open, so a non-null entry in m_players means an opened
    // player that WatchPlayers may ask.
    m_players[window] = player;
    m_playing[window] = device;
    m_playUrl[window] = url;
    m_watch[window].Opened();
    SetWindowText(window, AnsiToCString(device.name));
    ShowPlayState(window, E_AV_State_Connecting);
    // Setting a timer id already in use restarts that timer, so several players share one.
    SetTimer(kPlayWatchTimerId, kPlayWatchMs, nullptr);
}

// Only m_players tells whether a window plays; m_playing and m_playUrl keep their last values.
void CTVWallPanel::StopPlayer(int window) {
    if (window < 0 || window >= kPollWindows || !m_players[window]) return;
    delete m_players[window];   // stops it and lets go of its events first
    m_players[window] = nullptr;
    m_watch[window].Closed();
}

int CTVWallPanel::Bind(PanelMessage* record) {
    const int window = CurrentWindow();
    viewMsgCB* reflector = record->reflector;
    switch (static_cast<int>(record->param)) {
    case kBindChannel: {
        auto* channel = reinterpret_cast<DecoderChannelInfo*>(record->payload);
        return channel ? BindChannel(window, *channel, reflector) : -1;
    }
    case kBindDevice: {
        auto* device = reinterpret_cast<DeviceInfo*>(record->payload);
        if (!device) return -1;
        // In wall mode a camera needs a decoder channel to go to, so the window must have one
        // first. Big-screen mode needs none.
        if (m_wallMode && !IsChannelBound(m_plan.Channel(window))) {
            ShowMessageDlg(L"提示", L"请先设置解码器通道", true);
            return -1;
        }
        // Removed before it is added, so that binding a device again moves it instead of listing
        // it twice.
        m_plan.Remove(device->value);
        m_plan.AddToWindow(window, *device);
        CString text;
        text.Format(L"窗口%d", window + 1);
        if (reflector) reflector->SetItemText(kTvCmdBind, device, text);
        return 0;
    }
    // Every other param value stands for a list of devices, so the sender must point payload at a
    // vector of DeviceInfo. They go to no fixed window.
    default: {
        auto* devices = reinterpret_cast<std::vector<DeviceInfo>*>(record->payload);
        if (!devices) return -1;
        for (DeviceInfo& device : *devices) {
            m_plan.Remove(device.value);
            m_plan.AddToRandom(device);
            if (reflector) reflector->SetItemText(kTvCmdBind, &device, L"窗口随机");
        }
        return 0;
    }
    }
}

int CTVWallPanel::BindChannel(int window, const DecoderChannelInfo& channel, viewMsgCB* reflector) {
    if (window < 0 || window >= kPollWindows) return -1;
    DecoderChannelInfo& slot = m_plan.Channel(window);
    if (IsChannelBound(slot)) {
        // Asked before anything changes: a refusal leaves this binding and those of the other
        // windows as they were.
        if (AskConfirmDlg(L"提示", L"此窗口已配置解码通道，是否覆盖") != IDYES) return -1;
        DecoderChannelInfo old = slot;
        if (reflector) reflector->OnCommandResult(kTvCmdBind, &old, kReflectUnbound);
    }
    // A channel shows in one window only.
    for (int w = 0; w < kPollWindows; ++w) {
        DecoderChannelInfo& other = m_plan.Channel(w);
        if (w != window && IsChannelBound(other) && other.extraId == channel.extraId) {
            // The reset wipes the window index too, so it is put back. Binding window 3's channel
            // to window 1 leaves 3 empty under its own number.
            other = DecoderChannelInfo();
            other.windowIndex = w;
            SetWindowText(w, L"");
        }
    }
    slot = channel;
    slot.windowIndex = window;
    SetWindowText(window, CString(L"解码器通道:") + ChannelTitle(channel.channelNum));
    CString text;
    text.Format(L"窗口%d", window + 1);
    if (reflector) reflector->SetItemText(kTvCmdBind, const_cast<DecoderChannelInfo*>(&channel), text);
    return 0;
}

int CTVWallPanel::RunDraft(const DraftRun* run) {
    // Checked before the plan is touched, so a refused draft leaves the earlier random list in
    // place.
    if (!run || run->devices.empty() || run->intervalMinutes <= 0) return -1;
    m_plan.ClearRandom();
    for (const DeviceInfo& device : run->devices) m_plan.AddToRandom(device);
    const int gridWindows = WindowCountOf(GridLayout());
    // A draft can use fewer windows than the grid shows but not more: in a grid of 4, a draft for
    // 9 gets 4, one for 2 gets 2, and one for 0 gets all 4.
    m_plan.SetWindowCount(run->windowCount > 0 ? std::min(run->windowCount, gridWindows) : gridWindows);
    return StartPolling(run->intervalMinutes, nullptr);
}
