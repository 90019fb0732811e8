/*
 * Lists the pictures of one device for a range of dates and makes a GIF of the ticked ones. Query
 * fills the list. OnOK plans a table from the ticked rows and downloads its entries one at a time,
 * each completion message starting the next; after the last, a thread builds the GIF and posts
 * MSG_GIF_BUILT. Finish closes the dialog on success or leaves it open for another try. m_busy is
 * set from OnOK to Finish and blocks a second run, a new query and Cancel.
 */
#include "video/CCreateGifDlg.h"

#include <commctrl.h>

#include <cstdio>

#include "api/DownloadJob.h"
#include "api/Receiver.h"
#include "api/httpRequest_Media.h"
#include "common/FileHelpers.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/Thread.h"
#include "resources/gif_res.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

namespace {

std::string Ansi(const CString& wide) { return std::string(WideToAnsi(wide)); }

CString DateText(const SYSTEMTIME& t) {
    CString text;
    text.Format(L"%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
    return text;
}

SYSTEMTIME PickerDate(HWND picker) {
    SYSTEMTIME t = {};
    // A date picker can answer that no date is set; today's date is used then.
    if (::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, LPARAM(&t)) != GDT_VALID) ::GetLocalTime(&t);
    return t;
}

void RemoveFile(const CString& path) { ::DeleteFileW(path); }

}  // namespace

// What the GIF thread reads and writes; shared so that it outlives a dialog gone too early.
struct CCreateGifDlg::BuildState {
    std::vector<CString> pictures;
    CString output;
    video::GifMakeResult result;
};

BEGIN_MESSAGE_MAP(CCreateGifDlg, plixDialog)
    ON_BN_CLICKED(IDC_GIF_QUERY, &CCreateGifDlg::OnQueryClicked)
    ON_WM_DESTROY()
    ON_MESSAGE(MSG_DOWNLOAD_DONE, &CCreateGifDlg::OnDownloadDone)
    ON_MESSAGE(MSG_GIF_BUILT, &CCreateGifDlg::OnGifBuilt)
END_MESSAGE_MAP()

CCreateGifDlg::CCreateGifDlg(const DeviceInfo& channel, const CString& outputPath, CWnd* parent)
    : plixDialog(IDD_CREATE_GIF, parent), m_channel(channel), m_outputPath(outputPath) {
    // The date picker class has to be registered before the dialog window is created, or creating
    // a template that contains one fails.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&controls);
}

CCreateGifDlg::~CCreateGifDlg() {
    // Only a dialog torn down with its owner gets here busy; the thread keeps its own state.
    if (m_buildThread) platform::JoinThread(m_buildThread, 60000);
}

BOOL CCreateGifDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    SetBkBitmap(SkinTheme.hbmDlgBg);
    CString title;
    title.Format(L"Gif保存（%s）", AnsiToCString(m_channel.name).GetString());
    SetWindowText(title);

    CRect box;
    // The placeholder only marks the place: its rectangle is taken over in client coordinates, and
    // it is destroyed before the list is created under the same id.
    if (CWnd* placeholder = GetDlgItem(IDC_GIF_PICTURES)) {
        placeholder->GetWindowRect(&box);
        ScreenToClient(&box);
        placeholder->DestroyWindow();
    }
    m_list.Create(0, box, this, IDC_GIF_PICTURES, L"", nullptr);
    const wchar_t* names[] = {L"选择要保存到Gif的图片"};
    int widths[] = {100};
    m_list.SetColumns(names, widths, 1);
    m_list.List().m_showCheckBoxes = 1;

    SYSTEMTIME today;
    ::GetLocalTime(&today);
    SetDateRange(today, today);
    return TRUE;
}

void CCreateGifDlg::SetDateRange(const SYSTEMTIME& start, const SYSTEMTIME& end) {
    ::SendMessageW(::GetDlgItem(m_hWnd, IDC_GIF_START_DATE), DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&start));
    ::SendMessageW(::GetDlgItem(m_hWnd, IDC_GIF_END_DATE), DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&end));
}

void CCreateGifDlg::ShowNotice(LPCWSTR caption, LPCWSTR text, bool error) { ShowMessageDlg(caption, text, error); }

void CCreateGifDlg::SetStatus(const CString& text) { SetDlgItemText(IDC_GIF_STATUS, text); }

void CCreateGifDlg::OnQueryClicked() { Query(); }

void CCreateGifDlg::Query() {
    if (m_busy) {
        ShowNotice(L"提示", L"请勿重复操作", false);
        return;
    }
    if (m_querying) return;   // the wait below pumps: a second click must not nest a query
    m_querying = true;
    m_startText = DateText(PickerDate(::GetDlgItem(m_hWnd, IDC_GIF_START_DATE)));
    m_endText = DateText(PickerDate(::GetDlgItem(m_hWnd, IDC_GIF_END_DATE)));
    SyncReceiver receiver;
    ApiDeviceVideoImageList(Ansi(m_startText), Ansi(m_endText), &receiver);
    // The pictures are copied by value because ReleaseAll below lets go of the receiver's items.
    std::vector<VideoImageInfo> all;
    for (VideoImageInfo* picture : receiver.ItemsOf<VideoImageInfo>()) all.push_back(*picture);
    bool ok = receiver.IsSuccess();
    CString subMsg = AnsiToCString(receiver.Result().GetSubMsg());
    receiver.ReleaseAll();
    m_querying = false;
    // OnCancel looks only at m_busy, so the dialog can be closed while the query waits. Its
    // controls are gone then.
    if (!::IsWindow(m_hWnd)) return;

    m_listed = video::PicturesOfDevice(all, m_channel.deviceId);
    m_list.DeleteRow(-1);
    if (!ok) {
        // Keeps m_listed in step with the emptied list, so OnOK has nothing to plan from.
        m_listed.clear();
        ShowNotice(L"获取图片错误", CString(L"错误消息：") + subMsg, true);
        return;
    }
    if (m_listed.empty()) {
        ShowNotice(L"提示", L"当前时间段没有图片", false);
        return;
    }
    // Row numbers must equal the indexes in m_listed, because OnOK passes the ticked rows to
    // PlanGifPictures together with it.
    for (const VideoImageInfo& picture : m_listed) {
        int row = m_list.AddRow();
        CString text = AnsiToCString(picture.createTime) + L"  " + AnsiToCString(picture.fileName);
        m_list.SetItemText(row, 0, text);
    }
    m_list.SetTotalCount(int(m_listed.size()));
    m_list.RefreshPage();
    CString status;
    status.Format(L"共 %d 张图片", int(m_listed.size()));
    SetStatus(status);
}

void CCreateGifDlg::TickRow(int row, bool ticked) { m_list.List().SetItemChecked(row, ticked); }

// Starts the work instead of closing: the base OnOK is not called, and the dialog ends in Finish
// once the GIF is made.
void CCreateGifDlg::OnOK() {
    if (m_busy) {
        ShowNotice(L"提示", L"请勿重复操作", false);
        return;
    }
    m_table = video::PlanGifPictures(m_listed, m_list.List().CheckedRows(),
                                     video::GifCacheFolder(m_cacheRoot, AnsiToCString(m_channel.name)));
    if (m_table.empty()) {
        ShowNotice(L"提示", L"请选择图片", false);
        return;
    }
    CreateDirectoryPath(Ansi(video::GifCacheFolder(m_cacheRoot, AnsiToCString(m_channel.name))).c_str());
    m_busy = true;
    // A failed run leaves the dialog open, so the results of the earlier try are cleared before
    // the next.
    m_downloaded.clear();
    m_failedDownloads = 0;
    m_next = 0;
    StartDownload();
}

// Fetches the entry at m_next, which must be inside the table: OnOK refuses an empty one and
// OnDownloadDone checks the bound.
void CCreateGifDlg::StartDownload() {
    const video::GifPictureEntry& entry = m_table[m_next];
    CString status;
    status.Format(L"正在下载第 %d/%d 张图片", int(m_next + 1), int(m_table.size()));
    SetStatus(status);
    RemoveFile(entry.localPath);   // a stale copy would make the job pick another name
    m_job.reset(new DownloadJob);
    m_job->url = entry.url;
    m_job->fileName = Ansi(entry.fileName);
    m_job->targetPath = Ansi(entry.localPath);
    m_job->resume = false;
    m_job->owner = m_hWnd;
    m_job->message = MSG_DOWNLOAD_DONE;
    // A job that cannot start reports through the same message with 0, so it counts as a failed
    // picture and the chain goes on. Posting avoids a nested call for each such entry.
    if (!m_job->Start()) PostMessage(MSG_DOWNLOAD_DONE, 0, 0);
}

LRESULT CCreateGifDlg::OnDownloadDone(WPARAM wp, LPARAM) {
    if (!m_busy || !m_job) return 0;
    // finalPath is used and not the planned path, since the job may have saved under another name.
    if (wp == 1 && !m_job->finalPath.empty()) {
        m_downloaded.push_back(AnsiToCString(m_job->finalPath));
    } else {
        // One failure does not end the run: if the second of three pictures fails, the GIF is
        // built from the other two.
        ++m_failedDownloads;
        WriteRunLog(L"GIF图片下载失败：%s", m_table[m_next].fileName.GetString());
    }
    m_job.reset();
    if (++m_next < m_table.size()) {
        StartDownload();
        return 0;
    }
    StartBuild();
    return 0;
}

void CCreateGifDlg::StartBuild() {
    SetStatus(L"正在制作GIF...");
    m_build = std::make_shared<BuildState>();
    m_build->pictures = m_downloaded;
    m_build->output = m_outputPath;
    // The thread gets its own reference to the state and the bare window handle, never the dialog
    // itself.
    std::shared_ptr<BuildState> state = m_build;
    HWND window = m_hWnd;
    m_buildThread = platform::StartThread([state, window] {
        state->result = video::MakeGif(state->pictures, state->output);
        ::PostMessageW(window, MSG_GIF_BUILT, 0, 0);
    });
    // Without a thread no message will come, so the run is ended here.
    if (!m_buildThread) {
        m_build->result.failure = L"no thread";
        Finish(false);
    }
}

LRESULT CCreateGifDlg::OnGifBuilt(WPARAM, LPARAM) {
    if (!m_build) return 0;
    // The post is the thread's last act, so this wait is short, and the result is read only after
    // the thread has ended.
    platform::JoinThread(m_buildThread);
    Finish(m_build->result.ok);
    return 0;
}

void CCreateGifDlg::Finish(bool ok) {
    // The result is copied out before the state is let go. m_busy is cleared before the failure
    // notice, so the user can try again.
    m_made = m_build ? m_build->result : video::GifMakeResult();
    m_build.reset();
    m_busy = false;
    for (const CString& skipped : m_made.skipped) WriteRunLog(L"GIF图片不可用：%s", skipped.GetString());
    if (ok) {
        EndDialog(IDOK);
        return;
    }
    RemoveFile(m_outputPath);   // MakeGif leaves none; a failed start must not either
    SetStatus(L"");
    ShowNotice(L"提示", L"制作GIF失败", true);
}

// Refused while busy, because the download and the build report to this window.
void CCreateGifDlg::OnCancel() {
    if (m_busy) {
        ShowNotice(L"提示", L"当前在制作GIF中", false);
        return;
    }
    plixDialog::OnCancel();
}

void CCreateGifDlg::OnDestroy() {
    // A job still running must not post to a window that is gone; Cancel makes it delete
    // itself when its thread runs.
    if (m_job && m_job->Cancel(true)) m_job.release();
    // Still holds a job only if Cancel returned false, and then deletes it here; after release()
    // it does nothing.
    m_job.reset();
    plixDialog::OnDestroy();
}
