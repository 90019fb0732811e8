/*
 * Feeds mouse, focus and capture messages to the CameraPad in m_pad, which keeps the button states
 * and answers with an Effect. Apply carries an Effect out in a fixed order: hide the tip, repaint,
 * release the capture, then notify the parent. Painting reads states and cell size from the same
 * m_pad. The capture is taken when the pointer enters the active area and given back when the pad
 * reports that it has left. PreSubclassWindow has to run before the tip can appear, as it makes
 * the tip window and the first cell size.
 */
#include "widgets/plixCameraControl.h"

#include "widgets/MyMemDC.h"
#include "widgets/SkinTheme.h"

#include <algorithm>

namespace {

// Both the timer's period and the age a tip must pass before it is hidden. With ticks at 0, 1000
// and 2000, a tip shown at 300 is 700 old at the second tick and stays, then 1700 old at the third
// and goes.
constexpr UINT kTipPeriodMs = 1000;

}  // namespace

BEGIN_MESSAGE_MAP(plixCameraControl, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_CAPTURECHANGED()
    ON_WM_CANCELMODE()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

plixCameraControl::plixCameraControl() {
    // The theme must be filled before a pad is built, since brushes and font are taken from it
    // once, here. Hover and pressed share one pattern, so it is the image picked in DrawButton
    // that can tell them apart.
    const SkinThemeData& skin = SkinTheme;
    m_pressedBrush.CreatePatternBrush(skin.hbmWndBg);
    m_hoverBrush.CreatePatternBrush(skin.hbmWndBg);
    m_normalBrush.CreatePatternBrush(skin.hbmToolBg);
    m_font.CreateFontIndirect(&skin.lfNormal);
}

void plixCameraControl::PreSubclassWindow() {
    SetFont(&m_font);
    // Without SS_NOTIFY a static control is transparent to hit testing, and the mouse messages
    // would go to the parent.
    ModifyStyle(0, SS_NOTIFY);
    // Fallback for when no window DC can be had. Otherwise the tip is sized once, for four
    // full-width characters plus 2 pixels.
    CSize text(20, 10);
    platform::WindowDC windowDC(m_hWnd);
    if (windowDC) {
        CDC* dc = CDC::FromHandle(windowDC.Get());
        CDCSelectGuard select(dc->m_hDC, m_font.m_hObject);
        text = dc->GetTextExtent(L"国国国国");
    }
    m_tip.Create(this, text.cx + 2, text.cy + 2);
    CRect client;
    GetClientRect(&client);
    // The cell size is worked out from the client area first, then the width is fitted to that
    // cell while the height stays.
    m_pad.SetCellPx(PadCellSizePx(client.Width(), client.Height()));
    SetWindowPos(nullptr, 0, 0, PadWidthPx(m_pad.CellPx()), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The static has already painted itself (on the font change): ours comes with the next paint.
    Invalidate(FALSE);
    CStatic::PreSubclassWindow();
}

int plixCameraControl::SetButtonImage(int key, CGdiPlusBitmapResource* first, CGdiPlusBitmapResource* second) {
    int index = m_pad.FindKey(key);
    if (index < 0) return PAD_NO_SUCH_KEY;
    // Ownership passes here, after the key check. This also works before the window exists: the
    // images are stored and the first paint picks them up.
    m_images[index].Set(first, second);
    if (m_hWnd) {
        CRect r = PadButtonRect(index, m_pad.CellPx());
        InvalidateRect(&r, FALSE);
        UpdateWindow();
    }
    return 0;
}

// TRUE tells Windows the background is done. OnPaint fills the whole client area itself, so
// erasing would only add flicker.
BOOL plixCameraControl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void plixCameraControl::DrawButton(CDC& dc, int index) {
    const int cell = m_pad.CellPx();
    CRect r = PadButtonRect(index, cell);
    PadButtonState state = m_pad.State(index);
    CBrush* brush = state == PadButtonState::Pressed ? &m_pressedBrush
                  : state == PadButtonState::Hover   ? &m_hoverBrush
                                                     : &m_normalBrush;
    dc.FillRect(&r, brush);
    if (state != PadButtonState::Normal) dc.Draw3dRect(&r, SkinTheme.clrHoverBk, SkinTheme.clrHoverBk);
    // Key 0 marks a blank cell, which gets its background and frame but no image.
    if (kPadButtons[index].key == 0) return;
    const ImagePair& pair = m_images[index];
    CGdiPlusBitmapResource* image = pair.Pick(state == PadButtonState::Pressed);
    if (!image) return;
    CGdiPlusBitmapResource* first = pair.First();
    CGdiPlusBitmapResource* second = pair.Second();
    // The box is the larger of the two images in each direction, so the picture keeps its place
    // and size when the pressed image replaces the normal one. It is capped at the cell and then
    // loses a quarter on each side: images 48 and 32 wide in a cell of 40 give 48, then 40, then a
    // drawn width of 20.
    CSize size(static_cast<int>(std::max(first ? first->m_width : 0u, second ? second->m_width : 0u)),
               static_cast<int>(std::max(first ? first->m_height : 0u, second ? second->m_height : 0u)));
    CRect img(r.CenterPoint().x - std::min<int>(size.cx, cell) / 2, r.CenterPoint().y - std::min<int>(size.cy, cell) / 2,
              0, 0);
    img.right = img.left + std::min<int>(size.cx, cell);
    img.bottom = img.top + std::min<int>(size.cy, cell);
    img.DeflateRect(img.Width() / 4, img.Height() / 4);
    Gdiplus::Graphics graphics(dc.m_hDC);
    graphics.DrawImage(image->m_pBitmap, img.left, img.top, img.Width(), img.Height());
}

void plixCameraControl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMyMemDC dc(&paint, &client);
    dc.FillRect(&client, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
    // The black plate ends 4 pixels past the last button's corner, which relies on that button
    // being the lowest and rightmost one.
    RECT last = PadButtonRect(kPadButtonCount - 1, m_pad.CellPx());
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    {
        CDCSelectGuard selectPen(dc.m_hDC, pen.m_hObject);
        CDCSelectGuard selectBrush(dc.m_hDC, ::GetStockObject(BLACK_BRUSH));
        dc.RoundRect(CRect(0, 0, last.right + 4, last.bottom + 4), CPoint(2, 2));
    }
    for (int i = 0; i < kPadButtonCount; ++i) {
        CRect r = PadButtonRect(i, m_pad.CellPx());
        CRect inside;
        if (inside.IntersectRect(&r, &client)) DrawButton(dc, i);
    }
}

void plixCameraControl::Apply(const CameraPad::Effect& e) {
    // Capture changes inside this call come back as WM_CAPTURECHANGED: they find nothing to do.
    m_applying = true;
    if (e.hideTip && m_tip.m_hWnd) m_tip.ShowWindow(SW_HIDE);
    for (int index : e.repaint) {
        CRect r = PadButtonRect(index, m_pad.CellPx());
        InvalidateRect(&r, FALSE);
    }
    // Paints at once, so the button already shows its new state while the parent is still busy
    // with the notices below.
    if (!e.repaint.empty()) UpdateWindow();
    if (e.leftArea && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Cleared before the notices go out: if the parent's handler takes the capture away, for
    // example by opening a dialog, OnCaptureChanged must cancel the press.
    m_applying = false;
    CWnd* parent = GetParent();
    for (const PadNotice& n : e.notices) {
        if (!parent) break;
        // The block lives on the stack for the length of the SendMessage, so the parent must copy
        // what it wants to keep.
        NMCAMERAPAD block{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), n.code}, n.key};
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&block));
    }
}

void plixCameraControl::OnMouseMove(UINT flags, CPoint pt) {
    RECT active = PadActiveRect(m_pad.CellPx());
    // With the capture held, moves outside the window still arrive here, and the pad can notice
    // that the pointer has left.
    if (::PtInRect(&active, pt) && ::GetCapture() != m_hWnd) SetCapture();
    CameraPad::Effect e = m_pad.MouseMove(pt, (flags & MK_LBUTTON) != 0);
    if (e.tipButton >= 0 && m_tip.m_hWnd) {
        CRect tip;
        m_tip.GetWindowRect(&tip);
        POINT at = PadTipPos(pt, SIZE{tip.Width(), tip.Height()}, m_pad.CellPx());
        m_tip.SetWindowText(kPadButtons[e.tipButton].tip);
        ::SetWindowPos(m_tip.m_hWnd, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_tip.Invalidate(FALSE);
        // Each showing restarts the age that OnTimer checks.
        m_tipShownTick = ::GetTickCount();
    }
    Apply(e);
    if (e.leftArea) CStatic::OnMouseMove(flags, pt);
}

void plixCameraControl::OnLButtonDown(UINT flags, CPoint pt) {
    // LeftDown gets no point: the pad has to go by what earlier MouseMove calls told it. An empty
    // effect means the press meant nothing to it, and the base class gets the message.
    CameraPad::Effect e = m_pad.LeftDown();
    if (e.notices.empty() && e.repaint.empty()) {
        CStatic::OnLButtonDown(flags, pt);
        return;
    }
    Apply(e);
}

void plixCameraControl::OnLButtonUp(UINT flags, CPoint pt) {
    CameraPad::Effect e = m_pad.LeftUp();
    if (e.notices.empty() && e.repaint.empty()) {
        CStatic::OnLButtonUp(flags, pt);
        return;
    }
    Apply(e);
}

void plixCameraControl::OnCaptureChanged(CWnd* wnd) {
    // Losing the capture to another window ends the press. The flag keeps Apply's own
    // ReleaseCapture from starting a second Apply inside the first.
    if (!m_applying) Apply(m_pad.Cancel());
    CStatic::OnCaptureChanged(wnd);
}

void plixCameraControl::OnCancelMode() {
    Apply(m_pad.Cancel());
    CStatic::OnCancelMode();
}

void plixCameraControl::OnKillFocus(CWnd* wnd) {
    Apply(m_pad.Cancel());
    CStatic::OnKillFocus(wnd);
}

BOOL plixCameraControl::OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
    // The flag keeps repeated WM_SETCURSOR messages from restarting the period. It stays false
    // when SetTimer fails, so the next message tries again.
    if (!m_timerRunning) m_timerRunning = SetTimer(TIMER_PAD_TIP, kTipPeriodMs) != 0;
    return CStatic::OnSetCursor(wnd, hit, message);
}

void plixCameraControl::OnTimer(UINT_PTR id) {
    if (id != TIMER_PAD_TIP) {
        CStatic::OnTimer(id);
        return;
    }
    if (m_tip.m_hWnd && m_tip.IsWindowVisible()) {
        // Unsigned subtraction keeps the age right when the tick count wraps around.
        if (::GetTickCount() - m_tipShownTick > kTipPeriodMs) m_tip.ShowWindow(SW_HIDE);
        return;
    }
    POINT pt;
    ::GetCursorPos(&pt);
    CRect window;
    GetWindowRect(&window);
    // Reached with the tip hidden. The timer stops once the pointer is outside the window, both in
    // screen coordinates, and OnSetCursor starts it again on the next visit.
    if (!window.PtInRect(pt)) {
        KillTimer(TIMER_PAD_TIP);
        m_timerRunning = false;
    }
}

void plixCameraControl::Relayout(int cx, int cy) {
    m_pad.SetCellPx(PadCellSizePx(cx, cy));
    int width = PadWidthPx(m_pad.CellPx());
    // A new width brings another WM_SIZE and so another call of this method. That ends when the
    // width computed from the size equals cx.
    if (width != cx) SetWindowPos(nullptr, 0, 0, width, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(FALSE);
}

void plixCameraControl::OnSize(UINT type, int cx, int cy) {
    CStatic::OnSize(type, cx, cy);
    // An empty client area is skipped, so the last usable cell size is kept.
    if (cx > 0 && cy > 0) Relayout(cx, cy);
}
