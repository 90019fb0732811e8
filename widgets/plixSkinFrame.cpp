/*
 * Takes over a frame window's non-client area: sizes it, hit-tests it, paints it and runs its
 * buttons. m_buttons ties the handlers together: LayoutButtons places the buttons on each WM_SIZE,
 * ButtonAt finds them for the mouse handlers, those set the hot flags, and PaintNonClient draws
 * the result. Mouse messages bring screen points, which ToWindow turns into the window coordinates
 * that buttons and painting use. A release on the close, maximise or minimise button goes out as
 * WM_SYSCOMMAND, so it passes through OnSysCommand like a system menu choice.
 */
#include "widgets/plixSkinFrame.h"

#include "widgets/SkinTheme.h"
#include "widgets/plixDialog.h"
#include "platform/Handles.h"


IMPLEMENT_DYNAMIC(plixSkinFrame, CFrameWnd)

namespace {

constexpr int kButtonWidthPx = 24;
constexpr int kButtonHeightPx = 20;
constexpr int kButtonTopPx = 13;

// The restore icons, loaded once from the skin folder for the whole program; the strip icons
// come from the same shared set as the dialogs'. They live until the program ends: freeing
// them from a static destructor, after Wine has let go of the process, crashes the exit.
struct RestoreIcons {
    HICON icon[2] = {};
    RestoreIcons() {
        // The path is relative, so the working directory at the first call of RestoreIcon decides
        // whether the file is found. A failed load leaves null, which PaintNonClient skips.
        icon[0] = static_cast<HICON>(::LoadImageW(nullptr, L".\\skin\\restore.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
        icon[1] = static_cast<HICON>(::LoadImageW(nullptr, L".\\skin\\restore_ht.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    }
    RestoreIcons(const RestoreIcons&) = delete;
    RestoreIcons& operator=(const RestoreIcons&) = delete;
};

// Loading happens once, on the first call; a failure then is not retried later.
HICON RestoreIcon(bool hot) {
    static RestoreIcons icons;
    return icons.icon[hot ? 1 : 0];
}

}  // namespace

BEGIN_MESSAGE_MAP(plixSkinFrame, CFrameWnd)
    ON_WM_NCCREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_GETMINMAXINFO()
    ON_WM_NCPAINT()
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCMOUSELEAVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_SIZE()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

plixSkinFrame::plixSkinFrame() {
    // This order fixes the indices: LayoutButtons takes 0 as close, 1 as maximise and 2 as
    // minimise. The x of 0 stands until the first WM_SIZE.
    const int ids[kButtonCount] = {kCaptionClose, kCaptionMaximize, kCaptionMinimize};
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i] = CaptionButton{ids[i], 0, kButtonTopPx, kButtonWidthPx, kButtonHeightPx, false, nullptr, nullptr};
    }
    // m_tip received this font's address before the constructor body ran. OnNcCreate measures with
    // the font, so it must exist before the window is created.
    m_font.CreateFontIndirect(&SkinTheme.lfNormal);
}

// Icons and tip are set up here because measuring and m_tip.Create need a window, which the
// constructor does not have yet.
BOOL plixSkinFrame::OnNcCreate(LPCREATESTRUCT cs) {
    if (!CFrameWnd::OnNcCreate(cs)) return FALSE;
    const int images[kButtonCount] = {3, 2, 1};  // close, maximise, minimise in the strips
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i].normalIcon = SharedCaptionIcon(images[i], false);
        m_buttons[i].hotIcon = SharedCaptionIcon(images[i], true);
    }

    // Fallback size for the tip if no DC is available or the measuring fails.
    CSize text(45, 15);
    platform::WindowDC windowDC(m_hWnd, true);
    if (HDC dc = windowDC.Get()) {
        platform::SelectGuard select(dc, m_font.GetSafeHandle());
        SIZE s;
        if (::GetTextExtentPoint32W(dc, L"国国国", 3, &s)) text = CSize(s.cx, s.cy);
    }
    m_tip.Create(this, text.cx + 2, text.cy + 2);
    return TRUE;
}

CPoint plixSkinFrame::ToWindow(CPoint screenPt) const {
    CRect window;
    GetWindowRect(&window);
    return CPoint(screenPt.x - window.left, screenPt.y - window.top);
}

// The whole height of the caption band counts, not just the icon's own rows. Both x edges are
// inclusive, so where two buttons touch, the lower index wins: maximised, x = w - 32 belongs to
// close.
int plixSkinFrame::ButtonAt(CPoint pt) const {
    for (int i = 0; i < kButtonCount; ++i) {
        const CaptionButton& b = m_buttons[i];
        if (pt.x >= b.x && pt.x <= b.x + b.width && pt.y >= 0 && pt.y <= m_captionHeightPx) return i;
    }
    return -1;
}

CString plixSkinFrame::TipText(int commandId) const {
    switch (commandId) {
    case kCaptionClose: return CString(L"关   闭");
    case kCaptionMaximize: return CString(IsZoomed() ? L"还   原" : L"最大化");
    case kCaptionMinimize: return CString(L"最小化");
    case kCaptionSettings: return CString(L"设   置");
    default: return CString();
    }
}

// Chosen afresh on each call, since the same button means restore while the frame is maximised.
HICON plixSkinFrame::MaxRestoreIcon(bool hot) const {
    return IsZoomed() ? RestoreIcon(hot) : SharedCaptionIcon(2, hot);
}

// The base is not called, so no system frame is subtracted. A window of 800 by 600 gets a client
// area of 788 by 564, starting at 6,30. When the message carries a plain RECT, it lies where
// rgrc[0] does, so one access serves both.
void plixSkinFrame::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    // Both forms of the message get our frame, so the client area never depends on which asked.
    RECT& r = params->rgrc[0];
    r.top += m_captionHeightPx;
    r.left += m_borderPx;
    r.right -= m_borderPx;
    r.bottom -= m_borderPx;
}

LRESULT plixSkinFrame::OnNcHitTest(CPoint screenPt) {
    CRect window;
    GetWindowRect(&window);
    CPoint pt = ToWindow(screenPt);
    if (!window.PtInRect(screenPt)) return HTNOWHERE;
    // Buttons are tested before the borders, so the top edge above a button does not resize.
    // HTCAPTION keeps the mouse messages non-client, which the button handlers rely on.
    if (ButtonAt(pt) >= 0) return HTCAPTION;
    const int w = window.Width();
    const int h = window.Height();
    const bool sizable = !IsZoomed() && (GetStyle() & WS_THICKFRAME);
    const bool left = pt.x < m_borderPx, right = pt.x >= w - m_borderPx;
    const bool top = pt.y < m_borderPx, bottom = pt.y >= h - m_borderPx;
    // Corners come before edges, as a corner point satisfies both edge tests: 3,3 must give
    // HTTOPLEFT, not HTTOP.
    if (sizable) {
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    // Reached when no resize edge matched. In a maximised frame, 3,10 is caption and 3,300 is
    // HTBORDER, which does not resize.
    if (pt.y < m_captionHeightPx) return HTCAPTION;
    if (left || right || bottom) return HTBORDER;
    return HTCLIENT;
}

void plixSkinFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
    // Leaves at least the top band and the bottom border, 30 + 6 = 36 pixels, so the client height
    // cannot be dragged below zero.
    info->ptMinTrackSize.y = m_borderPx + m_captionHeightPx;
    // Maximised, the frame covers the work area: it has no system borders to hang off the screen.
    MONITORINFO mi{sizeof(mi)};
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
        // The position is relative to the monitor, not the desktop: on a monitor starting at x =
        // 1920 with a work area also starting there, it is 0.
        info->ptMaxPosition = CPoint(mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
        info->ptMaxSize = CPoint(mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top);
    }
    CFrameWnd::OnGetMinMaxInfo(info);
}

void plixSkinFrame::PaintNonClient() {
    if (!m_hWnd) return;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    if (w <= 0 || h <= 0) return;
    platform::WindowDC windowDC(m_hWnd, true);
    HDC dc = windowDC.Get();
    if (!dc) return;
    ::ExcludeClipRect(dc, m_borderPx, m_captionHeightPx, w - m_borderPx, h - m_borderPx);
    // The client rectangle is clipped out above, so the full-size bitmap reaches only the band and
    // borders: at 800 by 600, 6,30 to 794,594 stays untouched. Composing off screen avoids flicker
    // between background and icons.
    platform::OwnedMemoryDC memDC(::CreateCompatibleDC(dc));
    platform::OwnedGdi<HBITMAP> bitmap(::CreateCompatibleBitmap(dc, w, h));
    if (memDC && bitmap) {
        HDC mem = memDC.Get();
        platform::SelectGuard select(mem, bitmap.Get());
        RECT all{0, 0, w, h};
        ::FillRect(mem, &all, platform::OwnedGdi<HBRUSH>(::CreatePatternBrush(SkinTheme.hbmWndBg)).Get());
        for (int i = kButtonCount - 1; i >= 0; --i) {
            const CaptionButton& b = m_buttons[i];
            HICON icon = b.hot ? b.hotIcon : b.normalIcon;
            // The stored icons of this button are overridden at paint time, because they only show
            // the maximise image.
            if (b.commandId == kCaptionMaximize) icon = MaxRestoreIcon(b.hot);
            if (icon) ::DrawStateW(mem, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, b.x, b.y, 2 * b.width,
                                   b.height, DST_ICON);
        }
        ::BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    }
}

void plixSkinFrame::OnNcPaint() {
    PaintNonClient();
}

void plixSkinFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CFrameWnd::OnActivate(state, other, minimized);
    PaintNonClient();
}

// The base is skipped because default handling would draw the system caption over this one. TRUE
// lets the activation change go ahead.
BOOL plixSkinFrame::OnNcActivate(BOOL) {
    PaintNonClient();
    return TRUE;
}

void plixSkinFrame::ShowTip(int button, CPoint pt) {
    CRect client, tip;
    GetClientRect(&client);
    m_tip.GetWindowRect(&tip);
    int x = pt.x;
    // Keeps the tip inside the right edge: with client.right 788 and a tip 48 wide, x = 750
    // becomes 788 - 1 - 48 = 739.
    if (x + tip.Width() > client.right - 4) x = client.right - 1 - tip.Width();
    m_tip.SetWindowText(TipText(m_buttons[button].commandId));
    ::SetWindowPos(m_tip.m_hWnd, HWND_TOP, x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_tip.Invalidate(FALSE);
}

void plixSkinFrame::HideTip() {
    if (m_tip.m_hWnd) m_tip.ShowWindow(SW_HIDE);
}

void plixSkinFrame::OnNcMouseMove(UINT hit, CPoint screenPt) {
    // A leave request is used up once WM_NCMOUSELEAVE arrives, so OnNcMouseLeave clears m_tracking
    // and the next move asks again. If the request fails, the next move retries.
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_NONCLIENT | TME_LEAVE, m_hWnd, 1};
        m_tracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    CPoint pt = ToWindow(screenPt);
    int button = ButtonAt(pt);
    if (button >= 0) ShowTip(button, pt);
    else HideTip();
    // The tip follows every move, but the frame is repainted only when the hot button changes. The
    // old flag is cleared before the new one is set, so these handlers keep at most one button
    // hot.
    if (button != m_hotButton) {
        if (m_hotButton >= 0) m_buttons[m_hotButton].hot = false;
        if (button >= 0) m_buttons[button].hot = true;
        m_hotButton = button;
        PaintNonClient();
    }
    CFrameWnd::OnNcMouseMove(hit, screenPt);
}

void plixSkinFrame::OnNcMouseLeave() {
    m_tracking = false;
    HideTip();
    if (m_hotButton >= 0) {
        m_buttons[m_hotButton].hot = false;
        m_hotButton = -1;
        PaintNonClient();
    }
}

void plixSkinFrame::OnNcLButtonDown(UINT hit, CPoint screenPt) {
    HideTip();
    CPoint pt = ToWindow(screenPt);
    int button = ButtonAt(pt);
    m_pressedButton = button;
    // The base must not see a press on a button: the hit code is HTCAPTION, so default handling
    // would start a window move and take the mouse release that OnNcLButtonUp waits for.
    if (button >= 0) {
        PaintNonClient();
        return;
    }
    if (m_menuArea.PtInRect(pt)) {
        CMenu* menu = CMenu::FromHandle(::GetSystemMenu(m_hWnd, FALSE));
        if (menu) menu->TrackPopupMenu(0, screenPt.x, screenPt.y, this);
        return;
    }
    // HTLEFT to HTBOTTOMRIGHT are the resize codes. Other hits, such as HTBORDER, are dropped.
    if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) CFrameWnd::OnNcLButtonDown(hit, screenPt);
}

void plixSkinFrame::OnNcLButtonUp(UINT hit, CPoint screenPt) {
    int button = ButtonAt(ToWindow(screenPt));
    int pressed = m_pressedButton;
    // Cleared before any command runs, since SC_CLOSE is sent synchronously and can destroy this
    // heap-allocated frame. Nothing below may touch members once the command returns.
    m_pressedButton = -1;
    if (button < 0) {
        CFrameWnd::OnNcLButtonUp(hit, screenPt);
        return;
    }
    if (button != pressed) return;  // pressed elsewhere: releasing here runs nothing
    switch (m_buttons[button].commandId) {
    case kCaptionClose: SendMessage(WM_SYSCOMMAND, SC_CLOSE); break;
    case kCaptionMaximize: SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE); break;
    case kCaptionMinimize: SendMessage(WM_SYSCOMMAND, SC_MINIMIZE); break;
    // The constructor gives no button this id; a deriving frame can assign it through Button().
    case kCaptionSettings: OnSettingsButton(); break;
    }
}

void plixSkinFrame::OnNcLButtonDblClk(UINT, CPoint screenPt) {
    CPoint pt = ToWindow(screenPt);
    // The second press of a quick double click on a button ends here without being recorded, so
    // its release matches no pressed button and runs nothing.
    if (ButtonAt(pt) >= 0 || pt.y < 0 || pt.y >= m_captionHeightPx) return;
    ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
    PaintNonClient();
}

void plixSkinFrame::LayoutButtons() {
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width();
    CaptionButton& close = m_buttons[0];
    CaptionButton& max = m_buttons[1];
    CaptionButton& min = m_buttons[2];
    // For a window 800 wide, close lands at 768, maximise at 740, or 744 when maximised, and
    // minimise at 712.
    close.x = w - close.width - 8;
    max.x = w - close.width - max.width - 8 - (IsZoomed() ? 0 : 4);
    min.x = w - close.width - max.width - min.width - 16;
    close.y = max.y = min.y = kButtonTopPx;
}

void plixSkinFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED && type != SIZE_MAXSHOW && m_region.GetSafeHandle()) {
        m_region.DeleteObject();
        SetWindowRgn(nullptr, TRUE);
    }
    // Must come before the repaint, which draws the buttons at the positions set here.
    LayoutButtons();
    if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED) PaintNonClient();
}

void plixSkinFrame::OnSysCommand(UINT id, LPARAM lParam) {
    // The system uses the low four bits of the id internally, so they are masked off before
    // comparing: 0xF063 still counts as SC_CLOSE. Painting comes before the base call, after which
    // the frame may be gone.
    if ((id & 0xFFF0) != SC_CLOSE) PaintNonClient();
    CFrameWnd::OnSysCommand(id, lParam);
}
