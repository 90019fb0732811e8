#pragma once
// CLXHFDlgBatDown ("最近录像文件批量下载", template 395), opened from the playback and the business
// management trees: a device's recordings of a recent span ("查询"), listed with check boxes;
// OK hands every ticked one to the session's recording downloads (which playback's download
// list shows) with one batch id, so the batch asks for its folder once. Names of tasks
// already held are told afterwards. UI thread only.
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "platform/mfc/ListCtrl.h"
#include "widgets/plixDialog.h"

class DownloadOwner;

class CLXHFDlgBatDown : public plixDialog {
public:
    CLXHFDlgBatDown(DownloadOwner& downloads, const DeviceInfo& device, CWnd* parent = nullptr);

    // The recordings of the chosen span (0-based item of the combo): the row count, -1 when
    // the query failed (told to the operator).
    int Query(int spanIndex);
    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    CString RowText(int row) const;
    void CheckRow(int row, bool on);
    // Hands the ticked rows to the downloads: how many were added, -1 when the batch was
    // refused (a cancelled folder choice).
    int AddChecked();
    // Names of the ticked rows that the list already held, after AddChecked.
    const std::vector<std::string>& Existing() const { return m_existing; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnQuery();
    DECLARE_MESSAGE_MAP()

private:
    DownloadOwner& m_downloads;
    DeviceInfo m_device;
    CListCtrl m_list;
    std::vector<VideoFileInfo> m_records;
    std::vector<std::string> m_existing;
};

// Runs the dialog modally for a device, feeding the session's recording downloads; false
// (with a run-log line) outside a session.
bool RunRecentDownloads(const DeviceInfo& device, CWnd* parent);
