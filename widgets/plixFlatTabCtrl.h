#pragma once
// The library's own tab strip: flat tabs on the tool-bar pattern, a coloured band over the
// selected tab, optional close images, scroll arrows when the tabs overflow and one tooltip
// that names the tab under the mouse. Tells its parent with WM_NOTIFY (wParam = control id):
// TCN_SELCHANGING (idFrom the old selection; non-zero vetoes), TCN_SELCHANGE (idFrom the new
// selection) and TABN_CLOSE (a click on the selected tab's close image; the parent removes
// the tab). UI thread only.
#include "platform/mfc/afxwin.h"
#include "platform/mfc/afxcmn.h"
#include "widgets/GdiPlusBitmap.h"
#include "widgets/TabStrip.h"

#include <commctrl.h>
#include <memory>

// Creation style bits.
constexpr DWORD FTS_FIXED = 0x2;
constexpr DWORD FTS_TOOLTIPS = 0x10;
constexpr DWORD FTS_ARROWS = 0x40;
constexpr DWORD FTS_CLOSEIMAGES = 0x100;

// WM_NOTIFY code of a click on the selected tab's close image.
constexpr int TABN_CLOSE = -555;

constexpr UINT ID_TAB_SCROLL_LEFT = 8044;
constexpr UINT ID_TAB_SCROLL_RIGHT = 8045;

class plixFlatTabCtrl : public CWnd {
public:
    plixFlatTabCtrl();
    ~plixFlatTabCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    virtual int FindItemByData(LPARAM data);
    virtual int FindItemByText(LPCWSTR text);
    // index 0..count (count appends); -1 otherwise. An invisible tab takes no width.
    virtual int InsertItem(int index, LPCWSTR text, int image = -1, LPARAM data = 0, bool visible = true);
    // 0 for a bad index, else 1.
    virtual int DeleteItem(int index);
    virtual void DeleteAllItems();
    // Text (TCIF_TEXT), image (TCIF_IMAGE) and item data (TCIF_PARAM) by the record's mask.
    virtual void SetItem(int index, const TCITEMW* item);
    virtual void GetItem(int index, TCITEMW* item);
    virtual int SetItemData(int index, LPARAM data);
    virtual BOOL GetItemRect(int index, RECT* rect);
    virtual LPARAM GetItemData(int index);
    // Tab under the client point or -1; closeHit 1 on the close image, 0 on the icon area.
    virtual int HitTest(POINT* pt, int* closeHit);
    virtual int GetCurSel();
    // The previous selection, or -1 for a bad index.
    virtual int SetCurSel(int index);
    virtual int GetItemCount();
    // The index, or the count for a bad index.
    virtual int SetItemTip(int index, LPCWSTR text);
    virtual CString GetItemTip(int index);
    virtual void ResetScroll();

    void SetFonts(const LOGFONTW& normal, const LOGFONTW& selected, const LOGFONTW& third);
    // Selected tab and strip patterns; the strip keeps its own brushes made from them.
    void SetBkBitmaps(HBITMAP selected, HBITMAP strip);

    bool m_hotTracking = false;
    bool m_alwaysShowArrows = false;
    int m_bandHeightPx = 4;
    int m_topMarginPx = 0;
    int m_bottomMarginPx;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    DECLARE_MESSAGE_MAP()

private:
    TabMetrics Metrics() const;
    int ViewWidthPx() const;
    int TextWidthPx(const std::u16string& text);
    void RecomputeWidths();
    void UpdateArrows();
    void PlaceArrows();
    void CreateArrows();
    void DrawTab(CDC& dc, int index, int x, bool hover);
    void DrawCloseImage(CDC& dc, const CRect& tab, bool hot);
    void RepaintTab(int index, bool hover);
    LRESULT Notify(int code, UINT_PTR idFrom);
    void UpdateTip(int index);

    TabStrip m_strip;
    int m_hover = -1;
    bool m_closeHot = false;
    CSize m_client;
    int m_closeSizePx = 0;
    int m_iconWidthPx = 0;
    int m_sideSpacePx = 8;
    bool m_compact = true;
    bool m_fixed = false;
    bool m_closeImages = false;
    bool m_hasArrows = false;
    CFont m_fonts[3];
    CBrush m_toolBrush;
    CBrush m_wndBrush;
    CBrush m_silverBrush;
    COLORREF m_textColour;
    COLORREF m_hoverTextColour;
    std::unique_ptr<CGdiPlusBitmapResource> m_closeImage[2];  // normal, hover
    CButton m_arrows[2];
    HENHMETAFILE m_arrowImages[4] = {};  // left, right; enabled then disabled
    CToolTipCtrl m_tip;
    bool m_hasTip = false;
    int m_tipIndex = -1;
};
