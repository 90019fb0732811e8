#pragma once
// The TV wall module's panel (module 9): a grid whose windows stand for decoder output channels,
// the decoder, device and draft pages on the left, the command bar on top and the polling log
// on the right. In wall mode cameras are pushed to the decoders; in big-screen mode the polled
// cameras play in the grid's own panes. Platform calls run on the module's worker, one at a
// time; their results are applied here on the UI thread. UI thread only.
#include <memory>

#include "modules/management/TVWallCallQueue.h"
#include "modules/management/TVWallPlayWatch.h"
#include "modules/management/TVWallPolling.h"
#include "shell/CPanelView.h"
#include "shell/CPanelView_Left.h"
#include "shell/PanelMessage.h"
#include "widgets/plixMiniFrameWnd.h"

class CAVPlayer;
class TVWallDlgRight;
class TVWallWndMain;
struct PollStepResult;
struct DraftRun;

class CTVWallPanel : public plixMiniFrameWnd {
public:
    CTVWallPanel();
    ~CTVWallPanel() override;

    bool WallMode() const { return m_wallMode; }
    bool Polling() const { return m_polling; }
    // A polling step's calls are under way on the worker.
    bool StepRunning() const { return m_stepRunning; }
    const PollingPlan& Plan() const { return m_plan; }
    // The grid window the operator chose last.
    int CurrentWindow() const;
    // The grid's layout; 0 (one window) when the grid could not be made.
    int GridLayout() const;
    // Asked by the grid before it changes its layout: false keeps the layout.
    bool ConfirmLayoutChange();
    void OnLayoutChanged();
    CPanelView_TVWall_LEFT& LeftView() { return m_left; }
    TVWallWndMain* Grid() const { return m_grid; }
    // The grid window's menu at the pointer, for that window (blocks while it is open).
    void ShowWindowMenu(int window);
    TVWallDlgRight* LogPane() const { return m_log; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnStepDone(WPARAM wp, LPARAM lp);
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    DECLARE_MESSAGE_MAP()

private:
    void BuildViews();
    int HandleCommand(int code, PanelMessage* record);
    int SwitchMode();
    int StartPolling(int minutes, viewMsgCB* reflector);
    void StopPolling();
    int Bind(PanelMessage* record);
    int RunDraft(const DraftRun* run);
    int BindChannel(int window, const DecoderChannelInfo& channel, viewMsgCB* reflector);
    void SetWindowText(int window, const CString& text);
    void RunStep();
    void ApplyStep(const PollStepResult& result);
    void PlayInWindow(int window, const DeviceInfo& device, const std::string& url);
    void StopPlayer(int window);
    // Big-screen mode: each player's state as its window's text; lost streams are opened again.
    void WatchPlayers();
    void ShowPlayState(int window, int playerState);
    // A big-screen window's recording or picture, done (TVWallOutcomes.cpp).
    void OnWindowOutcome(PanelMessage* record);
    void TellPages(UINT message, WPARAM wp);
    void WriteLayoutRecord();
    UINT MinuteMs() const;

    PanelMessageDispatcher m_dispatcher;
    CPanelView_TVWall_MAIN m_main;
    CPanelView_TVWall_LEFT m_left;
    CPanelView_TVWall_TOP m_top;
    CPanelView_TVWall_RIGHT m_right;
    TVWallWndMain* m_grid = nullptr;          // owned by m_main
    TVWallDlgRight* m_log = nullptr;          // owned by m_right
    PollingPlan m_plan;
    TVWallCallQueue m_calls;
    CAVPlayer* m_players[kPollWindows] = {};  // big-screen mode; pooled, given back by delete
    BigScreenWatch m_watch[kPollWindows];
    DeviceInfo m_playing[kPollWindows];        // what each big-screen window plays, and from where
    std::string m_playUrl[kPollWindows];
    viewMsgCB* m_pollReflector = nullptr;     // the sender's, borrowed while polling
    bool m_wallMode = true;
    bool m_polling = false;
    bool m_switchLock = false;
    bool m_stepRunning = false;
    bool m_stepPending = false;
    int m_pollMinutes = 0;
    int m_menuWindow = -1;                    // the window whose menu is open
};
