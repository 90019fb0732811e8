/*
 * Shows the alarm types as a list of ticked rows and hands itself to a callback once the rows
 * exist. OnInitDialog fills the list from AlarmTypeTable(), then TryOffer runs the callback, and a
 * timer repeats that until it returns true. A row carries its table index as item data, which
 * EntryAt turns back into an entry. CheckedTypes reads the ticks straight from the control, so no
 * second copy has to be kept in step.
 */
#include "modules/management/JbglRight.h"

#include "common/RunLog.h"
#include "resources/alarm_res.h"

namespace {

constexpr UINT_PTR kTimerOffer = 55013;
constexpr UINT kOfferRetryMs = 100;
constexpr int kRowHeightPx = 25;

}  // namespace

BEGIN_MESSAGE_MAP(CJBGLDlgRight, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_JBGL_TYPES_ALL, &CJBGLDlgRight::OnCheckAll)
END_MESSAGE_MAP()

CJBGLDlgRight::CJBGLDlgRight(Offer offer) : m_offer(std::move(offer)) {}

bool CJBGLDlgRight::Create(CWnd* parent) { return CDialog::Create(IDD_JBGL_RIGHT, parent) != FALSE; }

BOOL CJBGLDlgRight::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_JBGL_TYPES, this);
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    if (m_rowHeight.Create(1, kRowHeightPx, ILC_COLOR24, 1, 0))
        ListView_SetImageList(m_list.m_hWnd, m_rowHeight.m_hImageList, LVSIL_SMALL);
    CRect rect;
    m_list.GetClientRect(&rect);
    m_list.InsertColumn(0, L"", LVCFMT_LEFT, rect.Width());
    const std::vector<AlarmTypeEntry>& table = AlarmTypeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        int row = m_list.InsertItem((int)i, table[i].listName);
        if (row < 0) {
            WriteRunLog("alarm type list: row %d not added", (int)i);
            continue;
        }
        // The row can differ from i after a failed insert: if entry 3 is not added, entry 4 lands
        // on row 3, and its stored 4 still finds the right entry.
        m_list.SetItemData(row, (DWORD_PTR)i);
        ListView_SetCheckState(m_list.m_hWnd, row, TRUE);
    }
    CheckDlgButton(IDC_JBGL_TYPES_ALL, BST_CHECKED);
    TryOffer();
    return TRUE;
}

// SetTimer with an id already in use replaces that timer, so repeated refusals keep a single one
// running. An empty m_offer counts as a refusal.
void CJBGLDlgRight::TryOffer() {
    m_offered = m_offer && m_offer(*this);
    if (m_offered)
        KillTimer(kTimerOffer);
    else
        SetTimer(kTimerOffer, kOfferRetryMs, nullptr);   // the panel's bar is not there yet
}

void CJBGLDlgRight::OnTimer(UINT_PTR id) {
    if (id == kTimerOffer) TryOffer();
    else CDialog::OnTimer(id);
}

void CJBGLDlgRight::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive during creation, before OnInitDialog has attached the list.
    if (!m_list.m_hWnd) return;
    // A 200 by 300 client gives a 196 by 274 list with a 192 wide column; tiny clients stop at 0
    // instead of going negative.
    m_list.MoveWindow(2, 24, cx > 4 ? cx - 4 : 0, cy > 26 ? cy - 26 : 0);
    m_list.SetColumnWidth(0, cx > 8 ? cx - 8 : 0);
}

void CJBGLDlgRight::OnCheckAll() { CheckAll(IsDlgButtonChecked(IDC_JBGL_TYPES_ALL) == BST_CHECKED); }

void CJBGLDlgRight::CheckAll(bool on) {
    CheckDlgButton(IDC_JBGL_TYPES_ALL, on ? BST_CHECKED : BST_UNCHECKED);
    for (int row = 0; row < m_list.GetItemCount(); ++row) ListView_SetCheckState(m_list.m_hWnd, row, on);
}

int CJBGLDlgRight::RowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }

bool CJBGLDlgRight::IsChecked(int row) const {
    return m_list.m_hWnd && ListView_GetCheckState(m_list.m_hWnd, row) != 0;
}

const AlarmTypeEntry* CJBGLDlgRight::EntryAt(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    size_t index = m_list.GetItemData(row);
    const std::vector<AlarmTypeEntry>& table = AlarmTypeTable();
    return index < table.size() ? &table[index] : nullptr;
}

std::vector<const AlarmTypeEntry*> CJBGLDlgRight::CheckedTypes() const {
    std::vector<const AlarmTypeEntry*> checked;
    for (int row = 0; row < RowCount(); ++row)
        if (IsChecked(row))
            if (const AlarmTypeEntry* e = EntryAt(row)) checked.push_back(e);
    return checked;
}
