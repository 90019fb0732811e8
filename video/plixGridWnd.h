#pragma once
// The split-screen grid of video panes shared by every module that shows video: nine
// layouts of 1-16 windows, window numbers kept across layout changes, a focus cell,
// splitters, maximising, OLE drops ("GRID:" swaps panes, "TREE:"/"LIST:" reach the pane)
// and notifications to its owner (GridIds.h). The arithmetic lives in GridLayout.h. The grid
// owns its panes and cells. UI thread only.
#include "platform/mfc/afxwin.h"
#include "video/GridLayout.h"
#include "video/SplitterLine.h"

#include <memory>
#include <vector>

class plixVideoView;
class plixGridDropTarget;

class CGridCell {
public:
    CGridCell(int row, int column);
    int row, column;
    int rowSpan = 1, columnSpan = 1;
    int originRow, originColumn;
    CString title;                        // "%d,%d" at first, then the pane's caption
    CString firstText, secondText;        // the pane's two names, shown under it
    DWORD colours[2] = {0xFF000000, 0xFF000000};
    UINT state = 0;
    int value = 0;
    int attributes[4] = {};
    plixVideoView* view = nullptr;        // owned by the grid
    int extra = 0;

    static constexpr UINT kFocus = 0x01, kSelected = 0x02, kDropHighlight = 0x04, kMaximised = 0x80;
};

class plixGridWnd : public CWnd {
public:
    explicit plixGridWnd(int headerPx = 0);
    ~plixGridWnd() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD unused, BOOL dragDrop);

    // 0-8: the grids; 9 and 10: the pop-outs. 0 when unchanged, 1 when changed, -1 refused.
    virtual int SetLayout(int layout);
    virtual void PopOutFullScreen() {}
    virtual void PopOutWindow() {}
    virtual void SetMiniToolEnabled(bool) {}
    virtual void DrawHeader(CDC* dc);
    virtual void DrawCell(CDC* dc, int row, int column, const CRect& rect, int flag);
    // A view's names changed: by default its cell's caption line shows them.
    virtual void OnViewTextChanged(plixVideoView* view);
    // The line a cell shows under its pane: its names (or its title) and its state text.
    CString CellLabel(const CGridCell& cell) const;
    virtual CGridCell* CreateCell(int row, int column);
    virtual void ClearCellState(CGridCell* cell, int row, int column);
    virtual void SwapCells(int row1, int column1, int row2, int column2);
    virtual CWnd* GetMiniTool() { return nullptr; }
    // The pane the tool bar stands over (placed there by the owner); null when none.
    virtual plixVideoView* MiniToolPane() const { return nullptr; }

    void SetCaption(LPCWSTR text);
    CGridCell* FindCellByView(plixVideoView* view) const;
    int GetViewIndex(plixVideoView* view) const;
    plixVideoView* GetViewByIndex(int window) const;
    int CellToIndex(int row, int column) const;
    unsigned GetWindowMask(bool inUse) const;
    void SelectNextCell();
    void SetFocusCell(int row, int column);
    void RedrawCell(int row, int column);
    // Maximises the cell of window n, or restores the grid when it is maximised already.
    void ToggleMaximiseWindow(int window);
    void SetNotifyOwner(CWnd* owner) { m_owner = owner; }
    void SetLoweredPanes(bool lowered) { m_lowered = lowered; }

    int Layout() const { return m_layout; }
    const video::GridCells& Cells() const { return m_cells; }
    CGridCell* Cell(int row, int column) const;
    int FocusRow() const { return m_focusRow; }
    int FocusColumn() const { return m_focusColumn; }
    bool IsOtherCellMaximised(const CGridCell* cell) const;
    // Whether one window fills the grid (a double click maximised it).
    bool HasMaximisedWindow() const;
    bool CellAtPoint(CPoint clientPt, int* row, int* column) const;
    CRect CellRect(int row, int column) const;
    int ViewCount() const { return int(m_views.size()); }

    // Called by the panes.
    void PaneMouse(plixVideoView* view, UINT message, UINT flags, CPoint panePt);
    void NotifyOwner(int code, int row, int column, UINT key, plixVideoView* view, unsigned value);
    void HideMiniTool();
    // Called by the drop target: the cell under a client point takes the block.
    DWORD DropBlock(const unsigned char* bytes, size_t size, CPoint clientPt);
    void HighlightDropCell(int row, int column);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnCaptureChanged(CWnd* gaining);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnViewSelect(WPARAM wp, LPARAM lp);
    DECLARE_MESSAGE_MAP()

private:
    void BuildCells(int layout);
    plixVideoView* MakeView(int row, int column);
    void DestroyView(plixVideoView* view);
    void PlaceViews();
    void ClickCell(int row, int column, UINT message);
    void ShowMiniToolOver(CGridCell* cell);
    void BeginCellDrag(int row, int column);
    void EndSplitter(CPoint pt);
    void ShowSplitterLine(CPoint pt);
    CWnd* Owner() const;

    enum class Track { Idle = 0, RowSplitter = 6, ColumnSplitter = 8, CellDrag = 10 };

    int m_headerPx;
    int m_layout = 0;
    video::GridCells m_cells{0};
    std::vector<std::vector<std::unique_ptr<CGridCell>>> m_rows;
    std::vector<std::unique_ptr<plixVideoView>> m_views;   // every pane, whatever its cell
    std::vector<int> m_fixedWidths, m_fixedHeights;          // set by the splitters
    CString m_caption;
    CFont m_font;
    int m_focusRow = -1, m_focusColumn = -1;
    int m_ownerRow = -1, m_ownerColumn = -1;
    int m_maxRow = -1, m_maxColumn = -1;
    int m_dropRow = -1, m_dropColumn = -1;
    bool m_dragDrop = false;
    plixGridDropTarget* m_dropTarget = nullptr;              // COM reference, revoked on destroy
    Track m_track = Track::Idle;
    int m_trackIndex = -1;
    CPoint m_pressPoint;
    int m_pressRow = -1, m_pressColumn = -1;
    CWnd* m_owner = nullptr;                                 // borrowed; the parent when null
    bool m_lowered = false;
    CBrush m_gridBrush, m_headerBrush, m_splitterBrush;
    COLORREF m_focusColour, m_selectColour, m_dropColour;
    int m_miniToolTicks = 0;
    std::unique_ptr<video::SplitterLine> m_splitterLine;     // made at the first splitter drag
};
