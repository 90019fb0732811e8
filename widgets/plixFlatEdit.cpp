/*
 * Skins the standard edit and combo box by subclassing them: the system control keeps the text,
 * list and keyboard work, while the handlers here repaint border, colours and arrow. A mouse move
 * arms TrackMouseEvent, hover and leave messages change a state value, and the next paint turns it
 * into a border colour. The edit holds its hint as real window text, so a flag decides whether
 * readers get that text or nothing. In the combo, the inner edit passes Enter up to the combo,
 * which adds the text and notifies its parent.
 */
#include "widgets/plixFlatEdit.h"

#include "widgets/SkinTheme.h"
#include "widgets/plixDialog.h"

IMPLEMENT_DYNAMIC(plixFlatEdit, CEdit)
IMPLEMENT_DYNAMIC(plixFlatComboBox, CComboBox)

BEGIN_MESSAGE_MAP(plixFlatEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_NCCALCSIZE()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(InnerEdit2, CEdit)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(plixFlatComboBox, CComboBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, &plixFlatComboBox::OnCloseUp)
    ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, &plixFlatComboBox::OnComboKillFocus)
    ON_CONTROL_REFLECT_EX(CBN_EDITUPDATE, &plixFlatComboBox::OnEditUpdate)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &plixFlatComboBox::OnSelChange)
    ON_MESSAGE(CB_SETCURSEL, &plixFlatComboBox::OnSetCurSel)
END_MESSAGE_MAP()

// ---- plixFlatEdit ----

plixFlatEdit::plixFlatEdit() {
    m_borderColors[0] = SkinTheme.clrBorderDark;
    m_borderColors[1] = SkinTheme.clrBorderLight;
    m_borderColors[2] = SkinTheme.clrBorderHi;
    for (COLORREF& c : m_textColors) c = SkinTheme.clrText;
    m_brush.CreatePatternBrush(SkinTheme.hbmWndBg);
    m_ownFont.CreateFontIndirect(&SkinTheme.lfNormal);
    m_font = &m_ownFont;
}

plixFlatEdit::~plixFlatEdit() {
    if (m_font == &m_ownFont) m_ownFont.DeleteObject();
}

BOOL plixFlatEdit::SubclassCtrl(HWND window, CFont* font, LPCWSTR hint) {
    // The font is swapped before SubclassWindow because attaching runs PreSubclassWindow, which
    // hands m_font to the control. A caller's font is borrowed, so it must outlive the control.
    if (font) {
        m_ownFont.DeleteObject();
        m_font = font;
    }
    if (!SubclassWindow(window)) return 0;
    if (hint) {
        m_hint = hint;
        // An edit that already holds text or has the focus starts without the hint; OnKillFocus
        // puts it up later if the edit is left empty.
        if (GetWindowTextLength() == 0 && ::GetFocus() != m_hWnd) ShowHint(true);
    }
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return 1;
}

void plixFlatEdit::PreSubclassWindow() {
    SetFont(m_font, FALSE);
    CEdit::PreSubclassWindow();
}

void plixFlatEdit::SetPasswordMode(bool on) {
    m_password = on;
    // While the hint is up only the flag is stored, as the mask would hide the hint.
    // ShowHint(false) or an outside WM_SETTEXT sets the mask later.
    if (m_hWnd && !m_hintShown) SetPasswordChar(on ? L'*' : 0);
}

void plixFlatEdit::ShowHint(bool show) {
    // Tells WindowProc that the coming WM_SETTEXT is the hint itself; otherwise it would clear
    // m_hintShown and the hint would be read back as input.
    m_settingHint = true;
    m_hintShown = show ? 1 : 0;   // first: a change handler reading the edit must get no hint
    if (show) {
        if (m_password) SetPasswordChar(0);   // the hint must stay readable
        SetWindowText(m_hint);
    } else {
        SetWindowText(L"");
        if (m_password) SetPasswordChar(L'*');
    }
    m_settingHint = false;
    Invalidate();
}

LRESULT plixFlatEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hintShown) {
        // The hint is shown text, not input: whoever reads the edit gets nothing.
        switch (message) {
        case WM_GETTEXTLENGTH:
            return 0;
        case WM_GETTEXT:
            // wParam is the buffer size in characters: with room for at least one, the caller gets
            // a terminated empty string.
            if (wParam > 0 && lParam) reinterpret_cast<WCHAR*>(lParam)[0] = 0;
            return 0;
        case WM_SETTEXT:
            // Text set from outside replaces the hint, so it counts as input from here on and the
            // mask returns. The message still goes to the base class, which stores the text.
            if (!m_settingHint) {
                m_hintShown = 0;
                if (m_password) SetPasswordChar(L'*');
            }
            break;
        default:
            break;
        }
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void plixFlatEdit::DrawBorder(int state, const CRect& r, CDC* dc) {
    COLORREF c = state == 0 ? m_borderColors[0] : state == 1 ? m_borderColors[1] : m_borderColors[2];
    dc->Draw3dRect(&r, c, c);
}

void plixFlatEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (!m_swallowChars) CEdit::OnChar(ch, repeat, flags);
}

void plixFlatEdit::OnNcPaint() {
    CWindowDC dc(this);
    CRect r;
    GetWindowRect(&r);
    // A window DC starts at the window's own corner, while GetWindowRect gives screen coordinates:
    // (200, 50)-(300, 70) becomes (0, 0)-(100, 20).
    r.OffsetRect(-r.left, -r.top);
    DrawBorder(m_hover, r, &dc);
}

void plixFlatEdit::OnPaint() {
    Default();
    // Wine's edit turns WS_BORDER into a frame inside its client area: draw ours over it
    // whenever the window has no non-client border of its own.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    if (window.Size() != client.Size()) return;
    CClientDC dc(this);
    DrawBorder(m_hover, client, &dc);
}

void plixFlatEdit::OnNcCalcSize(BOOL calc, NCCALCSIZE_PARAMS* params) {
    m_frameComputed = TRUE;
    CEdit::OnNcCalcSize(calc, params);
}

UINT plixFlatEdit::OnGetDlgCode() {
    // Forces one frame calculation if no WM_NCCALCSIZE has arrived yet. The flag is set before
    // SetWindowPos because that call sends messages back into this object.
    if (!m_frameComputed) {
        m_frameComputed = TRUE;
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    }
    return CEdit::OnGetDlgCode();
}

HBRUSH plixFlatEdit::CtlColor(CDC* dc, UINT) {
    // A null brush makes MFC treat the reflected message as unhandled, so the parent's colour
    // handling applies.
    if (!m_colorText) return nullptr;
    // The hint is greyed so that an empty field never reads as one already filled in.
    dc->SetTextColor(m_hintShown ? SkinTheme.clrBorderLight : m_textColors[1]);
    dc->SetBkMode(TRANSPARENT);
    return m_brush;
}

void plixFlatEdit::OnMouseMove(UINT flags, CPoint point) {
    // A tracking request ends with the leave message, so OnMouseLeave sets the flag again for the
    // next entry. The 1 ms hover time brings WM_MOUSEHOVER almost at once, and a failed request is
    // retried on the next move.
    if (m_trackingNeeded) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        if (::TrackMouseEvent(&tme)) m_trackingNeeded = FALSE;
    }
    CEdit::OnMouseMove(flags, point);
}

void plixFlatEdit::OnMouseHover(UINT, CPoint) {
    m_hover = 1;
    // RDW_FRAME adds WM_NCPAINT, where OnNcPaint draws the border; invalidating the client area
    // alone would leave the old colour on the frame.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void plixFlatEdit::OnMouseLeave() {
    m_hover = 0;
    m_trackingNeeded = TRUE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void plixFlatEdit::OnKillFocus(CWnd* newWnd) {
    CEdit::OnKillFocus(newWnd);
    bool empty = ::GetWindowTextLengthW(m_hWnd) == 0;
    if (empty && !m_hint.IsEmpty()) ShowHint(true);
    else m_hintShown = 0;
}

void plixFlatEdit::OnSetFocus(CWnd* oldWnd) {
    CEdit::OnSetFocus(oldWnd);
    if (m_hintShown) ShowHint(false);
    else if (m_password) SetPasswordChar(L'*');
}

// ---- InnerEdit2 ----

BOOL InnerEdit2::PreTranslateMessage(MSG* pMsg) {
    // Enter belongs to the combo box, which takes the text into its list.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) pMsg->hwnd = ::GetParent(m_hWnd);
    // FALSE lets MFC's walk go on to the parent windows, where the combo's PreTranslateMessage
    // picks up Enter.
    return FALSE;
}

void InnerEdit2::OnSetFocus(CWnd* oldWnd) {
    CEdit::OnSetFocus(oldWnd);
    if (m_clearOnFocus) {
        m_clearOnFocus = FALSE;
        SetWindowText(L"");
    }
}

// ---- plixFlatComboBox ----

plixFlatComboBox::plixFlatComboBox() {
    m_borderColors[0] = SkinTheme.clrBorderDark;
    m_borderColors[1] = SkinTheme.clrBorderLight;
    m_borderColors[2] = SkinTheme.clrBorderDark;
    m_brush.CreatePatternBrush(SkinTheme.hbmWndBg);
    m_listColour = PatternColour(SkinTheme.hbmWndBg);
    m_listBrush.CreateSolidBrush(m_listColour);
    m_ownFont.CreateFontIndirect(&SkinTheme.lfNormal);
    m_font = &m_ownFont;
}

plixFlatComboBox::~plixFlatComboBox() {
    if (m_font == &m_ownFont) m_ownFont.DeleteObject();
}

void plixFlatComboBox::ApplyFont() { SetFont(m_font, FALSE); }

BOOL plixFlatComboBox::SubclassCtrl(HWND window, CFont* font, int itemHeight) {
    if (font) {
        m_ownFont.DeleteObject();
        m_font = font;
    }
    BOOL ok = SubclassWindow(window);
    if (!ok) return FALSE;
    if (itemHeight) SetItemHeight(-1, (UINT)itemHeight);
    // FromHandlePermanent finds only windows with a lasting C++ object, so a parent not wrapped as
    // a plixDialog gives FALSE and OnPaint keeps its own brush.
    m_parentIsDialog = DYNAMIC_DOWNCAST(plixDialog, CWnd::FromHandlePermanent(::GetParent(m_hWnd))) != nullptr;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return ok;
}

void plixFlatComboBox::PreSubclassWindow() {
    ApplyFont();
    // Our paint covers the client area; the edit part must not be painted over.
    ModifyStyle(0, WS_CLIPCHILDREN);
    COMBOBOXINFO info;
    // In a combo without a separate edit the item handle can be null or the combo itself, and
    // neither may be attached to m_edit. An m_edit that is already attached is left alone.
    if (GetComboBoxInfo(&info) && info.hwndItem && info.hwndItem != m_hWnd && !m_edit.m_hWnd)
        m_edit.SubclassWindow(info.hwndItem);
    CComboBox::PreSubclassWindow();
}

int plixFlatComboBox::OnCreate(LPCREATESTRUCT cs) {
    if (CComboBox::OnCreate(cs) == -1) return -1;
    ApplyFont();
    return 0;
}

int plixFlatComboBox::AddString(LPCWSTR text) {
    if (!text || !*text) return -1;
    if (!m_historyMode) return CComboBox::AddString(text);
    CString padded = CString(L" ") + text + L" ";
    InsertString(0, padded);
    // The search starts after entry 0 and wraps round to it, so 0 means there is no other copy.
    // Adding "b" to " a ", " b " gives " b ", " a ", " b "; the match at 2 is deleted. The
    // comparison ignores case.
    int older = FindStringExact(0, padded);
    if (older > 0) DeleteString((UINT)older);
    SetCurSel(0);
    return 0;
}

BOOL plixFlatComboBox::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CString text;
        GetWindowText(text);
        AddString(text);
        // The parent gets the control ID with notification code 0, even when AddString refused an
        // empty text. TRUE ends the key here, so it does not also reach a dialog's default button.
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

void plixFlatComboBox::OnPaint() {
    CPaintDC dc(this);
    // The standard control paints into the same DC first and the fill below covers it.
    // WS_CLIPCHILDREN, set in PreSubclassWindow, keeps the inner edit out of that fill.
    DefWindowProc(WM_PAINT, (WPARAM)dc.m_hDC, 0);
    CRect client;
    GetClientRect(&client);
    HBRUSH fill = m_brush;
    if (m_parentIsDialog) {
        if (auto* dlg = DYNAMIC_DOWNCAST(plixDialog, CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
            fill = dlg->LightBrush();
    }
    dc.FillRect(&client, fill);
    // m_state is public, so a value outside 0 to 2 falls back to the normal colour instead of
    // reading past the array.
    COLORREF border = m_borderColors[m_state < 0 || m_state > 2 ? 0 : m_state];
    dc.Draw3dRect(&client, border, border);
    // The arrow gets a square as wide as the field is high. In a 120 x 20 client the text spans x
    // 3 to 100, the square's centre is (110, 10), and the triangle runs from y 6 down to its tip
    // at (110, 14).
    int side = client.Height();
    CRect text(client.left + 3, client.top + 1, client.right - side, client.bottom - 1);
    CString caption;
    GetWindowText(caption);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(SkinTheme.clrText);
    {
        CDCSelectGuard select(dc.m_hDC, m_font->m_hObject);
        dc.DrawText(caption, &text, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The drop arrow: a filled triangle, 10 wide and 8 high, 4 pixels below the middle.
    CRect square(client.right - side, client.top, client.right, client.bottom);
    CPoint c = square.CenterPoint();
    c.y += 4;
    POINT tri[3] = {{c.x - 5, c.y - 8}, {c.x + 5, c.y - 8}, {c.x, c.y}};
    CBrush black(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CDCSelectGuard selectBrush(dc.m_hDC, black.m_hObject);
    CDCSelectGuard selectPen(dc.m_hDC, pen.m_hObject);
    dc.Polygon(tri, 3);
}

void plixFlatComboBox::RequestTracking() {
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    if (::TrackMouseEvent(&tme)) m_trackingNeeded = FALSE;
}

void plixFlatComboBox::OnMouseMove(UINT flags, CPoint point) {
    if (m_trackingNeeded) RequestTracking();
    CComboBox::OnMouseMove(flags, point);
}

void plixFlatComboBox::OnMouseHover(UINT, CPoint) {
    m_hover = TRUE;
    m_state = 1;
    Invalidate();
}

void plixFlatComboBox::OnMouseLeave() {
    m_hover = FALSE;
    m_trackingNeeded = TRUE;
    // An open list keeps the pressed look. OnCloseUp asks for tracking again, and if the pointer
    // is outside by then, the leave message that follows resets the state.
    if (!(m_dropped && m_state != 0)) {
        m_state = 0;
        Invalidate(FALSE);
    }
}

BOOL plixFlatComboBox::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // WM_SETCURSOR comes before the mouse message itself, so m_hover is already TRUE when a click
    // follows and OnLButtonDown acts on it.
    if (hitTest == HTCLIENT && !m_hover && !m_dropped) {
        m_hover = TRUE;
        m_state = 2;
        Invalidate();
        return TRUE;
    }
    return CComboBox::OnSetCursor(wnd, hitTest, message);
}

void plixFlatComboBox::OnLButtonDown(UINT flags, CPoint point) {
    if (m_hover) {
        m_dropped = TRUE;
        m_state = 2;
        Invalidate();
        NMHDR nm = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), 0};
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
    }
    CComboBox::OnLButtonDown(flags, point);
}

void plixFlatComboBox::OnLButtonUp(UINT flags, CPoint point) { CComboBox::OnLButtonUp(flags, point); }

void plixFlatComboBox::OnSetFocus(CWnd* oldWnd) {
    CComboBox::OnSetFocus(oldWnd);
    m_state = 1;
    Invalidate();
}

BOOL plixFlatComboBox::OnCloseUp() {
    m_dropped = FALSE;
    RequestTracking();
    // FALSE from a reflected handler lets the parent receive the notification as well.
    return FALSE;
}

BOOL plixFlatComboBox::OnComboKillFocus() {
    m_state = 0;
    m_hover = m_dropped = FALSE;
    Invalidate(FALSE);
    return FALSE;
}

// The standard combo box draws a new selection straight away in its own colours, outside
// WM_PAINT: paint the flat field over it again.
BOOL plixFlatComboBox::OnSelChange() {
    Invalidate(FALSE);
    return FALSE;
}

LRESULT plixFlatComboBox::OnSetCurSel(WPARAM, LPARAM) {
    // CB_SETCURSEL raises no CBN_SELCHANGE, so a selection made by code needs its own repaint once
    // the control has handled the message.
    LRESULT result = Default();
    Invalidate(FALSE);
    return result;
}

BOOL plixFlatComboBox::OnEditUpdate() {
    CString typed;
    GetWindowText(typed);
    DWORD sel = GetEditSel();
    if (typed.IsEmpty()) return FALSE;
    // SelectString finds an entry that begins with the typed text and puts it in the field, which
    // is why the selection was read beforehand. Typing "ab" with "abc" in the list shows "abc"
    // with the "c" selected, so the next key overwrites it. Without a match the typed text and old
    // selection are put back.
    if (SelectString(-1, typed) == CB_ERR) {
        SetWindowText(typed);
        SetEditSel(LOWORD(sel), HIWORD(sel));
    } else {
        SetEditSel(typed.GetLength(), -1);
    }
    return FALSE;
}

HBRUSH plixFlatComboBox::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    switch (ctlColor) {
    case CTLCOLOR_EDIT:
    // A read-only or disabled edit asks for its colours with CTLCOLOR_STATIC, so it shares the
    // edit's case.
    case CTLCOLOR_STATIC:
        dc->SelectObject(m_font);
        dc->SetTextColor(SkinTheme.clrText);
        dc->SetBkMode(TRANSPARENT);
        return m_brush;
    case CTLCOLOR_LISTBOX:
        // The list paints each entry over its background colour (not the brush): both must be
        // the skin's, or the entries read light grey on white.
        dc->SelectObject(m_font);
        dc->SetTextColor(SkinTheme.clrText);
        dc->SetBkColor(m_listColour);
        return m_listBrush;
    default:
        return CComboBox::OnCtlColor(dc, wnd, ctlColor);
    }
}
