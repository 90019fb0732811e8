#pragma once
// CLXHFDlgBatDown ("最近录像文件批量下载", template 395): a device's recordings of a recent span
// ("查询"), listed with check boxes; OK hands every ticked one to the download list with one
// batch id, so the batch asks for its folder once. Names of tasks the list already holds are
// told afterwards. UI thread only.
#include <string>
#include <vector>

#include "api/Records_Device.h"
#include "api/Records_Media.h"
#include "platform/mfc/ListCtrl.h"
#include "widgets/plixDialog.h"

class PlaybackPanel;

class CLXHFDlgBatDown : public plixDialog {
public:
    CLXHFDlgBatDown(PlaybackPanel& panel, const DeviceInfo& device, CWnd* parent = nullptr);

    // The recordings of the chosen span (0-based item of the combo): the row count, -1 when
    // the query failed (told to the operator).
    int Query(int spanIndex);
    int RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    CString RowText(int row) const;
    void CheckRow(int row, bool on);
    // Hands the ticked rows to the download list: how many were added, -1 when the batch was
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
    PlaybackPanel& m_panel;
    DeviceInfo m_device;
    CListCtrl m_list;
    std::vector<VideoFileInfo> m_records;
    std::vector<std::string> m_existing;
};
