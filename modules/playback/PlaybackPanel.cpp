/*
 * Plays recordings and media files in a grid of video windows, for two panel families that differ
 * in message base, side views and window menu. Commands go through the dispatcher to WindowProc,
 * which hands them to RunCommand; the operations work on one slot per window, holding the player,
 * the bound recording and the play state. Player callbacks come on library threads, so they only
 * queue an event, and the UI thread drains the queue and moves the slot on. A slot's generation
 * must match an event's for it to count, which is how reports of a replaced or stopped open are
 * dropped. OnCreate builds dispatcher, event queue, views and timers in that order, and the
 * players must be released before the grid and the bindings go.
 */
#include "modules/playback/PlaybackPanel.h"

#include <algorithm>

#include "api/Receiver.h"
#include "api/httpRequest_Decoder.h"
#include "api/Records_Media.h"
#include "api/httpRequest_Record.h"
#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "modules/playback/MediaFileList.h"
#include "modules/playback/PlaybackPanes.h"
#include "resources/playback_res.h"
#include "shell/CPanelView_Left.h"
#include "shell/GridPanelAdapter.h"
#include "shell/ModuleTable.h"
#include "shell/PanelIds.h"
#include "shell/PanelRouting.h"
#include "video/CAVPlayerVLC.h"
#include "video/CImageFocusDlg.h"
#include "video/CVideoInfoDlg.h"
#include "video/CWatchCmdBar.h"
#include "video/GridIds.h"
#include "video/PlaybackGridWnd.h"
#include "video/WatchCmdBarState.h"
#include "video/PlayerRules.h"
#include "video/plixGridWnd.h"
#include "video/plixVideoView.h"
#include "widgets/CommonDialogs.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"

namespace {

// The grid's child window id, by which OnNotify tells the grid's notifications from those of other
// children.
constexpr UINT kGridId = 4201;
constexpr UINT kBarFourWindows = 1038;     // the command bar's "4 分格"
constexpr UINT_PTR kRulerTimer = 54002;       // the focused window's play cursor, every second
constexpr UINT_PTR kRateTimer = 54001;        // the playing windows' bit rates, every 2 s

// The command bar's buttons go to the panel as the TOP view's commands; non-zero refuses.
int CommandBarHost(void* userData, int code) {
    return SendCommandBarCommand(static_cast<CPanelView*>(userData), code) == 0 ? 0 : 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(PlaybackPanel, plixMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

PlaybackPanel::PlaybackPanel(const PlaybackFamily& family) : m_family(family) {
    // The slots live on the heap and are made once: players carry a slot's address as their
    // context, so a slot must not move or be replaced while a player can still call back.
    for (int i = 0; i < static_cast<int>(m_slots.size()); ++i) {
        m_slots[i] = std::make_unique<Slot>();
        m_slots[i]->panel = this;
        m_slots[i]->index = i;
    }
}

// A second call after OnDestroy finds the players already null and only repeats the resets; a
// panel that never got its WM_DESTROY is released here.
PlaybackPanel::~PlaybackPanel() { ReleasePlayers(); }

// The flag in the middle is what the rest of the code tests as m_family.lxhf: it chooses the view
// classes, the record list or the file list on the right, and the submenu of the right-click menu.
CMTGLPanel::CMTGLPanel() : PlaybackPanel(PlaybackFamily{MSG_MTGL_BASE, false, "LXHF"}) {}
CLXHFPanel::CLXHFPanel() : PlaybackPanel(PlaybackFamily{MSG_LXHF_BASE, true, "LXHF"}) {}

// Returning -1 makes the window's creation fail. The dispatcher has its window before it starts,
// and the event queue has its target before a view exists that could start a player. The timers
// come last, so no tick meets a half-built panel.
int PlaybackPanel::OnCreate(LPCREATESTRUCT cs) {
    if (plixMiniFrameWnd::OnCreate(cs) == -1) return -1;
    m_dispatcher.SetPanelWindow(m_hWnd);
    if (!m_dispatcher.Start()) {
        WriteRunLog("playback panel: the dispatcher did not start\n");
        ::MessageBoxW(m_hWnd, L"ViewMsgConsumer", L"FAIL", MB_OK);
        return -1;
    }
    m_events.SetTarget(m_hWnd, MSG_PLAYBACK_EVENTS);
    if (!CreateViews()) return -1;
    SetTimer(kRulerTimer, 1000, nullptr);
    SetTimer(kRateTimer, 2000, nullptr);
    return 0;
}

namespace {

// The left pages' factories run inside Create and find this panel through their view.
template <class View>
CWnd* CreateLeftOf(PlaybackPanel* panel, PanelMessageDispatcher* dispatcher, std::unique_ptr<CPanelView>& slot) {
    auto left = std::make_unique<View>();
    left->SetDispatcher(dispatcher);
    left->SetOwnerPanel(panel);
    CWnd* wnd = left->Create(CRect(0, 0, 0, 0), panel) ? left->GetWnd() : nullptr;
    // The view is stored even when its Create failed; the null window returned is what tells
    // CreateViews to give up.
    slot = std::move(left);
    return wnd;
}

}  // namespace

bool PlaybackPanel::CreateViews() {
    // The pages must be registered before the left view is created, because its Create already
    // runs their factories.
    RegisterPlaybackPages();
    int w = GetSystemMetrics(SM_CXFULLSCREEN), h = GetSystemMetrics(SM_CYFULLSCREEN);
    if (!CreateMainView()) return false;
    CWnd* leftWnd = m_family.lxhf ? CreateLeftOf<CPanelView_LXHF_LEFT>(this, &m_dispatcher, m_left)
                                  : CreateLeftOf<CPanelView_MTGL_LEFT>(this, &m_dispatcher, m_left);
    if (!leftWnd || !CreateTopView() || !CreateBottomView()) return false;
    CWnd* right = CreateRightView();
    if (!right) return false;

    // The sizes scale a 1280 x 768 layout to the screen, multiplying before the integer division
    // so that little is lost. With w = 1920 and h = 1080 the left pane gets 1920 * 330 / 1280 =
    // 495, the command bar 1080 * 28 / 768 = 39 and the ruler 1080 * 80 / 768 = 112.
    SetPane(m_grid, 0, 0, 0, 0, FALSE, 0);
    SetPane(m_cmdBar, 2, h * 28 / 768, h * 28 / 768, 0, TRUE, 0);
    SetPane(leftWnd, 1, w * 330 / 1280, w / 160, w * 500 / 1280, FALSE, 5);
    SetPane(right, 3, w * 200 / 1280, w / 160, w * 500 / 1280, FALSE, 5);
    SetPane(m_ruler, 4, h * 80 / 768, h * 80 / 768, h * 80 / 768, FALSE, 5);
    RecalcLayout();
    return true;
}

bool PlaybackPanel::CreateMainView() {
    // The tool bar's buttons are the MAIN view's commands for the window they were pressed over.
    auto toolCommand = [this](int code, UINT_PTR payload, plixVideoView* pane) {
        // The grid is made before the MAIN view, so m_main is looked up at the time of the press
        // and not captured; a press with no view yet gets -1.
        return m_main ? m_main->SendCommand(code, payload, reinterpret_cast<LPARAM>(pane), nullptr) : -1;
    };
    auto grid = std::make_unique<PlaybackGridWnd>(toolCommand, true);
    if (!grid->Create(CRect(0, 0, 0, 0), this, kGridId, 0, FALSE)) return false;
    grid->SetNotifyOwner(this);
    grid->SetLayout(1);
    // A plain pointer for quick access: ownership moves below into the adapter that the MAIN view
    // adopts, so m_grid is valid only as long as that view keeps it.
    m_grid = grid.get();
    if (m_family.lxhf) m_main = std::make_unique<CPanelView_LXHF_MAIN>();
    else m_main = std::make_unique<CPanelView_MTGL_MAIN>();
    m_main->AdoptGrid(std::make_unique<GridPanelAdapter>(std::move(grid)));
    m_main->SetDispatcher(&m_dispatcher);
    return true;
}

bool PlaybackPanel::CreateTopView() {
    if (m_family.lxhf) m_top = std::make_unique<CPanelView_LXHF_TOP>();
    else m_top = std::make_unique<CPanelView_MTGL_TOP>();
    // The bar's buttons reach the panel through this view, so it gets its dispatcher before the
    // bar is created and sends its first command.
    m_top->SetDispatcher(&m_dispatcher);
    auto bar = std::make_unique<CWatchCmdBar>(video::kCmdBarModePlayback, CommandBarHost, m_top.get());
    if (!bar->CreateBar(this)) {
        ::MessageBoxW(m_hWnd, m_family.lxhf ? L"CPanelView_LXHF_TOP" : L"CPanelView_MTGL_TOP", L"FAIL", MB_OK);
        return false;
    }
    // Set before the click is sent below: SendMessage runs the bar's handler at once, and code
    // reached from it may already ask for the bar.
    m_cmdBar = bar.get();
    m_top->Adopt(std::move(bar));
    // The bar starts on one window; recordings start on four, as the grid was made.
    m_cmdBar->SendMessage(WM_COMMAND, MAKEWPARAM(kBarFourWindows, BN_CLICKED), 0);
    return true;
}

bool PlaybackPanel::CreateBottomView() {
    auto ruler = std::make_unique<TimeRulerPane>();
    if (!ruler->CreatePane(this)) return false;
    m_ruler = ruler.get();
    if (m_family.lxhf) m_bottom = std::make_unique<CPanelView_LXHF_BOTTOM>();
    else m_bottom = std::make_unique<CPanelView_MTGL_BOTTOM>();
    m_bottom->Adopt(std::move(ruler));
    m_bottom->SetDispatcher(&m_dispatcher);
    return true;
}

// Playback lists the pieces of a search on the right, media management the uploaded files.
CWnd* PlaybackPanel::CreateRightView() {
    // Exactly one of m_records and m_files is set, depending on the family. Code shared by both
    // families has to test the pointer first, as UpdateRuler does with m_records.
    CWnd* right = nullptr;
    if (m_family.lxhf) {
        auto records = std::make_unique<PlaybackRecordList>(*this);
        if (!records->CreatePane(this)) return nullptr;
        m_records = records.get();
        right = m_records;
        m_right = std::make_unique<CPanelView_LXHF_RIGHT>();
        m_right->Adopt(std::move(records));
    } else {
        auto files = std::make_unique<MediaFileList>(*this);
        if (!files->CreatePane(this)) return nullptr;
        m_files = files.get();
        right = m_files;
        m_right = std::make_unique<CPanelView_MTGL_RIGHT>();
        m_right->Adopt(std::move(files));
    }
    m_right->SetDispatcher(&m_dispatcher);
    return right;
}

// WM_DESTROY reaches a parent while its child windows still exist, so the players can be taken off
// their panes here. The event queue loses its target only after the players have stopped, and the
// base class goes last.
void PlaybackPanel::OnDestroy() {
    KillTimer(kRulerTimer);
    KillTimer(kRateTimer);
    ReleasePlayers();
    m_events.SetTarget(nullptr, 0);
    m_dispatcher.Stop();
    plixMiniFrameWnd::OnDestroy();
}

// Takes every window back to empty without telling anyone: the reflector is cleared first, so the
// opener gets no closing report, unlike with Stop.
void PlaybackPanel::ReleasePlayers() {
    // Stopped (no further events) before the pool takes them back and before the bindings go.
    bool views = m_grid && m_grid->m_hWnd;
    for (auto& slot : m_slots) {
        // Events already queued for this slot carry the old generation and no longer match, so a
        // late drain does not touch the released player.
        slot->generation++;
        slot->reflector = nullptr;
        if (plixVideoView* view = views ? ViewAt(slot->index) : nullptr) view->SetAVPlayer(nullptr, L"");
        if (slot->player) {
            slot->player->Stop(true, false);
            delete slot->player;
            slot->player = nullptr;
        }
        slot->binding.reset();
        slot->active = false;
    }
}

plixGridWnd* PlaybackPanel::Grid() const { return m_grid; }

plixVideoView* PlaybackPanel::ViewAt(int window) const {
    return m_grid ? m_grid->GetViewByIndex(window) : nullptr;
}

// Gives a usable slot index in every case: with no grid, or when the focused cell maps to no
// window, it falls back to window 0.
int PlaybackPanel::FocusedWindow() const {
    if (!m_grid) return 0;
    int index = m_grid->CellToIndex(m_grid->FocusRow(), m_grid->FocusColumn());
    return index < 0 ? 0 : index;
}

bool PlaybackPanel::WindowPlays(int window) const {
    if (window < 0 || window >= static_cast<int>(m_slots.size())) return false;
    const Slot& slot = *m_slots[window];
    return slot.active && slot.player && slot.player->IsPlayingNow(true);
}

RecordBinding* PlaybackPanel::WindowBinding(int window) const {
    if (window < 0 || window >= static_cast<int>(m_slots.size())) return nullptr;
    return m_slots[window]->binding.get();
}

CAVPlayer* PlaybackPanel::PlayerOf(int window) const {
    if (window < 0 || window >= static_cast<int>(m_slots.size())) return nullptr;
    return m_slots[window]->player;
}

// Codes are relative to the family's base: the sum sent here is what WindowProc matches against
// the same base, over a span of 100 messages. A new code has to stay within that span.
int PlaybackPanel::Command(int code, UINT_PTR payload, LPARAM param, viewMsgCB* reflector) {
    return m_dispatcher.Send(m_family.base + code, payload, param, reflector);
}

// Finds the window by the binding's identity, not by its recording. Stop leaves the binding in the
// slot, so a match may be a closed window and the caller has to look at active too. A null binding
// would match the first empty slot.
PlaybackPanel::Slot* PlaybackPanel::SlotOfBinding(const RecordBinding* binding) {
    for (auto& slot : m_slots) {
        if (slot->binding.get() == binding) return slot.get();
    }
    return nullptr;
}

LRESULT PlaybackPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The queue's wake-up message carries no command record, so it is taken out before the record
    // handling below.
    if (message == MSG_PLAYBACK_EVENTS) {
        OnPlayerEvents();
        return 0;
    }
    LRESULT result = 0;
    // Every command gives its record back at this edge: none is kept past its handling.
    if (HandlePanelRecord(message, wParam, {m_family.base, 100}, m_hWnd, result,
                          [&](int code, PanelRecord& record) { return RunCommand(code, record.Get(), lParam); }))
        return result;
    return plixMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// A player is allocated on a window's first play and then reused for later opens; only
// ReleasePlayers gives it back. The slot passed as context is what OnPlayerCallback reads again on
// the library's thread.
bool PlaybackPanel::EnsurePlayer(Slot& slot) {
    if (slot.player) return true;
    plixVideoView* view = ViewAt(slot.index);
    if (!view) return false;
    slot.player = AllocPlayerVLC(view->m_hWnd, &slot);
    if (!slot.player) {
        // A full pool gives no player: nothing is built on it.
        WriteRunLog("playback panel: no free LibVLC player for window %d\n", slot.index + 1);
        ShowWarningDlg(L"提示", L"没有空闲的播放器，请关闭其他视频后重试");
        return false;
    }
    // One callback serves all the events: it reads the state from the player itself, so which of
    // them fired does not matter.
    slot.player->OnPlaying = slot.player->OnTimeChanged = slot.player->OnEnd = slot.player->OnStop =
        slot.player->OnPause = slot.player->OnFailure = slot.player->OnConnecting = &OnPlayerCallback;
    return true;
}

void PlaybackPanel::OnPlayerCallback(CAVPlayer* player, bool, void*) {
    // A library thread: only a small item goes into the queue, tagged with the player's open: the
    // stop of a stream that a reopen replaces may be reported after the panel began the new one.
    auto* slot = static_cast<Slot*>(player->GetContext());
    if (!slot) return;
    slot->panel->m_events.Push({static_cast<uint64_t>(slot->index), player->Generation(), player->GetState()});
}

// Picks a window, binds the recording to its slot and opens it, as a local file or as a stream. A
// return of 0 means only that the open was started; success or failure comes later as player
// events and reaches the opener through the reflector.
INT_PTR PlaybackPanel::Play(int code, PanelMessage* record) {
    auto* raw = reinterpret_cast<RecordBinding*>(record->payload);
    if (!raw || !raw->hasCurrent) return -1;
    // The payload is a bare pointer, so a share is taken at once: it keeps the recording alive
    // when the slot drops its former binding. The object must already be owned by a shared
    // pointer, or shared_from_this fails.
    RecordBindingRef binding = raw->shared_from_this();
    int window = FocusedWindow();
    if (code == kCmdOpenAt) {
        // A seek that needs a new open stays in the window already showing this binding, whichever
        // has the focus; the focused one serves only when no slot holds it.
        if (Slot* bound = SlotOfBinding(raw)) window = bound->index;
    } else {
        // A window that connects or is paused is taken too: only an idle one gets the play.
        std::vector<bool> busy;
        // Only the windows of the current layout are candidates, so a play is not put where the
        // operator cannot see it.
        int count = WindowCountOfLayout(m_grid->Layout());
        for (int i = 0; i < count; ++i) busy.push_back(SlotAt(i).active && SlotAt(i).player);
        const Slot* shown = SlotOfBinding(raw);
        // The last argument names the window already showing this recording, or -1. A closed
        // window that still keeps the binding does not count as showing it.
        window = ChooseWindow(busy, window, (record->param & kPlayIntoFocused) != 0,
                              shown && shown->active ? shown->index : -1);
    }
    if (window < 0) return -1;
    Slot& slot = SlotAt(window);
    // The question comes last in the condition, so it appears only for a locked window whose
    // caller did not waive it. Moving within a recording never asks.
    if (slot.locked && code != kCmdOpenAt && !(record->param & kPlayNoLockQuestion) &&
        AskConfirmDlg(L"提示", L"本视频窗口被其他视频锁占用，是否继续") != IDYES)
        return -1;
    if (!EnsurePlayer(slot)) return -1;
    plixVideoView* view = ViewAt(window);
    // Has to be read before active is set below, or each kCmdOpenAt would look like a switch.
    const bool switching = code == kCmdOpenAt && slot.active;
    // The slot is filled before the open, because a failed open reports through this reflector and
    // under this command.
    slot.binding = binding;
    slot.reflector = record->reflector;
    slot.openCommand = code;
    slot.active = true;
    const VideoFileInfo& file = binding->current;
    bool ok;
    if (code == kCmdPlayLocal) {
        std::string utf8 = WideToUtf8(AnsiToCString(file.httpUri));
        if (slot.player->IsPlayingNow(true)) slot.player->Stop(true, true);
        ok = slot.player->OpenFile(file.name.c_str(), utf8.c_str(), view->m_hWnd, &slot);
        if (ok) m_openCount++;
    } else {
        bool reset = (record->param & kPlayKeepPlayer) == 0;
        // The address the platform gave, not the stored 936 text: that names another file.
        const std::string address = RecordAddress(file);
        // Opened as a recording: the player reports its end as an end, and a stream lost on the
        // way as lost, wherever that happens.
        ok = slot.player->OpenLive(file.name.c_str(), address.c_str(), view->m_hWnd, &slot, reset, 1, 1, 0);
    }
    if (!ok) {
        // The binding and the player stay in the slot; with active off, the window counts as free
        // for the next play. The code reported is the one ApplyEvent uses in its default branch.
        slot.active = false;
        Report(slot, 11);
        return -1;
    }
    slot.generation = slot.player->Generation();   // events of the previous open are dropped
    // The order of these two lines matters: the play that sets the hold still fixes its own
    // continuous mode, and later plays in the held window leave that mode alone.
    if (!slot.held) slot.continuous = (record->param & kPlayNoContinuous) == 0;
    if (record->param & kPlayHold) slot.held = true;
    ApplyLockBits(slot, record->param);
    // The low 20 bits carry the offset in seconds, at most 1048575 (about 12 days), and the seek
    // waits for the first Playing event. A param whose low bits are 90 makes ApplyEvent call
    // SetTime(90) once the stream plays.
    slot.pendingSeek = code == kCmdOpenAt ? static_cast<int>(record->param & 0xFFFFF) : 0;
    // A window moved to another piece says so until the new one connects.
    SetNames(slot, code == kCmdPlayLocal ? L"视频打开中..." : switching ? L"视频切换中" : L"视频连接中...", 3);
    Log(slot, "Start");
    FocusWindow(window);
    return 0;
}

// Walks the cells because the grid takes its focus by row and column. A window the current layout
// does not show leaves the focus where it was.
void PlaybackPanel::FocusWindow(int window) {
    const video::GridCells& cells = m_grid->Cells();
    for (int r = 0; r < cells.Rows(); ++r) {
        for (int c = 0; c < cells.Columns(); ++c) {
            if (cells.WindowAt(r, c) == window) {
                m_grid->SetFocusCell(r, c);
                return;
            }
        }
    }
}

// Closes a window but keeps its player for the next open and its binding for the names, the log
// and the report. Without a player there is nothing to close, and that counts as success.
INT_PTR PlaybackPanel::Stop(Slot& slot, bool tearDown) {
    if (!slot.player) return 0;
    // Read first: the lines below clear active and stop the player, after which the tear-down test
    // could no longer tell whether anything was running.
    bool wasPlaying = slot.active && slot.player->IsPlayingNow(true);
    // Events of this open still in the queue stop matching. If generation 7 queued End and then
    // Stop, handling End moves the slot to 8 and the Stop behind it is ignored.
    slot.generation++;
    slot.active = false;
    slot.wasPlaying = false;
    slot.player->Stop(true, false);
    RecordBinding* binding = slot.binding.get();
    if (tearDown && wasPlaying && binding && binding->hasCurrent && !binding->servedFile && binding->hasDevice) {
        // A recording kept on the device: the platform ends the device's stream.
        ApiDecoderTearDown(1, binding->device.value, "3", binding->current.httpUri,
                           new AnsyncReceiver(nullptr, 0));
    }
    if (slot.player->IsRecording(true)) slot.player->Record(nullptr, true);
    if (plixVideoView* view = ViewAt(slot.index)) view->SetAVPlayer(nullptr, L"");
    SetNames(slot, L"视频已关闭", 3);
    Log(slot, "Stop");
    Report(slot, 6);
    // The ruler belongs to the focused window, so closing another one must not empty it.
    if (m_ruler && slot.index == FocusedWindow()) m_ruler->Show(nullptr);
    return 0;
}

// A null number closes every active window, otherwise only those bound to that device. The lock
// bits reach just the windows closed here; an idle window keeps its lock.
INT_PTR PlaybackPanel::StopAll(const std::string* deviceNum, LPARAM param) {
    for (auto& slot : m_slots) {
        if (!slot->player || !slot->active) continue;
        if (deviceNum && (!slot->binding || slot->binding->device.value != *deviceNum)) continue;
        Stop(*slot, true);
        ApplyLockBits(*slot, param);
    }
    return 0;
}

// A served file is moved by the player itself. For a recording on a device the player cannot jump,
// so the platform is asked to move the device's stream; 0 then means the request was accepted, not
// that the picture has moved.
INT_PTR PlaybackPanel::Seek(int offsetSec) {
    Slot& slot = SlotAt(FocusedWindow());
    RecordBinding* binding = slot.binding.get();
    if (!slot.player || !binding || !binding->hasCurrent) return -1;
    if (binding->servedFile) {
        slot.player->SetTime(offsetSec);
        return 0;
    }
    if (!binding->hasDevice) return -1;
    return ApiLocalFileCtrl(binding->device.value, binding->current.httpUri, "", "", offsetSec,
                            new AnsyncReceiver(nullptr, 0)) >= 0 ? 0 : -1;
}

namespace {

// The folder the operator confirms for a kind of capture (0 pictures, 1 clips) and the path of
// a new capture of name in it; empty when cancelled or outside the folder.
CString AskCapturePath(int kind, const CString& name) {
    // The path comes back without an extension, which the callers add: .jpg for a picture, .mp4
    // for a clip. The folder is created first, since the one confirmed may not exist yet.
    CSaveCfmDlg ask;
    CString folder = ask.AskSavePath(kind);
    if (folder.IsEmpty()) return CString();
    CreateDirectoryPath(WideToAnsi(folder));
    SYSTEMTIME now;
    GetLocalTime(&now);
    return CapturePathIn(folder, name, now, GetTickCount());
}

}  // namespace

// A cancelled folder question and a failed capture both return -1. A picture that was saved but
// cannot be shown is still a success and only leaves a line in the run log.
INT_PTR PlaybackPanel::Snapshot(Slot& slot) {
    if (!slot.player || !slot.active || !slot.binding) return -1;
    CString path = AskCapturePath(0, AnsiToCString(slot.binding->current.name));
    if (path.IsEmpty()) return -1;
    path += L".jpg";
    std::string utf8 = WideToUtf8(path);
    if (slot.player->Snapshot(utf8.c_str(), 0, 0) != 0) {
        ShowMessageDlg(L"抓图失败", AnsiToCString(slot.binding->current.name), true);
        return -1;
    }
    // The picture opens in the client's own snapshot viewer: no command line carries the path.
    if (!CImageFocusDlg::ShowImageFocusDlg(path, this))
        WriteRunLog(L"playback: 抓图 %s 无法显示\n", static_cast<LPCWSTR>(path));
    return 0;
}

void PlaybackPanel::OnPlayerEvents() {
    for (const video::PlayerEvent& event : m_events.Drain()) {
        if (event.source >= m_slots.size()) continue;
        Slot& slot = *m_slots[event.source];
        // Tested for each event and not once for the batch, since handling one event can stop the
        // slot or reopen it, and the rest of the batch is then out of date.
        if (event.generation != slot.generation || !slot.active) continue;   // an older open
        ApplyEvent(slot, event.state);
    }
}

// Moves one slot on by one player state. Position is kept out of the log, because it recurs
// throughout a play and would bury the other lines.
void PlaybackPanel::ApplyEvent(Slot& slot, int state) {
    if (state != E_AV_State_Position) Log(slot, PlaybackStateName(state));
    switch (state) {
    case E_AV_State_Connecting:
        SetNames(slot, L"视频连接中...", 3);
        return;
    case E_AV_State_Buffering:
        SetNames(slot, L"视频缓冲中...", 2);
        return;
    case E_AV_State_Playing:
        // Cleared once used, so a later Playing event, such as the one after a pause, does not
        // jump back to the opening position.
        if (slot.pendingSeek > 0) {
            slot.player->SetTime(slot.pendingSeek);
            slot.pendingSeek = 0;
        }
        SetNames(slot, L"视频播放中...", 3);
        if (plixVideoView* view = ViewAt(slot.index)) {
            view->SetCaption(AnsiToCString(slot.binding->current.name));
            // the tool bar shows over it
            view->SetAVPlayer(&slot, AnsiToCString(slot.binding->current.name));
        }
        UpdateRuler(slot, true);
        Report(slot, 3);
        return;
    case E_AV_State_Pausing:
        SetNames(slot, L"视频播放暂停", 3);
        Report(slot, 4);
        return;
    case E_AV_State_Position:
        UpdateRuler(slot, false);
        return;
    case E_AV_State_Lost:
        // A stream lost is closed, however near its end it was (no reopen).
        Stop(slot, false);
        return;
    case E_AV_State_End: {
        RecordBinding* binding = slot.binding.get();
        // With continuous play on, the context is asked to step to the next piece. If it does, the
        // slot stays active and is not stopped here; at the last piece, or with no context, the
        // window closes below.
        if (slot.continuous && binding && binding->context && binding->context->StepRecord(true)) {
            SetNames(slot, L"视频切换中", 2);
            return;
        }
        UpdateRuler(slot, false);
        Stop(slot, false);
        // Written after Stop, which puts its own closed text in the same place.
        SetNames(slot, L"视频已结束", 3);
        return;
    }
    case E_AV_State_Stop:
        // The stop of the stream a reopen replaced: the window goes on with the new one.
        if (slot.openCommand == kCmdOpenAt) {
            SetNames(slot, L"视频切换中", 3);
            return;
        }
        Stop(slot, false);
        return;
    default:
        // Any state not named above counts as a failure. Stop is not used, because it would report
        // an ordinary close; this branch reports the failure code instead. Raising the generation
        // keeps further events of the failed open from repeating it.
        slot.generation++;
        slot.active = false;
        slot.player->Stop(true, true);
        if (plixVideoView* view = ViewAt(slot.index)) view->SetAVPlayer(nullptr, L"");
        SetNames(slot, L"视频已关闭", 3);
        Report(slot, 11);
        return;
    }
}

// A full update loads the recording's pieces into the ruler and the record list; the light one,
// run for each position event and timer tick, only moves the cursor. Windows without the focus are
// ignored, so a play in the background does not disturb the ruler.
void PlaybackPanel::UpdateRuler(Slot& slot, bool fullUpdate) {
    if (!m_ruler || slot.index != FocusedWindow()) return;
    RecordBinding* binding = slot.binding.get();
    if (!binding || !binding->context) {
        if (fullUpdate) m_ruler->Show(nullptr);
        return;
    }
    if (fullUpdate) {
        m_ruler->Show(binding->context.get());
        // The record list keeps the search it shows: a downloaded file is no search's result.
        if (m_records && slot.openCommand != kCmdPlayLocal) m_records->ShowPieces(slot.binding);
    }
    int piece = binding->context->CurrentPiece();
    if (piece < 0 || !slot.player) return;
    // The piece's start is in seconds and the player's time in milliseconds. A piece starting at
    // 1000000 with the player at 65500 puts the cursor at 1000065.
    int64_t at = binding->context->Pieces()[piece].start + slot.player->GetTime() / 1000;
    m_ruler->SetPlayTime(at);
}

void PlaybackPanel::SetNames(Slot& slot, const wchar_t* second, int mask) {
    plixVideoView* view = ViewAt(slot.index);
    if (!view) return;
    CString first = slot.binding ? AnsiToCString(slot.binding->current.name) : CString();
    view->SetVideoNames(first, second, mask);
}

// The state goes back under the command that opened the window, not the one that changed it: a
// close still reaches the opener as news of its own play.
void PlaybackPanel::Report(Slot& slot, int state) {
    if (slot.reflector && slot.binding) slot.reflector->OnCommandResult(slot.openCommand, slot.binding.get(), state);
}

void PlaybackPanel::Log(Slot& slot, const char* what) {
    if (!slot.binding) return;
    SYSTEMTIME local;
    GetLocalTime(&local);
    const VideoFileInfo& file = slot.binding->current;
    // In a wide format %S takes a narrow string, which the tag, the device number, the address and
    // the state text are. The window number is written from 1, as the operator counts them.
    WriteRunLog(L"[%S]:%04d-%02d-%02d %02d:%02d:%02d,%d,%S,%S,%S\n", m_family.logTag, local.wYear,
                local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, slot.index + 1,
                slot.binding->device.value.c_str(), file.httpUri.c_str(), what);
}

// The rate replaces the state text in the window's second line, so a stream that delivers figures
// shows its rate in place of that text from the next tick on.
void PlaybackPanel::ShowRates() {
    for (auto& slot : m_slots) {
        int delta = 0;
        // Only a stream the player reads has figures; a local file shows its state text.
        if (slot->active && slot->player && slot->player->GetStats(true, &delta, nullptr, nullptr) && delta >= 0)
            SetNames(*slot, video::RateText(delta), 2);
    }
}

void PlaybackPanel::OnTimer(UINT_PTR id) {
    if (id == kRateTimer) {
        ShowRates();
        return;
    }
    if (id != kRulerTimer) {
        plixMiniFrameWnd::OnTimer(id);
        return;
    }
    // Moves the cursor between the player's own position events, for the focused window only.
    Slot& slot = SlotAt(FocusedWindow());
    if (slot.active && slot.player && slot.player->IsPlayingNow(true)) UpdateRuler(slot, false);
}

BOOL PlaybackPanel::CanCollapseBar(int side) { return side == kDockLeft || side == kDockRight; }

BOOL PlaybackPanel::PreTranslateMessage(MSG* msg) {
    // A negative result means the high bit is set, that is, Ctrl is down. The key is caught before
    // it is dispatched, so the focused child does not get the ones the bar takes.
    if (msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0) {
        UINT key = static_cast<UINT>(msg->wParam);
        // The module keys (Ctrl+S, J, R, T, K, D, G ...) are the main window's everywhere: the bar
        // keeps only the keys no module uses (Ctrl+D split the grid, Ctrl+T closed every window).
        if (m_cmdBar && video::CmdBarCtrlKeyCommand(key) && ShortcutBarPosition(key, true) < 0) {
            m_cmdBar->OnCtrlKey(key);
            return TRUE;
        }
    }
    return plixMiniFrameWnd::PreTranslateMessage(msg);
}

void PlaybackPanel::OnShowWindow(BOOL show, UINT status) {
    plixMiniFrameWnd::OnShowWindow(show, status);
    // The window can be shown or hidden while the dispatcher is not running, before its start or
    // after OnDestroy has stopped it; there is nothing to send through then.
    if (m_dispatcher.IsRunning()) Command(kCmdShown, 0, show ? 1 : 0);
}

BOOL PlaybackPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == kGridId) {
        auto* cell = reinterpret_cast<NMGRIDCELL*>(lParam);
        int code = static_cast<int>(header->code);
        if (code == GRID_NM_PRESS) {
            // After a press the ruler follows the focused window: an active one loads its pieces
            // in full, an idle one clears the ruler so that another window's times do not stay.
            Slot& slot = SlotAt(FocusedWindow());
            if (slot.active) UpdateRuler(slot, true);
            else if (m_ruler) m_ruler->Show(nullptr);
            m_grid->PlaceMiniTool(cell->view);
        } else if (code == GRID_NM_RIGHT_UP) {
            ShowWindowMenu(cell->view);
        } else if (code == GRID_NM_SPACE && cell->key == VK_SPACE) {
            Command(kCmdPause, 0, 0);
        }
        // All of the grid's notifications end here, the unhandled ones too; the base class sees
        // only those of other children.
        return TRUE;
    }
    return plixMiniFrameWnd::OnNotify(wParam, lParam, result);
}

CWnd* PlaybackPanel::TopWindow() const { return m_cmdBar; }

int PlaybackPanel::WindowOf(LPARAM view) const {
    // Commands that name a window carry its pane; the others act on the focused one.
    if (view && m_grid) {
        int index = m_grid->GetViewIndex(reinterpret_cast<plixVideoView*>(view));
        // A pane the grid does not know falls through to the focused window instead of failing the
        // command.
        if (index >= 0) return index;
    }
    return FocusedWindow();
}

// With neither bit set the lock stays as it was; with both set the unlock wins, being applied
// second.
void PlaybackPanel::ApplyLockBits(Slot& slot, LPARAM param) {
    if (param & kPlayLock) slot.locked = true;
    if (param & kPlayUnlock) slot.locked = false;
}

bool PlaybackPanel::WindowLocked(int window) const {
    return window >= 0 && window < static_cast<int>(m_slots.size()) && m_slots[window]->locked;
}

bool PlaybackPanel::WindowContinuous(int window) const {
    return window >= 0 && window < static_cast<int>(m_slots.size()) && m_slots[window]->continuous;
}

bool PlaybackPanel::WindowRecords(int window) const {
    if (window < 0 || window >= static_cast<int>(m_slots.size())) return false;
    const Slot& slot = *m_slots[window];
    return slot.player && slot.player->IsRecording(true);
}

// Works as a toggle: on a window already recording it asks and then stops, and a refusal returns
// -1 with the recording running on. Otherwise it asks for a folder and starts a clip there.
INT_PTR PlaybackPanel::Record(Slot& slot) {
    if (!slot.player || !slot.active || !slot.binding) return -1;
    if (slot.player->IsRecording(true)) {
        if (AskConfirmDlg(L"提示", L"是否停止录像") != IDYES) return -1;
        return RecordStop(slot);
    }
    CString path = AskCapturePath(1, AnsiToCString(slot.binding->current.name));
    if (path.IsEmpty()) return -1;
    path += L".mp4";
    std::string utf8 = WideToUtf8(path);
    if (slot.player->Record(utf8.c_str(), true) != 0) {
        ShowMessageDlg(L"前端录像启动失败", AnsiToCString(slot.binding->current.name), true);
        return -1;
    }
    Log(slot, "Record");
    ShowMessageDlg(L"前端录像启动OK", path, false);
    return 0;
}

INT_PTR PlaybackPanel::RecordStop(Slot& slot) {
    if (!slot.player || !slot.player->IsRecording(true)) return -1;
    // A null path is how the player is told to end the clip; the same call with a path starts one.
    if (slot.player->Record(nullptr, true) != 0) {
        CString name = slot.binding ? AnsiToCString(slot.binding->current.name) : CString();
        ShowMessageDlg(L"前端录像停止失败", name, true);
        return -1;
    }
    ShowMessageDlg(L"前端录像停止OK", slot.binding ? AnsiToCString(slot.binding->current.name) : CString(), false);
    return 0;
}

// The submenu returned belongs to the menu passed in, so the caller must keep that menu alive
// while it is used. The resource is loaded afresh each time, so the changed entries never need
// changing back. A window that does not play gets no menu.
CMenu* PlaybackPanel::BuildWindowMenu(CMenu& menu, int window) {
    if (!WindowPlays(window) || !menu.LoadMenu(IDR_PLAYBACK_VIDEO_MENU)) return nullptr;
    CMenu* sub = menu.GetSubMenu(m_family.lxhf ? 0 : 1);
    if (!sub || !m_family.lxhf) return sub;
    if (WindowRecords(window))
        sub->ModifyMenu(ID_PLAYBACK_RECORD, MF_BYCOMMAND | MF_STRING, ID_PLAYBACK_RECORD_STOP, L"停止本地录制");
    if (WindowLocked(window))
        sub->ModifyMenu(ID_PLAYBACK_LOCK, MF_BYCOMMAND | MF_STRING, ID_PLAYBACK_UNLOCK, L"解锁视频窗口");
    // The window keeps the continuous-play mode its opener chose.
    sub->EnableMenuItem(ID_PLAYBACK_CONTINUOUS, MF_BYCOMMAND | MF_GRAYED);
    const Slot& slot = *m_slots[window];
    // Stepping needs a filled search with at least two pieces. With two pieces both entries stay
    // enabled even on the first one; a step past the end is turned down later, by StepPiece.
    bool canStep = slot.binding && slot.binding->filled && slot.binding->context &&
                   slot.binding->context->Pieces().size() > 1;
    if (!canStep) {
        sub->EnableMenuItem(ID_PLAYBACK_NEXT_PIECE, MF_BYCOMMAND | MF_GRAYED);
        sub->EnableMenuItem(ID_PLAYBACK_PREV_PIECE, MF_BYCOMMAND | MF_GRAYED);
    }
    return sub;
}

void PlaybackPanel::ShowWindowMenu(plixVideoView* view) {
    int window = m_grid ? m_grid->GetViewIndex(view) : -1;
    if (window < 0) return;
    // The menu's commands name no window and act on the focused one, so the clicked window takes
    // the focus before the menu opens.
    FocusWindow(window);
    CMenu menu;
    CMenu* sub = BuildWindowMenu(menu, window);
    if (!sub) return;
    plixMenu skinned;
    skinned.TrackMenu(sub, this);
}

// Steps within the focused window's search; a window without one and a step past either end give
// the same warning.
int PlaybackPanel::StepPiece(bool forward) {
    Slot& slot = SlotAt(FocusedWindow());
    RecordBinding* binding = slot.binding.get();
    if (!binding || !binding->context || !binding->context->StepRecord(forward)) {
        ShowWarningDlg(L"提示", L"未发现对应片段");
        return -1;
    }
    return 0;
}

// The entries that control the player go through Command, the same path as other senders'
// commands. Stepping, the continuous mode, the downloads and the media information are handled
// directly on the focused window.
BOOL PlaybackPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_PLAYBACK_SNAPSHOT: Command(kCmdSnapshot, 0, 0); return TRUE;
    case ID_PLAYBACK_RECORD: Command(kCmdRecord, 0, 0); return TRUE;
    case ID_PLAYBACK_RECORD_STOP: Command(kCmdRecordStop, 0, 0); return TRUE;
    case ID_PLAYBACK_CLOSE: Command(kCmdStop, 0, 0); return TRUE;
    case ID_PLAYBACK_LOCK: Command(kCmdLock, 1, 1); return TRUE;
    case ID_PLAYBACK_UNLOCK: Command(kCmdLock, 0, 1); return TRUE;
    case ID_PLAYBACK_FASTER: Command(kCmdFaster, 0, 0); return TRUE;
    case ID_PLAYBACK_NORMAL: Command(kCmdNormalSpeed, 0, 0); return TRUE;
    case ID_PLAYBACK_SLOWER: Command(kCmdSlower, 0, 0); return TRUE;
    case ID_PLAYBACK_NEXT_PIECE: StepPiece(true); return TRUE;
    case ID_PLAYBACK_PREV_PIECE: StepPiece(false); return TRUE;
    case ID_PLAYBACK_CONTINUOUS: {
        // No menu offers it enabled; a held player keeps the mode its opener fixed.
        Slot& slot = SlotAt(FocusedWindow());
        if (slot.player && !slot.held) slot.continuous = !slot.continuous;
        return TRUE;
    }
    case ID_PLAYBACK_FILE_DOWNLOAD: FocusedRecordToDownloads(false); return TRUE;
    case ID_PLAYBACK_FILE_STOP: FocusedRecordToDownloads(true); return TRUE;
    case ID_PLAYBACK_MEDIA_INFO: {
        CAVPlayer* player = PlayerOf(FocusedWindow());
        if (player && WindowPlays(FocusedWindow())) {
            CVideoInfoDlg info(player, this);
            info.DoModal();
        }
        return TRUE;
    }
    default:
        return plixMiniFrameWnd::OnCommand(wParam, lParam);
    }
}
