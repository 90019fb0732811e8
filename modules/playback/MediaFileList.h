#pragma once
// The right pane of media management: the files a phone account uploaded ("查询结果"), page by
// page as the upload query of the device tree returns them. Selected rows go to the download
// list (panel command 67), several at once as one batch with one folder question.
// UI thread only.
#include <map>
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "modules/playback/PaneDialog.h"
#include "platform/mfc/afxwin.h"
#include "shell/DownloadTasks.h"
#include "video/RecordSearch.h"
#include "modules/playback/TwoLinePage.h"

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

// The row menu's item text for the selected files: "下载图片" for one picture, "下载视频" for
// one other file, "下载选中文件" for several.
CString DownloadMenuText(const std::vector<const FtpFileInfo*>& selected);

class MediaFileList;

// The pane's list page: one uploaded file per two-line row (name and size, then the upload
// time), the page's pager bars, and the download menu on selected rows.
class UploadedFilePage : public TwoLinePage {
public:
    explicit UploadedFilePage(MediaFileList& pane) : m_pane(pane) {}
    bool RequestPage(int page, int pageSize) override;
    bool IsPageRequested(int page) override;
    void OnRowRightClick() override;
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;

protected:
    void StayOnShownPage(int before) override;

private:
    MediaFileList& m_pane;
};

class MediaFileList : public PaneDialog {
public:
    explicit MediaFileList(PlaybackPanel& panel);
    BOOL CreatePane(CWnd* parent);

    // The upload query of a phone account (empty texts: no time limits): page 1 into the list;
    // -1 when refused ("禁止频繁操作" while one runs) or not sent.
    int Search(const DeviceInfo& account, const std::string& start, const std::string& end);
    // Page (1-based) of the last query, fetched once; -1 when not asked.
    int FetchPage(int page);
    // The pager's next and previous page, as their labels do; -1 when the page did not turn.
    int NextPage();
    int PreviousPage();
    bool Searching() const { return m_gate.Busy(); }
    // The page shown, 1-based; 0 before the first answer.
    int Page() const;
    int PageCount() const { return m_pages.PageCount(); }

    // Rows of the page shown.
    int RowCount() const;
    CString RowText(int row, int column) const;
    void SelectRows(const std::vector<int>& rows);
    // The row menu on the selected rows (null without any): popup "download", item 32864.
    CMenu* BuildRowMenu(CMenu& menu);
    // Hands every selected row to the download list; the number of tasks added.
    int DownloadSelectedFiles();
    UploadedFilePage& List() { return m_list; }
    // The file of an absolute row, or null.
    const FtpFileInfo* FileAt(int row) const;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnQueryDone(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    friend class UploadedFilePage;
    void FillRows(int page);
    std::vector<const FtpFileInfo*> SelectedFiles();
    // Back to the page last shown, when the one turned to will not come.
    void ReturnToShownPage();
    int TurnPage(int command);

    PlaybackPanel& m_panel;
    UploadedFilePage m_list{*this};
    SearchGate m_gate;
    PageLoads m_pages;
    DeviceInfo m_account;
    std::string m_start, m_end;
    uint32_t m_query = 0;                              // answers of an older query are dropped
    std::map<int, std::vector<FtpFileInfo>> m_loaded;  // by page (1-based); rows point into it
    int m_shownPage = 0;                               // the last page whose rows came, 1-based
};
