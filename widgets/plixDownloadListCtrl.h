#pragma once
// The download list: each row shows a file name on its upper half, an information text and a
// status on its lower half, and small glyph buttons at its right end (play, open the folder,
// delete; or a single start button). What a row is comes from a provider the owner sets; a
// click on a button reaches the parent as WM_NOTIFY with a code by row state and button.
// UI thread only.
#include "widgets/DownloadRowLogic.h"
#include "widgets/plixReportCtrl.h"
#include "platform/Handles.h"

#include <vector>

// What the owner tells the list about its rows. False from a text call draws nothing more
// of that row.
class DownloadListProvider {
public:
    virtual ~DownloadListProvider() = default;
    virtual int GetState(int row, DWORD_PTR data) = 0;
    virtual bool GetInfoText(int row, DWORD_PTR data, CString& text) = 0;
    virtual bool GetTimeText(int row, DWORD_PTR data, CString& text) = 0;
    virtual bool GetProgressText(int row, DWORD_PTR data, CString& text) = 0;
};

// The WM_NOTIFY block of a button click (code also in wParam).
struct NMDOWNLOADLIST {
    NMHDR hdr;
    int row;
};

class plixDownloadListCtrl : public plixReportCtrl {
public:
    plixDownloadListCtrl();
    ~plixDownloadListCtrl() override;

    int SubclassCtrl(HWND list);
    void SetProvider(DownloadListProvider* provider) { m_provider = provider; }   // borrowed

    bool DrawRowBackground(CDC* dc, RECT* rect, int kind) override;
    void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align) override;
    virtual void DrawRowButtons(CDC* dc, int row, const RECT& area, int kind);

    // What the tip shows now (empty when hidden).
    CString TipText() const;
    bool TipVisible() const { return m_tipShown != FALSE; }
    int ButtonState(int row, int button) const;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    widgets::DownloadRowState RowState(int row);
    void BuildAtlas();
    void ResizeStates();
    void SetButtonState(int row, int button, int state);
    void ShowTip(int row, int button, CPoint pt);
    void ShowNameTip(int row);
    void HideTip();
    void ClearHover();
    bool ButtonAt(CPoint pt, int* row, int* button);
    void Notify(int code, int row);

    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    plixTipLabel m_rowTip;
    // The glyph atlas and its mask: each bitmap stays selected into its DC while the list lives.
    platform::OwnedGdi<HBITMAP> m_atlasBitmap;
    platform::OwnedMemoryDC m_atlas;
    platform::SelectGuard m_atlasSelect;
    platform::OwnedGdi<HBITMAP> m_maskBitmap;
    platform::OwnedMemoryDC m_mask;
    platform::SelectGuard m_maskSelect;
    std::vector<int> m_states;          // three per visible row position: 0 normal, 1 hover, 2 pressed
    DownloadListProvider* m_provider = nullptr;
    int m_tipWidth = 60;
    int m_tipRow = -1;
    int m_tipButton = -1;
    DWORD m_tipTick = 0;
    int m_hoverRow = -1;
    int m_hoverButton = -1;
    BOOL m_trackingMouse = FALSE;
    BOOL m_timerRunning = FALSE;
    BOOL m_tipShown = FALSE;
};
