/*
 * Paints a framed, centred one-line label from the control's window text. Create makes the window
 * without WS_VISIBLE, so nothing shows until ShowAt places it above its siblings without
 * activating it. Hide may be called before Create, because it tests for the window first.
 */
#include "widgets/HoverTip.h"

#include "widgets/SkinTheme.h"

BEGIN_MESSAGE_MAP(HoverTip, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL HoverTip::Create(CWnd* parent, CFont* font, int widthPx, int heightPx) {
    if (!CStatic::Create(L"", WS_CHILD | SS_CENTER, CRect(0, 0, widthPx, heightPx), parent, 0xFFFF)) return FALSE;
    // The control only borrows the font, which must outlive it.
    if (font) SetFont(font, FALSE);
    return TRUE;
}

void HoverTip::ShowAt(LPCWSTR text, CPoint pt) {
    SetWindowText(text);
    ::SetWindowPos(m_hWnd, HWND_TOP, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate(FALSE);
}

void HoverTip::Hide() {
    if (m_hWnd) ShowWindow(SW_HIDE);
}

void HoverTip::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, SkinTheme.clrFace);
    dc.Draw3dRect(&client, SkinTheme.clrBorderLight, SkinTheme.clrBorderDark);
    // Room for 63 characters; longer text is cut.
    WCHAR text[64];
    GetWindowText(text, static_cast<int>(std::size(text)));
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(SkinTheme.clrDlgText);
    dc.DrawText(text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
}
