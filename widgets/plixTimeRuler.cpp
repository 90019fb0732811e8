/*
 * Draws a time scale and turns mouse input on it into scrolling, zooming and picked times. OnPaint
 * measures the width, stores the layout in m_view and m_tickArea, and draws ticks, labels,
 * recorded pieces and played spans; the mouse handlers convert pixels to times with those stored
 * values, so they work from the last paint. An attached timeRulerContext supplies range, records
 * and played intervals, and view changes made through SetView or the menu are written back to it.
 * Ruler and context point at each other, so attaching and detaching must keep both pointers in
 * step. The hover line is drawn straight on the screen between paints.
 */
#include "widgets/plixTimeRuler.h"

#include "widgets/MyMemDC.h"
#include "widgets/SkinTheme.h"
#include "widgets/plixMenu.h"
#include "widgets/timeRulerContext.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int kDragSlopPx = 2;
constexpr UINT kAutoScrollMs = 200;
// XORed onto the pixels, so the line shows this exact colour only over black.
constexpr COLORREF kHoverLineColour = RGB(128, 0, 0);
constexpr COLORREF kPlayedColour = RGB(0, 127, 0);

int64_t Now() {
    return static_cast<int64_t>(::time(nullptr));
}

void FillSpan(CDC& dc, int left, int top, int right, int bottom, COLORREF colour) {
    // Empty or reversed spans draw nothing, so callers need not filter them.
    if (right > left) dc.FillSolidRect(left, top, right - left, bottom - top, colour);
}

}  // namespace

BOOL TimeLabel::Create(CWnd* parent, int widthPx, int heightPx) {
    // Created without WS_VISIBLE: ShowHover makes it appear. It copies the parent's font, so the
    // parent must have its own set first.
    if (!CStatic::Create(L"", WS_CHILD, CRect(0, 0, widthPx, heightPx), parent, 0xFFFF)) return FALSE;
    SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), TRUE);
    return TRUE;
}

BEGIN_MESSAGE_MAP(plixTimeRuler, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

plixTimeRuler::plixTimeRuler() {
    const SkinThemeData& skin = SkinTheme;
    m_labelColour = skin.clrSilver;
    m_segmentColour = skin.clrHoverBk;
    m_font.CreateFontIndirect(&skin.lfNormal);
    m_bgBrush.CreatePatternBrush(CBitmap::FromHandle(skin.hbmWndBg));
    m_dragCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
    m_view.viewStart = Now();
    m_view.cursor = m_view.viewStart;
}

plixTimeRuler::~plixTimeRuler() {
    // The back pointer is cleared only if it still names this ruler, since another one may have
    // taken the context over.
    if (m_context && m_context->m_ruler == this) m_context->m_ruler = nullptr;
}

void plixTimeRuler::PreSubclassWindow() {
    // The font comes first: the text sizes below are measured with it, and the label takes it over
    // from the ruler.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    platform::WindowDC windowDC(m_hWnd);
    if (windowDC) {
        CDC* dc = CDC::FromHandle(windowDC.Get());
        CDCSelectGuard select(dc->m_hDC, m_font.m_hObject);
        // Sample texts give the sizes used from here on: the clock width spaces the ticks and
        // places the labels, and both heights set the rows.
        m_dateText = dc->GetTextExtent(CString(L"AAAA年BB月CC日"));
        m_timeText = dc->GetTextExtent(CString(L"AA:BB:CC"));
        m_timeText.cy += 2;
    }
    CRect client;
    GetClientRect(&client);
    int minHeight = RulerMinHeightPx(m_dateText.cy, m_timeText.cy);
    // Grows a window that is too small for its rows and never shrinks one: 80 pixels of width
    // become 100, 300 stay 300.
    if (client.Width() < 100 || client.Height() < minHeight) {
        SetWindowPos(nullptr, 0, 0, std::max(client.Width(), 100), std::max(client.Height(), minHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Without SS_NOTIFY a static control lets the mouse through to its parent, and no hover, drag
    // or click would arrive.
    ModifyStyle(0, SS_NOTIFY);
    m_label.Create(this, m_timeText.cx, m_timeText.cy);
    m_hoverPen.CreatePen(PS_SOLID, 1, kHoverLineColour);
    BuildScaleMenu();
    // The static has already painted itself (on the font change): ours comes with the next paint.
    Invalidate(FALSE);
    CStatic::PreSubclassWindow();
}

void plixTimeRuler::BuildScaleMenu() {
    m_scaleMenu.CreatePopupMenu();
    // The ids come from the same table that OnRButtonUp uses to set the check marks.
    for (const ScaleMenuItem& item : kScaleMenuItems) m_scaleMenu.AppendMenu(MF_STRING, item.id, item.text);
}

void plixTimeRuler::RepaintNow() {
    if (!::IsWindow(m_hWnd)) return;
    // Nothing is erased, as OnPaint fills the background itself. UpdateWindow runs OnPaint at
    // once, so layout and view end are up to date when this returns.
    Invalidate(FALSE);
    UpdateWindow();
}

void plixTimeRuler::Reset() {
    if (m_context && m_context->m_ruler == this) m_context->m_ruler = nullptr;
    m_context = nullptr;
    m_view.level = kZoomAfterReset;
    m_view.viewStart = Now();
    m_view.cursor = m_view.viewStart;
    m_view.rangeStart = m_view.rangeEnd = 0;
    m_view.playedStart = 0;
    m_showFirstDate = true;
    RepaintNow();
}

void plixTimeRuler::SetContext(timeRulerContext* context) {
    if (!context) return;
    // The old context lets go of this ruler before the new one is attached; setting the same
    // context again keeps the link.
    if (m_context && m_context != context && m_context->m_ruler == this) m_context->m_ruler = nullptr;
    // The range must be in m_view before SetView runs, because the stored cursor offset is counted
    // from rangeStart.
    m_view.rangeStart = context->m_rangeStart;
    m_view.rangeEnd = context->m_rangeEnd;
    // Each context says for itself whether the first date shows; it once stuck at off.
    m_showFirstDate = context->m_showDate;
    m_view.playedStart = 0;
    // An automatic or unknown level is replaced by one chosen from the span, and kept in the
    // context for the next time it is shown.
    if (!IsZoomLevel(context->m_zoomLevel)) {
        context->m_zoomLevel = AutoZoomLevel(context->m_rangeEnd - context->m_rangeStart);
    }
    m_context = context;
    context->m_ruler = this;
    int64_t cursor = context->m_viewStart + context->m_cursorOffset;
    SetView(context->m_rangeStart, cursor, context->m_zoomLevel);
}

void plixTimeRuler::SetView(int64_t viewStart, int64_t cursor, int zoom) {
    // The order of the three parts matters. The zoom goes first because the view's end is computed
    // after it, and the start goes before the cursor because it moves the cursor as well.
    // SetView(1000, 1250, z) leaves the view and played start at 1000 and the cursor at 1250; with
    // a range starting at 1000 the context stores offset 250.
    if (zoom <= kZoomMax) {
        m_view.level = zoom;
        if (m_context) m_context->m_zoomLevel = zoom;
    }
    if (viewStart != 0) {
        if (m_context) m_context->m_viewStart = viewStart;
        m_view.viewStart = m_view.cursor = m_view.playedStart = viewStart;
        m_view.viewEnd = viewStart + m_view.ViewSeconds();
    }
    if (cursor != 0) {
        if (m_context) m_context->m_cursorOffset = static_cast<int32_t>(cursor - m_view.rangeStart);
        m_view.cursor = cursor;
    }
    RepaintNow();
}

bool plixTimeRuler::ScrollUnits(int units) {
    // Only moves the view; the callers repaint when it returns true.
    return m_view.ScrollUnits(units);
}

void plixTimeRuler::ForgetContext(timeRulerContext* context) {
    if (m_context == context) m_context = nullptr;
}

void plixTimeRuler::SetPlayTime(int64_t time) {
    if (!m_view.HasRange()) return;
    PlayStep step = Follow(time);
    if (step.stopped) return;
    // After a page turn everything has moved, so the whole ruler is painted again. Otherwise only
    // the played spans are drawn over what is on screen, which keeps frequent play updates cheap.
    if (step.paged || !::IsWindow(m_hWnd)) {
        if (step.playedNow) AddPlayed(step.now);
        RepaintNow();
        return;
    }
    CClientDC dc(this);
    DrawPlayedNow(dc, step);
}

void plixTimeRuler::AddPlayed(const TimeSegment& startEnd) {
    // Played intervals live in the context: without one, or with m_playedOff set, nothing is
    // remembered.
    if (m_context && !m_context->m_playedOff) AddPlayedInterval(m_context->m_played, startEnd.first, startEnd.second);
}

BOOL plixTimeRuler::OnEraseBkgnd(CDC*) {
    // Claims the erase as done, so the old picture stays until OnPaint copies the finished one
    // over it, without flicker.
    return TRUE;
}

void plixTimeRuler::OnPaint() {
    CPaintDC paintDc(this);
    CRect client;
    GetClientRect(&client);
    CMyMemDC dc(&paintDc, &client);
    CDCSelectGuard selectFont(dc.m_hDC, m_font.m_hObject);
    if (!m_noBackground) dc.FillRect(&client, &m_bgBrush);

    const RulerRows rows = Rows();
    CRect band(rows.ticks);
    TickLayout layout = ComputeTickLayout(band.Width(), m_timeText.cx);
    // Hover, clicks and the record bar measure from this rectangle, so its left edge is where the
    // view start lies.
    m_tickArea = CRect(band.left + layout.marginPx, band.top, band.right - layout.marginPx, band.bottom);
    m_view.unitCount = layout.unitCount;
    m_view.pixelsPerUnit = layout.pixelsPerUnit;
    m_view.viewEnd = m_view.viewStart + m_view.ViewSeconds();
    // Follow the cursor before drawing, so a page turn shows at once without painting again.
    PlayStep step;
    if (m_view.HasRange()) step = Follow(m_view.cursor);

    DrawTicks(dc, band, layout);
    CRect labels(m_tickArea.left, rows.dates.top, m_tickArea.right, rows.clocks.bottom);
    DrawTickLabels(dc, labels, layout);
    // The recorded pieces go first: the played spans share their row and must end up on top.
    DrawRecordSegments(dc, RecordBar());
    if (m_view.HasRange() && m_context) {
        for (const PxSpan& s : PlayedIntervalSpans(m_view, m_context->m_played, m_tickArea.Width())) FillPlayed(dc, s);
    }
    if (m_view.HasRange() && !step.stopped) DrawPlayedNow(dc, step);
}

PlayStep plixTimeRuler::Follow(int64_t time) {
    PlayStep step = FollowPlayTime(m_view, time);
    // A stretch that has ended is stored here, so both callers, OnPaint and SetPlayTime, keep it
    // in the same way.
    if (step.closedInterval) AddPlayed(step.closed);
    return step;
}

void plixTimeRuler::FillPlayed(CDC& dc, const PxSpan& s) {
    const RulerRows rows = Rows();
    FillSpan(dc, m_tickArea.left + s.leftPx, rows.records.top, m_tickArea.left + s.rightPx, rows.records.bottom,
             kPlayedColour);
}

void plixTimeRuler::DrawPlayedNow(CDC& dc, const PlayStep& step) {
    // Draws into whatever it is given: the memory bitmap during OnPaint, the window itself from
    // SetPlayTime.
    if (m_context) {
        for (const PxSpan& s : PlayedRecordSpans(m_view, m_context->m_records, m_view.cursor, m_tickArea.Width())) {
            FillPlayed(dc, s);
        }
    }
    if (step.playedNow) AddPlayed(step.now);
}

void plixTimeRuler::DrawTicks(CDC& dc, const CRect& band, const TickLayout& layout) {
    const int m = layout.marginPx;
    CPen pen(PS_SOLID, 1, SkinTheme.clrPressedText);
    CDCSelectGuard selectPen(dc.m_hDC, pen.m_hObject);
    dc.MoveTo(band.left + m, band.top);
    dc.LineTo(band.right - m, band.top);
    // Each unit has ten steps and the closing tick is included: 6 units give 61 ticks, from 0 to
    // 60.
    for (int i = 0; i <= 10 * layout.unitCount; ++i) {
        int x = band.left + m + i * layout.stepPx;
        dc.MoveTo(x, band.top);
        dc.LineTo(x, band.top + TickLengthPx(i));
    }
}

void plixTimeRuler::DrawTickLabels(CDC& dc, CRect rect, const TickLayout& layout) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_labelColour);
    const int n = layout.unitCount;
    const int p = layout.pixelsPerUnit;
    // Half a clock label: starting that far left of a tick centres the text on it. With a width of
    // 60 and a tick at 200 the label runs from 170 to 230.
    const int h = m_timeText.cx / 2;
    const int64_t unit = SecondsPerUnit(m_view.level);
    WCHAR text[32];
    auto draw = [&](int left, int right, UINT align) {
        CRect r(left, rect.top, right, rect.bottom);
        dc.DrawText(text, -1, &r, align | DT_SINGLELINE | DT_NOCLIP);
    };
    // Only this first date can be switched off; those at a change of day below are drawn
    // regardless.
    if (m_showFirstDate && FormatRulerDate(m_view.viewStart, text, 32)) draw(rect.left, rect.right, DT_LEFT);
    SYSTEMTIME previous{}, current{};
    bool hasPrevious = RulerLocalTime(m_view.viewStart, &previous);
    for (int i = 1; i <= n; ++i) {
        int64_t t = m_view.viewStart + i * unit;
        bool hasCurrent = RulerLocalTime(t, &current);
        // A date stands at the first unit mark of the new day, not at midnight itself: with
        // one-hour units from 22:30 it appears at 00:30.
        if (hasPrevious && hasCurrent && previous.wDay != current.wDay && FormatRulerDate(t, text, 32)) {
            // The last mark has no room to its right, so its text is aligned to the right edge
            // instead.
            if (i == n) draw(rect.right - 3 * h, rect.right, DT_RIGHT);
            else draw(rect.left + i * p - h, rect.right, DT_LEFT);
        }
        previous = current;
        hasPrevious = hasCurrent;
    }
    // Moves from the date row down to the clock row; rect is a copy, so the caller's rectangle is
    // untouched.
    rect.OffsetRect(0, m_dateText.cy);
    // Labels name the time under their tick: the same time a click there picks.
    for (int i = 0; i <= n; ++i) {
        if (!FormatRulerClock(m_view.viewStart + i * unit, text, 32)) continue;
        if (i == 0) draw(rect.left, rect.right, DT_LEFT);
        else if (i == n) draw(rect.right - 2 * h, rect.right, DT_RIGHT);
        else draw(rect.left + i * p - h, rect.right, DT_LEFT);
    }
}

void plixTimeRuler::DrawRecordSegments(CDC& dc, const CRect& band) {
    if (!m_view.HasRange()) return;
    if (!m_context) {
        int64_t width = (m_view.rangeEnd - m_view.rangeStart) / SecondsPerUnit(m_view.level) *
                        m_view.pixelsPerUnit / 10;
        FillSpan(dc, band.left, band.top, band.left + static_cast<int>(std::min<int64_t>(width, band.Width())),
                 band.bottom, m_segmentColour);
        return;
    }
    // Spans count from the left edge of the band. RecordBar starts where m_tickArea does, so
    // pieces and played spans line up.
    for (const PxSpan& s : RecordSpans(m_context->m_records, m_view.rangeStart, m_view.viewStart, m_view.level,
                                       m_view.pixelsPerUnit, band.Width())) {
        FillSpan(dc, band.left + s.leftPx, band.top, band.left + s.rightPx, band.bottom, m_segmentColour);
    }
}

RulerRows plixTimeRuler::Rows() const {
    // Computed from the present client size on each call, so painting and hit testing use the same
    // rows.
    CRect client;
    GetClientRect(&client);
    return RulerRowsFor(client, m_dateText.cy, m_timeText.cy);
}

CRect plixTimeRuler::HitBand() const { return CRect(Rows().hit); }

CRect plixTimeRuler::RecordBar() const {
    // The rows follow the present size, but left and right come from the last paint.
    const RulerRows rows = Rows();
    return CRect(m_tickArea.left, rows.records.top, m_tickArea.right, rows.records.bottom);
}

void plixTimeRuler::DrawHoverLine(int x) {
    CClientDC dc(this);
    CDCSelectGuard selectPen(dc.m_hDC, m_hoverPen.m_hObject);
    // XOR makes drawing reversible: a red value of 200 becomes 72, and a second pass at the same x
    // brings back 200. So m_lastX must hold the place of the line on screen, and m_lastY must be
    // zero when there is none.
    int oldRop = dc.SetROP2(R2_XORPEN);
    const RulerRows rows = Rows();
    dc.MoveTo(x, rows.ticks.top);
    dc.LineTo(x, rows.records.bottom);
    dc.SetROP2(oldRop);
}

void plixTimeRuler::HideHover() {
    // The test keeps a repeated call from drawing a new line instead of removing one.
    if (m_lastY != 0) DrawHoverLine(m_lastX);
    m_lastY = 0;
    m_label.ShowWindow(SW_HIDE);
}

void plixTimeRuler::ShowHover(CPoint pt) {
    // The old line goes first, while m_lastX still tells where it is; m_lastY is cleared before
    // the early return below.
    if (m_lastY != 0) DrawHoverLine(m_lastX);
    m_lastY = 0;
    int64_t t = 0;
    WCHAR text[16];
    if (!PxToTime(pt.x - m_tickArea.left, m_view.viewStart, m_view.level, m_view.pixelsPerUnit, &t) ||
        !FormatRulerClock(t, text, 16)) {
        m_label.ShowWindow(SW_HIDE);
        return;
    }
    m_label.SetWindowText(text);
    // The label flips to the left of the pointer when it would reach the edge: with the edge at
    // 500 and a width of 60, x 450 puts it at 390, while x 430 leaves it at 430.
    int x = pt.x + m_timeText.cx >= m_tickArea.right ? pt.x - m_timeText.cx : pt.x;
    m_label.SetWindowPos(nullptr, x, Rows().label.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    m_label.Invalidate();
    DrawHoverLine(pt.x);
    m_lastX = pt.x;
    m_lastY = pt.y;
    // The line and label are drawn over the ruler: without a leave notice they stayed behind.
    if (!m_leaveTracked) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_leaveTracked = ::TrackMouseEvent(&track) != FALSE;
    }
}

void plixTimeRuler::OnMouseLeave() {
    // A leave request is used up by one WM_MOUSELEAVE, so clearing the flag lets the next
    // ShowHover ask again.
    m_leaveTracked = false;
    if (!m_dragging) HideHover();
}

void plixTimeRuler::OnMouseMove(UINT flags, CPoint pt) {
    CRect hit = HitBand();
    if (!m_dragging) {
        // Hovering leaves out the side margins, which the drag band used below may include.
        CRect hover(m_tickArea.left, hit.top, m_tickArea.right, hit.bottom);
        if (hover.PtInRect(pt)) ShowHover(pt);
        else HideHover();
        CStatic::OnMouseMove(flags, pt);
        return;
    }
    // Until the drag starts, m_lastX stays at the pressed point: after a press at 100, 102 still
    // counts as a click and 103 starts the drag. Once set, m_moved lasts until the button is
    // released, even if the pointer returns.
    if (std::abs(pt.x - m_lastX) > kDragSlopPx) m_moved = true;
    if (!m_moved) return;
    ::SetCursor(m_dragCursor);
    m_label.ShowWindow(SW_HIDE);
    if (hit.PtInRect(pt)) {
        if (m_autoScrolling) {
            KillTimer(TIMER_RULER_AUTOSCROLL);
            m_autoScrolling = false;
        }
        // Each move message scrolls one unit whatever its distance. Pulling to the left brings
        // later times into view.
        if (pt.x != m_lastX && ScrollUnits(pt.x < m_lastX ? 1 : -1)) RepaintNow();
    } else {
        // Outside the band the timer scrolls: back when the pointer is left of it, forward on
        // every other side.
        m_autoForward = pt.x >= hit.left;
        // The flag keeps further moves from setting the timer again, which would restart its
        // interval and hold back the next scroll.
        if (!m_autoScrolling) m_autoScrolling = SetTimer(TIMER_RULER_AUTOSCROLL, kAutoScrollMs, nullptr) != 0;
    }
    m_lastX = pt.x;
    m_lastY = pt.y;
}

void plixTimeRuler::OnLButtonDown(UINT flags, CPoint pt) {
    if (!m_dragging && HitBand().PtInRect(pt)) {
        m_dragging = true;
        m_moved = false;
        m_lastX = pt.x;
        // Capture keeps the moves coming while the pointer is outside the window, which
        // auto-scroll depends on.
        SetCapture();
    }
    CStatic::OnLButtonDown(flags, pt);
}

void plixTimeRuler::OnLButtonUp(UINT flags, CPoint pt) {
    // Saved first because ReleaseCapture below sends WM_CAPTURECHANGED, whose handler also clears
    // m_dragging. That handler leaves m_moved alone, so a drag and a click can still be told apart
    // afterwards.
    bool wasDragging = m_dragging;
    m_dragging = false;
    if (m_autoScrolling) {
        KillTimer(TIMER_RULER_AUTOSCROLL);
        m_autoScrolling = false;
    }
    if (wasDragging && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_moved) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        // The drag stored the pointer here without drawing a hover line. Zero stops the next hover
        // from XORing away a line that is not there.
        m_lastY = 0;
        RepaintNow();
    } else if (wasDragging && HitBand().PtInRect(pt) && m_context) {
        int64_t t = 0;
        // A click picks the time under the pointer; a position that gives no time selects nothing.
        if (PxToTime(pt.x - m_tickArea.left, m_view.viewStart, m_view.level, m_view.pixelsPerUnit, &t)) {
            m_context->SelectTime(t);
        }
    }
    m_moved = false;
    CStatic::OnLButtonUp(flags, pt);
}

void plixTimeRuler::OnCaptureChanged(CWnd* wnd) {
    // Also reached when another window takes the capture in the middle of a drag: dragging and
    // auto-scroll end and no time is picked.
    m_dragging = false;
    if (m_autoScrolling) {
        KillTimer(TIMER_RULER_AUTOSCROLL);
        m_autoScrolling = false;
    }
    CStatic::OnCaptureChanged(wnd);
}

void plixTimeRuler::OnRButtonUp(UINT flags, CPoint pt) {
    for (const ScaleMenuItem& item : kScaleMenuItems) {
        // The marks are set at each opening, since SetView, SetContext and Reset can change the
        // level without the menu.
        m_scaleMenu.CheckMenuItem(item.id, MF_BYCOMMAND | (item.level == m_view.level ? MF_CHECKED : MF_UNCHECKED));
    }
    plixMenu menu;
    menu.TrackMenu(&m_scaleMenu, this);
    CStatic::OnRButtonUp(flags, pt);
}

BOOL plixTimeRuler::OnCommand(WPARAM wParam, LPARAM lParam) {
    int level = ScaleLevelFromCommand(LOWORD(wParam));
    // A negative level means the command is not one of the scale items, so the base class gets it.
    if (level < 0) return CStatic::OnCommand(wParam, lParam);
    m_view.level = level;
    if (m_context) m_context->m_zoomLevel = level;
    // The repaint wipes the hover line, so it must not be XORed again later.
    m_lastY = 0;
    RepaintNow();
    return TRUE;
}

void plixTimeRuler::OnTimer(UINT_PTR id) {
    if (id != TIMER_RULER_AUTOSCROLL) {
        CStatic::OnTimer(id);
        return;
    }
    // At the end of the range ScrollUnits returns false and nothing is painted, but the timer runs
    // on until the pointer returns to the band or the drag ends.
    if (m_moved && ScrollUnits(m_autoForward ? 1 : -1)) RepaintNow();
}

HBRUSH plixTimeRuler::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(SkinTheme.clrText);
    }
    // The hover label asks its parent for colours and gets the ruler's own brush to match the
    // background. The ruler keeps ownership of the brush.
    return static_cast<HBRUSH>(m_bgBrush.GetSafeHandle());
}
