#include "modules/playback/PlaybackRecordList.h"

#include <algorithm>

#include "common/TextConvert.h"
#include "modules/playback/MediaFileList.h"
#include "modules/playback/PaneText.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "resources/playback_res.h"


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
    m_list.ModifyStyle(0, LVS_SINGLESEL);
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
    if (row < 0) row = 0;
    if (row >= static_cast<int>(pieces.size())) return -1;
    NewDownload task = DownloadOfRecord(pieces[row].record);
    // Sent while the task lives: the list copies what it keeps.
    return m_panel.Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), 0);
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
    if (LOWORD(wParam) == kDownloadButton) {
        DownloadRow(m_list.GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL PlaybackRecordList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->idFrom == kRecordListId && header->code == static_cast<UINT>(NM_DBLCLK)) {
        PlayRow(m_list.GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
