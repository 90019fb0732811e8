/*
 * Gives each GDI handle a C++ object that frees it and forwards calls to the system. Creators in
 * the CGdiObject family first delete what the wrapper holds and then attach the new handle, so one
 * wrapper can be reused. CDC keeps a drawing handle and an attribute handle, and its subclasses
 * differ in how they obtain and release them. Typical drawing selects an object, keeps the
 * returned previous one, draws, and selects that one back before the new object is destroyed.
 */
#pragma once
// GDI objects and device contexts with MFC's names. A wrapper owns its handle unless it
// came from FromHandle (a temporary that never deletes what it wraps) or was Detached.
#include <windows.h>
#include "platform/Handles.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Types.h"

class CWnd;

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    // Null means empty. Derived classes cast this one handle to their own type, so the type is not
    // checked at run time.
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    // Copying is barred because two wrappers would delete the same handle.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* FromHandle(HGDIOBJ h);
    // Refuses a null handle and refuses to replace one already held, which is why creators call
    // DeleteObject first. A FALSE from a creator therefore means that the system call failed.
    BOOL Attach(HGDIOBJ h) {
        if (!h || m_hObject) return FALSE;
        m_hObject = h;
        return TRUE;
    }
    // Passes ownership to the caller; the wrapper is left empty and its destructor frees nothing.
    HGDIOBJ Detach() { HGDIOBJ h = m_hObject; m_hObject = nullptr; return h; }
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const;
    operator HGDIOBJ() const { return m_hObject; }
    int GetObject(int size, LPVOID out) const { return ::GetObjectW(m_hObject, size, out); }
    BOOL CreateStockObject(int index) {
        DeleteObject();
        m_hObject = ::GetStockObject(index);   // stock objects are never deleted (DeleteObject skips them)
        m_stock = true;
        return m_hObject != nullptr;
    }
    // Overwrites the handle without a check, for wrappers that only borrow it. DetachTemp must run
    // before the destructor, which would otherwise delete the borrowed handle.
    void AttachTemp(HGDIOBJ h) { m_hObject = h; }
    void DetachTemp() { m_hObject = nullptr; }

protected:
    // Set for handles the system owns. DeleteObject reads it to let go of the handle without
    // deleting it.
    bool m_stock = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot report failure; test the handle for null afterwards if it matters.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    // The old pen must not be selected in a DC at this point, since GDI will not properly free an
    // object in use. The same holds for the other creators.
    BOOL CreatePen(int style, int width, COLORREF color) {
        DeleteObject();
        return Attach(::CreatePen(style, width, color));
    }
    static CPen* FromHandle(HPEN h);
    operator HPEN() const { return (HPEN)m_hObject; }
};

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { DeleteObject(); return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int index, COLORREF color) { DeleteObject(); return Attach(::CreateHatchBrush(index, color)); }
    BOOL CreatePatternBrush(CBitmap* bitmap);
    // The brush keeps its own copy of the pattern, so the bitmap may be deleted afterwards.
    BOOL CreatePatternBrush(HBITMAP bitmap) { DeleteObject(); return Attach(::CreatePatternBrush(bitmap)); }
    BOOL CreateSysColorBrush(int index);   // a system brush: never deleted
    static CBrush* FromHandle(HBRUSH h);
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* lf) { DeleteObject(); return Attach(::CreateFontIndirectW(lf)); }
    BOOL CreatePointFont(int pointSizeTenths, LPCWSTR face, class CDC* dc = nullptr);
    // A negative height means character height and a positive one cell height; a width of 0 lets
    // the system choose by aspect ratio.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCWSTR face) {
        DeleteObject();
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
    }
    // Returns the number of bytes written, or 0 on failure.
    int GetLogFont(LOGFONTW* lf) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), lf); }
    static CFont* FromHandle(HFONT h);
    operator HFONT() const { return (HFONT)m_hObject; }
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT resourceId);
    // With null bits the pixels start undefined. The rows of supplied data must be padded to 16
    // bits.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        DeleteObject();
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    // Fills in the size and format, not the pixels; 0 means failure.
    int GetBitmap(BITMAP* bm) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bm); }
    CSize GetSize() const;
    static CBitmap* FromHandle(HBITMAP h);
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
};

class CRgn : public CGdiObject {
public:
    // The right and bottom edges lie outside the region: 0, 0, 10, 10 covers pixels 0 to 9 each
    // way.
    BOOL CreateRectRgn(int l, int t, int r, int b) { DeleteObject(); return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rc) { DeleteObject(); return Attach(::CreateRectRgnIndirect(rc)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) {
        DeleteObject();
        return Attach(::CreateEllipticRgn(l, t, r, b));
    }
    BOOL CreateEllipticRgnIndirect(LPCRECT rc) { DeleteObject(); return Attach(::CreateEllipticRgnIndirect(rc)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        DeleteObject();
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    // The mode, ALTERNATE or WINDING, decides which parts are inside when edges cross.
    BOOL CreatePolygonRgn(const POINT* pts, int count, int mode) {
        DeleteObject();
        return Attach(::CreatePolygonRgn(pts, count, mode));
    }
    // This object must already hold a region, because GDI overwrites an existing one and does not
    // create it. It may also be one of the sources. Only RGN_COPY does without the second source.
    // The result is the region's kind, or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn((HRGN)m_hObject, (HRGN)a->m_hObject, b ? (HRGN)b->m_hObject : nullptr, mode);
    }
    // Reshapes the existing region in place, so the handle stays the same.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn((HRGN)m_hObject, l, t, r, b); }
    void SetRectRgn(LPCRECT rc) { ::SetRectRgn((HRGN)m_hObject, rc->left, rc->top, rc->right, rc->bottom); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion((HRGN)m_hObject, p.x, p.y); }
    int GetRgnBox(LPRECT rc) const { return ::GetRgnBox((HRGN)m_hObject, rc); }
    static CRgn* FromHandle(HRGN h);
    operator HRGN() const { return (HRGN)m_hObject; }
};

// A device context. Owns (DeleteDC) what CreateCompatibleDC / CreateDC made; the window
// DCs below release theirs; temporaries from FromHandle release nothing.
class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    HDC m_hDC = nullptr;
    // Used for queries such as text metrics and device capabilities. Attach and AttachTemp set it
    // to the same handle as m_hDC, and both are cleared together.
    HDC m_hAttribDC = nullptr;

    CDC() = default;
    // Suits DCs made by CreateCompatibleDC. A subclass whose DC must be released in another way
    // has to detach it in its own destructor, which runs before this one.
    ~CDC() override { if (m_hDC) ::DeleteDC(Detach()); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    static CDC* FromHandle(HDC h);
    // As with GDI objects, null and a second handle are both refused.
    BOOL Attach(HDC h) {
        if (!h || m_hDC) return FALSE;
        m_hDC = m_hAttribDC = h;
        return TRUE;
    }
    HDC Detach() { HDC h = m_hDC; m_hDC = m_hAttribDC = nullptr; return h; }
    HDC GetSafeHdc() const;
    operator HDC() const { return m_hDC; }
    void AttachTemp(HDC h) { m_hDC = m_hAttribDC = h; }
    void DetachTemp() { m_hDC = m_hAttribDC = nullptr; }
    virtual BOOL IsPrinting() const { return m_printing; }

    // A null source gives a DC compatible with the screen. A new memory DC holds a 1 by 1
    // monochrome bitmap, so select a real one before drawing.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    // Returns FALSE on an empty wrapper. Detaching inside the call keeps the destructor from
    // deleting the DC again.
    BOOL DeleteDC() { return m_hDC ? ::DeleteDC(Detach()) : FALSE; }
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned, or -1 for the latest state. States saved after the
    // restored one are discarded.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
    CWnd* GetWindow() const;

    // Selection: the previous object comes back as a temporary wrapper.
    CPen* SelectObject(CPen* pen) { return CPen::FromHandle((HPEN)::SelectObject(m_hDC, pen->m_hObject)); }
    // The brush must outlive its selection, so select the returned one back before this one is
    // destroyed. The argument must not be null.
    CBrush* SelectObject(CBrush* b) { return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, b->m_hObject)); }
    CFont* SelectObject(CFont* f) { return CFont::FromHandle((HFONT)::SelectObject(m_hDC, f->m_hObject)); }
    // GDI accepts bitmaps only in memory DCs, and a bitmap can be selected into one DC at a time.
    CBitmap* SelectObject(CBitmap* b) {
        return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, b->m_hObject));
    }
    // Selecting a region sets the clipping to a copy of it, so the result is the region's kind and
    // not a previous object.
    int SelectObject(CRgn* rgn) { return (int)(INT_PTR)::SelectObject(m_hDC, rgn->m_hObject); }
    // The raw form returns the previous handle without a wrapper, which avoids the temporary map.
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
    // Stock objects need no cleanup, so this is a simple way to push one's own object out of the
    // DC.
    CGdiObject* SelectStockObject(int index) {
        return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
    }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }

    // Attributes.
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    // Returns the previous origin, so a caller can restore it after drawing at an offset.
    CPoint SetViewportOrg(int x, int y) { CPoint p; ::SetViewportOrgEx(m_hDC, x, y, &p); return p; }
    CPoint SetWindowOrg(int x, int y) { CPoint p; ::SetWindowOrgEx(m_hDC, x, y, &p); return p; }
    CPoint GetViewportOrg() const { CPoint p; ::GetViewportOrgEx(m_hDC, &p); return p; }

    // Clipping.
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
    // Null removes the clipping. GDI copies the region, so the caller still owns its own.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? (HRGN)rgn->m_hObject : nullptr); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    // Can only shrink the clipping area; wrap it in SaveDC and RestoreDC to get the old area back.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }

    // Drawing.
    void FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, (HBRUSH)b->m_hObject); }
    // Fills up to but not including the right and bottom edges. A system colour index plus one,
    // cast to HBRUSH, also works.
    void FillRect(LPCRECT r, HBRUSH b) { ::FillRect(m_hDC, r, b); }
    void FillSolidRect(LPCRECT r, COLORREF c);
    void FillSolidRect(int x, int y, int w, int h, COLORREF c);
    // Draws a border one logical unit wide with the brush, not the pen.
    void FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, (HBRUSH)b->m_hObject); }
    // Inverting the same rectangle twice restores the pixels.
    void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
    // Drawn with XOR, so a second call with the same rectangle erases it.
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
    // With BF_ADJUST the rectangle is shrunk to the space inside the edge, which is why the
    // pointer is not const.
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    // Outlines with the current pen and fills with the current brush; select NULL_BRUSH to get the
    // outline alone.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(LPCRECT r, POINT corner) {
        return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    // Closes the figure from the last point to the first and fills it, while Polyline leaves it
    // open and unfilled.
    BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
    BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
    // Returns the previous position; LineTo starts from the one set here.
    CPoint MoveTo(int x, int y) { CPoint p; ::MoveToEx(m_hDC, x, y, &p); return p; }
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    // The end pixel itself is not drawn, so a line from 0 to 5 covers 0 to 4. On success the end
    // becomes the current position.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT pt) { return ::LineTo(m_hDC, pt.x, pt.y); }
    // Gives CLR_INVALID for a point outside the clipping area.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL FillRgn(CRgn* rgn, CBrush* b) { return ::FillRgn(m_hDC, (HRGN)rgn->m_hObject, (HBRUSH)b->m_hObject); }
    // The width applies to the vertical strokes and the height to the horizontal ones.
    BOOL FrameRgn(CRgn* rgn, CBrush* b, int w, int h) {
        return ::FrameRgn(m_hDC, (HRGN)rgn->m_hObject, (HBRUSH)b->m_hObject, w, h);
    }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    // DI_NORMAL combines image and mask, so transparent parts stay clear. A width or height of 0
    // uses the icon's own size.
    BOOL DrawIconEx(int x, int y, HICON icon, int w, int h) {
        return ::DrawIconEx(m_hDC, x, y, icon, w, h, 0, nullptr, DI_NORMAL);
    }
    // DST_ICON is added here, so callers pass only state flags such as DSS_DISABLED. The brush
    // counts only with DSS_MONO.
    BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr) {
        return ::DrawStateW(m_hDC, brush, nullptr, (LPARAM)icon, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_ICON);
    }

    // Blits.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    // When shrinking, the mode set by SetStretchBltMode decides how dropped pixels are merged.
    // Negative sizes mirror the image.
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

    // Text.
    int DrawText(LPCWSTR text, int count, LPRECT r, UINT format) { return ::DrawTextW(m_hDC, text, count, r, format); }
    // The count of -1 makes GDI look for the terminator. With DT_CALCRECT nothing is drawn and the
    // rectangle is resized to fit the text.
    int DrawText(LPCWSTR text, LPRECT r, UINT format) { return ::DrawTextW(m_hDC, text, -1, r, format); }
    BOOL TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
    // The length comes from lstrlenW, so the text must be null-terminated; the overload above also
    // takes part of a string.
    BOOL TextOut(int x, int y, LPCWSTR text) { return ::TextOutW(m_hDC, x, y, text, lstrlenW(text)); }
    CSize GetTextExtent(LPCWSTR text, int count) const;
    CSize GetTextExtent(LPCWSTR text) const { return GetTextExtent(text, lstrlenW(text)); }
    BOOL GetTextMetrics(TEXTMETRICW* tm) const { return ::GetTextMetricsW(m_hAttribDC, tm); }

protected:
    // False unless a derived class sets it.
    bool m_printing = false;
};

// Paint DC of one WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
public:
    // The window must not be null. Create this only while handling WM_PAINT, because BeginPaint
    // also marks the area as painted.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled in by BeginPaint; rcPaint gives the area to redraw. EndPaint needs the same structure
    // back.
    PAINTSTRUCT m_ps = {};
protected:
    HWND m_hWnd;
};

// Draws in the client area outside WM_PAINT, with the origin at its top left. A null window gives
// the DC of the screen.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
protected:
    // Kept because ReleaseDC wants the same window that GetDC was given.
    HWND m_hWnd;
};

// Covers the whole window including caption and borders, with the origin at the window's own
// corner.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;
protected:
    HWND m_hWnd;
};

// Restores what was selected into a DC when the guard leaves scope, on every path.
using CDCSelectGuard = platform::SelectGuard;
