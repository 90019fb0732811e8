/*
 * Adds a checked state to plixButton and paints a themed check box over the standard one.
 * plixCheckedButton holds a second image pair for the checked state and calls OnCreateHook, where
 * the derived classes load their skin images. Those classes also decide what a click does and
 * which BM_SETCHECK values count as checked, with m_checked as the state. plixCheckBox stands
 * apart: the standard button keeps its state and behaviour, and only the picture is replaced.
 * DrawCheckSquare serves both the drawn tick of plixCheckButton and plixCheckBox.
 */
#include "widgets/plixCheckButton.h"

#include <algorithm>
#include "widgets/MyMemDC.h"
#include "widgets/SkinTheme.h"

IMPLEMENT_DYNAMIC(plixCheckedButton, plixButton)
IMPLEMENT_DYNAMIC(plixCheckButton, plixCheckedButton)
IMPLEMENT_DYNAMIC(plixRadioButton, plixCheckedButton)
IMPLEMENT_DYNAMIC(plixCheckBox, CButton)

BEGIN_MESSAGE_MAP(plixCheckedButton, plixButton)
    ON_WM_CREATE()
    ON_MESSAGE(BM_GETCHECK, &plixCheckedButton::OnGetCheck)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(plixCheckButton, plixCheckedButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &plixCheckButton::OnClicked)
    ON_MESSAGE(BM_SETCHECK, &plixCheckButton::OnSetCheck)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(plixRadioButton, plixCheckedButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &plixRadioButton::OnClicked)
    ON_MESSAGE(BM_SETCHECK, &plixRadioButton::OnSetCheck)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(plixCheckBox, CButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

CGdiPlusBitmapResource* SkinImage(const CString& name) { return LoadGdiPlusImage(L"skin\\" + name); }

}  // namespace

// The tick runs from the left edge's middle to the bottom centre and up to the top right, 2 pixels
// inside the frame. A square of side 12 at the origin gives (2,6), (6,10) and (10,2).
void DrawCheckSquare(CDC* dc, const CRect& square, bool checked, COLORREF colour) {
    CBrush frame(colour);
    dc->FrameRect(&square, &frame);
    if (!checked) return;
    CPen pen(PS_SOLID, 1, colour);
    // Declared after the pen so that it is destroyed first, before the pen is deleted.
    CDCSelectGuard select(dc->m_hDC, pen.m_hObject);
    int midY = square.top + square.Height() / 2;
    dc->MoveTo(square.left + 2, midY);
    dc->LineTo(square.left + square.Width() / 2, square.bottom - 2);
    dc->LineTo(square.right - 2, square.top + 2);
}

// ---- plixCheckedButton ----

void plixCheckedButton::SetCheckedImages(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal) {
    m_checkedImages.Set(active, normal);
    SizeToContent();
    if (m_hWnd) Invalidate();
}

void plixCheckedButton::LoadSkinImagePairs(LPCWSTR stem) {
    // Images already set by the caller win. This also makes a repeated call harmless, which
    // matters because a created window can reach OnCreateHook from both PreSubclassWindow and
    // OnCreate.
    if (m_images.First()) return;
    CString name(stem);
    // The stem "check" gives check_on.png and check.png for the unchecked state, check-ck_on.png
    // and check-ck.png for the checked one.
    SetImage(SkinImage(name + L"_on.png"), SkinImage(name + L".png"));
    m_checkedImages.Set(SkinImage(name + L"-ck_on.png"), SkinImage(name + L"-ck.png"));
}

void plixCheckedButton::PreSubclassWindow() {
    plixButton::PreSubclassWindow();
    OnCreateHook();
}

int plixCheckedButton::OnCreate(LPCREATESTRUCT cs) {
    // Passing -1 on makes Windows abandon the creation of the window.
    if (plixButton::OnCreate(cs) == -1) return -1;
    OnCreateHook();
    return 0;
}

int plixCheckedButton::DrawGdiImage(CDC* dc, const CRect& r) {
    // Without a checked pair the checked button falls back to the normal images.
    if (!m_checked || !m_checkedImages.First()) return plixButton::DrawGdiImage(dc, r);
    return DrawImageOf(m_checkedImages, dc, r);
}

// ---- plixCheckButton ----

plixCheckButton::plixCheckButton() {
    m_autoSize = TRUE;
    m_imageSize = CSize(1, 1);
}

void plixCheckButton::SetCheckedImages(CGdiPlusBitmapResource* active, CGdiPlusBitmapResource* normal) {
    m_drawnTick = false;
    plixCheckedButton::SetCheckedImages(active, normal);
}

void plixCheckButton::OnCreateHook() {
    // The skin images stay unloaded while m_drawnTick is set; SetCheckedImages clears it.
    if (!m_drawnTick) LoadSkinImagePairs(L"check");
}

void plixCheckButton::OnClicked() {
    m_checked = !m_checked;
    // Goes through the message so that a click takes the same path as a check set from outside.
    SendMessage(BM_SETCHECK, m_checked ? BST_CHECKED : BST_UNCHECKED);
    Invalidate();
    // The reflected BN_CLICKED is used up by this handler, so the parent learns of the click from
    // NM_CLICK. It is sent last, when m_checked already holds the new state.
    NMHDR nm = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), (UINT)NM_CLICK};
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

LRESULT plixCheckButton::OnSetCheck(WPARAM wParam, LPARAM) {
    // There is no third look here: the indeterminate value counts as checked. The message is not
    // passed on to the standard button, so m_checked alone carries the state.
    m_checked = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    Invalidate();
    return 0;
}

int plixCheckButton::DrawUserImage(CDC* dc, const CRect& r) {
    int textHeight;
    {
        CDCSelectGuard select(dc->m_hDC, m_font.m_hObject);
        textHeight = dc->GetTextExtent(L"国", 1).cy;
    }
    // The square follows the font's height but never exceeds the room. A room 20 high at the
    // origin with text 16 high gives side 14, top 3, left 1 and right 15, and 15 is returned as
    // the width used.
    int side = std::min<int>(r.Height(), textHeight - 2);
    // Too little room or too small a font: nothing is drawn and no width is claimed.
    if (side <= 0) return 0;
    CRect square(r.left + 1, r.top + (r.Height() - side) / 2, r.left + 1 + side, 0);
    square.bottom = square.top + side;
    bool lit = m_pressed || m_hover || m_selected;
    DrawCheckSquare(dc, square, m_checked, lit ? SkinTheme.clrHoverText : SkinTheme.clrText);
    return square.right - r.left;
}

// ---- plixRadioButton ----

void plixRadioButton::OnCreateHook() { LoadSkinImagePairs(L"radio"); }

void plixRadioButton::OnClicked() {
    // A click can only check the button, so a second click changes nothing. Unchecking comes
    // through BM_SETCHECK.
    m_checked = true;
    Invalidate();
}

LRESULT plixRadioButton::OnSetCheck(WPARAM wParam, LPARAM) {
    // Unlike plixCheckButton, the indeterminate value unchecks here.
    m_checked = wParam == BST_CHECKED;
    Invalidate();
    return 0;
}

// ---- plixCheckBox ----

plixCheckBox::plixCheckBox() : m_textColor(SkinTheme.clrText) {
    // Font, brush and text colour are taken from the theme once, so it must be filled before the
    // first check box is built.
    m_font.CreateFontIndirect(&SkinTheme.lfNormal);
    m_brush.CreatePatternBrush(SkinTheme.hbmWndBg);
}

LRESULT plixCheckBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The standard procedure goes first, so that the repaint below already finds the new check
    // state, text or enabled state.
    LRESULT r = CButton::WindowProc(message, wParam, lParam);
    switch (message) {
    case BM_SETCHECK: case BM_SETSTATE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_KEYUP:
    case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ENABLE: case WM_SETTEXT:
        // The standard procedure draws state changes straight away: draw ours over it.
        if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        break;
    default:
        break;
    }
    return r;
}

void plixCheckBox::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMyMemDC dc(&paint, &client);
    dc.FillRect(&client, &m_brush);
    // The state is asked from the standard button at each paint. Indeterminate is drawn as
    // unchecked.
    bool checked = GetCheck() == BST_CHECKED;
    CDCSelectGuard select(dc.m_hDC, m_font.m_hObject);
    CSize textSize = dc.GetTextExtent(L"国", 1);
    // For a client 24 high and text 16 high the least of 20, 24 and 18 is 18, so the side is 16
    // and the square spans 2 to 18. The cap of 20 limits the side to 18, which ends at 20, just
    // where the caption starts.
    int side = std::min<int>(std::min<int>(20, client.Height()), textSize.cy + 2) - 2;
    CRect square(client.left + 2, client.top + (client.Height() - side) / 2, client.left + 2 + side, 0);
    square.bottom = square.top + side;
    DrawCheckSquare(&dc, square, checked, m_textColor);
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty()) {
        CRect r = client;
        r.left += 20;
        // Format 0 draws from the top left, so one line is centred by hand here. It also turns an
        // ampersand in the caption into an underlined letter.
        r.top += (client.Height() - textSize.cy) / 2;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(IsWindowEnabled() ? m_textColor : SkinTheme.clrSilver);
        dc.DrawText(text, &r, 0);
    }
}
