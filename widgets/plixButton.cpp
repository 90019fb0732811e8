/*
 * Runs a push button that draws its own face, border, image and caption. Mouse, focus and
 * activation handlers set flags such as m_pressed and m_hover and request a repaint; the drawing
 * methods pick colours and image from those flags. PreSubclassWindow must run first, as it makes
 * the control owner-drawn and takes over its text. SizeToContent measures image and caption, and
 * ImageRect lays them out from these sizes. A transparent button paints over a picture of its
 * parent that is captured once and reused.
 */
#include "widgets/plixButton.h"

#include <algorithm>
#include "platform/gdiplus/GdiPlus.h"
#include "widgets/MyMemDC.h"
#include "widgets/ParentBackground.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"

IMPLEMENT_DYNAMIC(plixButton, CButton)
IMPLEMENT_DYNAMIC(PictureLogo, plixButton)

BEGIN_MESSAGE_MAP(plixButton, CButton)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(PictureLogo, plixButton)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

plixButton::plixButton() : m_blinkTimer(kTimerButtonBlink) {
    const SkinThemeData& t = SkinTheme;
    // The entries stand in slot order, because the loop below copies them by index.
    const COLORREF initial[kColorSlots] = {t.clrHoverBk,     t.clrHoverText,   t.clrFace,        t.clrText,
                                           t.clrPressedBk,   t.clrPressedText, t.clrBorderLight, t.clrBorderDark,
                                           t.clrBorderHi,    t.clrBorderLight, t.clrBorderDark,  t.clrBorderHi};
    for (int i = 0; i < kColorSlots; ++i) m_colors[i] = {nullptr, initial[i]};
    m_blinkColors[0] = t.clrFace;
    m_blinkColors[1] = RGB(150, 180, 20);
    m_font.CreateFontIndirect(&t.lfTitle);
}

plixButton::~plixButton() {
    // A cursor that was not handed over as owned is left to its owner.
    if (m_cursor && m_ownsCursor) ::DestroyCursor(m_cursor);
}

int plixButton::SetColor(int slot, COLORREF colour) {
    if (slot < 0 || slot >= kColorSlots) return 3;
    // The null brush makes DrawBackground fill with the plain colour. A slot out of range returns
    // 3 and changes nothing.
    m_colors[slot] = {nullptr, colour};
    if (m_hWnd) RepaintNow();
    return 0;
}

void plixButton::SetText(LPCWSTR text) {
    m_caption = text;
    if (m_hWnd) Invalidate();
}

int plixButton::SetImage(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal) {
    m_images.Set(active, normal);
    // The active image alone sets the size, and both images are drawn at it. It is stored at full
    // size first, since SizeToContent may shrink it to the client height.
    m_imageSize = active ? CSize((int)active->m_width, (int)active->m_height) : CSize();
    SizeToContent();
    if (m_hWnd) Invalidate();
    return 0;
}

void plixButton::SetBtnCursor(HCURSOR cursor, bool owned) {
    // Setting the same cursor again must not destroy it, or the button would keep a dead handle.
    if (m_cursor && m_ownsCursor && m_cursor != cursor) ::DestroyCursor(m_cursor);
    m_cursor = cursor;
    m_ownsCursor = owned;
}

BOOL plixButton::SizeToContent() {
    // Without a window or a client area nothing can be measured. TRUE here does not mean that the
    // button was resized, as it does further down.
    if (!m_hWnd) return TRUE;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return TRUE;
    int border = m_border ? 1 : 0;
    if (m_imageSize.cy > client.Height() - border && m_imageSize.cy > 0) {
        int h = client.Height() - border;
        // The width is scaled before the height is overwritten, as it needs the old ratio: a 32 x
        // 64 image limited to 24 px becomes 12 x 24.
        m_imageSize.cx = m_imageSize.cx * h / m_imageSize.cy;
        m_imageSize.cy = h;
    }
    if (!m_caption.IsEmpty()) {
        CClientDC dc(this);
        CDCSelectGuard select(dc.m_hDC, m_font.m_hObject);
        m_captionSize = dc.GetTextExtent(m_caption);
    }
    if (!m_autoSize) return FALSE;
    // 4 px of margin, and 2 px between image and caption when both exist: 16 and 40 px wide need
    // 62.
    int needW = m_imageSize.cx + m_captionSize.cx + 4 + (m_imageSize.cx && m_captionSize.cx ? 2 : 0);
    int needH = std::max<int>(m_imageSize.cy, m_captionSize.cy);
    if (client.Width() < needW || client.Height() < needH) {
        // The button grows to fit but never shrinks, as each side takes the larger of need and
        // present size.
        SetWindowPos(nullptr, 0, 0, std::max<int>(needW, client.Width()), std::max<int>(needH, client.Height()),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    return FALSE;
}

void plixButton::SetTooltipText(LPCWSTR text) {
    if (!text) return;
    m_tipText = text;
    // Before the tip window exists the text is only stored, and MakeTooltip picks it up later.
    if (m_tooltip.m_hWnd) m_tooltip.UpdateTipText(text, this, 1);
}

// The tip window is made when the pointer first comes over the button: made with the text, a
// window of its own per button cost every module's opening a fifth of a second.
void plixButton::MakeTooltip() {
    if (!m_tooltip.Create(this)) return;
    m_tooltip.SetMaxTipWidth(400);
    CRect client;
    GetClientRect(&client);
    m_tooltip.AddTool(this, m_tipText, &client, 1);
    m_tooltip.Activate(TRUE);
}

BOOL plixButton::PreTranslateMessage(MSG* pMsg) {
    // Made before the relay below, so that this first mouse move already reaches the new tip. If
    // creation fails, the next move tries again.
    if (pMsg->message == WM_MOUSEMOVE && !m_tooltip.m_hWnd && !m_tipText.IsEmpty()) MakeTooltip();
    if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void plixButton::PreSubclassWindow() {
    // The type is read before BS_OWNERDRAW replaces these style bits. Default-button status would
    // be lost with them, so it is kept in m_defaultButton for OnGetDlgCode.
    m_buttonType = (int)(GetStyle() & 0x1F);
    if (m_buttonType == BS_DEFPUSHBUTTON) {
        m_defaultButton = TRUE;
        m_buttonType = BS_PUSHBUTTON;
    }
    ModifyStyle(0x1F, BS_OWNERDRAW);
    GetWindowText(m_caption);
    SizeToContent();
    CButton::PreSubclassWindow();
}

void plixButton::RepaintNow() {
    Invalidate();
    // Paints at once instead of waiting for the queue to run empty, so a state change shows before
    // the calling handler goes on.
    UpdateWindow();
}

void plixButton::CaptureParentBackground() {
    CWnd* parent = GetParent();
    // An existing DC means that the picture was already taken; later calls keep it.
    if (!parent || m_parentBg.m_hDC) return;
    CRect r;
    GetWindowRect(&r);
    CClientDC parentDC(parent);
    m_parentBg.CreateCompatibleDC(&parentDC);
    m_parentBgBitmap.CreateCompatibleBitmap(&parentDC, r.Width(), r.Height());
    // The guard is a member so that the bitmap stays selected for the later copies in DrawButton.
    m_parentBgSelect = platform::SelectGuard(m_parentBg.m_hDC, m_parentBgBitmap.m_hObject);
    PaintParentBackground(*this, m_parentBg.m_hDC);
}

HBRUSH plixButton::CtlColor(CDC*, UINT) {
    if (m_transparent) CaptureParentBackground();
    // A null brush from a reflected handler lets the parent's own colour handling go on.
    return nullptr;
}

void plixButton::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The standard procedure asks the parent for colours, which captures its background.
    if (m_transparent) DefWindowProc(WM_PAINT, (WPARAM)dc.m_hDC, 0);
    CMyMemDC mem(&dc, &client);
    DrawButton(&mem, client);
}

bool plixButton::ImageRect(const ImagePair& pair, const CRect& client, CRect* out) const {
    CRect room = client;
    room.DeflateRect(1, 1);
    // Keeps the caption's width free on the right before the image gets its square.
    if (!m_caption.IsEmpty()) room.right -= m_captionSize.cx + 1 + (m_imageAlign == 2 ? 4 : 2);
    int w = room.Width(), h = room.Height();
    // An image too large in both directions, or none at all, gets the whole room and false.
    if ((m_imageSize.cx >= w && m_imageSize.cy >= h) || !pair.First()) {
        *out = room;
        return false;
    }
    // The image gets a square as wide as the shorter side. A 100 x 24 client without caption
    // leaves a room of 98 x 22: the square spans 1..23 on the left, or 77..99 with alignment 1.
    if (w > h) {
        *out = m_imageAlign == 1 ? CRect(room.right - h, room.top, room.right, room.bottom)
                                 : CRect(room.left, room.top, room.left + h, room.bottom);
    } else if (h > w + 1) {
        *out = CRect(room.left, room.top, room.right, room.top + w);
    } else {
        *out = room;
    }
    // Alignment 2 centres image and caption as one group: in that 100 px client the total is 22 +
    // 6 = 28, so the square moves right by 36.
    if (m_imageAlign == 2) {
        int total = out->Width() + 6 + m_captionSize.cx + (m_caption.IsEmpty() ? 0 : 1);
        if (total < client.Width()) out->OffsetRect((client.Width() - total) / 2, 0);
    }
    return true;
}

void plixButton::DrawBackground(CDC* dc, const CRect& r) {
    // Pressed outranks hover and hover outranks normal; the border and the caption colours follow
    // the same order.
    const ColorEntry* e = m_pressed ? &m_colors[kPressedBk] : m_hover ? &m_colors[kHoverBk] : &m_colors[kNormalBk];
    // The normal face of a transparent button stays unfilled so that the parent's picture shows
    // through.
    if (e == &m_colors[kNormalBk] && m_transparent) return;
    if (e->brush) ::FillRect(dc->m_hDC, &r, e->brush);
    else dc->FillSolidRect(&r, e->colour);
}

void plixButton::DrawBorder(CDC* dc, const CRect& r) {
    if (!m_border) return;
    if (m_pressed) dc->Draw3dRect(&r, m_colors[kPressedBorderTL].colour, m_colors[kPressedBorderBR].colour);
    else if (m_hover) dc->Draw3dRect(&r, m_colors[kHoverBorderTL].colour, m_colors[kHoverBorderBR].colour);
    else dc->Draw3dRect(&r, m_colors[kNormalBorderTL].colour, m_colors[kNormalBorderBR].colour);
}

int plixButton::DrawGdiImage(CDC* dc, const CRect& client) { return DrawImageOf(m_images, dc, client); }

int plixButton::DrawImageOf(const ImagePair& pair, CDC* dc, const CRect& client) {
    // The argument is true only for an idle button: not pressed, hovered or selected.
    CGdiPlusBitmapResource* image = pair.Pick(!m_pressed && !m_hover && !m_selected);
    if (!image || !image->m_pBitmap) return 0;
    CRect r;
    ImageRect(pair, client, &r);
    // The image keeps its proportions inside its square.
    int w = m_imageSize.cx, h = m_imageSize.cy;
    // An image that does not fit, or has no size, is stretched over the whole rectangle instead.
    if (w > r.Width() || h > r.Height() || w <= 0 || h <= 0) {
        w = r.Width();
        h = r.Height();
    }
    int x = r.left + (r.Width() - w) / 2;
    int y = r.top + (r.Height() - h) / 2;
    Gdiplus::Graphics g(dc->m_hDC);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.DrawImage(image->m_pBitmap, x, y, w, h);
    // The image's right edge, from which DrawButton places the caption. The 0 returned above means
    // that no image was drawn and the caption is centred.
    return r.right - client.left;
}

int plixButton::DrawUserImage(CDC*, const CRect&) { return 0; }

void plixButton::DrawButton(CDC* dc, const CRect& r) {
    if (m_transparent) {
        // Covers a paint during which no colour request arrived to trigger the capture.
        if (!m_parentBg.m_hDC) CaptureParentBackground();
        if (m_parentBg.m_hDC) dc->BitBlt(0, 0, r.Width(), r.Height(), &m_parentBg, 0, 0, SRCCOPY);
    }
    // A transparent button with a sized image gets no fill even when hovered or pressed; there the
    // image alone shows the state.
    if (m_imageSize.cx == 0 || m_imageSize.cy == 0 || !m_transparent) DrawBackground(dc, r);
    DrawBorder(dc, r);
    int drawn = m_images.First() ? DrawGdiImage(dc, r) : DrawUserImage(dc, r);
    if (m_caption.IsEmpty()) return;
    CRect text = r;
    if (drawn) text.left = drawn + 4;
    if (m_pressed && m_pressOffset) text.OffsetRect(1, 1);
    dc->SetBkMode(TRANSPARENT);
    CDCSelectGuard select(dc->m_hDC, m_font.m_hObject);
    int colorSlot = m_pressed ? kPressedText : m_hover ? kHoverText : kNormalText;
    int bkSlot = m_pressed ? kPressedBk : m_hover ? kHoverBk : kNormalBk;
    dc->SetTextColor(m_colors[colorSlot].colour);
    // A slot with a brush has no plain colour to use as the text background.
    if (!m_colors[bkSlot].brush) dc->SetBkColor(m_colors[bkSlot].colour);
    dc->DrawText(m_caption, &text, DT_VCENTER | DT_SINGLELINE | (drawn ? 0 : DT_CENTER));
}

BOOL plixButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_cursor) {
        ::SetCursor(m_cursor);
        // TRUE ends the cursor handling; otherwise the default processing could set another
        // cursor.
        return TRUE;
    }
    return CButton::OnSetCursor(wnd, hitTest, message);
}

void plixButton::OnKillFocus(CWnd* newWnd) {
    CButton::OnKillFocus(newWnd);
    m_pressed = m_hover = false;
    Invalidate();
}

void plixButton::OnSetFocus(CWnd* oldWnd) {
    CButton::OnSetFocus(oldWnd);
    // Keyboard focus borrows the hover look, which is why losing the focus clears m_hover as well.
    m_hover = true;
    RepaintNow();
}

void plixButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE) {
        m_pressed = m_hover = false;
        Invalidate();
    }
}

void plixButton::OnCancelMode() {
    CButton::OnCancelMode();
    if (m_captured) {
        ::ReleaseCapture();
        // Cleared together with the capture, so that the next press captures the mouse again.
        m_captured = false;
        m_pressed = m_hover = false;
        Invalidate();
    }
}

void plixButton::OnEnable(BOOL enable) {
    CButton::OnEnable(enable);
    if (enable) return;
    // A disabled button cannot keep the focus: hand it to the next control.
    CWnd* parent = GetParent();
    HWND focus = ::GetFocus();   // Wine has already taken the focus away: then it is null
    // When another window already has the focus, it is left there.
    if (!parent || (focus && focus != m_hWnd)) return;
    // The search can come back to this button when no other control takes the tab; the parent then
    // gets the focus.
    HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE);
    if (next && next != m_hWnd) ::SetFocus(next);
    else ::SetFocus(parent->m_hWnd);
}

UINT plixButton::OnGetDlgCode() {
    UINT code = CButton::OnGetDlgCode();
    // Dialogs find their default button through these codes, and the owner-drawn style no longer
    // tells, so the stored flag answers.
    code &= ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void plixButton::OnLButtonDown(UINT flags, CPoint point) {
    m_hover = m_pressed = true;
    if (!m_captured) {
        SetCapture();
        m_captured = true;
    }
    // The pressed look is on screen before the standard handler starts its own work.
    RepaintNow();
    CButton::OnLButtonDown(flags, point);
}

void plixButton::OnLButtonUp(UINT flags, CPoint point) {
    // Cleared before the click is reported, so a click handler that runs its own message loop
    // shows the button released.
    m_pressed = false;
    Invalidate();
    // The click may destroy this window, and even this object. The handle is therefore kept in a
    // local, and the check after the call reads no member until both are known to be alive.
    HWND self = m_hWnd;
    CButton::OnLButtonUp(flags, point);   // the standard button reports the click
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this) return;
    if (m_captured) {
        m_captured = false;
        // The standard handler may have released the capture already, and another window may hold
        // it by now.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
    CRect client;
    GetClientRect(&client);
    // A release outside the button ends the highlight too.
    if (!client.PtInRect(point)) m_hover = false;
    RepaintNow();
}

void plixButton::OnMouseMove(UINT flags, CPoint point) {
    CButton::OnMouseMove(flags, point);
    // A drag that began elsewhere does not light the button up as it passes over.
    if ((flags & MK_LBUTTON) && !m_hover) return;
    if (!m_trackingNeeded) return;
    // GetActiveWindow is null while this thread has no active window, so by default a button in
    // the background does not react.
    if (!m_trackWhileInactive && !::GetActiveWindow()) return;
    // The hover time of 1 ms makes OnMouseHover follow almost at once, and the highlight is set
    // there. If tracking fails, the flag stays set and the next move tries again.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    if (::TrackMouseEvent(&tme)) m_trackingNeeded = FALSE;
}

void plixButton::OnMouseHover(UINT, CPoint) {
    m_hover = true;
    RepaintNow();
}

void plixButton::OnMouseLeave() {
    // Tracking ends with the leave message and must be requested anew on the next entry.
    m_trackingNeeded = TRUE;
    m_hover = false;
    RepaintNow();
}

void plixButton::OnTimer(UINT_PTR id) {
    if (id == m_blinkTimer) {
        // Setting the same id again replaces the timer, so after the first tick the blink runs at
        // 500 ms whatever the first interval was.
        SetTimer(m_blinkTimer, 500);
        // Any face colour other than the first blink colour changes to that one, so a face set in
        // between rejoins the alternation.
        COLORREF next = m_colors[kNormalBk].colour == m_blinkColors[0] ? m_blinkColors[1] : m_blinkColors[0];
        m_colors[kNormalBk] = {nullptr, next};
        RepaintNow();
    }
    CButton::OnTimer(id);
}

void StyleDialogButton(plixButton& button) {
    // Comes first because each SetColor repaints an existing window at once, and a transparent
    // button would leave its normal face unfilled.
    button.m_transparent = FALSE;
    button.SetColor(plixButton::kNormalBk, SkinTheme.clrBorderDark);
    button.SetColor(plixButton::kHoverBk, SkinTheme.clrBorderLight);
    button.SetColor(plixButton::kPressedBk, SkinTheme.clrBorderHi);
    button.SetColor(plixButton::kNormalText, SkinTheme.clrText);
    // Blue text on the lighter grey faces is hard to read: white on hover, dark when pressed.
    button.SetColor(plixButton::kHoverText, SkinTheme.clrText);
    button.SetColor(plixButton::kPressedText, SkinTheme.clrBlack);
}
