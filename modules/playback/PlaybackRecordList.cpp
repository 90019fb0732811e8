#include "modules/playback/PlaybackRecordList.h"

#include <algorithm>
#include <ctime>

#include "api/PageInfo.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "modules/playback/MediaFileList.h"
#include "modules/playback/PaneText.h"
#include "modules/playback/PlaybackPanel.h"
#include "modules/playback/PlaybackRulerPane.h"
#include "resources/playback_res.h"
#include "shell/AppMessages.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/RecordRowMenu.h"


namespace {

constexpr UINT kRecordListId = IDC_PLAYBACK_RIGHT_LIST;
constexpr size_t kMaxPlayed = 16;                  // one per grid window
constexpr UINT MSG_RECORD_LIST_TELL = WM_APP + 0x324;   // the box the list keeps for later

}  // namespace

BEGIN_MESSAGE_MAP(PlaybackRecordList, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(MSG_RECEIVER_RESULT, &PlaybackRecordList::OnReceiverResult)
    ON_MESSAGE(MSG_RECORD_LIST_TELL, &PlaybackRecordList::OnTell)
END_MESSAGE_MAP()

PlaybackRecordList::PlaybackRecordList(PlaybackPanel& panel) : PaneDialog(IDD_PLAYBACK_RIGHT), m_panel(panel) {}

PlaybackRecordList::~PlaybackRecordList() {
    // A list closed with its page (or at a log-out) is told nothing more.
    m_results.SetOwner(nullptr);
    DetachFromAppReceivers(&m_results);
}

BOOL PlaybackRecordList::CreatePane(CWnd* parent) {
    if (!Create(IDD_PLAYBACK_RIGHT, parent)) return FALSE;
    if (!m_list.CreateTwoLine(this, kRecordListId, L"录像选择")) return FALSE;
    AttachRecordReceiver();
    return TRUE;
}

void PlaybackRecordList::AttachRecordReceiver() {
    SessionCaches* caches = CurrentCaches();
    if (!caches || !caches->m_cloudRecords || !m_hWnd) return;
    std::shared_ptr<AppReceiver_Record> holder = caches->m_cloudRecords;
    m_results.SetOwner(m_hWnd);
    m_results.Reset();
    m_results.Result() = ResultInfo();
    if (holder->CopyOut(&m_results, true) != 1) return;   // none yet, or it comes as a result
    RecordQuery held = holder->Query();
    if (held.pageNum <= 1) {
        ShowQueryResult(m_results, held);
    } else {
        // Only a later page is held: the search starts again from its first.
        held.pageNum = 1;
        caches->QueryCloudRecords(held, nullptr);
    }
    m_results.Reset();                             // the records are the holder's
}

LRESULT PlaybackRecordList::OnReceiverResult(WPARAM wParam, LPARAM) {
    if (reinterpret_cast<Receiver*>(wParam) != &m_results) return 0;
    SessionCaches* caches = CurrentCaches();
    if (caches && caches->m_cloudRecords) ShowQueryResult(m_results, caches->m_cloudRecords->Query());
    m_results.Reset();
    return 0;
}

void PlaybackRecordList::ShowQueryResult(const Receiver& result, const RecordQuery& query) {
    const bool asked = m_pageAsked;
    m_pageAsked = false;
    if (!result.IsSuccess()) {
        m_wantedPage = -1;
        if (asked) TellLater(L"提示", panetext::RecordQueryFailure(result.Result().GetSubMsg()));
        return;
    }
    const bool paged = query.mode == 0;
    const bool sameSearch = !m_query.key.empty() && query.key == m_query.key;
    if (!sameSearch) LetShownSearchGo();
    // A first page (the search run again) starts its rows afresh rather than adding them twice;
    // a later page that comes again takes its own place (its rows were added a second time).
    if (!sameSearch || !paged || query.pageNum <= 1) {
        m_pageRecords.clear();
        m_queryFetched = m_queryPages = 0;
    }
    m_query = query;
    std::vector<VideoFileInfo>& page = m_pageRecords[paged ? std::max(query.pageNum, 1) : 1];
    page.clear();
    for (VideoFileInfo* record : result.ItemsOf<VideoFileInfo>()) page.push_back(*record);
    const std::vector<VideoFileInfo> records = SearchRecords();
    if (paged) {
        const auto* info = result.Entity<PageInfo<VideoFileInfo>>();
        m_queryFetched = std::max(m_queryFetched, query.pageNum);
        m_queryPages = std::max(info ? info->pages : 0, m_queryFetched);
    } else {
        m_queryFetched = m_queryPages = 1;             // every record of the search at once
    }
    if (records.empty()) {
        m_queryPages = m_queryFetched;                 // nothing more to ask for
        ShowPieces(nullptr);
        TellLater(paged ? L"" : L"提示", L"没有对应的录像数据");
        return;
    }
    auto binding = std::make_shared<RecordBinding>();
    binding->device = query.device;
    binding->hasDevice = true;
    binding->context = PanelRulerContext(m_panel, binding.get(), nullptr);
    binding->context->SetPieces(PiecesFromSearch(records, query.device));
    if (!binding->context->Pieces().empty()) {
        binding->current = binding->context->Pieces().front().record;
        binding->hasCurrent = true;
    }
    const int fetched = m_queryFetched, pages = m_queryPages;
    m_searchPieces = binding;
    ShowPieces(binding);
    SetPager([this](int next) { return AskPage(next); }, fetched, pages);
}

std::vector<VideoFileInfo> PlaybackRecordList::SearchRecords() const {
    std::vector<VideoFileInfo> records;
    for (const auto& [number, rows] : m_pageRecords) records.insert(records.end(), rows.begin(), rows.end());
    return records;
}

int PlaybackRecordList::AskPage(int page) {
    SessionCaches* caches = CurrentCaches();
    if (!caches || m_query.key.empty()) return -1;
    RecordQuery query = m_query;
    query.pageNum = page;
    query.mode = 0;
    m_pageAsked = true;
    if (caches->QueryCloudRecords(query, nullptr) == 1) return 0;
    m_pageAsked = false;                           // the holder still loads another search
    return -1;
}

void PlaybackRecordList::LetShownSearchGo() {
    SessionCaches* caches = CurrentCaches();
    // Only a whole search of a span already over may later answer in its place: a part of it,
    // or a span still running, would hide recordings that are there.
    const bool whole = m_queryFetched > 0 && m_queryFetched >= m_queryPages;
    const bool over = !m_query.endTime.empty() && ParseDateTime(m_query.endTime.c_str()) < time(nullptr);
    if (caches && whole && over) caches->CacheRecordList(m_query, SearchRecords());
    m_pageRecords.clear();
    m_queryFetched = m_queryPages = 0;
}

void PlaybackRecordList::TellLater(LPCWSTR caption, const CString& text) {
    m_tellCaption = caption;
    m_tellText = text;
    ::PostMessageW(m_hWnd, MSG_RECORD_LIST_TELL, 0, 0);
}

LRESULT PlaybackRecordList::OnTell(WPARAM, LPARAM) {
    CString caption = m_tellCaption, text = m_tellText;
    m_tellText.Empty();
    if (!text.IsEmpty()) ShowWarningDlg(caption, text);
    return 0;
}

void PlaybackRecordList::SetPageSize(int rows) {
    m_list.SetPageSize(rows);
    if (m_binding) {
        RecordBindingRef shown = m_binding;
        m_binding.reset();
        ShowPieces(shown);
    }
}

void PlaybackRecordList::ShowPieces(const RecordBindingRef& binding) {
    if (binding == m_binding && RowCount() > 0) return;
    if (std::find(m_played.begin(), m_played.end(), binding) != m_played.end()) return;
    m_binding = binding;
    m_played.clear();
    // Another search's pages are not this one's: its owner sets the pager again.
    m_pageRequest = nullptr;
    m_fetched = m_serverPages = 0;
    m_list.DeleteRow(-1);
    const int count = binding && binding->context ? static_cast<int>(binding->context->Pieces().size()) : 0;
    for (int row = 0; row < count; ++row) {
        // The first page counts the list's items; later pages are kept until turned to.
        if (row < m_list.PageSize()) m_list.AddRow();
        for (int column = 0; column < 3; ++column) m_list.SetItemText(row, column, RowText(row, column));
    }
    m_list.SetTotalCount(count);
    m_list.SetPageCount((count + m_list.PageSize() - 1) / m_list.PageSize());
    m_list.ShowPagerLabels();
    m_list.RefreshPage();
}

void PlaybackRecordList::SetPager(std::function<int(int page)> request, int fetched, int pages) {
    m_pageRequest = std::move(request);
    m_fetched = fetched;
    m_serverPages = pages;
    const int size = m_list.PageSize();
    int atHand = (RowCount() + size - 1) / size;
    // The server counts its pages of the same size; the pager offers them all.
    if (m_fetched < m_serverPages) m_list.SetPageCount(std::max(atHand, m_serverPages));
    int wanted = m_wantedPage;
    m_wantedPage = -1;
    if (wanted > 0 && PageAtHand(wanted)) m_list.OnPagerCommand(widgets::kPagerCmdJump, wanted + 1);
}

bool PlaybackRecordList::PageAtHand(int page) const {
    const int size = m_list.PageSize();
    const int64_t first = static_cast<int64_t>(page) * size;
    if (page < 0 || first >= RowCount()) return false;
    return first + size <= RowCount() || m_fetched >= m_serverPages;
}

const RecordPiece* PlaybackRecordList::PieceAt(int row) const {
    if (!m_binding || !m_binding->context) return nullptr;
    const auto& pieces = m_binding->context->Pieces();
    return row >= 0 && row < static_cast<int>(pieces.size()) ? &pieces[row] : nullptr;
}

int PlaybackRecordList::RowCount() const {
    return m_binding && m_binding->context ? static_cast<int>(m_binding->context->Pieces().size()) : 0;
}

int PlaybackRecordList::PageRowCount() const {
    const int size = m_list.PageSize();
    return std::clamp(RowCount() - m_list.CurrentPage() * size, 0, size);
}

CString PlaybackRecordList::RowText(int row, int column) const {
    const RecordPiece* piece = PieceAt(row);
    if (!piece) return CString();
    switch (column) {
    case 0: return AnsiToCString(RowName(*piece));
    case 1: return PieceDurationText(piece->end - piece->start);
    case 2: return CString(L"开始时间：") + AnsiToCString(piece->record.playStartTime);
    default: return CString();
    }
}

std::string PlaybackRecordList::RowName(const RecordPiece& piece) const {
    // A span search's recording is told by its file's name (the text after the last "/" or
    // "\\" of its address); the pieces of a quick search keep their "<device> 片段-n".
    if (!m_binding || m_binding != m_searchPieces.lock()) return piece.record.name;
    const std::string& address = piece.record.httpUri;
    size_t cut = address.find_last_of("/\\");
    std::string name = cut == std::string::npos ? address : address.substr(cut + 1);
    return name.empty() ? piece.record.name : name;
}

int PlaybackRecordList::PlayRow(int row) {
    const RecordPiece* piece = PieceAt(row);
    if (!piece) return -1;
    // Reopening the search's own binding took over the window that played it (and stopped
    // every window showing it); a row is one recording, played alone in a window of its own.
    auto binding = std::make_shared<RecordBinding>();
    binding->device = m_binding->device;
    binding->hasDevice = m_binding->hasDevice;
    binding->servedFile = m_binding->servedFile;
    binding->current = piece->record;
    binding->hasCurrent = true;
    binding->context = PanelRulerContext(m_panel, binding.get(), nullptr);
    binding->context->SetPieces({*piece});
    binding->filled = true;
    int result = m_panel.Command(kCmdPlayRecord, reinterpret_cast<UINT_PTR>(binding.get()), kPlayNoContinuous);
    if (result != 0) return result;
    m_played.push_back(binding);
    if (m_played.size() > kMaxPlayed) m_played.erase(m_played.begin());
    return 0;
}

void PlaybackRecordList::OnSize(UINT, int cx, int cy) {
    if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

std::vector<int> PlaybackRecordList::SelectedRows() {
    std::vector<int> rows;
    CListCtrl& list = m_list.List();
    for (int item = list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = list.GetNextItem(item, LVNI_SELECTED))
        rows.push_back(m_list.Model().AbsoluteRow(item));
    return rows;
}

void PlaybackRecordList::SelectRows(const std::vector<int>& items) {
    m_list.ClearSelection();
    for (int item : items) m_list.List().SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int PlaybackRecordList::DownloadSelectedRows() {
    std::vector<int> rows = SelectedRows();
    // Several rows share one batch: one folder question for all of them.
    LPARAM batch = rows.size() > 1 ? static_cast<LPARAM>(::GetTickCount() | 1) : 0;
    int handed = 0;
    std::vector<std::string> present;
    for (int row : rows) {
        const RecordPiece* piece = PieceAt(row);
        if (!piece) continue;
        NewDownload task = DownloadOfRecord(piece->record);
        int result = m_panel.Command(kCmdDownloadAdd, reinterpret_cast<UINT_PTR>(&task), batch);
        if (result < 0) break;                      // refused or the folder question cancelled
        if (result == 1) present.push_back(RowName(*piece));
        else ++handed;
    }
    if (!present.empty()) ShowWarningDlg(L"提示", ExistingTasksText(present));
    return handed;
}

CMenu* PlaybackRecordList::BuildRowMenu(CMenu& menu) { return LoadRecordRowMenu(menu, SelectedRows().size()); }
BOOL PlaybackRecordList::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_PLAYBACK_FILE_DOWNLOAD) {
        DownloadSelectedRows();
        return TRUE;
    }
    if (LOWORD(wParam) == ID_PLAYBACK_FILE_STOP) {
        // The download list stops the selected row's download, or says why it cannot.
        std::vector<int> rows = SelectedRows();
        const RecordPiece* piece = rows.empty() ? nullptr : PieceAt(rows.front());
        if (piece) m_panel.Command(kCmdDownloadText, reinterpret_cast<UINT_PTR>(piece->record.httpUri.c_str()), 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL PlaybackRecordList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // A double click or Enter plays the selected row.
    if (header->idFrom == kRecordListId &&
        (header->code == static_cast<UINT>(NM_DBLCLK) || header->code == static_cast<UINT>(NM_RETURN))) {
        std::vector<int> rows = SelectedRows();
        if (!rows.empty()) PlayRow(rows.front());
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- the list page

bool RecordListPage::RequestPage(int page, int) {
    if (m_pane.PageAtHand(page)) return true;
    if (m_pane.m_pageRequest && m_pane.m_fetched < m_pane.m_serverPages &&
        m_pane.m_pageRequest(m_pane.m_fetched + 1) == 0) {
        m_pane.m_wantedPage = page;
        return true;
    }
    Refuse();
    return false;
}

bool RecordListPage::IsPageRequested(int page) { return m_pane.PageAtHand(page); }

int RecordListPage::RowsOnShownPage() { return m_pane.PageRowCount(); }

void RecordListPage::OnRowRightClick() {
    CMenu menu;
    TrackRowMenu(m_pane.BuildRowMenu(menu), &m_pane);
}

void RecordListPage::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT) {
    if (column != 0 || !m_pane.PieceAt(row)) return;
    DrawTwoLines(dc, *rect, kind, m_pane.RowText(row, 0), m_pane.RowText(row, 1), m_pane.RowText(row, 2), 25);
}
