/*
 * Queries a phone account's uploaded files page by page, keeps the answers in m_loaded and hands
 * chosen files to the panel as downloads. Search takes the gate, drops the old rows and asks for
 * page 1; the answer comes back as a window message to OnQueryDone, which frees the gate, stores
 * the page and fills its rows. Turning the pager leads through RequestPage to FetchPage for a page
 * that is not loaded yet. The list counts pages from 0, while m_loaded, m_shownPage and the query
 * count from 1, so conversions add 1.
 */
#include "modules/playback/MediaFileList.h"

#include <algorithm>
#include <memory>

#include "api/PageInfo.h"
#include "api/Receiver.h"
#include "api/httpRequest_Record.h"
#include "common/TextConvert.h"
#include "modules/playback/PlaybackPanel.h"
#include "resources/playback_res.h"
#include "widgets/DownloadRowTexts.h"
#include "widgets/MessageDlg.h"
#include "widgets/ScrollMath.h"
#include "widgets/ReportPaging.h"

namespace {

constexpr UINT kFileListId = IDC_PLAYBACK_RIGHT_LIST;
constexpr UINT MSG_UPLOAD_QUERY_DONE = WM_APP + 0x323;   // wParam the query's receiver, owned
// Both the size asked of the server and the base of the row arithmetic in FillRows, RowText and
// FileAt, so these have to change together.
constexpr int kUploadPageSize = 50;

// The answer's page and the query it belongs to travel in the receiver's extra word.
LPARAM QueryTag(uint32_t query, int page) { return static_cast<LPARAM>((query & 0xffff) << 16 | (page & 0xffff)); }

}  // namespace

UploadedFileRow UploadedFileTexts(const FtpFileInfo& file) {
    UploadedFileRow row;
    CString time = AnsiToCString(file.uploadTimeString);
    row.name = file.fileName.empty() ? CString(L"未知文件名") + time : AnsiToCString(file.fileName);
    row.size = widgets::UploadedSizeText(file.fileLength);
    row.time = CString(L"上传时间：") + time;
    return row;
}

// An empty selection would fall through to the video text; BuildRowMenu returns before it gets
// here with one.
CString DownloadMenuText(const std::vector<const FtpFileInfo*>& selected) {
    if (selected.size() > 1) return L"下载选中文件";
    static const char* const pictures[] = {"jpg", "png", "jpeg", "bmp", "raw", "gif"};
    if (selected.size() == 1)
        for (const char* type : pictures)
            if (selected[0]->fileType == type) return L"下载图片";
    return L"下载视频";
}

NewDownload DownloadOfUploadedFile(const FtpFileInfo& file) {
    NewDownload task;
    // The platform's download address; fileUrl names the file in its store, and a task is known
    // (found again, stopped) by the address it downloads from.
    task.url = file.webDownloadUrl;
    if (!file.webDownloadAddress.empty()) task.address = EscapeAddress(file.webDownloadAddress);
    task.name = file.fileName.empty() ? "unnamed_" + file.uploadTimeString : file.fileName;
    task.fileType = file.fileType;
    task.accountName = file.accountName;
    task.uploadTime = file.uploadTimeString;
    // fileLength is in megabytes: 12.5 becomes 13107200 bytes, and a fraction of a byte is cut
    // off.
    task.sizeBytes = static_cast<int64_t>(file.fileLength * 1024 * 1024);
    return task;
}

// ---- the list page

bool UploadedFilePage::RequestPage(int page, int) {
    if (m_pane.m_loaded.count(page + 1)) return true;
    if (m_pane.FetchPage(page + 1) == 0) return true;
    Refuse();
    return false;
}

void UploadedFilePage::StayOnShownPage(int) { m_pane.ReturnToShownPage(); }

bool UploadedFilePage::IsPageRequested(int page) { return m_pane.m_loaded.count(page + 1) != 0; }

void UploadedFilePage::OnRowRightClick() {
    CMenu menu;
    // The pane is passed along as the menu's window, since the download and stop ids are handled
    // in its OnCommand.
    TrackRowMenu(m_pane.BuildRowMenu(menu), &m_pane);
}

void UploadedFilePage::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT) {
    const FtpFileInfo* file = m_pane.FileAt(row);
    // Column 0 draws the whole two-line row, so the other columns, which FillRows also gives
    // texts, draw nothing here.
    if (column != 0 || !file) return;
    UploadedFileRow texts = UploadedFileTexts(*file);
    // The page's scroll bar is drawn over the list's right edge: the size stays clear of it
    // ("12.50Mb" read "12.50M" under the bar).
    DrawTwoLines(dc, *rect, kind, texts.name, texts.size, texts.time, widgets::kContainBarPx + 4);
}

// ---- the pane

MediaFileList::MediaFileList(PlaybackPanel& panel) : PaneDialog(IDD_PLAYBACK_RIGHT), m_panel(panel) {}

BEGIN_MESSAGE_MAP(MediaFileList, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_UPLOAD_QUERY_DONE, &MediaFileList::OnQueryDone)
END_MESSAGE_MAP()

BOOL MediaFileList::CreatePane(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_RIGHT, parent)) return FALSE;
    return m_list.CreateTwoLine(this, kFileListId, L"查询结果");
}

void MediaFileList::OnSize(UINT, int cx, int cy) {
    // WM_SIZE can arrive while the dialog is being created, before CreatePane has made the list.
    if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

int MediaFileList::Search(const DeviceInfo& account, const std::string& start, const std::string& end) {
    if (!m_gate.TryTake()) {
        ShowMessageDlg(L"提示", L"禁止频繁操作", false);
        return -1;
    }
    // A new number makes OnQueryDone discard answers tagged with an earlier one.
    ++m_query;
    m_account = account;
    m_start = start;
    m_end = end;
    // Rows go before m_loaded is cleared, because their item data points into its vectors.
    m_list.DeleteRow(-1);
    m_loaded.clear();
    m_shownPage = 0;
    m_pages.Reset(0);
    return FetchPage(1);
}

int MediaFileList::FetchPage(int page) {
    // For page 1 the gate is already held by Search; a later page takes it here and must give it
    // back if nothing is to be fetched.
    if (page > 1) {
        if (!m_gate.TryTake()) {
            ShowMessageDlg(L"提示", L"禁止频繁操作", false);
            return -1;
        }
        if (!m_pages.ShouldFetch(page)) {
            m_gate.GiveBack();
            return -1;
        }
    }
    auto send = [&](Receiver* receiver) {
        return QueryPhoneFiles(m_account, m_start, m_end, kUploadPageSize, page, receiver);
    };
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_UPLOAD_QUERY_DONE, QueryTag(m_query, page));
    return SendGatedQuery(m_gate, receiver, send, L"没有对应的上传数据") ? 0 : -1;
}

LRESULT MediaFileList::OnQueryDone(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<Receiver> receiver(reinterpret_cast<Receiver*>(wParam));
    // Freed before any check, so that a stale, failed or empty answer does not leave the pane
    // refusing further queries. The unique_ptr deletes the receiver on each of those paths as
    // well.
    m_gate.GiveBack();
    // The tag carries 16 bits of the query number, so m_query is cut to the same 16 bits for the
    // comparison.
    if (!receiver || static_cast<uint32_t>(lParam >> 16 & 0xffff) != (m_query & 0xffff)) return 0;
    int page = static_cast<int>(lParam & 0xffff);
    if (!receiver->IsSuccess()) {
        std::string sub = receiver->Result().GetSubMsg();
        ShowMessageDlg(L"提示", sub.empty() ? CString(L"未知的错误") : AnsiToCString(sub), false);
        ReturnToShownPage();
        return 0;
    }
    auto* info = receiver->Entity<PageInfo<FtpFileInfo>>();
    std::vector<FtpFileInfo> files;
    // Copied out, because the receiver is deleted when this handler returns.
    for (FtpFileInfo* item : receiver->ItemsOf<FtpFileInfo>()) files.push_back(*item);
    if (!info || files.empty()) {
        ShowMessageDlg(L"提示", L"没有对应的上传数据", false);
        ReturnToShownPage();
        return 0;
    }
    // Page 1 sets up the paging for the whole query, before its rows are added. Missing counts are
    // replaced: at least one page, and as many items as came.
    if (page == 1) {
        int pages = info->pages > 0 ? info->pages : 1;
        m_pages.Reset(pages);
        m_list.SetTotalCount(info->total > 0 ? info->total : static_cast<int>(files.size()));
        m_list.SetPageCount(pages);
        m_list.ShowPagerLabels();
    }
    // Adding a page to a map leaves the vectors of the other pages where they are, so the pointers
    // held by their rows stay valid until the next Search.
    m_loaded[page] = std::move(files);
    FillRows(page);
    // A page turned to while it came is shown now; one left meanwhile waits for the next turn.
    if (m_list.CurrentPage() + 1 == page) {
        m_shownPage = page;
        m_list.RefreshPage();
    }
    return 0;
}

void MediaFileList::FillRows(int page) {
    const std::vector<FtpFileInfo>& files = m_loaded[page];
    for (size_t i = 0; i < files.size(); ++i) {
        // Page 1 counts the list's items; a later page fills its own rows.
        int row = page == 1 ? m_list.AddRow() : (page - 1) * kUploadPageSize + static_cast<int>(i);
        if (row < 0) break;
        UploadedFileRow texts = UploadedFileTexts(files[i]);
        m_list.SetItemText(row, 0, texts.name);
        m_list.SetItemText(row, 1, texts.size);
        m_list.SetItemText(row, 2, texts.time);
        m_list.SetItemData(row, const_cast<FtpFileInfo*>(&files[i]));
    }
}

void MediaFileList::ReturnToShownPage() {
    // Nothing to go back to before the first answer. Otherwise m_shownPage names a loaded page, so
    // the jump finds its rows without a new query.
    if (m_shownPage < 1 || m_list.CurrentPage() + 1 == m_shownPage) return;
    m_list.OnPagerCommand(widgets::kPagerCmdJump, m_shownPage);
}

int MediaFileList::TurnPage(int command) {
    int before = m_list.CurrentPage();
    if (m_shownPage < 1) return -1;
    m_list.OnPagerCommand(command, 0);
    if (m_list.CurrentPage() == before) return -1;
    // If the new page is still on its way, m_shownPage keeps the old one as the place to return
    // to, and OnQueryDone moves it on when the rows arrive.
    if (m_loaded.count(m_list.CurrentPage() + 1)) m_shownPage = m_list.CurrentPage() + 1;
    return 0;
}

int MediaFileList::NextPage() { return TurnPage(widgets::kPagerCmdNext); }

int MediaFileList::PreviousPage() { return TurnPage(widgets::kPagerCmdPrevious); }

int MediaFileList::Page() const { return m_shownPage < 1 ? 0 : m_list.CurrentPage() + 1; }

int MediaFileList::RowCount() const {
    if (m_shownPage < 1) return 0;
    auto shown = m_loaded.find(m_list.CurrentPage() + 1);
    return shown == m_loaded.end() ? 0 : static_cast<int>(shown->second.size());
}

// row counts within the current page: row 3 of the second page is absolute row 53.
CString MediaFileList::RowText(int row, int column) const {
    return m_list.GetItemText(m_list.CurrentPage() * kUploadPageSize + row, column);
}

const FtpFileInfo* MediaFileList::FileAt(int row) const {
    auto page = m_loaded.find(row / kUploadPageSize + 1);
    // Row 57 is index 7 of page 2. The sign test is needed because -1 / 50 is 0 in C++, which
    // would pass for page 1. A short last page is caught by the size check below.
    if (row < 0 || page == m_loaded.end()) return nullptr;
    size_t at = static_cast<size_t>(row % kUploadPageSize);
    return at < page->second.size() ? &page->second[at] : nullptr;
}

void MediaFileList::SelectRows(const std::vector<int>& rows) {
    m_list.ClearSelection();
    // These are item numbers of the inner list control; SelectedFiles turns them into absolute
    // rows through AbsoluteRow.
    for (int row : rows) m_list.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// The pointers lead into m_loaded and end with the next Search. Rows whose page is not loaded are
// left out.
std::vector<const FtpFileInfo*> MediaFileList::SelectedFiles() {
    std::vector<const FtpFileInfo*> selected;
    CListCtrl& list = m_list.List();
    for (int item = list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = list.GetNextItem(item, LVNI_SELECTED))
        if (const FtpFileInfo* file = FileAt(m_list.Model().AbsoluteRow(item))) selected.push_back(file);
    return selected;
}

CMenu* MediaFileList::BuildRowMenu(CMenu& menu) {
    std::vector<const FtpFileInfo*> selected = SelectedFiles();
    if (selected.empty() || !menu.LoadMenu(IDR_PLAYBACK_FILE_MENU)) return nullptr;
    CMenu* popup = menu.GetSubMenu(0);
    popup->ModifyMenu(ID_PLAYBACK_FILE_DOWNLOAD, MF_BYCOMMAND | MF_STRING, ID_PLAYBACK_FILE_DOWNLOAD,
                      DownloadMenuText(selected));
    return popup;
}

int MediaFileList::DownloadSelectedFiles() {
    std::vector<FtpFileInfo> chosen;
    // Copies rather than pointers, so a Search that clears m_loaded while a question is on screen
    // cannot pull the files away from the loop.
    for (const FtpFileInfo* file : SelectedFiles()) chosen.push_back(*file);
    // Several rows share one batch: one folder question for all of them.
    LPARAM batch = chosen.size() > 1 ? static_cast<LPARAM>(::GetTickCount() | 1) : 0;
    int added = 0;
    std::vector<std::string> present;
    for (const FtpFileInfo& file : chosen) {
        if (file.fileUrl.empty() || file.webDownloadUrl.empty()) {
            // Ends the loop, not the whole job: files added earlier stay added, and duplicates
            // found so far are still reported below.
            ShowMessageDlg(L"错误", L"获取文件下载地址失败", true);
            break;
        }
        NewDownload task = DownloadOfUploadedFile(file);
        // Sent while the task lives: the list copies what it keeps.
        int result = m_panel.Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), batch);
        if (result == DownloadTasks::kCancelled) break;
        if (result == DownloadTasks::kDuplicate) present.push_back(task.name);
        if (result == DownloadTasks::kAdded) ++added;
    }
    if (!present.empty()) ShowMessageDlg(L"提示", ExistingTasksText(present), false);
    return added;
}

BOOL MediaFileList::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_PLAYBACK_FILE_DOWNLOAD:
        DownloadSelectedFiles();
        return TRUE;
    case ID_PLAYBACK_FILE_STOP: {
        // The download list stops the selected (or first) file's download, by the address it
        // downloads from.
        std::vector<const FtpFileInfo*> selected = SelectedFiles();
        const FtpFileInfo* file = selected.empty() ? FileAt(m_list.CurrentPage() * kUploadPageSize) : selected.front();
        if (!file) return TRUE;
        // A local copy, so that the characters passed on live until Command returns.
        std::string address = DownloadOfUploadedFile(*file).url;
        m_panel.Command(kCmdDownloadText, reinterpret_cast<UINT_PTR>(address.c_str()), 0);
        return TRUE;
    }
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL MediaFileList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // A double click and a finished drag both act on the whole selection, just like the menu item.
    if (header->idFrom == kFileListId &&
        (header->code == static_cast<UINT>(NM_DBLCLK) || header->code == static_cast<UINT>(NM_REPORT_DRAG_DELIVERED))) {
        DownloadSelectedFiles();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
