/*
 * Shows an image that the mouse wheel enlarges from its top left corner, with an optional small
 * overview at the lower right. m_zoom is the percentage of the image's width and height in view,
 * so a smaller value means a larger picture. The main window does its drawing while erasing the
 * background; the inset draws the whole image the same way and then frames the visible part,
 * reading image and zoom from its parent. A wheel step therefore has to invalidate both windows.
 */
#include "widgets/plixLabel.h"

#include <algorithm>
#include "platform/gdiplus/GdiPlus.h"

IMPLEMENT_DYNAMIC(plixImageFocusWnd, CWnd)

BEGIN_MESSAGE_MAP(plixImageFocusWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(InImageWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

constexpr UINT kInsetId = 1000;
constexpr int kZoomStep = 5;
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 100;

void DrawImage(HDC dc, CGdiPlusBitmapResource* image, int w, int h) {
    if (!image || !image->m_pBitmap) return;
    Gdiplus::Graphics g(dc);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.DrawImage(image->m_pBitmap, 0, 0, w, h);
}

}  // namespace

plixImageFocusWnd::plixImageFocusWnd(CGdiPlusBitmapResource* image) : m_image(image) {}

BOOL plixImageFocusWnd::Create(LPCWSTR text1, LPCWSTR text2, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                               void*) {
    m_text1 = text1;
    m_text2 = text2;
    return CWnd::CreateEx(0, L"plixImageFocusWnd", L"", style | WS_CLIPCHILDREN, rect, parent, id);
}

BOOL plixImageFocusWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    AfxRegisterNamedClass(L"plixImageFocusWnd", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, (HBRUSH)(COLOR_WINDOW + 1));
    cs.lpszClass = L"plixImageFocusWnd";
    // Keeps the parent's erase, which draws the picture over the full client area, from painting
    // over the inset.
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL plixImageFocusWnd::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // At zoom 50 a 400-pixel client gets an 800-pixel picture, of which the left half shows. Zoom
    // stays within 10..100, so the picture covers the client and the divisor is never zero.
    DrawImage(dc->m_hDC, m_image, client.Width() * 100 / m_zoom, client.Height() * 100 / m_zoom);
    return TRUE;
}

BOOL plixImageFocusWnd::OnMouseWheel(UINT, short delta, CPoint) {
    if (delta > 0) m_zoom = std::max(kZoomMin, m_zoom - kZoomStep);
    else if (delta < 0) m_zoom = std::min(kZoomMax, m_zoom + kZoomStep);
    Invalidate();
    if (m_inset.m_hWnd) m_inset.Invalidate();
    return TRUE;
}

void plixImageFocusWnd::OnMouseMove(UINT flags, CPoint point) {
    if (m_leaveArmed) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        // Tracking ends with the leave message, so it is requested once per visit; if the call
        // fails, the flag stays set and the next move tries again.
        if (::TrackMouseEvent(&tme)) m_leaveArmed = FALSE;
    }
    CWnd::OnMouseMove(flags, point);
}

void plixImageFocusWnd::OnMouseLeave() { m_leaveArmed = TRUE; }

void plixImageFocusWnd::ToggleOverview() {
    m_zoom = 100;
    m_insetShown = !m_insetShown;
    Invalidate();
    if (!m_insetShown) {
        if (m_inset.m_hWnd) m_inset.ShowWindow(SW_HIDE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The lower right third, moved in from the edges: a 600x300 client gives (400,200)-(600,300),
    // then (380,190)-(580,290).
    CRect r(client.Width() * 2 / 3, client.Height() * 2 / 3, client.right, client.bottom);
    r.OffsetRect(-20, -10);
    if (!m_inset.m_hWnd) {
        m_inset.CreateEx(0, L"InImageWnd", L"", WS_CHILD | WS_VISIBLE, r, this, kInsetId);
    } else {
        m_inset.MoveWindow(&r);
        m_inset.ShowWindow(SW_SHOW);
        m_inset.Invalidate();
    }
}

void plixImageFocusWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // There is no inset window until ToggleOverview first shows it.
    if (!m_inset.m_hWnd) return;
    CRect r(cx * 2 / 3, cy * 2 / 3, cx, cy);
    r.OffsetRect(-20, -5);
    m_inset.MoveWindow(&r);
}

BOOL InImageWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    AfxRegisterNamedClass(L"InImageWnd", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, (HBRUSH)(COLOR_WINDOW + 1));
    cs.lpszClass = L"InImageWnd";
    return TRUE;
}

BOOL InImageWnd::OnEraseBkgnd(CDC* dc) {
    auto* parent = DYNAMIC_DOWNCAST(plixImageFocusWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (!parent) return FALSE;
    CRect client;
    GetClientRect(&client);
    DrawImage(dc->m_hDC, parent->Image(), client.Width(), client.Height());
    return TRUE;
}

void InImageWnd::OnPaint() {
    // Creating the paint DC sends the pending erase first, so the frame lands on top of the image.
    CPaintDC dc(this);
    auto* parent = DYNAMIC_DOWNCAST(plixImageFocusWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (!parent) return;
    CRect client;
    GetClientRect(&client);
    int zoom = parent->Zoom();
    // At zoom 50 a 200x100 inset gets a 100x50 frame at its top left corner, matching the half of
    // each side that the parent shows.
    CRect frame(0, 0, client.Width() * zoom / 100, client.Height() * zoom / 100);
    CBrush red(RGB(255, 0, 0));
    dc.FrameRect(&frame, &red);
}
