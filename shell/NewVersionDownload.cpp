/*
 * Runs one installer download behind a dialog and polls it. OnInitDialog creates the folder,
 * starts the job and sets a one-second timer; OnTimer shows the job's figures and closes the
 * dialog once the job is finished. OnRetry starts the same job again under the same timer.
 */
#include "shell/NewVersionDownload.h"

#include <commctrl.h>

#include "api/DownloadJob.h"
#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "resources/shell_res.h"
#include "shell/VersionRules.h"

namespace {
constexpr UINT_PTR kProgressTimer = 1;
// Relative to the process's current directory. The file name is appended directly, so the trailing
// backslash must stay.
constexpr char kInstallerFolderAnsi[] = ".\\cache\\download\\Client\\";
}  // namespace

BEGIN_MESSAGE_MAP(CNewVersionDownload, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_DOWNLOAD_RETRY, &CNewVersionDownload::OnRetry)
END_MESSAGE_MAP()

CNewVersionDownload::CNewVersionDownload(const std::string& fileName, const std::string& filePath)
    : CDialog(IDD_NEW_VERSION_DOWNLOAD), m_fileName(fileName), m_job(std::make_unique<DownloadJob>()) {
    m_job->url = InstallerUrl(filePath, fileName);
    m_job->fileName = fileName;
}

CNewVersionDownload::~CNewVersionDownload() {
    // The job's thread may still run: a cancel it accepts hands the job to it, and it frees it.
    if (m_job && m_job->Cancel(false)) (void)m_job.release();
}

BOOL CNewVersionDownload::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SendDlgItemMessageW(m_hWnd, IDC_DOWNLOAD_PROGRESS, PBM_SETRANGE32, 0, 100);
    ::SendDlgItemMessageW(m_hWnd, IDC_DOWNLOAD_PROGRESS, PBM_SETPOS, 0, 0);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DOWNLOAD_RETRY), SW_HIDE);
    if (!CreateDirectoryPath(kInstallerFolderAnsi)) {
        WriteRunLog(L"版本下载：无法创建 %S", kInstallerFolderAnsi);
        return TRUE;
    }
    m_job->targetPath = std::string(kInstallerFolderAnsi) + m_fileName;
    m_job->speed = 0;
    m_job->progress = 0;
    m_job->Start();
    SetTimer(kProgressTimer, 1000, nullptr);
    return TRUE;
}

void CNewVersionDownload::OnTimer(UINT_PTR id) {
    if (id != kProgressTimer) return;
    double percent = m_job->progress.load();
    ::SendDlgItemMessageW(m_hWnd, IDC_DOWNLOAD_PROGRESS, PBM_SETPOS, (WPARAM)percent, 0);
    SetDlgItemText(IDC_DOWNLOAD_STATUS,
                   DownloadStatusText(m_job->speed.load(), percent, (int)m_job->remaining.load()));
    int status = m_job->status.load();
    // The done status alone is not enough: the paths below are plain strings, so they are read
    // after the job has stopped running.
    if (status == DownloadJob::kDone && !m_job->IsRunning()) {
        KillTimer(kProgressTimer);
        // Without a final path from the job, the file is taken to be at the target path.
        m_finishedPath = m_job->finalPath.empty() ? m_job->targetPath : m_job->finalPath;
        EndDialog(IDOK);
    } else if (status == DownloadJob::kFailed) {
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DOWNLOAD_RETRY), SW_SHOW);
        // Replaces the status text written earlier in this tick. The timer keeps running, so a
        // retry is followed without setting a new one.
        SetDlgItemText(IDC_DOWNLOAD_STATUS, L"下载错误，请重新开始下载");
    }
}

void CNewVersionDownload::OnRetry() {
    // Cleared before the start, so the next tick does not show the failed attempt's figures.
    m_job->speed = 0;
    m_job->progress = 0;
    m_job->Start();
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_DOWNLOAD_RETRY), SW_HIDE);
}
