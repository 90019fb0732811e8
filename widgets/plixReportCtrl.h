#pragma once
// The owner-drawn report list: rows, cells, header and tip painted in the skin's colours,
// optional per-row check boxes with a check-all box, sort arrows, proportional columns and an
// OLE drag source offering the focused row as a "LIST:" block. Base of the report page's
// inner list and of the download list. UI thread only.
#include "platform/mfc/afxcmn.h"
#include "widgets/ReportHeaderCtrl.h"
#include "widgets/RowTicks.h"
#include "widgets/plixTipLabel.h"

#include <vector>

constexpr UINT kReportListId = 4002;
constexpr UINT kReportTipId = 0xFFFF;
constexpr int NM_REPORT_DRAG_DELIVERED = -199;   // WM_NOTIFY code: a row was dropped as a copy

class plixReportCtrl : public CListCtrl {
public:
    plixReportCtrl();
    ~plixReportCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent);
    // Columns by name and width (percentages of the client width in proportional mode);
    // 0 when count is not 1..256.
    int SetColumns(const wchar_t** names, const int* widths, int count);
    void SetBkBitmaps(HBITMAP rowBitmap, HBITMAP headerBitmap);
    void SetLineHeight(int pixels);
    void SetDoubleLineRows();
    int SetItemChecked(int row, bool checked);
    bool IsItemChecked(int row) const { return m_ticks.IsChecked(row); }
    const std::vector<int>& CheckedRows() const { return m_ticks.Rows(); }
    RECT GetCellRect(int row, int column);
    bool CellFromPoint(POINT pt, int* row, int* column);
    int GetColumnWidthByOrder(int order);
    void RedrawFocusAndSelection();
    void ShowCellTip(const CString& text, const RECT& rect);
    // A shown tip is painted again: it floats over windows whose paint may cover it.
    void RepaintTip();
    void ToggleCheckAll();

    // Hooks, in the order subclasses know them.
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    virtual bool OnSortColumn(bool ascending);
    virtual bool DrawRowBackground(CDC* dc, RECT* rect, int kind);
    virtual int DrawCellExtra(CDC* dc, int row, int column, RECT* rect, int kind);
    virtual void DrawCellText(CDC* dc, int row, int column, RECT* rect, int kind, UINT align);
    virtual int OnCellCommand(int, int, int, int) { return 0; }
    virtual bool GetCellTip(int x, int y, CString* text, RECT* tipRect);
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

    // Drawing helpers shared with the header.
    HBRUSH HeaderBrush() const { return m_headerBrush; }
    HBRUSH RowBrush() const { return m_rowBrush; }
    HFONT ListFont() const { return m_font; }
    void DrawCheckBox(HDC dc, const RECT& box, bool ticked, COLORREF color) const;

    // Public settings the owning window sets directly.
    int m_showGridLines = 0;
    int m_showCheckBoxes = 0;
    int m_proportional = 1;
    BYTE m_tipsEnabled = 0;
    COLORREF m_gridLineColor = RGB(80, 80, 80);
    COLORREF m_textColor[3];
    COLORREF m_faceColor;
    COLORREF m_focusedRowColor;
    COLORREF m_selectedRowColor;
    ReportHeaderCtrl m_header;

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int RowKind(int row) const;
    void ForceRemeasure();
    void AttachHeader();

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg BOOL OnBeginDrag(NMHDR* nm, LRESULT* result);
    afx_msg BOOL OnItemInserted(NMHDR* nm, LRESULT* result);
    afx_msg BOOL OnItemDeleted(NMHDR* nm, LRESULT* result);
    afx_msg BOOL OnAllItemsDeleted(NMHDR* nm, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    widgets::RowTicks m_ticks;
    plixTipLabel m_tip;
    CFont m_font;
    CBrush m_rowBrush;
    CBrush m_headerBrush;
    std::vector<int> m_percent;
    int m_columnCount = 1;
    int m_firstSize = 1;
    int m_remeasuring = 0;
    int m_measured = 0;
    int m_tracking = 0;
    int m_linesPerRow = 1;
    int m_lineHeight = 0;
    int m_linePadding = 0;
    int m_trackedColumn = -1;
    int m_trackedWidth = 0;
    BYTE m_eraseEnabled = 1;
};
