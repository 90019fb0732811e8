#pragma once
// The alarm module's type list (docked at the right, collapsed at start): the 21 known alarm
// types, each a checked row, with "全选" ticking or clearing them all. It offers itself to the
// panel until the panel takes it. UI thread only.
#include <functional>
#include <vector>

#include "modules/management/AlarmTexts.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/ListCtrl.h"

class CJBGLDlgRight : public CDialog {
public:
    // offer: hands the list to the panel; false while the panel cannot take it yet.
    using Offer = std::function<bool(CJBGLDlgRight&)>;
    explicit CJBGLDlgRight(Offer offer);

    bool Create(CWnd* parent);
    bool Offered() const { return m_offered; }
    int RowCount() const;
    bool IsChecked(int row) const;
    const AlarmTypeEntry* EntryAt(int row) const;
    // The entries of the ticked rows, in list order.
    std::vector<const AlarmTypeEntry*> CheckedTypes() const;
    // Ticks (or clears) every row and the "全选" box with them.
    void CheckAll(bool on);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnCheckAll();
    DECLARE_MESSAGE_MAP()

private:
    void TryOffer();

    Offer m_offer;
    bool m_offered = false;
    CListCtrl m_list;
    CImageList m_rowHeight;       // an empty image whose height sets the rows' height
};
