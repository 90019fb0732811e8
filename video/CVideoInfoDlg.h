#pragma once
// The stream statistics of one player, refreshed every four seconds. The player is borrowed:
// whoever opened the dialog closes it before the player goes back to its pool. UI thread only.
#include "platform/mfc/afxcmn.h"
#include "video/CAVPlayer.h"
#include "widgets/plixDialog.h"

class CVideoInfoDlg : public plixDialog {
public:
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 4000;

    explicit CVideoInfoDlg(CAVPlayer* player, CWnd* parent = nullptr);

    // Reads the player's counters now (only while it plays) and writes each into its row.
    void Refresh();
    // The value column of a row as shown.
    CString ValueText(int row) const;
    int RowCount() const;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CAVPlayer* m_player;   // borrowed
    CListCtrl m_list;
    AVStats m_shown = {};
};
