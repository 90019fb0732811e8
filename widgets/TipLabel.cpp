/*
 * Paints a one-line text label and a push button whose picture is an enhanced metafile. Both
 * suppress background erasing and fill their whole area when they paint. On the button, mouse
 * entry and leave send BM_SETSTATE, and the pushed state reaches DrawItem as ODS_SELECTED, so the
 * pointer alone gives the pressed look.
 */
#include "widgets/TipLabel.h"

#include <algorithm>
#include "widgets/SkinTheme.h"

BEGIN_MESSAGE_MAP(TipLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(plixMetaFileButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

BOOL TipLabel::Create(CWnd* parent, int width, int height) {
    return CStatic::Create(L"", WS_CHILD, CRect(0, 0, width, height), parent, 0xFFFF);
}

void TipLabel::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, SkinTheme.clrFace);
    CFont* font = m_font ? m_font : (GetParent() ? GetParent()->GetFont() : nullptr);
    CDCSelectGuard select(dc.m_hDC, font ? font->m_hObject : nullptr);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CString text;
    GetWindowText(text);
    dc.DrawText(text, &client, DT_VCENTER | DT_SINGLELINE);
}

plixMetaFileButton::~plixMetaFileButton() {
    for (HENHMETAFILE& f : m_files)
        if (f) ::DeleteEnhMetaFile(f);
}

void plixMetaFileButton::SetMetaFiles(HENHMETAFILE normal, HENHMETAFILE pressed, HENHMETAFILE focused,
                                      HENHMETAFILE disabled) {
    HENHMETAFILE next[4] = {normal, pressed, focused, disabled};
    for (int i = 0; i < 4; ++i) {
        // A handle set again in the same slot is kept; deleting it would leave the slot with a
        // dead handle.
        if (m_files[i] && m_files[i] != next[i]) ::DeleteEnhMetaFile(m_files[i]);
        m_files[i] = next[i];
    }
    if (m_hWnd) Invalidate();
}

void plixMetaFileButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
    HENHMETAFILE file = m_files[0];
    // Pressed outranks focused, and focused outranks disabled. A state without a metafile falls
    // through to the next test and at last to the normal picture.
    if ((dis->itemState & ODS_SELECTED) && m_files[1]) file = m_files[1];
    else if ((dis->itemState & ODS_FOCUS) && m_files[2]) file = m_files[2];
    else if ((dis->itemState & ODS_DISABLED) && m_files[3]) file = m_files[3];
    if (!file) return;
    // The item height is clamped to 11..15 and halved: 20 px gives h = 7 and the rectangle (5, 4,
    // 13, 14).
    int h = std::min<int>(std::max<int>((int)(dis->rcItem.bottom - dis->rcItem.top), 11), 15) / 2;
    CRect r(5, 4, 5 + h + 1, 4 + 2 * h - 4);
    if (dis->itemState & ODS_SELECTED) r.OffsetRect(1, 1);
    ::PlayEnhMetaFile(dis->hDC, file, &r);
}

void plixMetaFileButton::OnMouseMove(UINT flags, CPoint point) {
    if (!m_tracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        // Tracking ends with the leave message, so OnMouseLeave clears the flag and the next move
        // arms it again.
        m_tracking = ::TrackMouseEvent(&tme) != FALSE;
        SendMessage(BM_SETSTATE, TRUE);
        Invalidate();
    }
    CButton::OnMouseMove(flags, point);
}

void plixMetaFileButton::OnMouseLeave() {
    m_tracking = false;
    SendMessage(BM_SETSTATE, FALSE);
    Invalidate();
}
