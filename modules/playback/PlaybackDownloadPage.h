#pragma once
// The download list page of the playback and media panels' left tab panel: a view of its
// tasks' owner. Playback's page shows the session's recording downloads, which run on when
// the page closes; media management's page owns its uploaded-file tasks. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "shell/DownloadOwner.h"
#include "shell/DownloadTasks.h"
#include "video/RecordBinding.h"
#include "widgets/plixDownloadListCtrl.h"

class PlaybackPanel;

// The name a downloaded recording plays under: its device's name, "未知设备(<number>)" when the
// device is no longer in the tree.
std::string RecordingOwnerName(const std::string& deviceNum);
// The download list page: running and finished tasks, kept in the local table.
// (template 133)
class PlaybackDownloadPage : public PaneDialog, public DownloadListProvider {
public:
    PlaybackDownloadPage(PlaybackPanel& panel, bool recordings);
    ~PlaybackDownloadPage() override;
    BOOL CreatePage(CWnd* parent);
    DownloadTasks* Tasks() { return m_owner ? m_owner->Tasks() : nullptr; }
    void ShowFinished(bool finished);
    bool ShowsFinished() const { return m_showFinished; }
    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    DownloadJob* JobAt(int row) const;
    void SelectRows(const std::vector<int>& rows);
    // The right-click menu of the selected rows, as a right click opens it (null: no row
    // selected); the caller owns the menu it came from.
    CMenu* BuildRowMenu(CMenu& menu);
    // A row menu command (开始下载, 停止下载, 查看文件, 删除任务/删除文件) on the selected rows.
    void RunRowCommand(UINT id);
    // "查看文件": the file selected in Explorer, or "文件已被删除".
    void ViewFile(DownloadJob* job);
    // Stops the running download of an address; a finished or unknown one is refused with
    // its text (caption "无效").
    void StopTask(const std::string& url);

    int GetState(int row, DWORD_PTR data) override;
    bool GetInfoText(int row, DWORD_PTR data, CString& text) override;
    bool GetTimeText(int row, DWORD_PTR data, CString& text) override;
    bool GetProgressText(int row, DWORD_PTR data, CString& text) override;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnAdd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopText(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild();
    void PlayJob(DownloadJob* job);
    std::vector<DownloadJob*> SelectedJobs() const;
    // One confirmation, then every job goes (its file too when asked).
    void DeleteJobs(const std::vector<DownloadJob*>& jobs);
    // The finished task downloads again into a folder the operator picks.
    void RestartJob(const std::string& url);

    PlaybackPanel& m_panel;
    bool m_recordings;
    std::unique_ptr<DownloadOwner> m_ownTasks;   // uploaded files: this page's own
    DownloadOwner* m_owner = nullptr;
    int m_listening = 0;
    plixDownloadListCtrl m_list;
    CButton m_running, m_finished;
    bool m_showFinished = false;
    RecordBindingRef m_localBinding;
};
