/*
 * Holds the parts of the GDI wrappers that need the temporary maps, the window class or more than
 * one system call. The creators drop the old object, make the new one and attach it. The window DC
 * classes get their handle in the constructor and detach it in the destructor, so that the CDC
 * base does not call DeleteDC on it.
 */
#include "platform/mfc/Gdi.h"

#include "platform/mfc/TempMap.h"
#include "platform/mfc/Wnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    HGDIOBJ h = Detach();
    // The flag is reset before returning, so the next object attached to this wrapper is deleted
    // normally. A stock object is only let go, and that counts as success.
    bool stock = m_stock;
    m_stock = false;
    return stock ? TRUE : ::DeleteObject(h);
}

HGDIOBJ CGdiObject::GetSafeHandle() const {
    const CGdiObject* self = this;
    // The empty asm hides where the pointer came from, so the compiler cannot drop the null test
    // by assuming that this is non-null.
    asm("" : "+r"(self));   // callable on null, as in MFC
    return self ? self->m_hObject : nullptr;
}

// Each wrapper type has its own map, so one handle asked for as a pen and as a plain object gives
// separate wrappers.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return AfxTempMap<CGdiObject, HGDIOBJ>::Get(h); }
CPen* CPen::FromHandle(HPEN h) { return AfxTempMap<CPen, HPEN>::Get(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return AfxTempMap<CBrush, HBRUSH>::Get(h); }
CFont* CFont::FromHandle(HFONT h) { return AfxTempMap<CFont, HFONT>::Get(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return AfxTempMap<CBitmap, HBITMAP>::Get(h); }
CRgn* CRgn::FromHandle(HRGN h) { return AfxTempMap<CRgn, HRGN>::Get(h); }
CDC* CDC::FromHandle(HDC h) { return AfxTempMap<CDC, HDC>::Get(h); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    DeleteObject();
    return bitmap ? Attach(::CreatePatternBrush((HBITMAP)bitmap->m_hObject)) : FALSE;
}

BOOL CBrush::CreateSysColorBrush(int index) {
    DeleteObject();
    // Assigned directly, with the stock flag set, because the system owns this brush and shares
    // it.
    m_hObject = ::GetSysColorBrush(index);
    m_stock = true;
    return m_hObject != nullptr;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCWSTR face, CDC* dc) {
    HDC hdc = dc ? dc->m_hAttribDC : ::GetDC(nullptr);
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    // 720 is 72 points per inch times 10. A size of 90 (9 points) at 96 dpi gives 90 * 96 / 720 =
    // 12, and the minus sign asks for character height rather than cell height.
    lf.lfHeight = -MulDiv(pointSizeTenths, ::GetDeviceCaps(hdc, LOGPIXELSY), 720);
    if (!dc) ::ReleaseDC(nullptr, hdc);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    DeleteObject();
    return Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resourceId)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    DeleteObject();
    // The format follows what is selected in dc, so a fresh memory DC yields a monochrome bitmap.
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

CSize CBitmap::GetSize() const {
    BITMAP bm = {};
    if (!GetBitmap(&bm)) return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

HDC CDC::GetSafeHdc() const {
    const CDC* self = this;
    asm("" : "+r"(self));
    return self ? self->m_hDC : nullptr;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
    // An opaque text call with no text fills the rectangle in the background colour without
    // needing a brush; the old colour is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, c);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF c) {
    RECT r = {x, y, x + w, y + h};
    FillSolidRect(&r, c);
}

void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
    // The light lines stop one pixel short. For a 10 by 5 box at 0,0 they cover x 0 to 8 and y 0
    // to 3, leaving the top right and bottom left corners to the dark lines.
    FillSolidRect(x, y, w - 1, 1, topLeft);
    FillSolidRect(x, y, 1, h - 1, topLeft);
    FillSolidRect(x + w - 1, y, 1, h, bottomRight);
    FillSolidRect(x, y + h - 1, w, 1, bottomRight);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
    SIZE s = {};
    ::GetTextExtentPoint32W(m_hAttribDC, text, count, &s);
    return CSize(s);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    // EndPaint takes the DC from m_ps, so the handle can be dropped first.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
