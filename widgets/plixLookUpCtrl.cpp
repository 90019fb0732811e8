/*
 * Draws a rounded search field on a static control and puts a borderless edit and a round
 * owner-drawn button inside it. PreSubclassWindow or OnCreate makes the edit through CreateEdit,
 * and Layout creates the button once there is height to place it in. While m_hintShown is set, the
 * edit displays the hint but reports empty text, and gaining focus removes the hint. A click on
 * the button and the Enter key both end in NotifyParent, which sends the parent a WM_NOTIFY with
 * code 0 or kNotifyEnter.
 */
#include "widgets/plixLabel.h"

#include <algorithm>
#include "widgets/ParentBackground.h"
#include "widgets/SkinTheme.h"

IMPLEMENT_DYNAMIC(plixLookUpCtrl, CStatic)

BEGIN_MESSAGE_MAP(plixLookUpCtrl, CStatic)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &plixLookUpCtrl::OnPrintClient)
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(plixLookUpCtrl::kButtonId, &plixLookUpCtrl::OnSearchClicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(InnerEdit, CEdit)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRoundButton, CButton)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// ---- InnerEdit ----

BOOL InnerEdit::PreTranslateMessage(MSG* pMsg) {
    // Enter is re-addressed to the look-up control and not consumed here, so the message goes on
    // to plixLookUpCtrl::PreTranslateMessage, which reports it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) pMsg->hwnd = ::GetParent(m_hWnd);
    return FALSE;
}

LRESULT InnerEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The hint is real window text, so both text queries are answered here; otherwise a caller of
    // GetWindowText would take the hint for a typed keyword.
    if (m_hintShown && message == WM_GETTEXTLENGTH) return 0;
    if (m_hintShown && message == WM_GETTEXT) {
        if (wParam > 0 && lParam) reinterpret_cast<WCHAR*>(lParam)[0] = 0;
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void InnerEdit::OnSetFocus(CWnd* oldWnd) {
    CEdit::OnSetFocus(oldWnd);
    if (m_hintShown) {
        // The flag goes first, so a text query made while the text is being cleared already
        // reaches the edit itself.
        m_hintShown = FALSE;
        SetWindowText(L"");
    }
}

// ---- CRoundButton ----

void CRoundButton::PreSubclassWindow() {
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

int CRoundButton::OnCreate(LPCREATESTRUCT cs) {
    if (CButton::OnCreate(cs) == -1) return -1;
    MakeRound();
    return 0;
}

void CRoundButton::MakeRound() {
    CRect client;
    GetClientRect(&client);
    // The smaller side makes the square: a 30 by 22 client gives side 22, centre (11, 11) and
    // radius 10, and the window is then cut down to 22 by 22.
    int side = std::min(client.Width(), client.Height());
    m_centre = CPoint((client.left + side) / 2, (client.top + side) / 2);
    m_radius = side / 2 - 1;
    CRgn region;
    region.CreateEllipticRgn(client.left, client.top, client.left + side, client.top + side);
    SetWindowRgn((HRGN)region.Detach(), FALSE);   // the window owns the region now
    CRect window;
    GetWindowRect(&window);
    // MoveWindow wants the parent's client coordinates for a child window, and GetWindowRect gives
    // screen ones.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, side, side, TRUE);
}

void CRoundButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    COLORREF fill = (dis->itemState & ODS_FOCUS) ? SkinTheme.clrHoverBk : SkinTheme.clrFace;
    // Ellipse leaves out the right and bottom edges, hence the extra pixel there.
    CRect r(m_centre.x - m_radius, m_centre.y - m_radius, m_centre.x + m_radius + 1, m_centre.y + m_radius + 1);
    // The box behind first: the ring between the circle and the window's edge kept whatever the
    // screen showed before.
    PaintParentBackground(*this, dis->hDC);
    CBrush brush(fill);
    CPen pen(PS_SOLID, 1, fill);
    CDCSelectGuard selectBrush(dc->m_hDC, brush.m_hObject);
    CDCSelectGuard selectPen(dc->m_hDC, pen.m_hObject);
    dc->Ellipse(&r);
    // A magnifier: ring and handle in the text colour.
    int ring = std::max(3, m_radius * 2 / 5);
    // The ring sits up and left of the centre to leave room for the handle. With radius 10 the
    // ring is 4 and its centre moves by 1; the handle starts 4 * 7 / 10 = 2 pixels out on the
    // diagonal, close to the ring itself.
    CPoint c(m_centre.x - ring / 3, m_centre.y - ring / 3);
    CPen glyph(PS_SOLID, std::max(1, m_radius / 6), SkinTheme.clrText);
    CDCSelectGuard selectGlyph(dc->m_hDC, glyph.m_hObject);
    CDCSelectGuard noFill(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
    dc->Ellipse(c.x - ring, c.y - ring, c.x + ring, c.y + ring);
    int d = ring * 7 / 10;
    dc->MoveTo(c.x + d, c.y + d);
    dc->LineTo(c.x + d + ring * 2 / 3, c.y + d + ring * 2 / 3);
}

// ---- plixLookUpCtrl ----

plixLookUpCtrl::plixLookUpCtrl() : m_hint(L"请输入关键字") {
    m_font.CreateFontIndirect(&SkinTheme.lfNormal);
    m_brush.CreatePatternBrush(SkinTheme.hbmWndBg);
}

void plixLookUpCtrl::CreateEdit() {
    // Both PreSubclassWindow and OnCreate call this, so the second call must find the edit and
    // leave it alone.
    if (m_edit.m_hWnd) return;
    m_edit.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 10, 10), this, kEditId);
    if (!m_hint.IsEmpty()) {
        m_edit.SetWindowText(m_hint);
        m_edit.m_hintShown = TRUE;
    } else {
        m_edit.m_hintShown = FALSE;
    }
    m_edit.SetFont(&m_font);
    m_edit.LimitText(kMaxChars);
    Layout();
}

void plixLookUpCtrl::PreSubclassWindow() {
    ModifyStyle(0, WS_CLIPCHILDREN | SS_NOTIFY);
    CreateEdit();
    CStatic::PreSubclassWindow();
}

int plixLookUpCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CStatic::OnCreate(cs) == -1) return -1;
    CreateEdit();
    return 0;
}

void plixLookUpCtrl::Layout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int h = client.Height();
    // Without height there is no square for the button; OnSize calls again when the control grows.
    if (h <= 0) return;
    CClientDC dc(this);
    int textHeight;
    {
        CDCSelectGuard select(dc.m_hDC, m_font.m_hObject);
        textHeight = dc.GetTextExtent(L"国", 1).cy;
    }
    // The button takes a square at the right end. In a 200 by 30 control it is (170, 0, 200, 30),
    // or 22 by 22 after the margin of 4, and the edit runs from x = 15 for 155 pixels, up to 170.
    CRect square(client.right - h, client.top, client.right, client.bottom);
    square.DeflateRect(4, 4);
    if (!m_button.m_hWnd) {
        m_button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, square, this, kButtonId);
    } else {
        m_button.MoveWindow(&square);
    }
    if (m_edit.m_hWnd) {
        int top = client.top + (h - textHeight) / 2;
        m_edit.MoveWindow(client.left + h / 2, top, std::max(10, client.Width() - h - h / 2), textHeight);
    }
}

void plixLookUpCtrl::OnSize(UINT type, int cx, int cy) {
    CStatic::OnSize(type, cx, cy);
    Layout();
}

void plixLookUpCtrl::OnPaint() {
    CPaintDC dc(this);
    Paint(dc);
}

LRESULT plixLookUpCtrl::OnPrintClient(WPARAM wp, LPARAM) {
    Paint(*CDC::FromHandle(reinterpret_cast<HDC>(wp)));
    return 0;
}

void plixLookUpCtrl::Paint(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    HWND parent = ::GetParent(m_hWnd);
    // The parent's own brush fills the corners outside the rounded frame, so they match what lies
    // around the control.
    HBRUSH parentBrush = (HBRUSH)::SendMessageW(parent, WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)m_hWnd);
    if (parentBrush) ::FillRect(dc.m_hDC, &client, parentBrush);
    CDCSelectGuard selectBrush(dc.m_hDC, m_brush.m_hObject);
    CPen pen(PS_SOLID, 1, SkinTheme.clrBorderDark);
    CDCSelectGuard selectPen(dc.m_hDC, pen.m_hObject);
    // Corner ellipses as wide and high as the control turn both ends into half circles.
    dc.RoundRect(&client, CPoint(client.Height(), client.Height()));
}

HBRUSH plixLookUpCtrl::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd && wnd->m_hWnd == m_edit.m_hWnd) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_edit.m_hintShown ? SkinTheme.clrSilver : SkinTheme.clrText);
        // The same pattern brush fills the field in Paint, so the edit shows no box of its own.
        return m_brush;
    }
    return CStatic::OnCtlColor(dc, wnd, ctlColor);
}

void plixLookUpCtrl::NotifyParent(UINT code) {
    NMHDR nm = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), code};
    // Sent, not posted: nm lives on this stack frame and must outlast the parent's handler.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

void plixLookUpCtrl::OnSearchClicked() { NotifyParent(0); }

BOOL plixLookUpCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        NotifyParent(kNotifyEnter);
        // TRUE ends the handling of Enter here, so neither the edit nor a dialog's default button
        // gets it.
        return TRUE;
    }
    return CStatic::PreTranslateMessage(pMsg);
}
