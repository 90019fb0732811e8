#pragma once
// The panels of recording playback (LXHF, module 2) and media management (MTGL, module 6).
// Both are built from the same parts: a video grid whose windows play recordings through the
// LibVLC pool, a left tab panel with the device tree and the download list, the time ruler
// below and the record list on the right. The family decides the command base, the views and
// the texts of its log lines.
//
// Commands arrive as panel messages (base + code) and every record is released by the command
// that receives it. Player events never ride on a record: each window slot has an open
// generation, the players' threads queue (slot, generation, state) items, and the UI thread
// drops items of an older open. A window's recording is shared (RecordBindingRef) with the tree
// node that searched it, so a tree rebuild never frees what a playing window uses.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "shell/CPanelView.h"
#include "shell/PanelMessage.h"
#include "video/PaneRecord.h"
#include "video/PlayerEventQueue.h"
#include "video/RecordBinding.h"
#include "widgets/plixMiniFrameWnd.h"

class CAVPlayer;
class CAVPlayerVLC;
class CWatchCmdBar;
class plixGridWnd;
class PlaybackGridWnd;
class plixVideoView;
class TimeRulerPane;
class PlaybackRecordList;
class MediaFileList;

// Message the panel posts to itself when player events are queued.
constexpr UINT MSG_PLAYBACK_EVENTS = WM_APP + 0x321;
// Command 50 passes its payload on to the right pane's window; nothing there handles it yet.
constexpr UINT MSG_PLAYBACK_RIGHT_RECORD = 1775;
// Play command parameters.
constexpr LPARAM kPlayLock = static_cast<LPARAM>(0x80000000u);
constexpr LPARAM kPlayUnlock = 0x40000000;
constexpr LPARAM kPlayNoLockQuestion = 0x20000000;
constexpr LPARAM kPlayKeepPlayer = 0x04000000;
constexpr LPARAM kPlayNoContinuous = 0x02000000;
constexpr LPARAM kPlayHold = 0x00800000;
constexpr LPARAM kPlayIntoFocused = 0x00400000;

// Codes of the family commands this panel runs.
enum PlaybackCommand : int {
    kCmdLayoutFirst = 0, kCmdLayoutLast = 12, kCmdLayoutPopout = 18,
    kCmdPopOutWindow = 11, kCmdPopOutFullScreen = 12,
    kCmdTopText = 13, kCmdLock = 14, kCmdFocusedRecord = 15, kCmdWindowMask = 16, kCmdFocusedView = 17,
    kCmdPlayLocal = 20, kCmdPlayRecord = 21, kCmdOpenAt = 23, kCmdStop = 24, kCmdPause = 25,
    kCmdFaster = 26, kCmdSlower = 27, kCmdNormalSpeed = 28, kCmdRecord = 31, kCmdRecordStop = 32,
    kCmdSeek = 33, kCmdStopAll = 35,
    kCmdSnapshot = 36, kCmdStopDevice = 45, kCmdIsPlaying = 47, kCmdShown = 48, kCmdToRight = 50,
    kCmdDownloadText = 55, kCmdDownloadAdd = 67,
};

struct PlaybackFamily {
    UINT base;                       // MSG_LXHF_BASE or MSG_MTGL_BASE
    bool lxhf;
    const char* logTag;              // "LXHF" for both, as the log has always read
};

class PlaybackPanel : public plixMiniFrameWnd {
public:
    explicit PlaybackPanel(const PlaybackFamily& family);
    ~PlaybackPanel() override;

    const PlaybackFamily& Family() const { return m_family; }
    CPanelView* LeftView() const { return m_left.get(); }
    CPanelView* MainView() const { return m_main.get(); }
    PanelMessageDispatcher& Dispatcher() { return m_dispatcher; }
    plixGridWnd* Grid() const;
    PlaybackGridWnd* PlaybackGrid() const { return m_grid; }
    CWatchCmdBar* CommandBar() const { return m_cmdBar; }
    CWnd* TopWindow() const;
    bool WindowLocked(int window) const;
    // Whether the end of the window's recording moves to the next piece.
    bool WindowContinuous(int window) const;
    bool WindowRecords(int window) const;
    // The window menu of a playing window, as a right click builds it (null: none); the
    // caller owns the menu it came from.
    CMenu* BuildWindowMenu(CMenu& menu, int window);
    // Window slot state for tests and the record list: whether window i plays.
    bool WindowPlays(int window) const;
    int FocusedWindow() const;
    CAVPlayer* PlayerOf(int window) const;
    // What window i was last opened with (null: nothing).
    RecordBinding* WindowBinding(int window) const;
    PlaybackRecordList* RecordList() const { return m_records; }
    // Media management's right pane: the uploaded files (null in playback).
    MediaFileList* FileList() const { return m_files; }
    // Sends a family command through the dispatcher as the panes do.
    int Command(int code, UINT_PTR payload, LPARAM param, viewMsgCB* reflector = nullptr);
    // Ctrl with a digit or a command letter goes to the command bar, as in video browsing.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The device tree and the record list may leave their bars for a pop-up of their own.
    BOOL CanCollapseBar(int side) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    struct Slot : PaneRecord {
        std::string DeviceId() const override { return binding && binding->hasDevice ? binding->device.value : ""; }
        PlaybackPanel* panel = nullptr;
        int index = 0;
        CAVPlayerVLC* player = nullptr;             // from the pool; stopped before it goes back
        uint32_t generation = 0;                    // the player's open whose events count
        RecordBindingRef binding;
        viewMsgCB* reflector = nullptr;             // borrowed from the pane that asked
        int openCommand = 0;
        bool active = false;
        bool continuous = true;
        bool held = false;
        bool wasPlaying = false;                    // hidden while playing: resumed on show
        bool locked = false;                        // plays only what names it on purpose
        int pendingSeek = 0;                        // seconds into the record once it plays
    };

    bool CreateViews();
    bool CreateMainView();
    bool CreateTopView();
    bool CreateBottomView();
    CWnd* CreateRightView();
    INT_PTR RunCommand(int code, PanelMessage* record, LPARAM lParam);
    INT_PTR StopWindow(PanelMessage* record, LPARAM lParam);
    INT_PTR ChangeSpeed(int code, LPARAM lParam);
    void PauseWhileHidden(bool shown);
    INT_PTR ToRightPane(PanelMessage* record);
    INT_PTR StopDownloadOf(PanelMessage* record);
    INT_PTR AddDownloads(PanelMessage* record);
    // The focused window's recording goes to the download list, or its download stops there.
    int FocusedRecordToDownloads(bool stop);
    INT_PTR Layout(int code, PanelMessage* record);
    INT_PTR Play(int code, PanelMessage* record);
    INT_PTR Stop(Slot& slot, bool tearDown);
    // Stops every playing window (of one device when given); the lock bits of param apply to
    // each window stopped.
    INT_PTR StopAll(const std::string* deviceNum, LPARAM param);
    INT_PTR Seek(int offsetSec);
    INT_PTR Snapshot(Slot& slot);
    INT_PTR Record(Slot& slot);
    INT_PTR RecordStop(Slot& slot);
    int WindowOf(LPARAM view) const;
    void ApplyLockBits(Slot& slot, LPARAM param);
    void ShowWindowMenu(plixVideoView* view);
    int StepPiece(bool forward);
    void OnPlayerEvents();
    void ApplyEvent(Slot& slot, int state);
    void UpdateRuler(Slot& slot, bool fullUpdate);
    // The bit-rate text of every window whose player reads a stream.
    void ShowRates();
    void SetNames(Slot& slot, const wchar_t* second, int mask);
    void Report(Slot& slot, int state);
    void Log(Slot& slot, const char* what);
    Slot* SlotOfBinding(const RecordBinding* binding);
    Slot& SlotAt(int window) { return *m_slots[window]; }
    plixVideoView* ViewAt(int window) const;
    void FocusWindow(int window);
    bool EnsurePlayer(Slot& slot);
    void ReleasePlayers();
    static void OnPlayerCallback(CAVPlayer* player, bool isVideo, void* extra);

    PlaybackFamily m_family;
    PanelMessageDispatcher m_dispatcher;
    std::unique_ptr<CPanelView> m_left;
    std::unique_ptr<CPanelViewGrid> m_main;
    std::unique_ptr<CPanelViewPane> m_top;
    std::unique_ptr<CPanelViewPane> m_right;
    std::unique_ptr<CPanelViewPane> m_bottom;
    PlaybackGridWnd* m_grid = nullptr;              // owned by m_main
    CWatchCmdBar* m_cmdBar = nullptr;               // owned by m_top
    TimeRulerPane* m_ruler = nullptr;               // owned by m_bottom
    PlaybackRecordList* m_records = nullptr;        // owned by m_right (playback)
    MediaFileList* m_files = nullptr;               // owned by m_right (media management)
    std::array<std::unique_ptr<Slot>, 16> m_slots;
    video::PlayerEventQueue m_events;
    int m_switchLocked = 0;
    uint32_t m_openCount = 0;
};

class CMTGLPanel : public PlaybackPanel {
public:
    CMTGLPanel();
};

class CLXHFPanel : public PlaybackPanel {
public:
    CLXHFPanel();
};
