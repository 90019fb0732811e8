#include "video/CVideoInfoDlg.h"

#include "common/TextConvert.h"
#include "resources/video_tools_res.h"
#include "video/VideoInfoRows.h"

BEGIN_MESSAGE_MAP(CVideoInfoDlg, plixDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVideoInfoDlg::CVideoInfoDlg(CAVPlayer* player, CWnd* parent) : plixDialog(IDD_VIDEO_INFO, parent), m_player(player) {}

BOOL CVideoInfoDlg::OnInitDialog() {
    plixDialog::OnInitDialog();
    CString name;
    if (m_player)
        Utf8ToCString(name, m_player->Name().c_str());   // names reach the players in UTF-8
    SetDlgItemText(IDC_VIDEO_INFO_TITLE, name);
    m_list.SubclassDlgItem(IDC_VIDEO_INFO_LIST, this);
    CRect r;
    m_list.GetClientRect(&r);
    int half = r.Width() / 2, quarter = r.Width() / 4;
    m_list.InsertColumn(0, L"", LVCFMT_LEFT, half);
    m_list.InsertColumn(1, L"", LVCFMT_RIGHT, quarter);
    m_list.InsertColumn(2, L"", LVCFMT_LEFT, r.Width() - half - quarter);
    const auto& rows = video::VideoInfoRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        m_list.InsertItem(int(i), rows[i].label);
        m_list.SetItemText(int(i), 2, rows[i].unit);
    }
    Refresh();
    SetTimer(kRefreshTimer, kRefreshMs);
    m_list.SetFocus();   // not the title edit, whose text would show selected
    return FALSE;
}

void CVideoInfoDlg::Refresh() {
    // GetStats hands out its last block when asked again within a second, and nothing when
    // the player does not play: the rows then keep what they showed.
    if (m_player && m_player->IsPlayingNow(true))
        m_player->GetStats(true, nullptr, nullptr, &m_shown);
    const auto& rows = video::VideoInfoRows();
    for (size_t i = 0; i < rows.size(); ++i)
        m_list.SetItemText(int(i), 1, video::VideoInfoValueText(rows[i], m_shown));
}

void CVideoInfoDlg::OnTimer(UINT_PTR id) {
    if (id == kRefreshTimer)
        Refresh();
}

void CVideoInfoDlg::OnDestroy() {
    KillTimer(kRefreshTimer);
}

CString CVideoInfoDlg::ValueText(int row) const { return m_list.GetItemText(row, 1); }
int CVideoInfoDlg::RowCount() const { return m_list.GetItemCount(); }
