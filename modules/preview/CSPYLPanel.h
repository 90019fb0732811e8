#pragma once
// The video browsing module panel (module 1, family SPYL): its five views, the grid's players
// and what they play, the play path from the tree to a playing pane, and the family's command
// table, pane menu and keys. Commands arrive as MSG_SPYL_BASE + code with a PanelMessage as
// wParam; every record the panel does not keep goes back to the pool on every path. Player
// reports come through PlayerEventQueue, one item per report. UI thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/preview/PlayerBinding.h"
#include "modules/preview/PtzSequencer.h"
#include "modules/preview/SPYLDlgRight.h"
#include "modules/preview/SpylRules.h"
#include "modules/preview/SpylTalk.h"
#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PanelReceivers.h"
#include "video/PlayerEventQueue.h"
#include "widgets/plixMiniFrameWnd.h"

class CWatchCmdBar;
class Receiver;
class SPYLWndMain;
class plixVideoView;

class CSPYLPanel : public plixMiniFrameWnd {
public:
    // Makes the window of a side position that another part of the module provides (the right
    // pane of presets and cruises); null leaves the position empty.
    using SidePaneFactory = std::unique_ptr<CWnd> (*)(CPanelView* view, CWnd* parent);
    static void SetRightPaneFactory(SidePaneFactory factory);

    CSPYLPanel();
    ~CSPYLPanel() override;

    CPanelView_SPYL_MAIN& MainView() { return m_main; }
    CPanelView_SPYL_LEFT& LeftView() { return m_left; }
    SPYLWndMain* Grid() const { return m_grid; }
    const BindingTable& Bindings() const { return m_bindings; }
    int UrlWaiting() const { return m_urlWait.Count(); }
    bool IsPaneLocked(const plixVideoView* pane) const;
    // The watchdog's rate and replay periods and the pace of its tries once the attempts are
    // spent, for panels made after (tests shorten them).
    static void SetWatchPeriods(UINT rateMs, UINT replayMs, UINT standByMs = static_cast<UINT>(spyl::kStandByRetryMs));
    // Shows or hides the module (its tab): hidden players pause and resume on showing.
    void ShowPanel(bool show);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // A docked pane's bar toggle pops the pane out into a window of its own.
    BOOL CanCollapseBar(int side) override;
    void OnBarToggled(plixDockBar* bar, CWnd* pane, int side) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    friend class SpylPanelTest;
    friend class BindingStream;

    // The frame (CSPYLPanel.cpp): views, window procedure, keys, timers, show and hide, the
    // grid's windows and the pop-out of docked panes.
    bool CreateViews();
    plixVideoView* SelectedPane() const;
    plixVideoView* PaneOfWindow(int window) const;
    std::vector<bool> PlayingWindows() const;
    void ResumeAll(bool show);
    // Notes a player hiding paused: one entry per player, so the list never outgrows the grid.
    void RememberHiddenPause(const PlayerBinding& b);
    // A PTZ code for the pane's camera (a pane without a device ignores it).
    void SubmitPtz(plixVideoView* pane, int code);
    // The right pane follows the focused window's device.
    void RefreshRightPane();

    // The command table (CSPYLPanel_Commands.cpp): each family code's handler gets the record,
    // which goes back to the pool when the handler returns unless the handler kept it. Layouts,
    // locks, snapshots, local recordings, the pane menu and menu commands.
    using CommandHandler = int (CSPYLPanel::*)(int code, PanelRecord& record);
    struct CommandEntry {
        int first;
        int last;
        CommandHandler run;
    };
    static const CommandEntry kCommands[];
    int RunCommand(int code, PanelRecord& record);
    int CmdWindowCount(int code, PanelRecord& record);
    int CmdTopText(int code, PanelRecord& record);
    int CmdWindowMask(int code, PanelRecord& record);
    int CmdMousePtz(int code, PanelRecord& record);
    int CmdPtz(int code, PanelRecord& record);
    int CmdResume(int code, PanelRecord& record);
    int CmdLayout(int code, PanelRecord& record);
    int SwitchLayout(int code);
    int LockAll(int code, PanelRecord& record);
    int Snapshot(int code, PanelRecord& record);   // 36 snapshot, 38 freeze
    int SnapshotPath(int code, PanelRecord& record);   // 37: names the file only
    int Record(int code, PanelRecord& record);     // 31 on (or off when recording), 32 off
    void OnPoolCallbackWnd(PanelMessage* msg);
    void ShowPaneMenu(plixVideoView* pane, CPoint screenPt);

    // Play (CSPYLPanel_Play.cpp): play commands, the play address, stop and the players' reports.
    int OnPlay(int code, PanelRecord& record);
    // The pane already plays device: replays it (unless quiet) and says so; true then.
    bool KeepsCurrentPlay(PlayerBinding* old, const DeviceInfo& device, bool quiet);
    // The pane's play (or its pending address) gives way to a new one.
    void ReplaceCurrentPlay(PlayerBinding* old, LPARAM param);
    // The play address: asked on a worker (the answer comes as MSG_SPYL_GET_DEVICE_URL), or
    // waited for here with messages pumped.
    int AskAddressAsync(PlayerBinding& binding);
    int AskAddressNow(PlayerBinding& binding);
    void OnDeviceUrl(Receiver* receiver, uint64_t requestId);
    void DrainUrlAnswers();
    PlayerBinding* ChoosePlayer(plixVideoView* pane, std::unique_ptr<DeviceInfo> device, PanelMessage* msg);
    bool OpenStream(PlayerBinding& binding);
    void FailPlay(PlayerBinding& binding, int reflectState, LPCWSTR text, bool tearDown);
    int CmdStop(int code, PanelRecord& record);
    int CmdStopMatching(int code, PanelRecord& record);
    int CmdPause(int code, PanelRecord& record);
    int OnStop(plixVideoView* pane, LPARAM param);
    int StopMatching(int code, LPARAM param);
    void StopBinding(PlayerBinding& binding, LPARAM param, bool byUser);
    void OnPlayerEvents();
    void OnPlayerState(PlayerBinding& binding, int result);
    // The states of a player's report: its stream shows pictures, stopped, or ended by itself.
    void OnStreamShows(PlayerBinding& binding, const CString& name);
    void OnStreamStop(PlayerBinding& binding, const CString& name, bool talk);
    void OnStreamEnded(PlayerBinding& binding, const CString& name, int state, bool talk);
    // The talk stream ended (6, 11), was lost (13) or refused (14).
    void OnTalkEnded(PlayerBinding& binding, int state);
    void EndCallOfPhone(PlayerBinding& binding);
    void SetNames(plixVideoView* pane, const CString& first, LPCWSTR second, int mask);
    void TearDown(const std::string& deviceId, const std::string& url);
    void LogEvent(const PlayerBinding& binding, const char* text);
    void ApplyLockBits(plixVideoView* pane, LPARAM param);

    // Watch (CSPYLPanel_Watch.cpp): the stream watchdog's ticks and what the play path leaves to it.
    void StartWatch();
    void WatchTick(UINT_PTR id);
    // A playing stream that ended keeps its binding for the watchdog; with no stop text the pane
    // and the tree say it reconnects.
    bool LeaveToWatchdog(PlayerBinding& binding, const CString& name, LPCWSTR stopText = nullptr);
    bool AwaitReplay(PlayerBinding& binding, const CString& name, int state);
    void ShowReconnecting(PlayerBinding& binding, const CString& name);
    // A report of a failed try while the window stands by: true, and it waits for the next.
    bool KeepStandingBy(PlayerBinding& binding, const CString& name);

    // Talk (CSPYLPanel_Talk.cpp): the phone buttons, the chat line and the chat pane.
    void StartTalk();
    void EndTalk();
    int HandleTalkCommand(int code, PanelRecord& record);
    int StopTalkOf(const DeviceInfo& phone);
    // Command 58: the platform stops storing the phone's talk; the operator is told either way.
    int StopTalkStorageOf(const DeviceInfo& phone);
    int SendTalkText(const PanelMessage& msg);
    // A player about to be released leaves the call it may carry.
    void ForgetTalkOf(CAVPlayer* player);
    void MakeChatPane();
    void ToggleChat();
    std::vector<CAVPlayer*> Players() const;

    // Tree hand-offs (CSPYLPanel_HandOff.cpp): the device tree and the other modules.
    void Reflect(PlayerBinding& binding, int state);
    int CmdDeviceName(int code, PanelRecord& record);
    int CmdProgress(int code, PanelRecord& record);
    int CmdPlayback(int code, PanelRecord& record);
    int HandOverToPlayback(const DeviceInfo* device);
    // The window a recording command acts on: the selected one, or with a device key (the device
    // tree's), the selected one when it shows that device, else the first that does.
    PlayerBinding* RecordTarget(LPARAM deviceKey);
    // The session's active device node: the window's device (or an empty record) and its number.
    void PostActiveNode(const PlayerBinding* binding, plixVideoView* pane);
    // The session's device names, followed: a window shows its device as the tree now names it.
    void FollowDeviceNames();
    void ShowDeviceNames();

    CPanelView_SPYL_MAIN m_main;
    CPanelView_SPYL_LEFT m_left;
    CPanelView_SPYL_TOP m_top;
    CPanelView_SPYL_RIGHT m_right;
    CPanelView_SPYL_BOTTOM m_bottom;
    PanelMessageDispatcher m_dispatcher;
    SPYLWndMain* m_grid = nullptr;          // owned by the MAIN view's adapter
    CWatchCmdBar* m_cmdBar = nullptr;       // owned by the TOP view
    BindingTable m_bindings;
    video::PlayerEventQueue m_events;
    spyl::UrlWaitCounter m_urlWait;
    uint64_t m_nextRequestId = 0;
    uint64_t m_playSequence = 0;
    bool m_visible = true;
    bool m_handingOver = false;   // a hand-over to recording playback waits for its query
    HWND m_viewer = nullptr;   // the snapshot viewer this panel opened (it deletes itself)
    int m_recordsAtOpen = 0;
    std::vector<std::pair<CAVPlayer*, uint32_t>> m_pausedWhileHidden;   // (player, open) paused by hiding
    std::map<const plixVideoView*, bool> m_paneLocks;
    spyl::PlatformPtzTransport m_ptzTransport;
    DialogPtzPrompts m_ptzPrompts;
    spyl::PtzSequencer m_ptz{m_ptzTransport, m_ptzPrompts};
    spyl::ReplayTicker m_replay;
    spyl::TalkState m_talk;                          // what the right pane shows (command 62)
    std::unique_ptr<spyl::TalkCalls> m_talkCalls;    // the call path; null: phone buttons refused
    PanelReceiver m_nameChanges;   // the session's merged device changes
    PanelReceiver m_treeReloads;   // the session's device tree, loaded again
};
