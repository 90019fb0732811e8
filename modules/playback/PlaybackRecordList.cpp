#include "modules/playback/PlaybackRecordList.h"

#include <algorithm>

#include "common/TextConvert.h"
#include "modules/playback/MediaFileList.h"
#include "modules/playback/PaneText.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "resources/playback_res.h"
#include "widgets/MessageDlg.h"
#include "widgets/plixMenu.h"


namespace {

constexpr UINT kRecordListId = IDC_PLAYBACK_RIGHT_LIST;
constexpr UINT kNextPageButton = IDC_PLAYBACK_RIGHT_NEXT;
constexpr UINT kDownloadButton = IDC_PLAYBACK_RIGHT_DOWNLOAD;
constexpr size_t kMaxPlayed = 16;                  // one per grid window

}  // namespace

BEGIN_MESSAGE_MAP(PlaybackRecordList, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CString PieceDurationText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    CString text;
    text.Format(L"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

PlaybackRecordList::PlaybackRecordList(PlaybackPanel& panel) : PaneDialog(IDD_PLAYBACK_RIGHT), m_panel(panel) {}

BOOL PlaybackRecordList::CreatePane(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_RIGHT, parent) || !m_list.SubclassDlgItem(kRecordListId, this)) return FALSE;
    m_list.InsertColumn(0, L"查询结果", LVCFMT_LEFT, 150);
    m_list.InsertColumn(1, L"开始时间", LVCFMT_LEFT, 130);
    m_list.InsertColumn(2, L"时长", LVCFMT_LEFT, 70);
    return TRUE;
}

void PlaybackRecordList::SetPager(std::function<int(int page)> request, int page, int pages) {
    m_pageRequest = std::move(request);
    m_page = page;
    m_pages = pages;
    if (CWnd* next = GetDlgItem(kNextPageButton)) next->ShowWindow(m_pageRequest && page < pages ? SW_SHOW : SW_HIDE);
}

int PlaybackRecordList::NextPage() {
    if (!m_pageRequest || m_page >= m_pages) return -1;
    int result = m_pageRequest(m_page + 1);
    if (result == 0) SetPager(m_pageRequest, m_page + 1, m_pages);
    return result;
}

void PlaybackRecordList::ShowPieces(const RecordBindingRef& binding) {
    if (binding == m_binding && m_list.GetItemCount() > 0) return;
    if (std::find(m_played.begin(), m_played.end(), binding) != m_played.end()) return;
    m_binding = binding;
    m_played.clear();
    m_list.DeleteAllItems();
    if (!binding || !binding->context) return;
    int row = 0;
    for (const RecordPiece& piece : binding->context->Pieces()) {
        m_list.InsertItem(row, AnsiToCString(piece.record.name));
        m_list.SetItemText(row, 1, AnsiToCString(piece.record.playStartTime));
        m_list.SetItemText(row, 2, PieceDurationText(piece.end - piece.start));
        ++row;
    }
}

CString PlaybackRecordList::RowText(int row, int column) const {
    return const_cast<CListCtrl&>(m_list).GetItemText(row, column);
}

int PlaybackRecordList::PlayRow(int row) {
    if (!m_binding || !m_binding->context) return -1;
    const auto& pieces = m_binding->context->Pieces();
    if (row < 0 || row >= static_cast<int>(pieces.size())) return -1;
    // Reopening the search's own binding took over the window that played it (and stopped
    // every window showing it); a row is one recording, played alone in a window of its own.
    auto binding = std::make_shared<RecordBinding>();
    binding->device = m_binding->device;
    binding->hasDevice = m_binding->hasDevice;
    binding->servedFile = m_binding->servedFile;
    binding->current = pieces[row].record;
    binding->hasCurrent = true;
    binding->context = PanelRulerContext(m_panel, binding.get(), nullptr);
    binding->context->SetPieces({pieces[row]});
    binding->filled = true;
    int result = m_panel.Command(kCmdPlayRecord, reinterpret_cast<UINT_PTR>(binding.get()), kPlayNoContinuous);
    if (result != 0) return result;
    m_played.push_back(binding);
    if (m_played.size() > kMaxPlayed) m_played.erase(m_played.begin());
    return 0;
}

void PlaybackRecordList::OnSize(UINT, int cx, int cy) {
    LayOutRightPane(this, cx, cy);
}

int PlaybackRecordList::DownloadRow(int row) {
    if (!m_binding || !m_binding->context) return -1;
    const auto& pieces = m_binding->context->Pieces();
    if (row < 0 || row >= static_cast<int>(pieces.size())) return -1;
    NewDownload task = DownloadOfRecord(pieces[row].record);
    // Sent while the task lives: the list copies what it keeps.
    return m_panel.Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), 0);
}

std::vector<int> PlaybackRecordList::SelectedRows() const {
    std::vector<int> rows;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

int PlaybackRecordList::DownloadSelectedRows() {
    if (!m_binding || !m_binding->context) return 0;
    const auto& pieces = m_binding->context->Pieces();
    std::vector<int> rows = SelectedRows();
    // Several rows share one batch: one folder question for all of them.
    LPARAM batch = rows.size() > 1 ? static_cast<LPARAM>(::GetTickCount() | 1) : 0;
    int handed = 0;
    std::vector<std::string> present;
    for (int row : rows) {
        if (row >= static_cast<int>(pieces.size())) continue;
        NewDownload task = DownloadOfRecord(pieces[row].record);
        int result = m_panel.Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), batch);
        if (result < 0) break;                      // refused or the folder question cancelled
        if (result == 1) present.push_back(pieces[row].record.name);
        else ++handed;
    }
    for (const std::string& name : present) ShowMessageDlg(L"提示", AnsiToCString(name) + L" 任务已存在", false);
    return handed;
}

CMenu* PlaybackRecordList::BuildRowMenu(CMenu& menu) {
    std::vector<int> rows = SelectedRows();
    if (rows.empty() || !menu.LoadMenu(IDR_PLAYBACK_FILE_MENU)) return nullptr;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup && rows.size() > 1)
        popup->ModifyMenu(ID_PLAYBACK_FILE_DOWNLOAD, MF_BYCOMMAND | MF_STRING, ID_PLAYBACK_FILE_DOWNLOAD, L"下载选中文件");
    return popup;
}
NewDownload DownloadOfRecord(const VideoFileInfo& record) {
    NewDownload task;
    task.url = record.httpUri;
    std::string stamp = record.playStartTime;
    for (char& c : stamp) {
        if (c == ':' || c == ' ') c = c == ' ' ? '_' : '-';
    }
    task.name = record.deviceName + "_" + stamp + ".mp4";
    task.fileType = "mp4";
    task.playStartTime = record.playStartTime;
    task.playEndTime = record.playEndTime;
    task.deviceNum = record.deviceNum;
    return task;
}

BOOL PlaybackRecordList::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kNextPageButton) {
        NextPage();
        return TRUE;
    }
    if (LOWORD(wParam) == kDownloadButton || LOWORD(wParam) == ID_PLAYBACK_FILE_DOWNLOAD) {
        DownloadSelectedRows();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL PlaybackRecordList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom != kRecordListId) return CDialog::OnNotify(wParam, lParam, result);
    // A double click or Enter plays the selected row.
    if (header->code == static_cast<UINT>(NM_DBLCLK) || header->code == static_cast<UINT>(NM_RETURN)) {
        PlayRow(m_list.GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    if (header->code == static_cast<UINT>(NM_RCLICK)) {
        CMenu menu;
        if (CMenu* popup = BuildRowMenu(menu)) {
            plixMenu skinned;
            skinned.TrackMenu(popup, this);
        }
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
