/*
 * Paints the tip in one pass: the face colour fills the client, then the text goes over it, in the
 * stock GUI font until SetTipFont has made one.
 */
#include "widgets/plixTipLabel.h"

#include "widgets/SkinTheme.h"

BEGIN_MESSAGE_MAP(plixTipLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

plixTipLabel::plixTipLabel() : m_face(SkinTheme.clrFace) {}

void plixTipLabel::SetTipText(const CString& text) {
    m_text = text;
    // The text may be set before the window exists; the first paint then shows it.
    if (m_hWnd)
        Invalidate(FALSE);
}

void plixTipLabel::SetTipFont(const LOGFONTW& lf) {
    m_font.CreateFontIndirect(&lf);
}

void plixTipLabel::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_face);
    CDCSelectGuard font(dc, m_font.m_hObject ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(m_text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
