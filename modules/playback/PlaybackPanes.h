#pragma once
// The panes of the playback and media panels: the time ruler below the grid, the record list
// on the right, the device tree page and the download list page of the left tab panel.
// UI thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ListCtrl.h"
#include "shell/CPanelView.h"
#include "shell/CEquipmentTree.h"
#include "shell/DeviceTreeCache.h"
#include "shell/DeviceTreeRoot.h"
#include "shell/DownloadTasks.h"
#include "shell/PanelReceivers.h"
#include "sqlite/CDbSQLite.h"
#include "video/RecordBinding.h"
#include "video/RecordSearch.h"
#include "widgets/plixDownloadListCtrl.h"
#include "widgets/plixLabel.h"
#include "widgets/plixTimeRuler.h"

class PlaybackPanel;

// The bottom pane (template 385): the time ruler.
class PlaybackRulerPane : public PaneDialog {
public:
    PlaybackRulerPane();
    BOOL CreatePane(CWnd* parent);
    // Shows a window's context (null resets the ruler).
    void Show(timeRulerContext* context);
    void SetPlayTime(int64_t time) { m_ruler.SetPlayTime(time); }
    plixTimeRuler& Ruler() { return m_ruler; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    plixTimeRuler m_ruler;
    timeRulerContext* m_shown = nullptr;
};

// The pieces of the last search, one row each: name, start, duration "%02d:%02d:%02d"
// (template 341).
class PlaybackRecordList : public PaneDialog {
public:
    explicit PlaybackRecordList(PlaybackPanel& panel);
    BOOL CreatePane(CWnd* parent);
    void ShowPieces(const RecordBindingRef& binding);
    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    CString RowText(int row, int column) const;
    // Plays the row in the focused window, as a double click does.
    int PlayRow(int row);
    // The page pager of a span search: "下一页" asks for page + 1 of what is shown.
    void SetPager(std::function<int(int page)> request, int page, int pages);
    int NextPage();
    // Hands the row's recording to the download list (panel command 67); its answer.
    int DownloadRow(int row);

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    PlaybackPanel& m_panel;
    CListCtrl m_list;
    RecordBindingRef m_binding;
    std::function<int(int page)> m_pageRequest;
    int m_page = 0;
    int m_pages = 0;
};

// Duration text of a piece.
CString PieceDurationText(int64_t seconds);

// The download task of a recording: named "<device>_<start>.mp4".
NewDownload DownloadOfRecord(const VideoFileInfo& record);

// A ruler context whose picks open (command 23) and seek (command 33) the binding in panel.
std::unique_ptr<RecordRulerContext> PanelRulerContext(PlaybackPanel& panel, RecordBinding* binding,
                                                      viewMsgCB* reflector);

// The name a downloaded recording plays under: its device's name, "未知设备(<number>)" when the
// device is no longer in the tree.
std::string RecordingOwnerName(const std::string& deviceNum);

// The device tree page: districts and devices from the session's tree; a double click on a
// device searches its recordings of the last day and plays them on the ruler.
// (template 132; the tree is made in code over the top of the page)
class PlaybackTreePage : public PaneDialog, public viewMsgCB {
public:
    PlaybackTreePage(PlaybackPanel& panel, CPanelView* view);
    ~PlaybackTreePage() override;
    BOOL CreatePage(CWnd* parent);
    // Rebuilds the tree aside from the session's copy; bindings of devices stay with the page.
    int Fill();
    // The quick search of a device; 0 when a recording was sent to the grid. The span dialog
    // picks the span unless one was kept; askSpan drops a kept span, so the dialog shows.
    int QuickSearch(const std::string& deviceNum, bool askSpan = false);
    // The tree's menu on the selected device, as a right click opens it (null: none).
    CMenu* BuildTreeMenu(CMenu& menu);
    CEquipmentTree& Tree() { return m_tree; }
    // The reflector: the text beside the device that a window plays.
    void OnCommandResult(int command, void* payload, int state) override;
    CString StateTextOf(const std::string& deviceNum) const;
    // The span search of a device (empty texts: no time limits): page 1 of the recordings,
    // shown in the record list; -1 when refused or not sent.
    int SpanSearch(const std::string& deviceNum, const std::string& start, const std::string& end);
    // Media management's button: the uploads of the selected phone account ("查看上传"), or the
    // quick search of the selected device ("录像查询").
    void UploadButton();
    // The upload query of a phone account into the file list; -1 when refused or not sent.
    int UploadSearch(const DeviceInfo& phone);
    // A later page of the last span search, fetched once; -1 when not asked.
    int FetchPage(int page);
    bool Searching() const { return m_gate.Busy(); }
    // The device node selected in the tree, or null.
    const DeviceInfo* SelectedDevice();
    // The modal batch download of a device's recent recordings.
    void OpenBatchDownload(const DeviceInfo& device);
    // Selects the first device node with the number in display order; false when none.
    bool SelectDevice(const std::string& deviceNum);
    // The hand-over from video browsing: the device selected and its quick search run.
    int SelectDeviceAndSearch(const std::string& deviceNum);
    // The search box's text looked up after the selected node (from the top when none); the
    // node found is selected and the one before collapsed. False when nothing matches.
    bool FindInTree();
    plixLookUpCtrl& SearchBox() { return m_find; }
    // The session's device changes written into the tree where it stands: names, alarm
    // states, and online changes moving the node to its online place. Nodes changed.
    int MergeTreeChanges(const DeviceChanges& changes);
    // Playback's "本地录像": the search button then opens the finished downloads; the kinds
    // 平台录像 / NVR录像 / IPC录像 show only in this mode.
    void SetLocalMode(bool local);
    bool LocalMode() const { return m_localMode; }
    // The time fields' texts ("%04d-%02d-%02d %02d:%02d:%02d"); empty when "忽略时间" is ticked.
    std::string StartText();
    std::string EndText();

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg LRESULT OnSearchDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActiveDevice(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The page takes no focus when it is made: a focused time field would show only its end.
    BOOL OnInitDialog() override {
        PaneDialog::OnInitDialog();
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM FindDevice(HTREEITEM first, const std::string& deviceNum);
    void LayOut(int cx, int cy);
    // A device or account changed its online state: the root's counts follow.
    void CountOnline(bool cameOnline);

    struct Searched {
        RecordBindingRef binding;
        int64_t searchedAt = 0;
    };
    PlaybackPanel& m_panel;
    CPanelView* m_view;
    CEquipmentTree m_tree{6};
    DeviceTreeRoot m_root;
    std::map<std::string, Searched> m_searched;     // by device number
    std::map<std::string, CString> m_stateTexts;
    CWnd m_start, m_end;                            // date-time pickers
    CButton m_ignore, m_searchButton;
    SearchGate m_gate;
    PageLoads m_pages;
    DeviceInfo m_spanDevice;
    std::string m_spanStart, m_spanEnd;
    RecordBindingRef m_spanBinding;                 // the rows of the pages fetched so far
    std::vector<VideoFileInfo> m_spanRecords;
    std::unique_ptr<PanelReceiver> m_activeDevice;   // hears the live view's hand-over
    std::unique_ptr<PanelReceiver> m_changes;        // hears the session's device changes
    plixLookUpCtrl m_find;
    bool m_localMode = false;
};

// The download list page: running and finished tasks, kept in the local table.
// (template 133)
class PlaybackDownloadPage : public PaneDialog, public DownloadListProvider {
public:
    PlaybackDownloadPage(PlaybackPanel& panel, bool recordings);
    ~PlaybackDownloadPage() override;
    BOOL CreatePage(CWnd* parent);
    DownloadTasks* Tasks() { return m_tasks.get(); }
    void ShowFinished(bool finished);

    int GetState(int row, DWORD_PTR data) override;
    bool GetInfoText(int row, DWORD_PTR data, CString& text) override;
    bool GetTimeText(int row, DWORD_PTR data, CString& text) override;
    bool GetProgressText(int row, DWORD_PTR data, CString& text) override;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnAdd(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild();
    void PlayJob(DownloadJob* job);
    DownloadJob* JobAt(int row) const;

    PlaybackPanel& m_panel;
    bool m_recordings;
    CDbSQLite m_db;
    std::unique_ptr<DownloadTaskStore> m_store;
    std::unique_ptr<DownloadTasks> m_tasks;
    plixDownloadListCtrl m_list;
    CButton m_running, m_finished;
    bool m_showFinished = false;
    RecordBindingRef m_localBinding;
};

// Registers the left pages of both families with the tab panels.
void RegisterPlaybackPages();
