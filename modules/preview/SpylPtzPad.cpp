/*
 * Draws the pad and turns mouse input into one pressed area reported through the handler. Press
 * finds the area, records it and captures the mouse; Release clears it, gives the capture back and
 * reports the let-go. Button up, cancel and capture loss all lead to Release, and m_pressed tells
 * it whether there is anything to end. Both painting and hit testing shift by OffsetX, which keeps
 * the picture and the clicks aligned.
 */
#include "modules/preview/SpylPtzPad.h"

#include "modules/preview/SpylPadLayout.h"
#include "platform/Handles.h"
#include "widgets/SkinTheme.h"

using namespace spyl;

SpylPtzPad::SpylPtzPad()
    : m_face(LoadGdiPlusImage(L"skin\\spyl_pad_area.png")),
      m_facePressed(LoadGdiPlusImage(L"skin\\spyl_pad_area_on.png")) {}

SpylPtzPad::~SpylPtzPad() = default;

// Centres the pad horizontally: a 300 pixel client gives (300 - 196) / 2 = 52. A client narrower
// than the pad gives 0, so the left edge stays visible.
int SpylPtzPad::OffsetX() const {
    CRect client;
    GetClientRect(&client);
    int x = (client.Width() - kPadWidthPx) / 2;
    return x > 0 ? x : 0;
}

POINT SpylPtzPad::ToPad(POINT client) const {
    return {client.x - OffsetX(), client.y};
}

POINT SpylPtzPad::AreaCentre(int area) const {
    const RECT& r = PadAreaAt(area).rect;
    return {OffsetX() + (r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void SpylPtzPad::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    ::SetBkColor(dc, RGB(36, 40, 48));
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, L"", 0, nullptr);
    int dx = OffsetX();
    {
        // The inner scope destroys the Graphics object before plain GDI draws the labels on the
        // same device context; the two must not be mixed while it is alive.
        Gdiplus::Graphics g(dc);
        for (int area = 1; area <= kPadAreaCount; ++area) {
            const RECT& r = PadAreaAt(area).rect;
            CGdiPlusBitmapResource* face = area == m_pressed ? m_facePressed.get() : m_face.get();
            // Without a loaded picture the cell is skipped, and its label is still drawn below.
            if (face && face->m_pBitmap)
                g.DrawImage(face->m_pBitmap, dx + r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }
    platform::SelectGuard font(dc, SkinTheme.hFontNormal);
    ::SetBkMode(dc, TRANSPARENT);
    for (int area = 1; area <= kPadAreaCount; ++area) {
        const PadArea& a = PadAreaAt(area);
        RECT r = a.rect;
        ::OffsetRect(&r, dx, 0);
        ::SetTextColor(dc, area == m_pressed ? SkinTheme.clrText : RGB(214, 219, 226));
        ::DrawTextW(dc, a.label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ::EndPaint(m_hWnd, &ps);
}

void SpylPtzPad::Press(POINT pt) {
    if (m_pressed)
        return;   // a press arriving while the last one's call pumps messages
    int area = PadHitTest(ToPad(pt));
    if (!area)
        return;
    // Set before the handler runs, since its call may pump messages and a nested release must find
    // the area.
    m_pressed = area;
    SetCapture();
    Invalidate(FALSE);
    if (m_handler)
        m_handler(area, true);
}

void SpylPtzPad::Release() {
    if (!m_pressed || m_releasing)
        return;
    // The handler's call may pump messages; the capture change it causes must not release twice.
    m_releasing = true;
    int area = m_pressed;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so re-enters
    // Release; the local copy still names the area for the handler.
    m_pressed = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Invalidate(FALSE);
    if (m_handler)
        m_handler(area, false);
    m_releasing = false;
}

LRESULT SpylPtzPad::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    // Paint fills the whole client itself, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        Press({static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
        return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        Release();
        break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != m_hWnd)
            Release();
        break;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    }
    return CWnd::WindowProc(message, wp, lp);
}
