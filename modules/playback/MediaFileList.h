#pragma once
// The right pane of media management: the files a phone account uploaded ("查询结果"), page by
// page as the upload query of the device tree returns them. Selected rows go to the download
// list (panel command 67), several at once as one batch with one folder question.
// UI thread only.
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ListCtrl.h"
#include "shell/DownloadTasks.h"
#include "video/RecordSearch.h"

class PlaybackPanel;

// The texts of one uploaded file's row.
struct UploadedFileRow {
    CString name;   // the file name, or "未知文件名" and the upload time when it has none
    CString size;   // "%.2fMb"
    CString time;   // "上传时间：" and the upload time
};
UploadedFileRow UploadedFileTexts(const FtpFileInfo& file);

// The download task of an uploaded file.
NewDownload DownloadOfUploadedFile(const FtpFileInfo& file);

// Lays out a right pane of template 341: the list over the buttons' row.
void LayOutRightPane(CWnd* pane, int cx, int cy);

class MediaFileList : public PaneDialog {
public:
    explicit MediaFileList(PlaybackPanel& panel);
    BOOL CreatePane(CWnd* parent);

    // The upload query of a phone account (empty texts: no time limits): page 1 into the list;
    // -1 when refused ("禁止频繁操作" while one runs) or not sent.
    int Search(const DeviceInfo& account, const std::string& start, const std::string& end);
    // A later page of the last query, fetched once; -1 when not asked.
    int FetchPage(int page);
    int NextPage();
    bool Searching() const { return m_gate.Busy(); }
    int Page() const { return m_page; }
    int PageCount() const { return m_pages.PageCount(); }

    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    CString RowText(int row, int column) const;
    void SelectRows(const std::vector<int>& rows);
    // Hands every selected row to the download list; the number of tasks added.
    int DownloadSelectedFiles();

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnQueryDone(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int page);
    void ShowButton(UINT id, bool show);

    PlaybackPanel& m_panel;
    CListCtrl m_list;
    SearchGate m_gate;
    PageLoads m_pages;
    DeviceInfo m_account;
    std::string m_start, m_end;
    uint32_t m_query = 0;                              // answers of an older query are dropped
    std::vector<std::vector<FtpFileInfo>> m_loaded;    // by page - 1
    int m_page = 0;                                    // the page shown, 1-based
};
