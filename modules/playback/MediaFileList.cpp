#include "modules/playback/MediaFileList.h"

#include <memory>

#include "api/PageInfo.h"
#include "api/Receiver.h"
#include "api/httpRequest_Log.h"
#include "common/TextConvert.h"
#include "modules/playback/PlaybackPanel.h"
#include "resources/playback_res.h"
#include "widgets/DownloadRowTexts.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr UINT kFileListId = IDC_PLAYBACK_RIGHT_LIST;
constexpr UINT kPrevPageButton = IDC_PLAYBACK_RIGHT_PREV;
constexpr UINT kNextPageButton = IDC_PLAYBACK_RIGHT_NEXT;
constexpr UINT kDownloadButton = IDC_PLAYBACK_RIGHT_DOWNLOAD;
constexpr UINT MSG_UPLOAD_QUERY_DONE = WM_APP + 0x323;   // wParam the query's receiver, owned
constexpr int kUploadPageSize = 50;

CString Wide(const std::string& ansi) { return CString(AnsiToWide(ansi.c_str())); }

// The answer's page and the query it belongs to travel in the receiver's extra word.
LPARAM QueryTag(uint32_t query, int page) { return static_cast<LPARAM>((query & 0xffff) << 16 | (page & 0xffff)); }

}  // namespace

UploadedFileRow UploadedFileTexts(const FtpFileInfo& file) {
    UploadedFileRow row;
    CString time = Wide(file.uploadTimeString);
    row.name = file.fileName.empty() ? CString(L"未知文件名") + time : Wide(file.fileName);
    row.size = widgets::UploadedSizeText(file.fileLength);
    row.time = CString(L"上传时间：") + time;
    return row;
}

NewDownload DownloadOfUploadedFile(const FtpFileInfo& file) {
    NewDownload task;
    task.url = file.fileUrl;
    task.name = file.fileName.empty() ? "unnamed_" + file.uploadTimeString : file.fileName;
    task.fileType = file.fileType;
    task.accountName = file.accountName;
    task.uploadTime = file.uploadTimeString;
    task.sizeBytes = static_cast<int64_t>(file.fileLength * 1024 * 1024);
    return task;
}

void LayOutRightPane(CWnd* pane, int cx, int cy) {
    int row = cy > 24 ? cy - 24 : 0;
    auto place = [pane](UINT id, int x, int y, int w, int h) {
        if (CWnd* control = pane->GetDlgItem(id)) control->MoveWindow(x, y, w, h);
    };
    place(IDC_PLAYBACK_RIGHT_LIST, 0, 0, cx, cy > 26 ? cy - 26 : 0);
    place(IDC_PLAYBACK_RIGHT_DOWNLOAD, 2, row, 60, 22);
    place(IDC_PLAYBACK_RIGHT_PREV, cx > 128 ? cx - 128 : 0, row, 60, 22);
    place(IDC_PLAYBACK_RIGHT_NEXT, cx > 64 ? cx - 64 : 0, row, 60, 22);
}

MediaFileList::MediaFileList(PlaybackPanel& panel) : PaneDialog(IDD_PLAYBACK_RIGHT), m_panel(panel) {}

BEGIN_MESSAGE_MAP(MediaFileList, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_UPLOAD_QUERY_DONE, &MediaFileList::OnQueryDone)
END_MESSAGE_MAP()

BOOL MediaFileList::CreatePane(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_RIGHT, parent) || !m_list.SubclassDlgItem(kFileListId, this)) return FALSE;
    m_list.InsertColumn(0, L"查询结果", LVCFMT_LEFT, 150);
    m_list.InsertColumn(1, L"大小", LVCFMT_RIGHT, 70);
    m_list.InsertColumn(2, L"上传时间", LVCFMT_LEFT, 190);
    return TRUE;
}

void MediaFileList::OnSize(UINT, int cx, int cy) { LayOutRightPane(this, cx, cy); }

void MediaFileList::ShowButton(UINT id, bool show) {
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int MediaFileList::Search(const DeviceInfo& account, const std::string& start, const std::string& end) {
    if (!m_gate.TryTake()) {
        ShowMessageDlg(L"提示", L"禁止频繁操作", false);
        return -1;
    }
    ++m_query;
    m_account = account;
    m_start = start;
    m_end = end;
    m_loaded.clear();
    m_page = 0;
    m_pages.Reset(0);
    m_list.DeleteAllItems();
    ShowButton(kPrevPageButton, false);
    ShowButton(kNextPageButton, false);
    return FetchPage(1);
}

int MediaFileList::FetchPage(int page) {
    if (page > 1) {
        if (page <= static_cast<int>(m_loaded.size()) && !m_loaded[page - 1].empty()) {
            // Loaded before: shown again without asking.
            ShowPage(page);
            return 0;
        }
        if (!m_pages.ShouldFetch(page)) return -1;
        if (!m_gate.TryTake()) {
            ShowMessageDlg(L"提示", L"禁止频繁操作", false);
            return -1;
        }
    }
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_UPLOAD_QUERY_DONE, QueryTag(m_query, page));
    if (ApiFtpList(m_account.deviceId, "", "", 0, m_start, m_end, kUploadPageSize, page, receiver) < 0) {
        // Not sent: the receiver never comes back, and the gate must.
        delete receiver;
        m_gate.GiveBack();
        ShowMessageDlg(L"提示", L"没有对应的上传数据", false);
        return -1;
    }
    return 0;
}

LRESULT MediaFileList::OnQueryDone(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<Receiver> receiver(reinterpret_cast<Receiver*>(wParam));
    m_gate.GiveBack();
    if (!receiver || static_cast<uint32_t>(lParam >> 16 & 0xffff) != (m_query & 0xffff)) return 0;
    int page = static_cast<int>(lParam & 0xffff);
    if (!receiver->IsSuccess()) {
        std::string sub = receiver->Result().GetSubMsg();
        ShowMessageDlg(L"提示", sub.empty() ? CString(L"未知的错误") : Wide(sub), false);
        return 0;
    }
    auto* info = receiver->Entity<PageInfo<FtpFileInfo>>();
    std::vector<FtpFileInfo> files;
    for (FtpFileInfo* item : receiver->ItemsOf<FtpFileInfo>()) files.push_back(*item);
    if (!info || files.empty()) {
        ShowMessageDlg(L"提示", L"没有对应的上传数据", false);
        return 0;
    }
    if (page == 1) m_pages.Reset(info->pages > 0 ? info->pages : 1);
    if (static_cast<int>(m_loaded.size()) < page) m_loaded.resize(page);
    m_loaded[page - 1] = std::move(files);
    ShowPage(page);
    return 0;
}

void MediaFileList::ShowPage(int page) {
    m_page = page;
    m_list.DeleteAllItems();
    const std::vector<FtpFileInfo>& files = m_loaded[page - 1];
    for (size_t i = 0; i < files.size(); ++i) {
        UploadedFileRow row = UploadedFileTexts(files[i]);
        int at = m_list.InsertItem(static_cast<int>(i), row.name);
        m_list.SetItemText(at, 1, row.size);
        m_list.SetItemText(at, 2, row.time);
        m_list.SetItemData(at, i);
    }
    ShowButton(kPrevPageButton, page > 1);
    ShowButton(kNextPageButton, page < m_pages.PageCount());
}

int MediaFileList::NextPage() {
    if (m_page < 1 || m_page >= m_pages.PageCount()) return -1;
    return FetchPage(m_page + 1);
}

CString MediaFileList::RowText(int row, int column) const {
    return const_cast<CListCtrl&>(m_list).GetItemText(row, column);
}

void MediaFileList::SelectRows(const std::vector<int>& rows) {
    for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows) m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

int MediaFileList::DownloadSelectedFiles() {
    if (m_page < 1) return 0;
    std::vector<FtpFileInfo> chosen;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        chosen.push_back(m_loaded[m_page - 1][m_list.GetItemData(row)]);
    // Several rows share one batch: one folder question for all of them.
    LPARAM batch = chosen.size() > 1 ? static_cast<LPARAM>(::GetTickCount() | 1) : 0;
    int added = 0;
    CString present;
    for (const FtpFileInfo& file : chosen) {
        if (file.fileUrl.empty()) {
            ShowMessageDlg(L"错误", L"获取文件下载地址失败", true);
            break;
        }
        NewDownload task = DownloadOfUploadedFile(file);
        // Sent while the task lives: the list copies what it keeps.
        int result = m_panel.Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), batch);
        if (result == DownloadTasks::kCancelled) break;
        if (result == DownloadTasks::kDuplicate) present += Wide(task.name) + L" 任务已存在\n";
        if (result == DownloadTasks::kAdded) ++added;
    }
    if (!present.IsEmpty()) ShowMessageDlg(L"提示", present.TrimRight(L"\n"), false);
    return added;
}

BOOL MediaFileList::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kNextPageButton:
        NextPage();
        return TRUE;
    case kPrevPageButton:
        if (m_page > 1) ShowPage(m_page - 1);
        return TRUE;
    case kDownloadButton:
        DownloadSelectedFiles();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL MediaFileList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom == kFileListId && header->code == static_cast<UINT>(NM_DBLCLK)) {
        DownloadSelectedFiles();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
