/*
 * Turns a picked time and a span length into the start and end texts of a search. Ask either
 * answers from the kept span, shared by all instances, or runs the dialog. Recompute rebuilds
 * m_span from the controls at opening, after each change and on OK, and Ask reads it only after
 * OK.
 */
#include "modules/playback/LxhfSetDlg.h"

#include <commctrl.h>

#include <cstdio>
#include <ctime>

#include "common/TimeHelpers.h"
#include "modules/playback/TimePicker.h"
#include "resources/playback_res.h"
#include "shell/RecentSpans.h"

namespace {

// The picker starts this long before now.
constexpr int64_t kPickBeforeNowSec = 900;

// The span kept by "保存当前设置" until the program ends (0: none).
int g_keptSpanSec = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CLXHFSetDlg, plixDialog)
    ON_CBN_SELCHANGE(IDC_LXHF_SET_SPAN, &CLXHFSetDlg::OnSpanChanged)
END_MESSAGE_MAP()

CLXHFSetDlg::CLXHFSetDlg(CWnd* parent) : plixDialog(IDD_LXHF_SET, parent) {}

bool CLXHFSetDlg::HasKeptSpan() { return g_keptSpanSec > 0; }
void CLXHFSetDlg::DropKeptSpan() { g_keptSpanSec = 0; }

INT_PTR CLXHFSetDlg::Ask(bool force, std::string& start, std::string& end) {
    if (force) DropKeptSpan();
    // One reading of the clock serves both ends: a kept span of 3600 gives exactly the hour up to
    // now.
    int64_t now = time(nullptr);
    if (HasKeptSpan()) {
        start = DateTimeText(now - g_keptSpanSec);
        end = DateTimeText(now);
        return IDOK;
    }
    // These are set before DoModal, because OnInitDialog fills the picker from m_picked and
    // Recompute uses the rest.
    m_openedAt = now;
    m_picked = now - kPickBeforeNowSec;
    m_spanSec = RecentSpanSeconds(0);
    if (DoModal() != IDOK) return IDCANCEL;
    start = DateTimeText(m_span.start);
    end = DateTimeText(m_span.end);
    return IDOK;
}

BOOL CLXHFSetDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    CenterWindow();   // over the main window, not at the screen's corner
    if (CWnd* picker = GetDlgItem(IDC_LXHF_SET_TIME)) SetPickerTime(picker->m_hWnd, m_picked);
    FillSpanCombo(GetDlgItem(IDC_LXHF_SET_SPAN));
    // Comes last, as it reads back the picker and the combo filled above.
    Recompute();
    return TRUE;
}

void CLXHFSetDlg::Recompute() {
    if (CWnd* picker = GetDlgItem(IDC_LXHF_SET_TIME)) {
        int64_t picked = PickerTime(picker->m_hWnd);
        // A picker without a usable time leaves the last good one in place; in the same way, a
        // combo without a selection keeps the span.
        if (picked > 0) m_picked = picked;
    }
    if (CWnd* combo = GetDlgItem(IDC_LXHF_SET_SPAN)) {
        LRESULT sel = ::SendMessageW(combo->m_hWnd, CB_GETCURSEL, 0, 0);
        if (sel != CB_ERR) m_spanSec = static_cast<int>(::SendMessageW(combo->m_hWnd, CB_GETITEMDATA, sel, 0));
    }
    m_span = SpanAround(m_picked, m_spanSec, time(nullptr), m_openedAt);
    ShowRange(m_span.label);
}

// The label draws its text transparently over the dialog's background, so a shorter text left
// the end of the longer one showing: the background under the label is painted again first.
void CLXHFSetDlg::ShowRange(const CString& text) {
    CWnd* label = GetDlgItem(IDC_LXHF_SET_RANGE);
    if (!label) return;
    label->SetWindowText(text);
    CRect under;
    // GetWindowRect gives screen coordinates, while RedrawWindow expects those of the dialog's
    // client area.
    label->GetWindowRect(&under);
    ScreenToClient(&under);
    ::RedrawWindow(m_hWnd, &under, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

CString CLXHFSetDlg::RangeText() const { return m_span.label; }

void CLXHFSetDlg::OnSpanChanged() { Recompute(); }

BOOL CLXHFSetDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LXHF_SET_TIME && header->code == static_cast<UINT>(DTN_DATETIMECHANGE)) {
        Recompute();
        return TRUE;
    }
    return plixDialog::OnNotify(wParam, lParam, result);
}

void CLXHFSetDlg::OnOK() {
    Recompute();
    // The check box is read before the base class closes the dialog. Unticked, it also clears a
    // span kept earlier.
    bool keep = IsDlgButtonChecked(IDC_LXHF_SET_KEEP) == BST_CHECKED;
    g_keptSpanSec = keep ? m_spanSec : 0;
    plixDialog::OnOK();
}
