#pragma once
// Zoomable time ruler under the playback grids: ticks and time labels, date labels where a
// day begins, recorded pieces of the attached context, what was played, the play cursor,
// dragging the scale sideways, picking a time with a click and a scale menu.
// UI thread only. The context is borrowed: its owner keeps it, and it detaches itself when
// it goes away.
#include "platform/mfc/afxwin.h"
#include "widgets/TimeScale.h"

class timeRulerContext;

// Floating hover label of the ruler.
class TimeLabel : public CStatic {
public:
    BOOL Create(CWnd* parent, int widthPx, int heightPx);
};

// Timer of the ruler's auto-scroll while a drag is outside the band.
constexpr UINT_PTR TIMER_RULER_AUTOSCROLL = 54003;

class plixTimeRuler : public CStatic {
public:
    plixTimeRuler();
    ~plixTimeRuler() override;

    // Zoom level 2, view and cursor at the present time, no range and no context.
    void Reset();
    // Shows a context: its range, view start, cursor and zoom (chosen from the span when
    // automatic). Null does nothing.
    void SetContext(timeRulerContext* context);
    // 0 leaves either time as it is; a zoom above 16 is ignored.
    void SetView(int64_t viewStart, int64_t cursor, int zoom);
    // Follows the player: paints what was played and pages the view when the cursor passes it.
    void SetPlayTime(int64_t time);
    // Moves the view by whole units; false when the range ends there.
    bool ScrollUnits(int units);
    // Called by a context that goes away while shown here.
    void ForgetContext(timeRulerContext* context);

    timeRulerContext* GetContext() const { return m_context; }
    int GetZoomLevel() const { return m_view.level; }
    const RulerView& View() const { return m_view; }
    // Client rectangle of the ticks (left and right margins off) from the last paint.
    CRect GetTickArea() const { return m_tickArea; }
    // Rows that take clicks and drags: the clock labels, the ticks and the bar of pieces.
    CRect HitBand() const;
    // The bar of recorded pieces, inside the tick area's margins.
    CRect RecordBar() const;
    // The hover label (a child window; hidden while the pointer is off the ruler).
    CWnd& HoverLabel() { return m_label; }
    CMenu& ScaleMenu() { return m_scaleMenu; }
    bool ShowsFirstDate() const { return m_showFirstDate; }
    bool m_noBackground = false;  // the owner paints behind the ruler

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg void OnRButtonUp(UINT flags, CPoint pt);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    RulerRows Rows() const;
    void RepaintNow();
    void DrawTicks(CDC& dc, const CRect& band, const TickLayout& layout);
    void DrawTickLabels(CDC& dc, CRect rect, const TickLayout& layout);
    void DrawRecordSegments(CDC& dc, const CRect& band);
    // Follows a play time: records a closed played stretch; the caller draws the rest.
    PlayStep Follow(int64_t time);
    void FillPlayed(CDC& dc, const PxSpan& span);
    void DrawPlayedNow(CDC& dc, const PlayStep& step);
    void DrawHoverLine(int x);
    void HideHover();
    void ShowHover(CPoint pt);
    void AddPlayed(const TimeSegment& startEnd);
    void BuildScaleMenu();

    timeRulerContext* m_context = nullptr;
    CMenu m_scaleMenu;
    RulerView m_view;
    COLORREF m_labelColour;
    COLORREF m_segmentColour;
    CFont m_font;
    CBrush m_bgBrush;
    CPen m_hoverPen;
    HCURSOR m_dragCursor;
    CSize m_dateText{30, 10};
    CSize m_timeText{20, 10};
    CRect m_tickArea;
    bool m_dragging = false;
    bool m_moved = false;
    bool m_autoForward = false;
    bool m_autoScrolling = false;
    int m_lastX = 0;
    int m_lastY = 0;  // non-zero while a hover line is drawn
    bool m_leaveTracked = false;  // a WM_MOUSELEAVE is asked for
    bool m_showFirstDate = true;
    TimeLabel m_label;
};
