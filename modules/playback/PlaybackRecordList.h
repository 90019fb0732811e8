#pragma once
// The record list on the right of the playback panel. UI thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "api/Records_Media.h"
#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ListCtrl.h"
#include "shell/DownloadTasks.h"
#include "video/RecordBinding.h"

class PlaybackPanel;

// The pieces of the last search, one row each: name, start, duration "%02d:%02d:%02d"
// (template 341).
class PlaybackRecordList : public PaneDialog {
public:
    explicit PlaybackRecordList(PlaybackPanel& panel);
    BOOL CreatePane(CWnd* parent);
    void ShowPieces(const RecordBindingRef& binding);
    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    CString RowText(int row, int column) const;
    // Plays the row's record alone, as a double click does: in the first idle window (the
    // focused one when all are busy), with a binding and ruler context of its own.
    int PlayRow(int row);
    // The page pager of a span search: "下一页" asks for page + 1 of what is shown.
    void SetPager(std::function<int(int page)> request, int page, int pages);
    int NextPage();
    // Hands the row's recording to the download list (panel command 67); its answer.
    int DownloadRow(int row);
    // Hands every selected row to the download list, several as one batch (one folder
    // question); rows already listed are named with " 任务已存在". Rows handed over.
    int DownloadSelectedRows();
    // The right-click menu of the selected rows (null: none selected); the caller owns menu.
    CMenu* BuildRowMenu(CMenu& menu);

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    PlaybackPanel& m_panel;
    std::vector<int> SelectedRows() const;

    CListCtrl m_list;
    RecordBindingRef m_binding;
    // The bindings of rows played from this list: a window showing one keeps the rows.
    std::vector<RecordBindingRef> m_played;
    std::function<int(int page)> m_pageRequest;
    int m_page = 0;
    int m_pages = 0;
};

// Duration text of a piece.
CString PieceDurationText(int64_t seconds);

// The download task of a recording: named "<device>_<start>.mp4".
NewDownload DownloadOfRecord(const VideoFileInfo& record);
