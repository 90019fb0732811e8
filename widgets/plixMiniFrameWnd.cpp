/*
 * Divides a window into a centre pane and up to four dock bars, which can be dragged, collapsed
 * and emptied into a pop-up. plixMiniFrameWnd decides the layout: RecalcLayout collects the bars'
 * m_size and corner, has LayoutMiniFrame work out the rectangles and moves the windows in one
 * batch. A plixDockBar changes its own m_size and then has the frame lay out, mostly through
 * WM_SIZECHILD; its OnSize then fits the pane inside. Panes are re-parented by Adopt and held as
 * plain pointers, while the frame owns the bars.
 */
#include "widgets/plixMiniFrameWnd.h"

#include <algorithm>
#include "widgets/CommonDialogs.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"

IMPLEMENT_DYNAMIC(plixDockBar, CWnd)
IMPLEMENT_DYNAMIC(plixMiniFrameWnd, CWnd)

namespace {

// Fills what the window's visible children leave uncovered: a gap left unpainted keeps the
// pixels of the module that was shown there before.
void FillAroundChildren(CWnd& wnd, CDC& dc, CBrush& brush) {
    // Narrows the clip region of dc and does not restore it; a caller that draws on afterwards has
    // to save the DC first, as plixDockBar::OnPaint does.
    CRect client;
    wnd.GetClientRect(&client);
    for (CWnd* child = wnd.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        // A hidden child covers nothing, so its area is filled as well.
        if (!(child->GetStyle() & WS_VISIBLE)) continue;
        CRect r;
        child->GetWindowRect(&r);
        wnd.ScreenToClient(&r);
        dc.ExcludeClipRect(&r);
    }
    dc.FillRect(&client, &brush);
}

}  // namespace

BEGIN_MESSAGE_MAP(plixDockBar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_MESSAGE(MSG_GRID_POPOUT, &plixDockBar::OnGridPopout)
    ON_MESSAGE(MSG_POPUP_CLOSED, &plixDockBar::OnPopupClosed)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(plixMiniFrameWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZECHILD, &plixMiniFrameWnd::OnSizeChild)
    ON_MESSAGE(MSG_GRID_POPOUT, &plixMiniFrameWnd::OnGridPopout)
    ON_MESSAGE(MSG_POPUP_CLOSED, &plixMiniFrameWnd::OnPopupClosed)
END_MESSAGE_MAP()

namespace {

// A change of size repaints the whole panel, since the strip, the button and the gaps all shift
// with the edges.
constexpr UINT kClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

BOOL RegisterPanelClass(CREATESTRUCTW& cs, LPCWSTR name) {
    if (!AfxRegisterNamedClass(name, kClassStyle, (HBRUSH)(COLOR_WINDOW + 1))) return FALSE;
    cs.lpszClass = name;
    // The mask clears 0x00CF0000. For child windows two of these bits mean WS_GROUP and
    // WS_TABSTOP, so those are lost too.
    cs.style &= 0xFF30FFFF;   // no caption, system menu, sizing frame, minimise or maximise box
    // For a child window this field carries the control id and has to survive; for a top-level one
    // it would be a menu.
    cs.hMenu = cs.style & WS_CHILD ? cs.hMenu : nullptr;
    return TRUE;
}

bool Vertical(int side) { return side == kDockLeft || side == kDockRight; }

void Adopt(CWnd* pane, CWnd* parent) {
    // The styles change first: Windows expects WS_CHILD in place of WS_POPUP before a top-level
    // window is given a parent.
    pane->ModifyStyle(WS_BORDER | WS_POPUP | WS_CAPTION, WS_CHILD | WS_VISIBLE);
    pane->SetParent(parent);
}

}  // namespace

// ---- plixDockBar ----

plixDockBar::plixDockBar(int side, int value1, int value2) : m_value1(value1), m_value2(value2), m_side(side) {
    m_brush.CreatePatternBrush(SkinTheme.hbmWndBg);
}

BOOL plixDockBar::PreCreateWindow(CREATESTRUCTW& cs) { return RegisterPanelClass(cs, L"plixDockBar"); }

plixMiniFrameWnd* plixDockBar::Frame() const {
    // Null when the parent is not a plixMiniFrameWnd with a permanent object, so callers test the
    // result.
    return DYNAMIC_DOWNCAST(plixMiniFrameWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

CRect plixDockBar::StripRect() const {
    CRect c;
    GetClientRect(&c);
    // Width 0 means a bar without a strip. The empty rectangle tells ButtonRect, ReleaseRect and
    // PaneRect to leave it out of account.
    if (!m_stripWidth) return CRect();
    switch (m_side) {
    // The strip lies on the edge that faces the centre: for a left bar of 200 by 400 with a strip
    // of 8 it is (192, 0, 200, 400).
    case kDockLeft: return CRect(c.right - m_stripWidth, c.top, c.right, c.bottom);
    case kDockRight: return CRect(c.left, c.top, c.left + m_stripWidth, c.bottom);
    case kDockTop: return CRect(c.left, c.bottom - m_stripWidth, c.right, c.bottom);
    default: return CRect(c.left, c.top, c.right, c.top + m_stripWidth);
    }
}

CRect plixDockBar::ButtonRect() const {
    CRect s = StripRect();
    if (s.IsRectEmpty()) return s;
    CPoint c = s.CenterPoint();
    if (Vertical(m_side)) return CRect(s.left, c.y - kButtonLength / 2, s.right, c.y + kButtonLength / 2);
    return CRect(c.x - kButtonLength / 2, s.top, c.x + kButtonLength / 2, s.bottom);
}

CRect plixDockBar::ReleaseRect() const {
    // The pop-out area exists only while the bar holds an open pane; it runs along the bottom of a
    // side bar or the right end of a top or bottom bar, and stops at the strip.
    if (!m_open) return CRect();
    CRect c;
    GetClientRect(&c);
    CRect s = StripRect();
    if (Vertical(m_side)) {
        CRect r(c.left, c.bottom - kReleaseStrip, c.right, c.bottom);
        if (m_side == kDockLeft) r.right = s.IsRectEmpty() ? c.right : s.left;
        else r.left = s.IsRectEmpty() ? c.left : s.right;
        return r;
    }
    CRect r(c.right - kReleaseStrip, c.top, c.right, c.bottom);
    if (m_side == kDockTop) r.bottom = s.IsRectEmpty() ? c.bottom : s.top;
    else r.top = s.IsRectEmpty() ? c.top : s.bottom;
    return r;
}

CRect plixDockBar::PaneRect() const {
    // What remains after the strip and the pop-out area. A left bar of 200 by 400 with a strip of
    // 8 and a kReleaseStrip of 12 leaves (0, 0, 192, 388).
    CRect c;
    GetClientRect(&c);
    CRect s = StripRect();
    if (!s.IsRectEmpty()) {
        if (m_side == kDockLeft) c.right = s.left;
        else if (m_side == kDockRight) c.left = s.right;
        else if (m_side == kDockTop) c.bottom = s.top;
        else c.top = s.bottom;
    }
    CRect rel = ReleaseRect();
    if (!rel.IsRectEmpty()) {
        if (Vertical(m_side)) c.bottom = rel.top;
        else c.right = rel.left;
    }
    return c;
}

void plixDockBar::TakePane(CWnd* pane) {
    Adopt(pane, this);
    m_pane = pane;
    // Must be set before PaneRect, which reserves the pop-out area only for an open bar.
    m_open = true;
    CRect r = PaneRect();
    // A newly created bar has no size yet; its first real OnSize then places the pane.
    if (!r.IsRectEmpty()) pane->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
}

void plixDockBar::NotifyFrame() {
    // Sent, so the new layout is in place when this returns. The non-zero lParam is what makes the
    // frame recalculate.
    if (plixMiniFrameWnd* frame = Frame()) frame->SendMessage(WM_SIZECHILD, 0, (LPARAM)this);
}

void plixDockBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A bar squeezed to nothing leaves the pane at its last size.
    if (m_pane && ::IsWindow(m_pane->m_hWnd) && cx > 0 && cy > 0) {
        CRect r = PaneRect();
        m_pane->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
    }
}

void plixDockBar::OnPaint() {
    CPaintDC dc(this);
    // FillAroundChildren cuts the clip region down; without the saved state the strip and pop-out
    // button drawn later would be clipped by it.
    const int saved = dc.SaveDC();
    CRect stripArea = m_stripWidth ? StripRect() : CRect();
    // The strip is left out because it is composed in memory and copied in one go, which keeps it
    // from flickering.
    dc.ExcludeClipRect(&stripArea);
    FillAroundChildren(*this, dc, m_brush);
    dc.RestoreDC(saved);
    if (!m_stripWidth) return;
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // As large as the client area, so the strip has the same coordinates in the bitmap as in the
    // window; the extra pixel avoids a bitmap of size 0.
    bitmap.CreateCompatibleBitmap(&dc, client.Width() + 1, client.Height() + 1);
    CDCSelectGuard selectBitmap(mem.m_hDC, bitmap.m_hObject);
    CRect strip = StripRect();
    mem.FillRect(&strip, &m_brush);
    if (m_open) {
        CRect b = ButtonRect();
        mem.FillSolidRect(&b, RGB(0, 0, 0));
        // The arrow points to the centre while collapsed, away from it while open.
        bool collapsed = m_size == m_stripWidth;
        // Positive is right or down. A collapsed left bar gives true == true and points right, to
        // the centre; once open it gives true == false and points left. A right bar gives the
        // opposite in both states.
        bool towardsPositive = (m_side == kDockLeft || m_side == kDockTop) == collapsed;
        CPoint c = b.CenterPoint();
        // Half the arrow's base: a button 8 wide and longer than that gives 8 / 2 - 1 = 3, and 2
        // is the least.
        int a = std::max(2, std::min(b.Width(), b.Height()) / 2 - 1);
        POINT tri[3];
        if (Vertical(m_side)) {
            int dir = towardsPositive ? 1 : -1;
            tri[0] = {c.x - dir * a / 2, c.y - a};
            tri[1] = {c.x - dir * a / 2, c.y + a};
            tri[2] = {c.x + dir * a / 2, c.y};
        } else {
            int dir = towardsPositive ? 1 : -1;
            tri[0] = {c.x - a, c.y - dir * a / 2};
            tri[1] = {c.x + a, c.y - dir * a / 2};
            tri[2] = {c.x, c.y + dir * a / 2};
        }
        CBrush white(RGB(255, 255, 255));
        CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
        CDCSelectGuard selectBrush(mem.m_hDC, white.m_hObject);
        CDCSelectGuard selectPen(mem.m_hDC, outline.m_hObject);
        mem.Polygon(tri, 3);
    }
    dc.BitBlt(strip.left, strip.top, strip.Width(), strip.Height(), &mem, strip.left, strip.top, SRCCOPY);
    if (m_open)
        DrawPopOutButton(dc);
}

void plixDockBar::DrawPopOutButton(CDC& dc) {
    // Painted straight into the window; PaneRect keeps the pane off this area.
    CRect rel = ReleaseRect();
    if (rel.IsRectEmpty()) return;
    dc.FillSolidRect(&rel, m_inRelease ? RGB(0, 128, 128) : RGB(0, 0, 0));
    // A small window with an arrow leaving it at its top right corner.
    CPoint c = rel.CenterPoint();
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CDCSelectGuard selectPen(dc.m_hDC, white.m_hObject);
    CDCSelectGuard selectBrush(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
    dc.Rectangle(c.x - 6, c.y - 3, c.x + 3, c.y + 5);
    dc.MoveTo(c.x - 1, c.y + 1);
    dc.LineTo(c.x + 6, c.y - 6);
    dc.MoveTo(c.x + 2, c.y - 6);
    dc.LineTo(c.x + 6, c.y - 6);
    dc.LineTo(c.x + 6, c.y - 1);
}

BOOL plixDockBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    CPoint p;
    ::GetCursorPos(&p);
    // The cursor position is in screen coordinates, and StripRect in client ones.
    ScreenToClient(&p);
    if (StripRect().PtInRect(p)) {
        ::SetCursor(::LoadCursorW(nullptr, (LPCWSTR)(Vertical(m_side) ? IDC_SIZEWE : IDC_SIZENS)));
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void plixDockBar::DrawTracker() {
    CWnd* parent = GetParent();
    // An empty tracker means that no drag is under way.
    if (!parent || m_tracker.IsRectEmpty()) return;
    CRect window;
    parent->GetWindowRect(&window);
    CRect r = m_tracker;
    // m_tracker is kept in screen coordinates, and the DC below starts at the top left of the
    // parent's window. The parent is used because the line leaves the bar when the bar is dragged
    // larger.
    r.OffsetRect(-window.left, -window.top);
    CDC* dc = parent->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!dc) return;
    // Alternating bits make a chequered brush. PATINVERT with it is its own undo: a second call
    // with the same m_tracker removes the line, so calls must pair up and m_tracker may change
    // only between pairs.
    WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    CBitmap halftoneBits;
    halftoneBits.CreateBitmap(8, 8, 1, 1, pattern);
    CBrush halftone;
    halftone.CreatePatternBrush(&halftoneBits);
    {
        CDCSelectGuard select(dc->m_hDC, halftone.m_hObject);
        dc->PatBlt(r.left, r.top, r.Width(), r.Height(), PATINVERT);
    }
    parent->ReleaseDC(dc);
}

void plixDockBar::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_stripWidth) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    // Tested before the strip, because the button lies inside it and would otherwise start a drag.
    if (m_open && ButtonRect().PtInRect(point)) {
        m_buttonPressed = true;
        SetCapture();
        return;
    }
    if (StripRect().PtInRect(point) && !m_dragging) {
        m_dragging = true;
        SetCapture();
        // From here to the end of the drag m_tracker and m_drop hold screen coordinates.
        m_tracker = StripRect();
        ClientToScreen(&m_tracker);
        m_drop = point;
        ClientToScreen(&m_drop);
        DrawTracker();
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void plixDockBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        // Takes the line away at its old place before m_tracker moves; the call at the end draws
        // it at the new one.
        DrawTracker();
        CPoint screen = point;
        ClientToScreen(&screen);
        CRect window;
        GetWindowRect(&window);
        int outer = m_side == kDockLeft ? window.left : m_side == kDockRight ? window.right
                    : m_side == kDockTop ? window.top : window.bottom;
        int along = Vertical(m_side) ? screen.x : screen.y;
        // The size is the distance from the bar's outer edge. With a left edge at 100 and the
        // mouse at 350 it is 250; a maximum of 220 cuts it to 220, pos becomes 320, and a strip of
        // 8 is shown from 312 to 320.
        int size = std::abs(along - outer);
        size = std::max(size, m_minSize);
        // A maximum of 0 or less means no limit. The frame's limit comes last and so overrides
        // both of the bar's own.
        if (m_maxSize > 0) size = std::min(size, m_maxSize);
        if (plixMiniFrameWnd* frame = Frame()) size = frame->LimitBarSize(m_side, size);
        int pos = m_side == kDockLeft || m_side == kDockTop ? outer + size : outer - size;
        if (Vertical(m_side)) m_tracker.MoveToX(m_side == kDockLeft ? pos - m_stripWidth : pos);
        else m_tracker.MoveToY(m_side == kDockTop ? pos - m_stripWidth : pos);
        // Keeps the limited position, not the mouse's, so that OnLButtonUp arrives at the same
        // size the line showed.
        m_drop = Vertical(m_side) ? CPoint(pos, screen.y) : CPoint(screen.x, pos);
        DrawTracker();
        return;
    }
    if (m_open) {
        bool inside = ReleaseRect().PtInRect(point);
        if (inside != m_inRelease) {
            m_inRelease = inside;
            // With the capture held, the bar still hears of the mouse after it has left the window
            // and can take the highlight off. A pressed strip button keeps the capture for its own
            // release.
            if (inside) SetCapture();
            else if (!m_buttonPressed) ::ReleaseCapture();
            Invalidate(FALSE);
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void plixDockBar::OnLButtonUp(UINT flags, CPoint point) {
    if (m_buttonPressed) {
        m_buttonPressed = false;
        ::ReleaseCapture();
        // A release outside the button cancels the click.
        if (ButtonRect().PtInRect(point)) ToggleButton();
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        ::ReleaseCapture();
        // The line is still on the screen from the last move; drawing it once more erases it.
        DrawTracker();
        CRect window;
        GetWindowRect(&window);
        int outer = m_side == kDockLeft ? window.left : m_side == kDockRight ? window.right
                    : m_side == kDockTop ? window.top : window.bottom;
        int along = Vertical(m_side) ? m_drop.x : m_drop.y;
        // An m_drop.x of 320 and an outer edge of 100 give 220. The size does not fall below the
        // strip, or the bar could no longer be grabbed.
        m_size = std::max(m_stripWidth, std::abs(along - outer));
        m_tracker.SetRectEmpty();
        NotifyFrame();
        return;
    }
    if (m_inRelease && m_pane) {
        m_inRelease = false;
        ::ReleaseCapture();
        plixMiniFrameWnd* frame = Frame();
        // The frame decides whether the pane may leave; if not, the repaint just removes the
        // highlight.
        if (frame && frame->CanCollapseBar(m_side)) ToggleCollapse();
        else Invalidate(FALSE);
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void plixDockBar::ToggleButton() {
    if (m_firstOpen && m_size == m_stripWidth) m_size = kDefaultSize;
    m_firstOpen = false;
    // A bar counts as collapsed when its size equals the strip's width. Collapsing from 220 stores
    // 220 in m_savedSize, and the next press brings it back; a stored size no larger than the
    // strip is replaced by kDefaultSize.
    if (m_size == m_stripWidth) {
        m_size = m_savedSize > m_stripWidth ? m_savedSize : kDefaultSize;
    } else {
        m_savedSize = m_size;
        m_size = m_stripWidth;
    }
    Invalidate(FALSE);
    NotifyFrame();
}

void plixDockBar::ToggleCollapse() {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    plixMiniFrameWnd* frame = Frame();
    // Called while m_pane is still set, since the frame builds the pop-up from it; only then does
    // the bar let go of the pane and shrink to its strip.
    if (frame) frame->OnBarToggled(this, m_pane, m_side);
    m_savedSize = m_size;
    m_size = m_stripWidth;
    m_open = false;
    m_pane = nullptr;
    Invalidate(FALSE);
    if (frame) frame->RecalcLayout();
}

void plixDockBar::OnSetFocus(CWnd* oldWnd) {
    // The bar takes no input of its own, so the focus goes on to the pane.
    if (m_pane && ::IsWindow(m_pane->m_hWnd)) m_pane->SetFocus();
    else CWnd::OnSetFocus(oldWnd);
}

LRESULT plixDockBar::OnGridPopout(WPARAM wParam, LPARAM) {
    // -1 tells the sender that the pane is not held by this bar.
    if (!m_pane || (CWnd*)wParam != m_pane) return -1;
    m_savedSize = m_size;
    m_size = m_stripWidth;
    m_open = false;
    CWnd* pane = m_pane;
    m_pane = nullptr;
    // Posted, so the layout runs after this handler has returned. The pane serves as a non-zero
    // lParam.
    if (CWnd* frame = GetParent()) frame->PostMessage(WM_SIZECHILD, 0, (LPARAM)pane);
    return 0;
}

LRESULT plixDockBar::OnPopupClosed(WPARAM wParam, LPARAM) {
    auto* wnd = (CWnd*)wParam;
    // A bar that has received another pane in the meantime keeps it.
    if (m_pane || !wnd) return 0;
    // The size stored when the pane left is restored; the posted message then makes the frame
    // apply it, and OnSize fits the pane to the final area.
    m_size = m_savedSize > 0 ? m_savedSize : kDefaultSize;
    TakePane(wnd);
    Invalidate(FALSE);
    if (CWnd* frame = GetParent()) frame->PostMessage(WM_SIZECHILD, 0, (LPARAM)wnd);
    return 0;
}

// ---- plixMiniFrameWnd ----

plixMiniFrameWnd::plixMiniFrameWnd() { m_brush.CreatePatternBrush(SkinTheme.hbmWndBg); }

plixMiniFrameWnd::~plixMiniFrameWnd() {
    // The windows, with the panes inside them, are destroyed while the bar objects still exist;
    // the member array deletes those afterwards.
    for (auto& bar : m_bars)
        if (bar && bar->m_hWnd) bar->DestroyWindow();
}

BOOL plixMiniFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) { return RegisterPanelClass(cs, L"plixMiniFrameWnd"); }

BOOL plixMiniFrameWnd::CanCollapseBar(int) { return FALSE; }
void plixMiniFrameWnd::OnBarToggled(plixDockBar* bar, CWnd* pane, int side) {
    if (!pane || !pane->m_hWnd) return;
    // In screen coordinates. For the right-hand bar the rectangle is shifted without changing its
    // width: 1500 to 1800 on a screen 1920 wide becomes 1620 to 1920.
    CRect r;
    pane->GetWindowRect(&r);
    // A right-hand pane keeps to the screen's right edge.
    if (side == kDockRight) r.OffsetRect(::GetSystemMetrics(SM_CXSCREEN) - r.right, 0);
    // The pop-up deletes itself when closed and gives the pane back to its bar.
    auto* popup = new CDlgForPopup(pane, bar, r);
    if (popup->Open()) popup->MoveWindow(r);
}

void plixMiniFrameWnd::SetPane(CWnd* pane, int side, int size, int minSize, int maxSize, BOOL noStrip,
                               int layoutKind, int value1, int value2) {
    // Side 0 is the centre and is laid out at once, whatever layoutKind says; 1 to 4 are the bars,
    // and other values do nothing.
    if (side == 0) {
        if (pane) {
            Adopt(pane, this);
            m_centre = pane;
        }
        RecalcLayout();
        return;
    }
    if (side < 1 || side > 4) return;
    // A bar is made on first use. Later calls for the same side can hand over a pane, but their
    // size, limits and noStrip have no effect.
    if (!m_bars[side]) {
        auto bar = std::make_unique<plixDockBar>(side, value1, value2);
        bar->m_size = size;
        bar->m_minSize = minSize;
        bar->m_maxSize = maxSize;
        // Compared before noStrip can set the width to 0. A bar that may shrink to its strip gets
        // a size to open to, even if it has not been open yet.
        if (minSize == bar->m_stripWidth) bar->m_savedSize = plixDockBar::kDefaultSize;
        if (noStrip) bar->m_stripWidth = 0;
        // A frame with control id 100 gives its bars the ids 102 to 105.
        UINT id = (UINT)GetDlgCtrlID() + (UINT)side + 1;
        if (!bar->CreateEx(0, L"plixDockBar", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           CRect(), this, id))
            return;
        // Kept only once the window exists; after a failed creation the bar is freed and the side
        // stays empty.
        m_bars[side] = std::move(bar);
    }
    if (pane) m_bars[side]->TakePane(pane);
    if (layoutKind > 0 && layoutKind <= 7) {
        // Indexed by side, so entry 0 stays unused here and in RecalcLayout.
        DockBarPlace places[5];
        for (int s = 1; s <= 4; ++s) {
            places[s].present = m_bars[s] != nullptr;
            if (m_bars[s]) places[s].corner = m_bars[s]->m_corner;
        }
        ApplyLayoutKind(layoutKind, places);
        for (int s = 1; s <= 4; ++s)
            if (m_bars[s]) m_bars[s]->m_corner = places[s].corner;
    }
    // With 0 the layout is left to a later call, so several bars can be added and arranged once.
    // Values outside 1 to 7 keep the corners but still lay out.
    if (layoutKind != 0) RecalcLayout();
}

void plixMiniFrameWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // With no client area the children keep their last rectangles.
    if (client.IsRectEmpty()) return;
    DockBarPlace places[5];
    int windows = 0;
    for (int s = 1; s <= 4; ++s) {
        plixDockBar* bar = m_bars[s].get();
        if (!bar || !::IsWindow(bar->m_hWnd)) continue;
        places[s] = {true, bar->m_size, bar->m_corner};
        ++windows;
    }
    MiniFrameRects rects = LayoutMiniFrame(client, places);
    bool centre = m_centre && ::IsWindow(m_centre->m_hWnd);
    // All windows move together, so no half-finished arrangement is seen. DeferWindowPos may
    // return a different handle, or null on failure, which is why batch is reassigned and tested
    // throughout; after a failure the batch is given up.
    HDWP batch = ::BeginDeferWindowPos(windows + (centre ? 1 : 0));
    for (int s = 1; s <= 4 && batch; ++s) {
        if (!places[s].present) continue;
        const CRect& r = rects.bars[s];
        batch = ::DeferWindowPos(batch, m_bars[s]->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                                 SWP_SHOWWINDOW | SWP_NOZORDER);
    }
    if (centre && batch) {
        const CRect& r = rects.centre;
        batch = ::DeferWindowPos(batch, m_centre->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                                 SWP_SHOWWINDOW | SWP_NOZORDER);
    }
    if (batch) ::EndDeferWindowPos(batch);
}

int plixMiniFrameWnd::LimitBarSize(int side, int proposed) const {
    CRect client;
    GetClientRect(&client);
    int opposite = side == kDockLeft ? kDockRight : side == kDockRight ? kDockLeft
                   : side == kDockTop ? kDockBottom : kDockTop;
    // Read from the opposite side so that two facing bars are limited together: a left bar in a
    // frame 1000 wide with a right bar of 200 passes 1000 and 200 to LimitDockDrag.
    int oppositeSize = m_bars[opposite] ? m_bars[opposite]->m_size : 0;
    int extent = Vertical(side) ? client.Width() : client.Height();
    return LimitDockDrag(proposed, extent, m_centre != nullptr, oppositeSize);
}

void plixMiniFrameWnd::OnPaint() {
    CPaintDC dc(this);
    FillAroundChildren(*this, dc, m_brush);
}

void plixMiniFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

LRESULT plixMiniFrameWnd::OnSizeChild(WPARAM wParam, LPARAM lParam) {
    // The two parameters are independent: a non-zero lParam asks for a new layout, and wParam may
    // point to a screen rectangle to repaint. As that pointer is read here, such a message has to
    // be sent, not posted.
    if (lParam) RecalcLayout();
    if (wParam) {
        CRect r = *reinterpret_cast<const RECT*>(wParam);
        ScreenToClient(&r);
        InvalidateRect(&r);
    }
    return 0;
}

LRESULT plixMiniFrameWnd::OnGridPopout(WPARAM wParam, LPARAM lParam) {
    auto* wnd = (CWnd*)wParam;
    // Answers for the centre pane alone; panes in bars are handled by plixDockBar::OnGridPopout.
    if (!wnd || wnd != m_centre) return -1;
    // Taken before the change of parent, while the pane still covers its place in the frame; the
    // area is then repainted with the background.
    wnd->GetWindowRect(&m_poppedRect);
    ScreenToClient(&m_poppedRect);
    auto* parent = (CWnd*)lParam;
    if (!parent) wnd->ModifyStyle(WS_CHILD, WS_POPUP);
    wnd->SetParent(parent);
    m_centre = nullptr;
    InvalidateRect(&m_poppedRect);
    return 0;
}

LRESULT plixMiniFrameWnd::OnPopupClosed(WPARAM wParam, LPARAM) {
    auto* wnd = (CWnd*)wParam;
    // The place may have been filled since the pane left, and then the returning one is refused
    // with -1.
    if (m_centre || !wnd) return -1;
    Adopt(wnd, this);
    m_centre = wnd;
    RecalcLayout();
    return 0;
}
