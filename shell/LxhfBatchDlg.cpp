/*
 * Searches one device's recordings over a recent span and hands the ticked rows to the session's
 * downloads. Query fills the list control and m_records in the same order, and AddChecked depends
 * on that match to turn a ticked row back into its record. OK runs AddChecked and closes the
 * dialog unless the batch was refused. RunRecentDownloads is the modal entry and needs a current
 * owner of recording downloads.
 */
#include "shell/LxhfBatchDlg.h"

#include <commctrl.h>

#include <ctime>

#include "api/Receiver.h"
#include "api/httpRequest_Record.h"
#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "common/TimeHelpers.h"
#include "resources/playback_res.h"
#include "shell/DownloadOwner.h"
#include "shell/RecentSpans.h"
#include "video/RecordBinding.h"
#include "widgets/MessageDlg.h"

namespace {

constexpr int kBatchPageSize = 100;
constexpr int kQueryTimeoutSec = 20;

}  // namespace

BEGIN_MESSAGE_MAP(CLXHFDlgBatDown, plixDialog)
    ON_BN_CLICKED(IDC_LXHF_BATCH_QUERY, &CLXHFDlgBatDown::OnQuery)
END_MESSAGE_MAP()

CLXHFDlgBatDown::CLXHFDlgBatDown(DownloadOwner& downloads, const DeviceInfo& device, CWnd* parent)
    : plixDialog(IDD_LXHF_BATCH, parent), m_downloads(downloads), m_device(device) {}

BOOL CLXHFDlgBatDown::OnInitDialog() {
    plixDialog::OnInitDialog();
    FillSpanCombo(GetDlgItem(IDC_LXHF_BATCH_SPAN));
    m_list.SubclassDlgItem(IDC_LXHF_BATCH_LIST, this);
    // The check boxes are the list's state images, which CheckRow sets and AddChecked reads.
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"录像文件", LVCFMT_LEFT, 220);
    m_list.InsertColumn(1, L"开始时间", LVCFMT_LEFT, 130);
    m_list.InsertColumn(2, L"时长", LVCFMT_LEFT, 70);
    CenterWindow();   // over the module that opened it, not at the screen's corner
    return TRUE;
}

void CLXHFDlgBatDown::OnQuery() {
    LRESULT sel = ::SendDlgItemMessageW(m_hWnd, IDC_LXHF_BATCH_SPAN, CB_GETCURSEL, 0, 0);
    // With nothing selected in the combo, the first span is used.
    Query(sel == CB_ERR ? 0 : static_cast<int>(sel));
}

// Both lists are emptied before the request, so a failed query leaves no old rows that could still
// be ticked. An empty result gives 0 and a warning, a failure gives -1.
int CLXHFDlgBatDown::Query(int spanIndex) {
    m_list.DeleteAllItems();
    m_records.clear();
    // Read once, so that both ends of the span are measured from the same instant.
    int64_t now = time(nullptr);
    SyncReceiver answer;
    int sent = ApiFileQuery(m_device.value, DateTimeText(now - RecentSpanSeconds(spanIndex)), DateTimeText(now), "", "",
                            0, kBatchPageSize, 1, &answer, kQueryTimeoutSec);
    if (sent < 0 || !answer.IsSuccess()) {
        ShowMessageDlg(L"提示", L"获取录像失败", true);
        return -1;
    }
    std::vector<VideoFileInfo> found;
    for (VideoFileInfo* item : answer.ItemsOf<VideoFileInfo>()) found.push_back(*item);
    for (RecordPiece& piece : PiecesFromSearch(std::move(found), m_device)) {
        // Rows are appended and the record is pushed in the same pass, so row n shows
        // m_records[n].
        int row = m_list.InsertItem(m_list.GetItemCount(), AnsiToCString(piece.record.name));
        m_list.SetItemText(row, 1, AnsiToCString(piece.record.playStartTime));
        m_list.SetItemText(row, 2, PieceDurationText(piece.end - piece.start));
        m_records.push_back(piece.record);
    }
    if (m_records.empty()) ShowWarningDlg(L"提示", L"没有对应的录像数据");
    return static_cast<int>(m_records.size());
}

CString CLXHFDlgBatDown::RowText(int row) const { return m_list.GetItemText(row, 0); }

void CLXHFDlgBatDown::CheckRow(int row, bool on) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // State image 1 is the empty box and 2 the ticked one. The index sits in bits 12 to 15, so a
    // tick is 0x2000, and AddChecked's shift by 12 gives 2 again.
    item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    ::SendMessageW(m_list.m_hWnd, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

int CLXHFDlgBatDown::AddChecked() {
    m_existing.clear();
    // One batch: the folder is asked once for all its rows. Two batches never share an id,
    // even within one tick, so a later batch asks again.
    static uint32_t lastBatch = 0;
    // The lowest bit keeps the id odd and so never 0. Tick 1000 gives 1001; a second batch at tick
    // 1001 finds 1001 taken and gets 1003.
    uint32_t batch = ::GetTickCount() | 1u;
    if (batch <= lastBatch) batch = lastBatch + 2;
    lastBatch = batch;
    int added = 0;
    for (int row = 0; row < static_cast<int>(m_records.size()); ++row) {
        auto state = ::SendMessageW(m_list.m_hWnd, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
        if (((state & LVIS_STATEIMAGEMASK) >> 12) != 2) continue;
        NewDownload task = DownloadOfRecord(m_records[row]);
        int result = m_downloads.Add(task, batch, AskDownloadFolder);
        // A refusal ends the loop at once, so the remaining ticked rows are not tried and the
        // folder is not asked for again.
        if (result < 0) return -1;
        if (result == DownloadTasks::kDuplicate) m_existing.push_back(m_records[row].name);
        else ++added;
    }
    return added;
}

void CLXHFDlgBatDown::OnOK() {
    // A refused batch leaves the dialog open with its ticks, so the operator can press OK again.
    if (AddChecked() < 0) return;
    if (!m_existing.empty()) ShowWarningDlg(L"提示", ExistingTasksText(m_existing));
    plixDialog::OnOK();
}

bool RunRecentDownloads(const DeviceInfo& device, CWnd* parent) {
    DownloadOwner* downloads = CurrentRecordingDownloads();
    if (!downloads) {
        WriteRunLog(L"批量下载：没有录像下载任务的所有者");
        return false;
    }
    CLXHFDlgBatDown batch(*downloads, device, parent);
    batch.DoModal();
    return true;
}
