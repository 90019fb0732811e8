#pragma once
// The download list page of the playback and media panels' left tab panel. UI thread only.
#include <memory>
#include <string>

#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "shell/DownloadTasks.h"
#include "sqlite/CDbSQLite.h"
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
