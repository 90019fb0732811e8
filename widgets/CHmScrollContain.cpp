/*
 * Puts a container window in a control's place and keeps its two drawn bars and the control in
 * step. Attach moves the control into m_inner and routes its messages through ControlProc. Scroll
 * state flows from the control to the bars through SyncBar, driven by a timer and by the control's
 * repaints; bar messages flow back through Forward. LayoutBars places the bars and posts
 * MSG_SCROLL_LAYOUT, on which OnLayout fits the inner window. Detach undoes the subclassing, and
 * m_closing tells it whether the container is already going down.
 */
#include "widgets/CHmScrollContain.h"

#include <commctrl.h>

#include "widgets/ScrollMath.h"

namespace {

const WCHAR kContainerProp[] = L"lumaris.ScrollContain";

}  // namespace

// Notices take two hops: from here to the container, whose OnNotify sends them on to its own
// parent. The answer travels back through *result, so the control sees what that parent returned.
BOOL ScrollWnd::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    // The wrapped control's notices go on to its former parent, as if nothing were between.
    *result = ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, wp, lp);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CHmScrollContain, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_MESSAGE(MSG_SCROLL_LAYOUT, &CHmScrollContain::OnLayout)
END_MESSAGE_MAP()

CHmScrollContain::CHmScrollContain() = default;

CHmScrollContain::~CHmScrollContain() {
    // Must come first: destroying the container would also destroy a control that is still inside
    // it.
    if (m_control)
        Detach();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CHmScrollContain::Attach(CWnd* control, int mode) {
    // One container serves one control: a second Attach is refused while its window exists.
    if (!control || !control->m_hWnd || m_hWnd)
        return FALSE;
    HWND ctl = control->m_hWnd;
    HWND parent = ::GetParent(ctl);
    CRect rect;
    ::GetWindowRect(ctl, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    // Given to the container, so that looking up this id in the parent finds the container from
    // now on.
    UINT id = ::GetDlgCtrlID(ctl);
    DWORD style = static_cast<DWORD>(::GetWindowLongW(ctl, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(ctl, GWL_EXSTYLE));
    CRect inner(0, 0, rect.Width(), rect.Height());
    DWORD myStyle = WS_CHILD | (style & WS_VISIBLE);
    DWORD myExStyle = 0;
    // Borders move from the control to the container, so that they enclose the drawn bars too. The
    // inner size shrinks by both sides: 200 pixels with a client edge of 2 leave 200 - 2 * 2 =
    // 196.
    if (style & WS_BORDER) {
        myStyle |= WS_BORDER;
        ::SetWindowLongW(ctl, GWL_STYLE, style & ~WS_BORDER);
        inner.right -= 2 * ::GetSystemMetrics(SM_CXBORDER);
        inner.bottom -= 2 * ::GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        myExStyle |= WS_EX_CLIENTEDGE;
        ::SetWindowLongW(ctl, GWL_EXSTYLE, exStyle & ~WS_EX_CLIENTEDGE);
        inner.right -= 2 * ::GetSystemMetrics(SM_CXEDGE);
        inner.bottom -= 2 * ::GetSystemMetrics(SM_CXEDGE);
    }
    if (!CreateEx(myExStyle, AfxRegisterWndClass(0), L"ScrollBarContainer", myStyle, rect,
                  CWnd::FromHandle(parent), id))
        return FALSE;
    ModifyStyle(0, WS_CLIPCHILDREN);
    ShowWindow(style & WS_VISIBLE ? SW_SHOW : SW_HIDE);
    if (!m_inner.CreateEx(0, AfxRegisterWndClass(0), L"m_ChildWnd", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                          inner, this, 0) ||
        !m_horz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, kScrollHorzBarId) ||
        !m_vert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kScrollVertBarId))
        return FALSE;
    for (CSkinScroll* bar : {&m_horz, &m_vert}) {
        bar->m_target = control;
        bar->m_mode = mode;
    }
    ::InitializeFlatSB(ctl);
    ::FlatSB_EnableScrollBar(ctl, SB_BOTH, ESB_DISABLE_BOTH);
    ::SetParent(ctl, m_inner.m_hWnd);
    m_control = ctl;
    ::SetPropW(ctl, kContainerProp, this);
    // ControlProc finds its container through the property set above; without it, messages would
    // go to DefWindowProcW instead of the control's own procedure.
    m_previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(ctl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CHmScrollContain::ControlProc)));
    // Vertical bar only. The control's style is changed to match, since ControlProc decides by
    // WS_VSCROLL and WS_HSCROLL which bars to sync and which room to give back.
    m_barFlags = 1;
    DWORD now = static_cast<DWORD>(::GetWindowLongW(ctl, GWL_STYLE));
    ::SetWindowLongW(ctl, GWL_STYLE, (now | WS_VSCROLL) & ~WS_HSCROLL);
    m_inner.MoveWindow(&inner);
    ::MoveWindow(ctl, 0, 0, inner.Width(), inner.Height(), TRUE);
    LayoutBars();
    SetTimer(kScrollSyncTimer, 500);
    return TRUE;
}

// Works before Attach too: the bars then have no window, and the colour is simply kept for their
// first paint.
void CHmScrollContain::SetBarColor(BYTE r, BYTE g, BYTE b) {
    for (CSkinScroll* bar : {&m_horz, &m_vert}) {
        bar->m_base[0] = r;
        bar->m_base[1] = g;
        bar->m_base[2] = b;
        if (bar->m_hWnd)
            bar->Invalidate(FALSE);
    }
}

void CHmScrollContain::LayoutBars() {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    bool vert = (m_barFlags & 1) != 0;
    bool horz = (m_barFlags & 2) != 0;
    widgets::ContainLayout l = widgets::ContainBarLayout(client.Width(), client.Height(), vert, horz);
    m_vert.MoveWindow(&l.vertical);
    m_horz.MoveWindow(&l.horizontal);
    m_vert.ShowWindow(vert ? SW_SHOW : SW_HIDE);
    m_horz.ShowWindow(horz ? SW_SHOW : SW_HIDE);
    // Posted, so the inner window is resized after the current message is done; LayoutBars also
    // runs from within the control's WM_NCCALCSIZE.
    PostMessage(MSG_SCROLL_LAYOUT, vert, horz);
}

LRESULT CHmScrollContain::OnLayout(WPARAM vert, LPARAM horz) {
    CRect client;
    GetClientRect(&client);
    if (horz)
        client.bottom -= widgets::kContainBarPx;
    if (vert)
        client.right -= widgets::kContainBarPx;
    if (m_inner.m_hWnd)
        m_inner.MoveWindow(&client);
    // Only the position is reset. The control keeps the full client size from OnSize, so it
    // reaches past the smaller inner window, which clips the rest.
    if (m_control)
        ::SetWindowPos(m_control, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

void CHmScrollContain::OnDestroy() {
    // Set before the children get their own WM_DESTROY: ControlProc then does not destroy the
    // container again, and Detach does not move the control out.
    m_closing = true;
    KillTimer(kScrollSyncTimer);
    Default();
}

void CHmScrollContain::OnSize(UINT, int cx, int cy) {
    Default();
    // A size of zero leaves the control at its last size.
    if (cx > 0 && cy > 0 && m_control)
        ::MoveWindow(m_control, 0, 0, cx, cy, TRUE);
    LayoutBars();
}

void CHmScrollContain::SyncBar(int bar, bool onlyWhenChanged) {
    if (!m_control)
        return;
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS};
    if (!::GetScrollInfo(m_control, bar, &si))
        return;
    CSkinScroll& drawn = bar == SB_VERT ? m_vert : m_horz;
    const SCROLLINFO& copy = drawn.Info();
    // Spares the bar a needless update when the control erases without having scrolled.
    if (onlyWhenChanged && copy.nMin == si.nMin && copy.nMax == si.nMax && copy.nPage == si.nPage &&
        copy.nPos == si.nPos)
        return;
    ::SetScrollInfo(drawn.m_hWnd, SB_CTL, &si, TRUE);
    // With a range of 0 to 99, a page of 100 shows everything and disables the bar; a page of 99
    // enables it.
    if (bar == SB_HORZ)
        drawn.EnableWindow(si.nMax >= static_cast<int>(si.nPage));
}

void CHmScrollContain::Forward(UINT msg, UINT code, UINT pos) {
    if (!m_control)
        return;
    ::SendMessageW(m_control, msg, MAKEWPARAM(code, pos), 0);
    // The message was sent, not posted, so the control has already scrolled when SyncBar reads it.
    // While tracking, copying its position back could pull the thumb away from where the drag put
    // it.
    if (code != SB_THUMBTRACK)
        SyncBar(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, false);
}

void CHmScrollContain::OnHScroll(UINT code, UINT pos, CScrollBar*) { Forward(WM_HSCROLL, code, pos); }

void CHmScrollContain::OnVScroll(UINT code, UINT pos, CScrollBar*) { Forward(WM_VSCROLL, code, pos); }

// Catches scrolling that did not start at the bars, such as by keyboard or by added rows.
void CHmScrollContain::OnTimer(UINT_PTR id) {
    if (id != kScrollSyncTimer) {
        Default();
        return;
    }
    if (m_vert.IsWindowVisible())
        SyncBar(SB_VERT, false);
    if (m_horz.IsWindowVisible())
        SyncBar(SB_HORZ, false);
}

void CHmScrollContain::OnPaint() {
    CPaintDC paint(this);
    // Only with both bars shown is there a corner between them to fill.
    if ((m_barFlags & 3) == 3) {
        CRect client;
        GetClientRect(&client);
        CRect corner(client.right - 15, client.bottom - 15, client.right, client.bottom);
        paint.FillSolidRect(&corner, RGB(m_vert.m_base[0], m_vert.m_base[1], m_vert.m_base[2]));
    }
    if (m_inner.m_hWnd)
        m_inner.InvalidateRect(nullptr, FALSE);
}

BOOL CHmScrollContain::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    *result = ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, wp, lp);
    return TRUE;
}

// Gives the control back to the container's parent, at the container's place.
void CHmScrollContain::Detach() {
    HWND ctl = m_control;
    if (!ctl)
        return;
    // Cleared first, because the moves below can send messages back here, and SyncBar, OnSize and
    // OnLayout skip a null control. It also makes a second Detach do nothing.
    m_control = nullptr;
    ::SetWindowLongPtrW(ctl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    ::RemovePropW(ctl, kContainerProp);
    // A container already being destroyed takes the control down with it, so there is nothing to
    // move back.
    if (m_hWnd && ::IsWindow(m_hWnd) && !m_closing) {
        KillTimer(kScrollSyncTimer);
        HWND parent = ::GetParent(m_hWnd);
        CRect rect;
        GetWindowRect(&rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        ::SetParent(ctl, parent);
        ::MoveWindow(ctl, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    }
}

LRESULT CALLBACK CHmScrollContain::ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<CHmScrollContain*>(::GetPropW(hwnd, kContainerProp));
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    // Copied now, as the WM_DESTROY branch tears the container down before it passes the message
    // on.
    WNDPROC previous = self->m_previous;
    if (msg == WM_DESTROY) {
        // The control leaves the container before that is destroyed; otherwise it would be
        // destroyed a second time, as a child, in the middle of its own WM_DESTROY.
        self->Detach();
        if (self->m_hWnd && !self->m_closing)
            self->DestroyWindow();
        return ::CallWindowProcW(previous, hwnd, msg, wp, lp);
    }
    // The control goes first: the code below needs its updated scroll state and the client
    // rectangle it has already reduced.
    LRESULT r = ::CallWindowProcW(previous, hwnd, msg, wp, lp);
    if (msg == WM_ERASEBKGND) {
        LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        if (style & WS_VSCROLL)
            self->SyncBar(SB_VERT, true);
        if (style & WS_HSCROLL)
            self->SyncBar(SB_HORZ, true);
    } else if (msg == WM_NCCALCSIZE && wp) {
        // Give back the room the control keeps for its own bars, less the drawn bar's.
        RECT& rc = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0];
        LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        LONG exStyle = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
        int bar = ::GetSystemMetrics(SM_CXVSCROLL);
        if (style & WS_VSCROLL) {
            // If the system bar is 17 pixels wide and the drawn one 15, the client area grows by
            // 2; with the drawn bar hidden it gets all 17 back.
            int give = bar - ((self->m_barFlags & 1) ? widgets::kContainBarPx : 0);
            if (exStyle & WS_EX_LEFTSCROLLBAR)
                rc.left -= give;
            else
                rc.right += give;
        }
        if (style & WS_HSCROLL)
            rc.bottom += bar - ((self->m_barFlags & 2) ? widgets::kContainBarPx : 0);
        self->LayoutBars();
    }
    return r;
}
