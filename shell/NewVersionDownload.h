#pragma once
// CNewVersionDownload: downloads the installer into ".\cache\download\Client\" with a progress
// bar, the speed and the time left; ends with IDOK once the file is complete. UI thread.
#include <memory>
#include <string>

#include "platform/mfc/afxwin.h"

class DownloadJob;

class CNewVersionDownload : public CDialog {
public:
    // fileName: the installer's checked file name (ANSI); filePath: its address.
    CNewVersionDownload(const std::string& fileName, const std::string& filePath);
    ~CNewVersionDownload() override;

    BOOL OnInitDialog() override;
    // Where the finished installer is (empty until it is complete).
    const std::string& FinishedPath() const { return m_finishedPath; }

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnRetry();
    DECLARE_MESSAGE_MAP()

private:
    std::string m_fileName;
    std::unique_ptr<DownloadJob> m_job;   // let go when its thread takes it over at a cancel
    std::string m_finishedPath;
};
