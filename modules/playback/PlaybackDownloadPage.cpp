/*
 * Lists the running or the finished jobs of one download owner and turns row buttons, menu items
 * and panel messages into calls on its tasks. For recordings the owner is borrowed from the
 * session; for uploaded files the page creates its own. The owner's notice runs Rebuild, which
 * refills the list with raw job pointers as item data, and the list reads state, texts and
 * progress back through the Get... methods. Those pointers are good only while the owner keeps the
 * jobs, so code that removes or restarts jobs calls Changed() on the owner afterwards. OnDestroy
 * ends the listening.
 */
#include "modules/playback/PlaybackDownloadPage.h"

#include <algorithm>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "modules/playback/MediaDuration.h"
#include "modules/playback/PaneText.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "resources/playback_res.h"
#include "shell/AppMessages.h"
#include "shell/LocalDatabase.h"
#include "shell/PanelIds.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "video/CImageFocusDlg.h"
#include "widgets/CommonDialogs.h"
#include "widgets/DownloadRowTexts.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"

using panetext::TodayMidnight;

namespace {

constexpr UINT kListId = 1046;
constexpr UINT kRunningRadio = 1041;
constexpr UINT kFinishedRadio = 1044;
constexpr UINT_PTR kMoveTimer = 32868;

}  // namespace

BEGIN_MESSAGE_MAP(PlaybackDownloadPage, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_MTGL_DOWNLIST_ADD, &PlaybackDownloadPage::OnAdd)
    ON_MESSAGE(MSG_LXHF_DOWNLIST_ADD, &PlaybackDownloadPage::OnAdd)
    ON_MESSAGE(MSG_MTGL_DOWNLIST_TEXT, &PlaybackDownloadPage::OnStopText)
    ON_MESSAGE(MSG_LXHF_DOWNLIST_TEXT, &PlaybackDownloadPage::OnStopText)
END_MESSAGE_MAP()

PlaybackDownloadPage::PlaybackDownloadPage(PlaybackPanel& panel, bool recordings)
    : PaneDialog(IDD_PLAYBACK_DOWNLIST), m_panel(panel), m_recordings(recordings) {}

PlaybackDownloadPage::~PlaybackDownloadPage() = default;

// Order matters: the controls are attached first, then the list gets its provider and layout, then
// the owner is found, and Rebuild comes last. A control that cannot be attached ends the creation
// before anything is listened to.
BOOL PlaybackDownloadPage::CreatePage(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_DOWNLIST, parent) || !m_running.SubclassDlgItem(kRunningRadio, this) ||
        !m_finished.SubclassDlgItem(kFinishedRadio, this))
        return FALSE;
    m_running.SetCheck(BST_CHECKED);
    HWND raw = ::GetDlgItem(m_hWnd, kListId);
    if (!raw || m_list.SubclassCtrl(raw) != 1) return FALSE;
    m_list.SetProvider(this);
    m_list.SetColumns(nullptr, nullptr, 1);
    m_list.SetDoubleLineRows();
    if (m_recordings) {
        // Borrowed and possibly null; the page then stays empty, and the methods that need tasks
        // return early.
        m_owner = CurrentRecordingDownloads();
    } else {
        // Uploaded files wait for a start; recordings restart (resuming from their partial files).
        m_ownTasks = std::make_unique<DownloadOwner>(DownloadTable::UploadedFiles, kLocalDatabaseFile,
                                                     CurrentSession().userName, false);
        m_owner = m_ownTasks.get();
    }
    // The callback captures this, so the number returned is kept for OnDestroy to cancel it before
    // the page goes away.
    if (m_owner) m_listening = m_owner->Listen([this] { Rebuild(); });
    else WriteRunLog(L"下载列表：没有录像下载任务的所有者");
    // Jobs may exist before the page does, and no notice announces those, hence one fill by hand.
    Rebuild();
    SetTimer(kMoveTimer, 5000, nullptr);
    return TRUE;
}

void PlaybackDownloadPage::OnDestroy() {
    KillTimer(kMoveTimer);
    // The session's recording downloads run on without this view.
    if (m_owner && m_listening) m_owner->Forget(m_listening);
    m_listening = 0;
    CDialog::OnDestroy();
}

void PlaybackDownloadPage::OnSize(UINT, int cx, int cy) {
    // The top 28 pixels hold the two radio buttons and, in the last of them, the divider. A height
    // of 300 leaves 272 for the list; below 28 the list gets 0 rather than a negative height.
    if (m_list.m_hWnd) m_list.MoveWindow(0, 28, cx, cy > 28 ? cy - 28 : 0);
    if (CWnd* divider = GetDlgItem(IDC_PLAYBACK_DOWN_DIVIDER)) divider->MoveWindow(0, 27, cx, 1);
}

void PlaybackDownloadPage::ShowFinished(bool finished) {
    m_showFinished = finished;
    // The buttons are set here and not left to the click, because RestartJob also switches the
    // view.
    m_running.SetCheck(finished ? BST_UNCHECKED : BST_CHECKED);
    m_finished.SetCheck(finished ? BST_CHECKED : BST_UNCHECKED);
    Rebuild();
}

// Refills the list from scratch, so the selection is lost and pointers taken from old rows are
// replaced. Clearing comes before the test for tasks, which leaves an empty list when there is no
// owner.
void PlaybackDownloadPage::Rebuild() {
    if (!m_list.m_hWnd) return;
    m_list.DeleteAllItems();
    DownloadTasks* tasks = Tasks();
    if (!tasks) return;
    const auto& jobs = m_showFinished ? tasks->Finished() : tasks->Running();
    int row = 0;
    for (const auto& job : jobs) {
        // Only the part after the last backslash is shown: "D:\rec\a.mp4" reads "a.mp4", and a
        // path without one is shown whole.
        size_t slash = job->targetPath.find_last_of('\\');
        std::string name = slash == std::string::npos ? job->targetPath : job->targetPath.substr(slash + 1);
        m_list.InsertItem(row, AnsiToCString(name));
        m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(job.get()));
        ++row;
    }
    m_list.Invalidate();
}

// Out-of-range rows give null, including the -1 that GetNextItem returns when nothing is selected,
// so callers can pass its result straight in.
DownloadJob* PlaybackDownloadPage::JobAt(int row) const {
    if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
    return reinterpret_cast<DownloadJob*>(m_list.GetItemData(row));
}

// Sets the state of every row, so rows not named in the list lose their selection.
void PlaybackDownloadPage::SelectRows(const std::vector<int>& rows) {
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetItemState(row, std::count(rows.begin(), rows.end(), row) ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Every five seconds finished jobs are moved on. When none moved, a repaint is enough: the list
// asks again for progress and state, which change without a notice.
void PlaybackDownloadPage::OnTimer(UINT_PTR id) {
    if (id != kMoveTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Moved jobs reach this view through the owner's notice.
    if (!m_owner || m_owner->MoveFinished().empty()) m_list.Invalidate();
}

// wParam is the batch number, 0 for a single file; lParam is the sender's task, used only during
// the call. A duplicate within a batch is returned as such for the sender to collect, while a
// single one is settled here with a dialog and returned as 0.
LRESULT PlaybackDownloadPage::OnAdd(WPARAM wParam, LPARAM lParam) {
    auto* task = reinterpret_cast<const NewDownload*>(lParam);
    if (!task || !Tasks()) return -1;
    DownloadTasks::Found found = DownloadTasks::Found::None;
    uint32_t batch = static_cast<uint32_t>(wParam);
    int result = m_owner->Add(*task, batch, AskDownloadFolder, &found);
    if (result == DownloadTasks::kDuplicate && batch == 0) {
        if (found == DownloadTasks::Found::Finished) {
            if (AskConfirmDlg(L"重复下载", L"该任务已在下载完成列表中，是否重新下载？") == IDYES)
                RestartJob(task->url);
        } else {
            ShowWarningDlg(L"重复下载", L"该任务已在正在下载列表中");
        }
        result = 0;
    }
    return result;
}

int PlaybackDownloadPage::GetState(int, DWORD_PTR data) {
    auto* job = reinterpret_cast<DownloadJob*>(data);
    // status, totalSize and progress are read with load(), so painting does not wait for the code
    // that updates them.
    return job ? job->status.load() : -1;
}

bool PlaybackDownloadPage::GetInfoText(int, DWORD_PTR data, CString& text) {
    auto* job = reinterpret_cast<DownloadJob*>(data);
    if (!job) return false;
    text = widgets::DownloadSizeText(static_cast<double>(job->totalSize.load())) + L"  ";
    if (job->status.load() == DownloadJob::kFailed) {
        // The row's status says only that it failed: the reason stands beside it.
        text += AnsiToCString(job->FailReason());
        return true;
    }
    // A recording is told by the span it covers, an uploaded file by who sent it and when.
    text += m_recordings ? AnsiToCString(job->playStartTime) + L" - " + AnsiToCString(job->playEndTime) + L"  "
                         : widgets::DownloadInfoText(AnsiToCString(job->accountName),
                                                     AnsiToCString(job->uploadTime));
    return true;
}

bool PlaybackDownloadPage::GetTimeText(int, DWORD_PTR data, CString& text) {
    auto* job = reinterpret_cast<DownloadJob*>(data);
    if (!job) return false;
    text = AnsiToCString(job->finishTime);
    // Trailing newlines would otherwise become part of the cell's text.
    text.TrimRight(L"\n");
    return true;
}

bool PlaybackDownloadPage::GetProgressText(int, DWORD_PTR data, CString& text) {
    auto* job = reinterpret_cast<DownloadJob*>(data);
    if (!job) return false;
    text = widgets::DownloadRatioText(job->progress.load());
    return true;
}

BOOL PlaybackDownloadPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    if (id == kRunningRadio || id == kFinishedRadio) {
        ShowFinished(id == kFinishedRadio);
        return TRUE;
    }
    // A range test: the ids for viewing and stopping have to lie between START and DELETE in the
    // resources, or they do not reach RunRowCommand.
    if (id >= ID_DOWNLOAD_START && id <= ID_DOWNLOAD_DELETE) {
        RunRowCommand(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL PlaybackDownloadPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    DownloadTasks* tasks = Tasks();
    if (header->idFrom != kListId || !tasks) return CDialog::OnNotify(wParam, lParam, result);
    int code = static_cast<int>(header->code);
    if (code == static_cast<int>(NM_RCLICK)) {
        CMenu menu;
        if (CMenu* popup = BuildRowMenu(menu)) {
            plixMenu skinned;
            skinned.TrackMenu(popup, this);
        }
        return TRUE;
    }
    constexpr int kDoubleClick = -3;
    // Only a double click and the row buttons' own codes carry a row. Every other notice of the
    // list (custom draw on each paint among them) was read as a row button: its structure gave
    // a row number, the list was invalidated, and from two rows on it painted without end,
    // its rows hardly ever seen and the UI thread kept busy.
    bool rowButton = code == widgets::kDownloadCodePlay || code == widgets::kDownloadCodeOpenFile ||
                     code == widgets::kDownloadCodeDelete || code == widgets::kDownloadCodeStart ||
                     code == widgets::kDownloadCodeStop;
    if (code != kDoubleClick && !rowButton) return CDialog::OnNotify(wParam, lParam, result);
    // Only the row buttons send an NMDOWNLOADLIST; for a double click lParam must not be read as
    // one, so the row comes from the selection.
    int row = code == kDoubleClick ? m_list.GetNextItem(-1, LVNI_SELECTED)
                                : reinterpret_cast<NMDOWNLOADLIST*>(lParam)->row;
    DownloadJob* job = JobAt(row);
    if (!job) return TRUE;
    switch (code) {
    case kDoubleClick:
    case widgets::kDownloadCodePlay:
        PlayJob(job);
        break;
    case widgets::kDownloadCodeOpenFile:
        ViewFile(job);
        break;
    case widgets::kDownloadCodeDelete:
        DeleteJobs({job});
        break;
    case widgets::kDownloadCodeStart:
        tasks->Start(job);
        break;
    case widgets::kDownloadCodeStop:
        tasks->Stop(job);
        break;
    default:
        break;
    }
    // DeleteJobs may have removed the job, so nothing after the switch may use it.
    m_list.Invalidate();
    return TRUE;
}

// Plays or shows a completed download; one in any other state is ignored. If the file is gone, the
// user may fetch it again.
void PlaybackDownloadPage::PlayJob(DownloadJob* job) {
    std::string path = job->finalPath.empty() ? job->targetPath : job->finalPath;
    if (job->status.load() != DownloadJob::kDone) return;
    if (GetFileAttributesW(AnsiToCString(path)) == INVALID_FILE_ATTRIBUTES) {
        if (AskConfirmDlg(L"播放失败", L"本地文件已被删除，是否重新下载？") == IDYES) RestartJob(job->url);
        return;
    }
    const std::string& type = job->fileType;
    // A recording counts as video whatever its type says, though the picture test below comes
    // first.
    bool video = type == "mkv" || type == "mpg" || type == "rmvb" || type == "avi" || type == "mp4" || m_recordings;
    bool picture = type == "jpg" || type == "png" || type == "bmp";
    if (picture) {
        CImageFocusDlg::OpenPictureFile(AnsiToCString(path), this);
        return;
    }
    if (!video) {
        ShowWarningDlg(L"提示", L"不支持的文件类型");
        return;
    }
    // Held in a member because the panel is handed only the raw pointer, which has to stay valid
    // after this method returns.
    m_localBinding = std::make_shared<RecordBinding>();
    m_localBinding->current.httpUri = path;
    m_localBinding->current.name = m_recordings ? RecordingOwnerName(job->deviceNum) : job->accountName;
    m_localBinding->current.isCloudFile = false;
    m_localBinding->current.playStartTime = job->playStartTime;
    m_localBinding->current.playEndTime = job->playEndTime;
    m_localBinding->hasCurrent = true;
    m_localBinding->servedFile = true;
    // A downloaded recording spans its own times on the ruler, one piece; an uploaded file
    // spans its length (MediaInfo) from today 00:00, or nothing when the length is unknown.
    int64_t start = ParseDateTime(job->playStartTime.c_str()), end = ParseDateTime(job->playEndTime.c_str());
    // Recordings without a usable time span take this way too. A length of 90 gives today 00:00:00
    // to 00:01:30; an unknown length gives end 0 and an empty end text, so no piece is made below.
    if (!m_recordings || start <= 0 || end <= start) {
        int64_t length = MediaDurationSec(AnsiToCString(path));
        start = TodayMidnight();
        end = length > 0 ? start + length : 0;
        m_localBinding->current.playStartTime = DateTimeText(start);
        m_localBinding->current.playEndTime = length > 0 ? DateTimeText(end) : std::string();
    }
    if (start > 0 && end > start) {
        RecordPiece piece;
        piece.start = start;
        piece.end = end;
        // Copied after the times above were settled, so that the piece and the binding carry the
        // same span.
        piece.record = m_localBinding->current;
        auto context = PanelRulerContext(m_panel, m_localBinding.get(), nullptr);
        context->SetPieces({piece});
        m_localBinding->context = std::move(context);
        m_localBinding->filled = true;
    }
    m_panel.Command(kCmdPlayLocal, reinterpret_cast<UINT_PTR>(m_localBinding.get()), kPlayNoContinuous);
}

LRESULT PlaybackDownloadPage::OnStopText(WPARAM, LPARAM lParam) {
    // The left tab panel owns the text and frees it after this returns.
    auto* address = reinterpret_cast<const CString*>(lParam);
    if (!address || !Tasks()) return -1;
    // Jobs are found by their ANSI address, so the wide text is converted first.
    StopTask(std::string(WideToAnsi(*address)));
    return 0;
}

// Stops the running job with this address. If there is none, the message tells a finished download
// from one that was not added.
void PlaybackDownloadPage::StopTask(const std::string& url) {
    DownloadTasks* tasks = Tasks();
    if (DownloadJob* job = tasks ? tasks->FindRunning(url) : nullptr) {
        tasks->Stop(job);
        m_list.Invalidate();
        return;
    }
    if (tasks && tasks->FindFinished(url)) ShowMessageDlg(L"无效", L"该任务已在下载完成", true);
    else ShowMessageDlg(L"无效", L"该录像文件尚未加入下载中", true);
}

// Callers have made sure that Tasks() is not null. The folder is asked first, so a cancelled
// question changes nothing; after a restart the view switches to the running jobs, where the job
// now belongs.
void PlaybackDownloadPage::RestartJob(const std::string& url) {
    CString folder;
    if (!AskDownloadFolder(folder)) return;
    if (!Tasks()->Restart(url, folder)) {
        ShowMessageDlg(L"提示", L"重新下载失败，请重新启动应用程序！", true);
        return;
    }
    m_owner->Changed();
    ShowFinished(false);
}

// The pointers are the rows' item data, in list order, and must not be kept past a removal.
std::vector<DownloadJob*> PlaybackDownloadPage::SelectedJobs() const {
    std::vector<DownloadJob*> jobs;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        if (DownloadJob* job = JobAt(row)) jobs.push_back(job);
    return jobs;
}

CMenu* PlaybackDownloadPage::BuildRowMenu(CMenu& menu) {
    std::vector<DownloadJob*> jobs = SelectedJobs();
    if (jobs.empty() || !menu.LoadMenu(IDR_PLAYBACK_DOWNLOAD_MENU)) return nullptr;
    // The resource holds two popups: 0 for running jobs, 1 for finished ones. The popup belongs to
    // menu, which the caller has to keep alive while it is shown.
    CMenu* popup = menu.GetSubMenu(m_showFinished ? 1 : 0);
    if (!popup) return nullptr;
    if (jobs.size() > 1) {
        // One file to show: 查看文件 needs a single row.
        popup->EnableMenuItem(ID_DOWNLOAD_VIEW, MF_BYCOMMAND | MF_GRAYED);
        if (m_showFinished)
            popup->ModifyMenu(ID_DOWNLOAD_DELETE, MF_BYCOMMAND | MF_STRING, ID_DOWNLOAD_DELETE, L"删除选中文件");
    }
    return popup;
}

void PlaybackDownloadPage::RunRowCommand(UINT id) {
    std::vector<DownloadJob*> jobs = SelectedJobs();
    DownloadTasks* tasks = Tasks();
    if (!tasks) return;
    if (id == ID_DOWNLOAD_VIEW) {
        // The first selected row, or the first row when none is.
        DownloadJob* job = jobs.empty() ? JobAt(0) : jobs.front();
        if (job) ViewFile(job);
        return;
    }
    if (id == ID_DOWNLOAD_DELETE) {
        if (!jobs.empty()) DeleteJobs(jobs);
        return;
    }
    for (DownloadJob* job : jobs) {
        // Completed jobs are skipped, so a mixed selection can be started or stopped as a whole.
        // Stop further asks for a job that is running.
        if (job->status.load() == DownloadJob::kDone) continue;
        if (id == ID_DOWNLOAD_START) tasks->Start(job);
        else if (id == ID_DOWNLOAD_STOP && job->IsRunning()) tasks->Stop(job);
    }
    m_list.Invalidate();
}

void PlaybackDownloadPage::DeleteJobs(const std::vector<DownloadJob*>& jobs) {
    CDeleteCfmDlg ask(this);
    INT_PTR answer = ask.DoModal();
    // Cancelling leaves all jobs in place. Otherwise 6, the value of IDYES, sets the second
    // argument of Remove, and other answers leave it false.
    if (answer == 2 || answer == IDCANCEL) return;
    bool inUse = false;
    for (DownloadJob* job : jobs) {
        bool held = false;
        Tasks()->Remove(job, answer == 6, &held);
        // Collected over all jobs, so the user gets one message at the end instead of one per
        // file.
        inUse = inUse || held;
    }
    // Rows may still point at removed jobs here. The owner is told before the message box, whose
    // message loop could paint them.
    m_owner->Changed();
    if (inUse) ShowMessageDlg(L"提示", L" 删除本地文件时发生错误，文件可能正在被其他程序占用！", true);
}

void PlaybackDownloadPage::ViewFile(DownloadJob* job) {
    // An unfinished or failed job has just its partial file to show; a finished one is looked up
    // at finalPath, or at targetPath while finalPath is empty.
    std::string path = job->status.load() != DownloadJob::kDone ? job->PartialPath()
                       : job->finalPath.empty() ? job->targetPath : job->finalPath;
    if (GetFileAttributesW(AnsiToCString(path)) == INVALID_FILE_ATTRIBUTES) {
        ShowMessageDlg(L"提示", L"文件已被删除", true);
        return;
    }
    CString select = L"/select," + AnsiToCString(path);
    auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(m_hWnd, L"open", L"Explorer.exe", select, nullptr, SW_SHOW));
    // ShellExecuteW reports success with a value above 32.
    if (result <= 32) WriteRunLog(L"下载列表：无法打开资源管理器 (%d)", static_cast<int>(result));
}

// Without caches, or when the device is not found or has no name, the number itself is shown: "17"
// becomes "未知设备(17)".
std::string RecordingOwnerName(const std::string& deviceNum) {
    DeviceInfo device;
    SessionCaches* caches = CurrentCaches();
    if (caches && caches->FindDevice(deviceNum, device) && !device.name.empty()) return device.name;
    return std::string(WideToAnsi(L"未知设备(")) + deviceNum + ")";
}
