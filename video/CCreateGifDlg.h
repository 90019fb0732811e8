#pragma once
// Makes one animated GIF from a channel's captured pictures: the operator picks a date range,
// ticks pictures of the list (the first kGifMaxPictures ticked are used), and the dialog
// downloads them one after another into ".\cache\tmp\<channel>\" and writes the GIF off the
// UI thread. Failed downloads and unreadable pictures are left out; when none is usable the
// operator reads "制作GIF失败" and no file is left. Success closes the dialog with IDOK.
// Modal; UI thread only (its download jobs and its GIF thread report by posted messages).
#include <memory>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "platform/Handles.h"
#include "video/GifMaker.h"
#include "video/GifPictureTable.h"
#include "widgets/plixDialog.h"
#include "widgets/plixReportPage.h"

class DownloadJob;

constexpr UINT MSG_DOWNLOAD_DONE = 2025;   // a picture's download ended (wParam 1: complete)
constexpr UINT MSG_GIF_BUILT = 2026;       // the GIF thread ended

class CCreateGifDlg : public plixDialog {
public:
    // channel: the device record the GIF is made for (copied); outputPath: the GIF file.
    CCreateGifDlg(const DeviceInfo& channel, const CString& outputPath, CWnd* parent = nullptr);
    ~CCreateGifDlg() override;

    // Where the channel folders go (".\cache\tmp" unless set before the dialog opens).
    void SetCacheRoot(const CString& root) { m_cacheRoot = root; }
    // The range last queried, as "%Y-%m-%d" texts (for the caller's GIF list).
    const CString& StartDateText() const { return m_startText; }
    const CString& EndDateText() const { return m_endText; }
    const video::GifMakeResult& MakeResult() const { return m_made; }
    // Downloaded pictures that became frames and those left out, after a build.
    int FailedDownloads() const { return m_failedDownloads; }
    bool IsBusy() const { return m_busy; }

    // What the controls do, callable by tests and the owner.
    void SetDateRange(const SYSTEMTIME& start, const SYSTEMTIME& end);
    void Query();
    int ListedCount() const { return int(m_listed.size()); }
    void TickRow(int row, bool ticked);
    plixReportPage& PictureList() { return m_list; }

protected:
    // Every box the dialog shows goes through here (tests listen).
    virtual void ShowNotice(LPCWSTR caption, LPCWSTR text, bool error);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnQueryClicked();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnDownloadDone(WPARAM wp, LPARAM lp);
    afx_msg LRESULT OnGifBuilt(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    struct BuildState;
    void StartDownload();
    void StartBuild();
    void Finish(bool ok);
    void SetStatus(const CString& text);

    DeviceInfo m_channel;
    CString m_outputPath;
    CString m_cacheRoot = L".\\cache\\tmp";
    CString m_startText, m_endText;
    plixReportPage m_list;
    std::vector<VideoImageInfo> m_listed;          // the rows of the list, in order
    std::vector<video::GifPictureEntry> m_table;   // the pictures of the GIF being made
    std::vector<CString> m_downloaded;             // local files of the pictures that arrived
    std::unique_ptr<DownloadJob> m_job;
    size_t m_next = 0;                             // the picture being downloaded
    int m_failedDownloads = 0;
    bool m_busy = false;
    bool m_querying = false;
    std::shared_ptr<BuildState> m_build;
    platform::OwnedHandle m_buildThread;
    video::GifMakeResult m_made;
};
