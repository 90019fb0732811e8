/*
 * Draws a static control as border, background, text and image, and can grow it to fit its
 * content. SetImage, a new window text and a resize go through SizeToContent, which settles the
 * image size that OnPaint uses. Hovering changes the image and the text colour; OnMouseMove
 * requests the tracking and OnMouseLeave rearms it. With m_transparent set, the parent's
 * background is captured into a memory DC from which OnPaint copies. The window text is what gets
 * measured and drawn; m_text carries text set before the window exists.
 */
#include "widgets/plixLabel.h"

#include <algorithm>
#include "platform/gdiplus/GdiPlus.h"
#include "widgets/ParentBackground.h"
#include "widgets/SkinTheme.h"

IMPLEMENT_DYNAMIC(plixLabel, CStatic)

BEGIN_MESSAGE_MAP(plixLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_SETTEXT, &plixLabel::OnSetText)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

plixLabel::plixLabel()
    : m_hoverTextColor(SkinTheme.clrHoverText),
      m_hoverTextColor2(SkinTheme.clrHoverText),
      m_normalTextColor(SkinTheme.clrText),
      m_borderColor(SkinTheme.clrFace),
      m_textColor(SkinTheme.clrText) {
    m_brush.CreatePatternBrush(SkinTheme.hbmWndBg);
    m_font.CreateFontIndirect(&SkinTheme.lfTitle);
}

plixLabel::~plixLabel() = default;

void plixLabel::SetImage(CGdiPlusBitmapResource* image, CGdiPlusBitmapResource* hover) {
    m_images.Set(image, hover);
    m_imageSize = image ? CSize((int)image->m_width, (int)image->m_height) : CSize();
    if (!SizeToContent() && m_hWnd) Invalidate();
}

void plixLabel::SetLabelText(LPCWSTR text) {
    m_text = text;
    if (m_hWnd) SetWindowText(text);
}

void plixLabel::PreSubclassWindow() {
    if (!m_text.IsEmpty()) SetWindowText(m_text);
    SizeToContent();
    CStatic::PreSubclassWindow();
}

// True only when the window was resized; on false, SetImage and OnSetText ask for the repaint
// themselves. Empty text returns early, so a label with only an image scales that image down but
// does not grow.
bool plixLabel::SizeToContent() {
    if (!m_hWnd) return false;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return false;
    int margin = LOWORD(m_border);
    if (m_imageSize.cy > 0 && client.Height() < m_imageSize.cy) {
        int h = std::max<int>(1, client.Height() - margin);
        // The width must be scaled before the height is overwritten: a 60x30 image in a 24-pixel
        // client with margin 4 becomes 40x20.
        m_imageSize.cx = m_imageSize.cx * h / m_imageSize.cy;
        m_imageSize.cy = h;
    }
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return false;
    CClientDC dc(this);
    {
        CDCSelectGuard select(dc.m_hDC, m_font.m_hObject);
        m_textSize = dc.GetTextExtent(text);
    }
    if (!m_autoSize) return false;
    // A 16x16 image and a 60x14 text need 16 + 60 + 4 + 2 = 82 by 16, so a 50x20 client becomes
    // 82x20: neither side shrinks.
    int needW = m_imageSize.cx + m_textSize.cx + 4 + (m_imageSize.cx && m_textSize.cx ? 2 : 0);
    int needH = std::max<int>(m_imageSize.cy, m_textSize.cy);
    if (client.Width() >= needW && client.Height() >= needH) return false;
    SetWindowPos(nullptr, 0, 0, std::max<int>(needW, client.Width()), std::max<int>(needH, client.Height()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void plixLabel::SetTooltipText(LPCWSTR text) {
    if (!text) return;
    // The tip window is made on first use, with the client area as tool 1; OnSize adjusts that
    // tool by the same id.
    if (!m_tooltip.m_hWnd) {
        if (!m_tooltip.Create(this)) return;
        CRect client;
        GetClientRect(&client);
        m_tooltip.AddTool(this, text, &client, 1);
    }
    m_tooltip.UpdateTipText(text, this, 1);
    m_tooltip.Activate(TRUE);
    m_tooltipText = text;
}

BOOL plixLabel::PreTranslateMessage(MSG* pMsg) {
    if (m_tooltip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_tooltip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

void plixLabel::DrawBorder(CDC* dc, CRect& client) {
    int margin = LOWORD(m_border);
    if (!margin) return;
    int sides = HIWORD(m_border);
    if (!sides) sides = 0xF;
    // Fills the whole area and then shrinks the rectangle; the caller paints the inside, which
    // leaves the border. An m_border of 0x00080002 means 2 pixels at the bottom only: 100x20
    // leaves 100x18.
    dc->FillSolidRect(&client, m_borderColor);
    client.DeflateRect(sides & 1 ? margin : 0, sides & 2 ? margin : 0, sides & 4 ? margin : 0,
                       sides & 8 ? margin : 0);
}

void plixLabel::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect inner = client;
    if (m_transparent && !m_parentBg.m_hDC) CtlColor(nullptr, CTLCOLOR_STATIC);   // our paint asks no colours
    if (!m_transparent) {
        DrawBorder(&dc, inner);
        dc.FillRect(&inner, &m_brush);
    } else if (m_parentBg.m_hDC) {
        DrawBorder(&dc, inner);
        dc.BitBlt(inner.left, inner.top, inner.Width(), inner.Height(), &m_parentBg, inner.left, inner.top,
                  SRCCOPY);
    }
    int margin = LOWORD(m_border);
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty()) {
        CRect r = inner;
        // With margin 1 and a 16-pixel image, the image spans 3 to 19 and the text starts at 21.
        r.left = margin + (m_imageSize.cx ? m_imageSize.cx + 4 : 2);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_textColor);
        CDCSelectGuard select(dc.m_hDC, m_font.m_hObject);
        dc.DrawText(text, &r, DT_VCENTER | DT_SINGLELINE);
    }
    CGdiPlusBitmapResource* image = m_images.Pick(m_hover);
    if (image && image->m_pBitmap) {
        int x = margin + 2;
        int y = (client.Height() - m_imageSize.cy) / 2;
        // An image that would run into the right margin is left out altogether. The hover image is
        // drawn at the normal image's size, since only that one sets m_imageSize.
        if (x + m_imageSize.cx <= client.right - margin) {
            Gdiplus::Graphics g(dc.m_hDC);
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g.DrawImage(image->m_pBitmap, x, y, m_imageSize.cx, m_imageSize.cy);
        }
    }
}

void plixLabel::OnSize(UINT type, int cx, int cy) {
    CStatic::OnSize(type, cx, cy);
    SizeToContent();
    if (m_tooltip.m_hWnd) {   // the tip answers over the whole label, whatever its size now
        CRect client;
        GetClientRect(&client);
        m_tooltip.SetToolRect(this, 1, &client);
    }
}

BOOL plixLabel::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (m_cursor) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(wnd, hitTest, message);
}

void plixLabel::OnMouseMove(UINT flags, CPoint point) {
    if (m_enabled && m_trackingArmed) {
        // One request lasts until the mouse leaves, and a failed one is repeated on the next move.
        // A static control gets mouse messages only with SS_NOTIFY, so hovering depends on that
        // style.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        if (::TrackMouseEvent(&tme)) m_trackingArmed = FALSE;
    }
    CStatic::OnMouseMove(flags, point);
}

void plixLabel::OnMouseHover(UINT, CPoint) {
    m_hover = true;
    m_textColor = m_hoverTextColor2;
    Invalidate();
}

void plixLabel::OnMouseLeave() {
    m_trackingArmed = TRUE;
    m_hover = false;
    // m_keepColor holds the hover colour after the mouse has gone; the hover state of the image
    // still ends.
    if (!m_keepColor) m_textColor = m_normalTextColor;
    Invalidate();
}

void plixLabel::OnLButtonDown(UINT flags, CPoint point) {
    m_pressed = true;
    CStatic::OnLButtonDown(flags, point);
}

void plixLabel::OnLButtonUp(UINT flags, CPoint point) {
    m_pressed = false;
    CStatic::OnLButtonUp(flags, point);
}

void plixLabel::OnEnable(BOOL enable) {
    CStatic::OnEnable(enable);
    if (m_enabled != enable) {
        m_enabled = enable;
        Invalidate();
    }
}

LRESULT plixLabel::OnSetText(WPARAM, LPARAM) {
    // The control must store the new text first, because SizeToContent reads it back from the
    // window.
    LRESULT r = Default();
    // A transparent label leaves the old text on the parent's pixels: repaint them.
    if (CWnd* parent = GetParent()) {
        CRect rect;
        GetWindowRect(&rect);
        parent->ScreenToClient(&rect);
        parent->InvalidateRect(&rect);
        parent->UpdateWindow();
    }
    if (!SizeToContent()) Invalidate();
    return r;
}

HBRUSH plixLabel::CtlColor(CDC*, UINT) {
    // An existing memory DC means that the capture has been made.
    if (!m_transparent || m_parentBg.m_hDC) return nullptr;
    CWnd* parent = GetParent();
    if (!parent) return nullptr;
    CRect r;
    GetWindowRect(&r);
    CClientDC parentDC(parent);
    m_parentBg.CreateCompatibleDC(&parentDC);
    // Made from the parent's DC, because a new memory DC holds a monochrome bitmap and would yield
    // another monochrome one.
    m_parentBgBitmap.CreateCompatibleBitmap(&parentDC, r.Width(), r.Height());
    m_parentBgSelect = platform::SelectGuard(m_parentBg.m_hDC, m_parentBgBitmap.m_hObject);
    PaintParentBackground(*this, m_parentBg.m_hDC);
    return nullptr;
}
