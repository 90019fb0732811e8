#pragma once
// The single top-level window of the client after login: the module bar across the top,
// the module panels as tabs of the main view below it, the module table, the alarm pop-up
// and the exit. Heap-allocated like every frame; deletes itself with its window, and ends
// the message loop when it was the main window. UI thread only.
#include <deque>
#include <memory>

#include "shell/CAlarmNtcDlg.h"
#include "shell/CMainDlgBar.h"
#include "shell/CMainView.h"
#include "shell/MainFrameHost.h"
#include "shell/ModuleTable.h"
#include "shell/TalkTask.h"
#include "widgets/plixSkinFrame.h"

class CMessageDlg;

// Timers of the frame.
constexpr UINT_PTR kTimerSession = 9999;
constexpr UINT_PTR kTimerRestoreLayout = 55001;
// The pending talk scan's worker to the frame: lParam a TalkUploadsFound it hands over.
constexpr UINT MSG_TALK_UPLOADS_FOUND = WM_APP + 24;
// The device-change poll: the whole tree fetched again and compared with the cache.
constexpr UINT_PTR kTimerDeviceChanges = 9998;
constexpr UINT MSG_DEVICE_TREE_POLLED = 1546;   // wParam the poll's AnsyncReceiver

constexpr UINT kMainViewId = 0xE900;
constexpr UINT kMainBarId = 0xE805;
constexpr int kMainMinWidth = 1000;
constexpr int kMainMinHeight = 600;

// Destroys a panel's window, when it still has one, before deleting the panel: the window's
// handlers must run while the panel is still whole.
struct PanelDeleter {
    void operator()(CWnd* panel) const;
};
using ModulePanelPtr = std::unique_ptr<CWnd, PanelDeleter>;

// Closes the exit notice through the widget's own closing call.
struct TimedNoticeCloser {
    void operator()(CMessageDlg* notice) const;
};

struct ModuleEntry {
    int id;
    WCHAR title[128];
    ModulePanelPtr panel;         // the panel's one owner; the tab view and its records borrow it
    ModulePanelFactory factory;   // null: the module cannot be opened
};

class CMainFrame : public plixSkinFrame {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with the title of string resource `resourceId` and its icon.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);

    // Opens module `index` as a tab, or brings its open tab to the front: 0 on success, -1
    // when the index is outside the table, the module has no panel, or its panel cannot be
    // made. Writes the same value to *result when given.
    int OpenModule(int index, int* result);
    // Deletes the panel of a tab that was closed (its window is already gone).
    void CloseModule(CWnd* page);

    const ModuleEntry* Entry(int index) const;
    CMainDlgBar& Bar() { return m_bar; }
    CMainView& View() { return m_view; }
    CAlarmNtcDlg* AlarmNotice() { return m_alarmNotice.get(); }
    // The session timer's period, 0 when it was not started.
    DWORD SessionTimerPeriod() const { return m_sessionTimerMs; }

    // Ctrl with a module's letter opens that module wherever the keyboard is, before any
    // window under it sees the key: a module's own keys (the command bars') must not take these
    // letters, and a grid popped out into a window of its own is no child of the frame (the
    // pop-out closes). Not while a modal dialog holds the frame. A key typed while a module
    // opens is kept and acted on after it, in order. True when the key was taken.
    bool TakeModuleKey(const MSG& msg);
    void RecalcLayout(BOOL notify = TRUE) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnOpenModule(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabIgnored(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTalkUploadsFound(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeviceTreePolled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnForcedLogout(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSessionEnded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectBarPosition(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Asks the exit question; on confirm starts the exit (the window closes once the
    // question's message has returned).
    void AskExit();
    void RestoreLayout();
    // Builds the entry's panel when it has none and makes its tab current: 0, or -1.
    int ShowModule(ModuleEntry& e);
    // Looks for finished talk storages on a worker (the upload address is a network call).
    void StartPendingTalkScan();
    ModuleEntry* EntryOf(LPARAM data);

    CMainDlgBar m_bar;
    CMainView m_view;
    ModuleEntry m_modules[kModuleCount];
    std::unique_ptr<CAlarmNtcDlg> m_alarmNotice;
    HICON m_icon = nullptr;
    bool m_reportHiddenByMinimise = false;
    bool m_exiting = false;
    std::unique_ptr<CMessageDlg, TimedNoticeCloser> m_exitNotice;
    DWORD m_sessionTimerMs = 0;
    bool m_talkScanRunning = false;
    bool m_devicePollRunning = false;
    int m_panelRecordsAtOpen = 0;
    int m_opening = 0;                      // OpenModule calls under way
    std::deque<int> m_pendingModuleKeys;    // bar positions of keys typed meanwhile
    TalkHandOffMemory m_talkHandOffs;
};
