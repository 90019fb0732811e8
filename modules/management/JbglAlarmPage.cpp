/*
 * Shows alarms page by page and confirms them with the platform, keeping a copy of each alarm in
 * m_alarms under its absolute row. A query's answer goes through TakeResult, which clears the old
 * rows for a new query and appends for a further page. AlarmBottomReportPage is fed by the
 * session's shared alarm holder through a member receiver; UnreadAlarmReportPage allocates one
 * receiver per request and frees it when the answer arrives. ConfirmRows pumps messages while it
 * waits, so m_confirming shuts out a second run.
 */
#include "modules/management/JbglAlarmPage.h"

#include <memory>

#include "api/PageInfo.h"
#include "api/httpRequest_Alarm.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "shell/AppMessages.h"
#include "shell/SessionAccess.h"
#include "shell/SessionCaches.h"
#include "widgets/MessageDlg.h"
#include "widgets/SkinTheme.h"

namespace {

constexpr int kCellPadPx = 3;

constexpr int kFirstQueue = 0;        // wait on the first queue while messages are pumped
constexpr int kSecondQueue = 3;
constexpr int kQueryTimeoutSec = 60;

// Index-matched with kHeadings; a list without counts uses the first seven, and MarkRowRead relies
// on ConfirmedBy being index 8.
const AlarmColumn kColumns[] = {AlarmColumn::Id,   AlarmColumn::Device, AlarmColumn::Level,
                                AlarmColumn::Method, AlarmColumn::Time, AlarmColumn::Type,
                                AlarmColumn::Description, AlarmColumn::Count, AlarmColumn::ConfirmedBy};
const wchar_t* const kHeadings[] = {L"告警编号", L"设备名称", L"报警级别", L"报警方式", L"报警时间",
                                    L"报警类型", L"内容描述", L"报警次数", L"确认人"};

// Returns false, leaving name untouched, when the session's caches are gone or ended or do not
// hold the device.
bool LookUpDevice(const std::string& number, std::string& name) {
    SessionCaches* caches = CurrentCaches();
    DeviceInfo device;
    if (!caches || caches->Ended() || !caches->FindDevice(number, device))
        return false;
    name = device.name;
    return true;
}

struct ReceiverFree {
    void operator()(Receiver* r) const {
        r->ReleaseAll();
        delete r;
    }
};

}  // namespace

AlarmListPage::AlarmListPage(bool bracketed, bool withCounts) : m_bracketed(bracketed), m_withCounts(withCounts) {}

void AlarmListPage::CreateColumns(int widthPx) {
    // Relative widths in 23 parts.
    static const int kModuleParts[] = {2, 2, 2, 2, 3, 3, 5, 2, 2};
    // Both tables add up to 23. At 1150 pixels a 2-part column gets 100 and a 5-part one 250;
    // division rounds down, so the columns together stay within widthPx.
    static const int kDialogParts[] = {2, 2, 2, 4, 5, 2, 6};
    int count = m_withCounts ? 9 : 7;
    const int* parts = m_withCounts ? kModuleParts : kDialogParts;
    int widths[9];
    for (int i = 0; i < count; ++i) widths[i] = parts[i] * widthPx / 23;
    const wchar_t* names[9];
    for (int i = 0; i < count; ++i) names[i] = kHeadings[i];
    SetColumns(names, widths, count);
}

const AlarmInfo* AlarmListPage::AlarmAt(int row) const {
    auto it = m_alarms.find(row);
    return it == m_alarms.end() ? nullptr : &it->second;
}

std::vector<int> AlarmListPage::CurrentPageRows() const {
    RowSpan span = PageRows(CurrentPage(), PageSize(), Model().Total(), GetPageCount());
    std::vector<int> rows;
    for (int row = span.first; row <= span.last; ++row)
        if (m_alarms.count(row)) rows.push_back(row);
    return rows;
}

std::vector<int> AlarmListPage::SelectedRows() {
    std::vector<int> rows;
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row)) rows.push_back(row);
    return rows;
}

void AlarmListPage::ClearAlarms() {
    // The rows go before the copies, because each row's item data points into m_alarms.
    DeleteRow(-1);
    m_alarms.clear();
}

void AlarmListPage::AddAlarms(const std::vector<AlarmInfo*>& alarms, int pages, int total) {
    SetPageCount(pages);
    SetTotalCount(total);
    std::vector<AlarmInfo> copies;
    for (const AlarmInfo* a : alarms) copies.push_back(*a);
    // Pointers are taken in a second loop because push_back may move the elements of copies while
    // it grows.
    std::vector<AlarmInfo*> page;
    for (AlarmInfo& a : copies) page.push_back(&a);
    ResolveAlarmDevices(page, LookUpDevice, m_bracketed);    // once per page, not per painted cell
    int count = m_withCounts ? 9 : 7;
    for (AlarmInfo& a : copies) {
        int row = AddRow();
        if (row < 0)
            break;
        // A map entry keeps its address when others are inserted, so the pointer stored as item
        // data stays valid as further pages are added.
        AlarmInfo& kept = m_alarms[row] = a;
        for (int c = 0; c < count; ++c) SetItemText(row, c, AlarmCellText(kept, kColumns[c]));
        SetItemData(row, &kept);
    }
    RefreshPage();
}

void AlarmListPage::TakeResult(Receiver& result, bool& newQuery, LPCWSTR failureText) {
    if (!result.IsSuccess()) {
        SetStatus(failureText);              // the rows of the last query stay
        return;
    }
    if (newQuery) {
        newQuery = false;
        ClearAlarms();
    }
    auto* page = result.Entity<PageInfo<AlarmInfo>>();
    AddAlarms(result.ItemsOf<AlarmInfo>(), page ? page->pages : 1, page ? page->total : (int)result.ItemCount());
    SetStatus(L"");
}

void AlarmListPage::DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) {
    const widgets::ReportCell* cell = m_model.Cell(row, column);
    if (!cell)
        return;
    const AlarmInfo* alarm = AlarmAt(row);
    // Unread alarms override the row's text colour; otherwise kind is clamped to 0..2, so -1 picks
    // entry 0 and 5 picks entry 2.
    COLORREF colour = alarm && alarm->isRead == 0 ? SkinTheme.clrHoverText : m_textColor[kind < 0 ? 0 : kind > 2 ? 2 : kind];
    dc->SetTextColor(colour);
    // A gap on each side and an ellipsis: long names ran into the next column, cut mid-glyph.
    CRect inner(rect);
    inner.DeflateRect(kCellPadPx, 0);
    dc->DrawText(cell->Text(), &inner, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
}

// Returns before raising the busy flag when nothing is unread, so an empty or fully read selection
// is a silent success. Rows without a kept copy are skipped. Later chunks are still sent after one
// fails; each failure is logged, but the first one's text is what the caller gets.
CString AlarmListPage::ConfirmRows(const std::vector<int>& rows, bool removeConfirmed) {
    if (m_confirming)
        return L"请求繁忙，请稍候再试！";
    std::vector<std::pair<int, int>> unread;
    for (int row : rows)
        if (const AlarmInfo* a = AlarmAt(row))
            if (a->isRead != 1) unread.push_back({row, a->deviceAlarmId});
    if (unread.empty())
        return CString();
    m_confirming = true;
    std::string user = WideToAnsi(CurrentSession().userName);
    CString failure;
    std::vector<int> confirmed;
    // Every chunk is checked: a failed one leaves its rows unread.
    for (const ConfirmChunk& chunk : ConfirmChunks(unread)) {
        SyncReceiver done;
        int sent = ApiSetAlarmRead(kFirstQueue, chunk.ids, &done);
        if (sent == 1 && done.IsSuccess()) {
            confirmed.insert(confirmed.end(), chunk.rows.begin(), chunk.rows.end());
            continue;
        }
        WriteRunLog("alarm confirm failed for %d alarms: code %s", (int)chunk.rows.size(),
                    done.Result().code.c_str());
        if (failure.IsEmpty()) failure = L"错误消息：" + CString(AnsiToWide(done.Result().subMsg.c_str()));
    }
    m_confirming = false;
    if (removeConfirmed) {
        // Deleting from the back keeps the remaining row numbers valid, given confirmed in
        // ascending order: with 1 and 3, deleting 1 first would turn row 3 into row 2.
        for (auto it = confirmed.rbegin(); it != confirmed.rend(); ++it) {
            DeleteRow(*it);
            m_alarms.erase(*it);
        }
        // Rows after a removed one moved up: rebuild the kept copies' row keys.
        std::map<int, AlarmInfo> moved;
        // With rows 0 to 3 held and 1 removed, keys 0, 2, 3 become 0, 1, 2. The item data is set
        // again because the copies now live in new map entries; the swap below does not change
        // their addresses.
        int row = 0;
        for (auto& [oldRow, alarm] : m_alarms) {
            AlarmInfo& kept = moved[row] = alarm;
            SetItemData(row++, &kept);
        }
        m_alarms.swap(moved);
    } else {
        for (int row : confirmed) MarkRowRead(row, m_alarms[row], user);
    }
    RefreshPage();
    return failure;
}

void AlarmListPage::MarkAllRead() {
    std::string user = WideToAnsi(CurrentSession().userName);
    for (auto& [row, alarm] : m_alarms)
        if (alarm.isRead != 1) MarkRowRead(row, alarm, user);
    RefreshPage();
}

void AlarmListPage::MarkRowRead(int row, AlarmInfo& alarm, const std::string& user) {
    alarm.isRead = 1;
    alarm.accountName = user;
    // The seven-column list has no confirmer column, so there only the kept copy changes.
    if (m_withCounts) SetItemText(row, 8, AlarmCellText(alarm, AlarmColumn::ConfirmedBy));
}

BEGIN_MESSAGE_MAP(AlarmBottomReportPage, AlarmListPage)
    ON_MESSAGE(MSG_RECEIVER_RESULT, &AlarmBottomReportPage::OnReceiverResult)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

AlarmBottomReportPage::AlarmBottomReportPage() : AlarmListPage(false, true) {}

AlarmBottomReportPage::~AlarmBottomReportPage() { DetachFromAppReceivers(&m_receiver); }

// Needs the window to exist, since m_hWnd becomes the receiver's owner.
void AlarmBottomReportPage::AttachAlarmReceiver() {
    SessionCaches* caches = CurrentCaches();
    if (!caches || caches->Ended())
        return;
    m_receiver.SetOwner(m_hWnd);
    // A list opened after the holder's last query (the module closed and opened again) shows its
    // result at once and pages on with that query; later results come as a listener's. Rows are
    // kept from the first page on: a later page held alone is asked for from the first again.
    if (caches->m_alarms->CopyOut(&m_receiver, true) != 1) return;
    AlarmQuery last = caches->LastAlarmQuery();
    if (last.pageNum > 1) {
        last.pageNum = 1;
        StartQuery(last);
        return;
    }
    // m_query must match the adopted result: RequestPage builds the following pages from it, and
    // CJBGLPanel::ConfirmAll takes its scope from it.
    m_query = last;
    m_newQuery = true;
    TakeResult(m_receiver, m_newQuery, L"获取警报失败");
}

// Nothing changes here when the holder refuses, so the rows on show keep the query they came from.
int AlarmBottomReportPage::StartQuery(const AlarmQuery& query) {
    SessionCaches* caches = CurrentCaches();
    if (!caches || caches->Ended() || caches->QueryAlarms(query) != 1)
        return 0;
    m_query = query;
    m_newQuery = true;
    m_waiting = true;
    SetStatus(L"数据获取中...");
    return 1;
}

bool AlarmBottomReportPage::RequestPage(int page, int) {
    // page counts from 0 and pageNum from 1: with 3 pages, page 2 asks for pageNum 3 and page 3 is
    // refused. With a page count of 0 the check is skipped.
    if (GetPageCount() > 0 && page + 1 > GetPageCount())
        return false;
    AlarmQuery next = m_query;
    next.pageNum = page + 1;
    SessionCaches* caches = CurrentCaches();
    // A refusal clears m_waiting, so the list is not left waiting for an answer that was never
    // requested. m_newQuery is not set here, so the page is appended.
    m_waiting = caches && !caches->Ended() && caches->QueryAlarms(next) == 1;
    if (m_waiting) {
        m_query = next;
        SetStatus(L"正在准备数据");
    }
    return true;
}

LRESULT AlarmBottomReportPage::OnReceiverResult(WPARAM wParam, LPARAM) {
    auto* result = reinterpret_cast<Receiver*>(wParam);
    if (result != &m_receiver)
        return 0;
    m_waiting = false;
    TakeResult(*result, m_newQuery, L"获取警报失败");
    return 0;
}

void AlarmBottomReportPage::OnDestroy() {
    DetachFromAppReceivers(&m_receiver);
    m_receiver.SetOwner(nullptr);
    AlarmListPage::OnDestroy();
}

BEGIN_MESSAGE_MAP(UnreadAlarmReportPage, AlarmListPage)
    ON_MESSAGE(MSG_UNREAD_ALARM_RESULT, &UnreadAlarmReportPage::OnUnreadResult)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

UnreadAlarmReportPage::UnreadAlarmReportPage() : AlarmListPage(true, false) {}

bool UnreadAlarmReportPage::StartQuery(const AlarmQuery& query) {
    // A new query replaces one in flight; the replaced one's answer is dropped when it comes.
    unsigned generation = ++m_generation;
    auto* receiver = new AnsyncReceiver(m_hWnd, MSG_UNREAD_ALARM_RESULT, (LPARAM)generation);
    int sent = ApiGetAlarm(kSecondQueue, query.target, query.startTime, query.endTime, 0, query.isRead, 0,
                           query.numPerPage, query.pageNum, "", query.alarmTypes, receiver, kQueryTimeoutSec);
    if (sent != 1) {
        WriteRunLog("unread alarms: could not send the query for %s", query.target.c_str());
        SetStatus(L"警报获取失败");
        return false;
    }
    // Stays set until a page is taken successfully, so after a failed first page the next good
    // answer still replaces the old rows instead of joining them.
    m_newQuery = m_newQuery || query.pageNum == 1;
    m_query = query;
    m_outstanding = generation;
    SetStatus(L"警报获取中...");
    return true;
}

bool UnreadAlarmReportPage::RequestPage(int page, int) {
    if (!Ready()) {
        ShowTimedNoticeDlg(L"操作频繁", L"正在获取警报中", 2);
        return false;
    }
    if (GetPageCount() > 0 && page + 1 > GetPageCount())
        return false;
    AlarmQuery next = m_query;
    next.pageNum = page + 1;
    StartQuery(next);
    return true;
}

LRESULT UnreadAlarmReportPage::OnUnreadResult(WPARAM wParam, LPARAM lParam) {
    // Ownership is taken at once, so every return below frees the receiver.
    std::unique_ptr<Receiver, ReceiverFree> result(reinterpret_cast<Receiver*>(wParam));
    if (!result)
        return 0;
    if ((unsigned)lParam != m_outstanding) {
        ++m_dropped;                               // a replaced query's answer: freed unread
        return 0;
    }
    m_outstanding = 0;
    TakeResult(*result, m_newQuery, L"警报获取失败");
    return 0;
}

void UnreadAlarmReportPage::OnDestroy() {
    MSG msg;
    // Each answer already posted carries a heap receiver that no handler would free once the
    // window is gone, so the queue is emptied here. The unnamed unique_ptr frees its receiver at
    // the end of the statement.
    while (::PeekMessageW(&msg, m_hWnd, MSG_UNREAD_ALARM_RESULT, MSG_UNREAD_ALARM_RESULT, PM_REMOVE))
        std::unique_ptr<Receiver, ReceiverFree>(reinterpret_cast<Receiver*>(msg.wParam));
    AlarmListPage::OnDestroy();
}
