/*
 * Shows a row of tabs with optional scroll arrows, close images and a tooltip. The strip object
 * holds the tabs, selection and scroll position; this window measures titles for it, paints what
 * it reports and turns mouse input into notifications to the parent. Changes to the tab list, the
 * size or the fonts go through PlaceArrows and then UpdateArrows, in that order, because arrow
 * visibility decides how much width is left for tabs. Painting is buffered in OnPaint, while hover
 * changes redraw single tabs straight onto the window.
 */
#include "widgets/plixFlatTabCtrl.h"

#include "widgets/SkinTheme.h"
#include "platform/Handles.h"

#include <algorithm>

namespace {

constexpr WCHAR kClassName[] = L"plixFlatTabCtrl";
constexpr WCHAR kToolText[] = L"Flat Tab Tool Tip";
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr int kArrowPx = 16;

// Triangle metafiles of the scroll arrows, drawn in a 100 x 100 frame.
HENHMETAFILE MakeArrow(bool left, COLORREF colour) {
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (!dc) return nullptr;
    POINT leftPts[3] = {{100, 0}, {0, 50}, {100, 100}};
    POINT rightPts[3] = {{0, 0}, {100, 50}, {0, 100}};
    {
        // The inner block ends before CloseEnhMetaFile, so the guards, brush and pen are gone
        // while the DC still exists. The guards come after the objects they select and are
        // therefore destroyed first.
        platform::OwnedGdi<HBRUSH> brush(::CreateSolidBrush(colour));
        platform::OwnedGdi<HPEN> pen(::CreatePen(PS_SOLID, 1, colour));
        platform::SelectGuard selectBrush(dc, brush.Get());
        platform::SelectGuard selectPen(dc, pen.Get());
        ::Polygon(dc, left ? leftPts : rightPts, 3);
    }
    // The caller owns the returned handle; the control keeps it in m_arrowImages and deletes it in
    // its destructor.
    return ::CloseEnhMetaFile(dc);
}

}  // namespace

BEGIN_MESSAGE_MAP(plixFlatTabCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

plixFlatTabCtrl::plixFlatTabCtrl() {
    const SkinThemeData& skin = SkinTheme;
    // The margin grows with the screen height and is cut to whole pixels: a height of 720 gives
    // 10, and 1040 gives 14. Multiplying before dividing keeps the fraction from being lost early.
    m_bottomMarginPx = ::GetSystemMetrics(SM_CYFULLSCREEN) * 10 / 720;
    // All fonts start out the same; SetFonts gives them separate faces.
    for (CFont& f : m_fonts) f.CreateFontIndirect(&skin.lfNormal);
    m_toolBrush.CreatePatternBrush(skin.hbmToolBg);
    m_wndBrush.CreatePatternBrush(skin.hbmWndBg);
    m_silverBrush.CreateSolidBrush(kSilver);
    m_textColour = skin.clrText;
    m_hoverTextColour = skin.clrHoverText;
}

plixFlatTabCtrl::~plixFlatTabCtrl() {
    for (HENHMETAFILE m : m_arrowImages) {
        if (m) ::DeleteEnhMetaFile(m);
    }
}

// MFC calls this before the window is created, so the class is registered in time for Create to
// name it. FALSE stops the creation.
BOOL plixFlatTabCtrl::PreCreateWindow(CREATESTRUCTW& cs) {
    cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (!AfxRegisterNamedClass(kClassName, CS_DBLCLKS)) return FALSE;
    cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

BOOL plixFlatTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(kClassName, L"", style, rect, parent, id);
}

int plixFlatTabCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const DWORD style = cs->style;
    m_client = CSize(cs->cx, cs->cy);  // WM_SIZE need not come before the first tabs
    // Close images are half the strip's height, so a height of 30 gives 15. OnSize applies the
    // same rule after a resize.
    if (style & FTS_CLOSEIMAGES) m_closeSizePx = cs->cy / 2;
    m_fixed = (style & FTS_FIXED) != 0;
    if (style & FTS_TOOLTIPS) {
        // A tooltip that cannot be created does not stop the window: m_hasTip stays false and
        // UpdateTip then does nothing.
        m_hasTip = m_tip.Create(this, TTS_ALWAYSTIP) != FALSE;
        if (m_hasTip) {
            m_tip.AddTool(this, kToolText);
            m_tip.Activate(TRUE);
            // Setting a maximum width also makes a tooltip honour line breaks in its text.
            m_tip.SetMaxTipWidth(0x7FFF);
        }
    }
    if (style & FTS_ARROWS) CreateArrows();
    if (style & FTS_CLOSEIMAGES) {
        m_closeImages = true;
        m_closeImage[0].reset(LoadGdiPlusImage(L"skin\\tab-close.png"));
        m_closeImage[1].reset(LoadGdiPlusImage(L"skin\\tab-close_on.png"));
    }
    return 0;
}

void plixFlatTabCtrl::CreateArrows() {
    // OnDrawItem depends on this order: left then right in black for enabled arrows, then the same
    // pair in grey, two places further on, for disabled ones.
    m_arrowImages[0] = MakeArrow(true, RGB(0, 0, 0));
    m_arrowImages[1] = MakeArrow(false, RGB(0, 0, 0));
    m_arrowImages[2] = MakeArrow(true, RGB(128, 128, 128));
    m_arrowImages[3] = MakeArrow(false, RGB(128, 128, 128));
    // The buttons start hidden and disabled. PlaceArrows shows them when they are needed, and
    // UpdateArrows enables each side that can scroll.
    const DWORD style = WS_CHILD | WS_DISABLED | BS_OWNERDRAW;
    m_hasArrows = m_arrows[0].Create(L"", style, CRect(0, 0, kArrowPx, kArrowPx), this, ID_TAB_SCROLL_LEFT) &&
                  m_arrows[1].Create(L"", style, CRect(0, 0, kArrowPx, kArrowPx), this, ID_TAB_SCROLL_RIGHT);
}

TabMetrics plixFlatTabCtrl::Metrics() const {
    TabMetrics m;
    m.sideSpacePx = m_sideSpacePx;
    m.topMarginPx = m_topMarginPx;
    m.stripHeightPx = m_client.cy;
    m.compact = m_compact;
    // Without close images the size is reported as 0, so no tab reserves room for one.
    m.closeSizePx = m_closeImages ? m_closeSizePx : 0;
    m.iconWidthPx = m_iconWidthPx;
    return m;
}

int plixFlatTabCtrl::ViewWidthPx() const {
    bool arrowsShown = m_hasArrows && ::IsWindowVisible(m_arrows[0].m_hWnd);
    // Two arrows of 16 pixels and one spare pixel take 33, so a 300 pixel client leaves 267 for
    // tabs while they are visible. PlaceArrows uses the same 33 as its left offset.
    return m_client.cx - (arrowsShown ? 2 * kArrowPx + 1 : 0);
}

// A title is drawn in the selected or the third font: the tab fits the widest of the fonts
// (measured in the first alone, a bold selected title lost its end to "...").
int plixFlatTabCtrl::TextWidthPx(const std::u16string& text) {
    // Measuring needs a live window for its DC, so callers that can run before creation test
    // m_hWnd first. An empty title measures 0.
    CClientDC dc(this);
    int widest = 0;
    for (CFont& font : m_fonts) {
        CDCSelectGuard select(dc.m_hDC, font.m_hObject);
        CSize size = dc.GetTextExtent(reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest;
}

void plixFlatTabCtrl::RecomputeWidths() {
    TabMetrics m = Metrics();
    for (int i = 0; i < m_strip.Count(); ++i) {
        m_strip.At(i).naturalPx = TabWidthPx(m, TextWidthPx(m_strip.At(i).text));
    }
}

void plixFlatTabCtrl::UpdateArrows() {
    if (!m_hasArrows) return;
    // The right arrow's state depends on ViewWidthPx, which looks at whether the arrows are
    // visible, so PlaceArrows has to run before this. The buttons are owner-drawn and are
    // repainted to show the new state.
    m_arrows[0].EnableWindow(m_strip.CanScrollLeft());
    m_arrows[1].EnableWindow(m_strip.CanScrollRight(ViewWidthPx()));
    m_arrows[0].Invalidate();
    m_arrows[1].Invalidate();
}

void plixFlatTabCtrl::PlaceArrows() {
    if (!m_hasArrows) return;
    bool show = m_alwaysShowArrows || m_client.cx < m_strip.TotalPx();
    // At least one pixel of height is kept, even when the client is no taller than its bottom
    // margin.
    int height = std::max(m_client.cy - m_bottomMarginPx - 1, 1);
    // In a 300 pixel client the arrows cover x 267 to 283 and 283 to 299, leaving one pixel free
    // at the right edge.
    m_arrows[0].SetWindowPos(nullptr, m_client.cx - 33, 0, kArrowPx, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_arrows[1].SetWindowPos(nullptr, m_client.cx - 17, 0, kArrowPx, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_arrows[0].ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    m_arrows[1].ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

int plixFlatTabCtrl::FindItemByData(LPARAM data) {
    return m_strip.FindByData(data);
}

int plixFlatTabCtrl::FindItemByText(LPCWSTR text) {
    return text ? m_strip.FindByText(reinterpret_cast<const char16_t*>(text)) : -1;
}

int plixFlatTabCtrl::InsertItem(int index, LPCWSTR text, int image, LPARAM data, bool visible) {
    TabStrip::Tab tab;
    tab.text = text ? reinterpret_cast<const char16_t*>(text) : u"";
    tab.tip = tab.text;
    tab.image = image;
    tab.data = data;
    tab.visible = visible;
    // Before the window exists there is no DC to measure with; the width is then filled in by
    // RecomputeWidths, which OnSize runs.
    if (m_hWnd) tab.naturalPx = TabWidthPx(Metrics(), TextWidthPx(tab.text));
    int result = m_strip.Insert(index, std::move(tab));
    if (result < 0) return -1;
    PlaceArrows();
    UpdateArrows();
    if (m_hWnd) Invalidate(FALSE);
    return result;
}

int plixFlatTabCtrl::DeleteItem(int index) {
    if (!m_strip.Delete(index)) return 0;
    // After a removal the hover index can lie past the end: with three tabs and m_hover at 2,
    // deleting one leaves a count of 2, so the hover is cleared.
    if (m_hover >= m_strip.Count()) m_hover = -1;
    PlaceArrows();
    UpdateArrows();
    if (m_hWnd) Invalidate(FALSE);
    return 1;
}

void plixFlatTabCtrl::DeleteAllItems() {
    m_strip.Clear();
    m_hover = -1;
    PlaceArrows();
    UpdateArrows();
    if (m_hWnd) Invalidate(FALSE);
}

void plixFlatTabCtrl::SetItem(int index, const TCITEMW* item) {
    if (!item || !m_strip.IsIndex(index)) return;
    TabStrip::Tab& tab = m_strip.At(index);
    // Only the fields named in the mask change. New text is measured again, but the tip keeps its
    // earlier wording until SetItemTip is called.
    if ((item->mask & TCIF_TEXT) && item->pszText) {
        tab.text = reinterpret_cast<const char16_t*>(item->pszText);
        if (m_hWnd) tab.naturalPx = TabWidthPx(Metrics(), TextWidthPx(tab.text));
    }
    if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
    if (item->mask & TCIF_PARAM) tab.data = item->lParam;
    if (m_hWnd) Invalidate(FALSE);
}

void plixFlatTabCtrl::GetItem(int index, TCITEMW* item) {
    if (!item || !m_strip.IsIndex(index)) return;
    const TabStrip::Tab& tab = m_strip.At(index);
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // lstrcpynW counts the terminator in its limit: with cchTextMax at 4, "Files" is returned
        // as "Fil".
        lstrcpynW(item->pszText, reinterpret_cast<LPCWSTR>(tab.text.c_str()), item->cchTextMax);
    }
    if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
    if (item->mask & TCIF_PARAM) item->lParam = tab.data;
}

int plixFlatTabCtrl::SetItemData(int index, LPARAM data) {
    if (!m_strip.IsIndex(index)) return 0;
    m_strip.At(index).data = data;
    return 1;
}

BOOL plixFlatTabCtrl::GetItemRect(int index, RECT* rect) {
    return rect && m_strip.ItemRect(index, m_client.cy, m_bottomMarginPx, rect);
}

LPARAM plixFlatTabCtrl::GetItemData(int index) {
    return m_strip.IsIndex(index) ? m_strip.At(index).data : 0;
}

int plixFlatTabCtrl::HitTest(POINT* pt, int* closeHit) {
    if (!pt) return -1;
    TabHitPart part;
    int index = m_strip.HitTest(pt->x, Metrics(), &part);
    // closeHit is written only for the close image (1) or the icon (0). Over the rest of a tab, or
    // outside the tabs, it keeps its value, so the caller has to set it beforehand.
    if (closeHit && index >= 0) {
        if (part == TabHitPart::Close) *closeHit = 1;
        else if (part == TabHitPart::Icon) *closeHit = 0;
    }
    return index;
}

int plixFlatTabCtrl::GetCurSel() {
    return m_strip.Selected();
}

// Returns the previous selection, or -1 for a bad index. The parent is not notified from here;
// OnLButtonUp sends the notices around this call when the user clicks.
int plixFlatTabCtrl::SetCurSel(int index) {
    if (!m_strip.IsIndex(index)) return -1;
    int previous = m_strip.Select(index, ViewWidthPx());
    UpdateArrows();
    if (m_hWnd) Invalidate(FALSE);
    return previous;
}

int plixFlatTabCtrl::GetItemCount() {
    return m_strip.Count();
}

int plixFlatTabCtrl::SetItemTip(int index, LPCWSTR text) {
    // A bad index returns the tab count, which no valid index can equal, so a caller can tell
    // failure from success.
    if (!m_strip.IsIndex(index)) return m_strip.Count();
    m_strip.At(index).tip = text ? reinterpret_cast<const char16_t*>(text) : u"";
    // UpdateTip skips an index it has already shown; resetting it makes the new text appear on the
    // next move over this tab.
    if (index == m_tipIndex) m_tipIndex = -1;
    return index;
}

CString plixFlatTabCtrl::GetItemTip(int index) {
    if (!m_strip.IsIndex(index)) return CString();
    return CString(reinterpret_cast<LPCWSTR>(m_strip.At(index).tip.c_str()));
}

void plixFlatTabCtrl::ResetScroll() {
    m_strip.ResetScroll();
    UpdateArrows();
    if (m_hWnd) Invalidate(FALSE);
}

void plixFlatTabCtrl::SetFonts(const LOGFONTW& normal, const LOGFONTW& selected, const LOGFONTW& third) {
    m_fonts[0].CreateFontIndirect(&normal);
    m_fonts[1].CreateFontIndirect(&selected);
    m_fonts[2].CreateFontIndirect(&third);
    if (m_hWnd) {
        // Widths come first, since the total width decides whether arrows are shown, and that in
        // turn decides which of them are enabled.
        RecomputeWidths();
        PlaceArrows();
        UpdateArrows();
        Invalidate(FALSE);
    }
}

void plixFlatTabCtrl::SetBkBitmaps(HBITMAP selected, HBITMAP strip) {
    if (selected) m_wndBrush.CreatePatternBrush(selected);
    if (strip) m_toolBrush.CreatePatternBrush(strip);
    if (m_hWnd) Invalidate(FALSE);
}

BOOL plixFlatTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The arrow buttons are children of this window, so their clicks arrive here as WM_COMMAND.
    // Other IDs go on to the base class.
    UINT id = LOWORD(wParam);
    if (id == ID_TAB_SCROLL_LEFT) {
        m_strip.ScrollLeft();
    } else if (id == ID_TAB_SCROLL_RIGHT) {
        m_strip.ScrollRight(ViewWidthPx());
    } else {
        return CWnd::OnCommand(wParam, lParam);
    }
    UpdateArrows();
    Invalidate(FALSE);
    return TRUE;
}

void plixFlatTabCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The stored size has to be updated first: the metrics, the arrow positions and the view width
    // used below are all computed from it.
    m_client = CSize(cx, cy);
    if (m_closeImages) m_closeSizePx = cy / 2;
    RecomputeWidths();
    PlaceArrows();
    // Grown wide enough, tabs scrolled away while it was narrow come back.
    m_strip.ClampScroll(ViewWidthPx());
    UpdateArrows();
}

BOOL plixFlatTabCtrl::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_wndBrush);
    return TRUE;
}

void plixFlatTabCtrl::DrawCloseImage(CDC& dc, const CRect& tab, bool hot) {
    // A hot image that did not load falls back to the normal one; if that is absent too, nothing
    // is drawn.
    CGdiPlusBitmapResource* image = hot && m_closeImage[1] ? m_closeImage[1].get() : m_closeImage[0].get();
    if (!image || m_closeSizePx <= 0) return;
    int side = std::min(m_closeSizePx, static_cast<int>(tab.Height()));
    // The square sits 2 pixels in from the right edge and is centred vertically: for a tab from x
    // 100 to 200, 30 high, with a side of 20, it spans x 178 to 198 and starts 5 pixels below the
    // top.
    CRect square(tab.right - side - 2, tab.top + (tab.Height() - side) / 2, tab.right - 2, 0);
    square.bottom = square.top + side;
    Gdiplus::Graphics graphics(dc.m_hDC);
    graphics.DrawImage(image->m_pBitmap, square.left, square.top, square.Width(), square.Height());
}

// x is in client coordinates with the scroll offset already taken off. OnPaint passes its memory
// DC and RepaintTab the window's own DC.
void plixFlatTabCtrl::DrawTab(CDC& dc, int index, int x, bool hover) {
    const bool selected = index == m_strip.Selected();
    const int width = m_strip.WidthPx(index);
    if (width <= 0) return;
    const int bottom = m_client.cy - m_bottomMarginPx;
    CBrush* brush = selected ? &m_wndBrush : (hover ? &m_silverBrush : &m_toolBrush);
    CRect tab(x, m_topMarginPx, x + width, bottom);
    if (selected && index > 0) tab.left -= 2;  // covers the line its left neighbour ends with
    dc.FillRect(&tab, brush);
    if (selected) dc.FillSolidRect(tab.left, tab.top, tab.Width(), m_bandHeightPx, SkinTheme.clrHoverBk);

    // The title keeps clear of the icon and close image, each with a 2 pixel gap. At x 0, width
    // 100, side space 6, no icon and a close size of 15, the text runs from 6 to 77.
    CRect textRect(x + m_sideSpacePx + (m_iconWidthPx ? m_iconWidthPx + 2 : 0), tab.top,
                   x + width - m_sideSpacePx - (m_closeImages ? m_closeSizePx + 2 : 0), bottom);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected || hover ? m_hoverTextColour : m_textColour);
    const std::u16string& text = m_strip.At(index).text;
    {
        // Font 1 is for the selected tab and font 2 for the others; font 0 takes part only in
        // measuring.
        CDCSelectGuard select(dc.m_hDC, m_fonts[selected ? 1 : 2].m_hObject);
        dc.DrawText(reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &textRect,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (m_closeImages) DrawCloseImage(dc, CRect(x, tab.top, x + width, bottom), selected && m_closeHot);
}

void plixFlatTabCtrl::OnPaint() {
    // Constructing CPaintDC validates the update region, so even the early return below does not
    // leave Windows sending WM_PAINT again.
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    CBitmap bitmap;
    if (client.IsRectEmpty() || !mem.CreateCompatibleDC(&paint) ||
        !bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height())) {
        return;
    }
    // Declared after the DC and bitmap, the guard is destroyed before them, so the bitmap is no
    // longer selected when it is deleted.
    CDCSelectGuard selectBitmap(mem.m_hDC, bitmap.m_hObject);
    CRect strip(client.left, client.top, client.right, client.bottom - m_bottomMarginPx);
    mem.FillRect(&client, &m_wndBrush);
    mem.FillRect(&strip, &m_toolBrush);
    const int scroll = m_strip.ScrollPx();
    const int selected = m_strip.Selected();
    for (int i = 0; i < m_strip.Count(); ++i) {
        if (i != selected) DrawTab(mem, i, m_strip.StartPx(i) - scroll, i == m_hover);
    }
    // The selected tab is drawn last because it reaches 2 pixels into its left neighbour, which
    // would otherwise paint over it.
    if (selected >= 0) DrawTab(mem, selected, m_strip.StartPx(selected) - scroll, false);
    if (m_bottomMarginPx > 0) {
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CDCSelectGuard selectPen(mem.m_hDC, black.m_hObject);
        mem.MoveTo(client.left, client.top);
        mem.LineTo(client.right, client.top);
        mem.MoveTo(client.left, strip.bottom - 1);
        mem.LineTo(client.right, strip.bottom - 1);
        // Only a selected tab at the end of the row gets a closing line at its right edge.
        if (selected >= 0 && selected == m_strip.Count() - 1) {
            int right = m_strip.StartPx(selected) - scroll + m_strip.WidthPx(selected);
            mem.MoveTo(right, client.top);
            mem.LineTo(right, strip.bottom);
        }
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void plixFlatTabCtrl::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id != ID_TAB_SCROLL_LEFT && id != ID_TAB_SCROLL_RIGHT) {
        CWnd::OnDrawItem(id, dis);
        return;
    }
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(m_toolBrush.GetSafeHandle()));
    bool enabled = !(dis->itemState & ODS_DISABLED);
    // Picks from the order set in CreateArrows: a disabled right arrow gives 1 + 2 = 3, the grey
    // one.
    int image = (id == ID_TAB_SCROLL_LEFT ? 0 : 1) + (enabled ? 0 : 2);
    RECT r = dis->rcItem;
    // The arrow is a centred square, 6 pixels smaller than the button's shorter side. A 16 x 40
    // button gives a side of 10 at x 3 to 13 and y 15 to 25; a button of 6 pixels or less shows no
    // arrow.
    int side = std::min(r.right - r.left, r.bottom - r.top) - 6;
    RECT arrow{(r.left + r.right - side) / 2, (r.top + r.bottom - side) / 2, 0, 0};
    arrow.right = arrow.left + side;
    arrow.bottom = arrow.top + side;
    if (m_arrowImages[image] && side > 0) ::PlayEnhMetaFile(dis->hDC, m_arrowImages[image], &arrow);
}

LRESULT plixFlatTabCtrl::Notify(int code, UINT_PTR idFrom) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    // For the selection notices idFrom carries a tab index, while wParam still holds the control
    // ID. Without a parent the result is 0, which OnLButtonUp takes as consent.
    NMHDR hdr{m_hWnd, idFrom, static_cast<UINT>(code)};
    return parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&hdr));
}

void plixFlatTabCtrl::UpdateTip(int index) {
    // Mouse moves arrive constantly, so the text is sent only when the tab under the pointer
    // changes. Index -1 stands for the empty area and brings back the general text.
    if (!m_hasTip || index == m_tipIndex) return;
    m_tipIndex = index;
    CString text = index >= 0 ? GetItemTip(index) : CString(kToolText);
    m_tip.UpdateTipText(text, this);
}

void plixFlatTabCtrl::RepaintTab(int index, bool hover) {
    // Ignores -1, so callers can pass an old or new hover index without testing it.
    if (!m_strip.IsIndex(index)) return;
    CClientDC dc(this);
    DrawTab(dc, index, m_strip.StartPx(index) - m_strip.ScrollPx(), hover);
}

void plixFlatTabCtrl::OnMouseMove(UINT flags, CPoint pt) {
    UpdateTip(m_strip.HitTest(pt.x, Metrics(), nullptr));
    if (!m_hotTracking) {
        CWnd::OnMouseMove(flags, pt);
        return;
    }
    CRect client;
    GetClientRect(&client);
    TabHitPart part;
    // Outside the client area the hit test is skipped and part stays unset; the return for a
    // negative index keeps it from being read.
    int index = client.PtInRect(pt) ? m_strip.HitTest(pt.x, Metrics(), &part) : -1;
    if (index < 0) {
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        int old = m_hover;
        m_hover = -1;
        RepaintTab(old, false);
        if (m_closeHot) {
            m_closeHot = false;
            RepaintTab(m_strip.Selected(), false);
        }
        return;
    }
    // Capture keeps moves coming after the pointer has left the window, so the branch above can
    // clear the highlight and release it.
    if (::GetCapture() != m_hWnd) SetCapture();
    bool overClose = index == m_strip.Selected() && part == TabHitPart::Close;
    if (overClose != m_closeHot) {
        m_closeHot = overClose;
        RepaintTab(m_strip.Selected(), false);
    }
    // The selected tab has its own look and is never the hover tab, so moving onto it just clears
    // the old highlight.
    int hover = index == m_strip.Selected() ? -1 : index;
    if (hover != m_hover) {
        int old = m_hover;
        m_hover = hover;
        RepaintTab(old, false);
        RepaintTab(hover, true);
    }
}

void plixFlatTabCtrl::OnLButtonUp(UINT flags, CPoint pt) {
    TabHitPart part;
    int index = m_strip.HitTest(pt.x, Metrics(), &part);
    if (index < 0) {
        CWnd::OnLButtonUp(flags, pt);
        return;
    }
    int selected = m_strip.Selected();
    if (index != selected) {
        // The parent hears the old index first and can refuse with a nonzero result, which leaves
        // the selection as it was. TCN_SELCHANGE follows with the new index once SetCurSel has
        // run. A click on the close image of an unselected tab therefore only selects that tab.
        if (Notify(TCN_SELCHANGING, static_cast<UINT_PTR>(selected)) != 0) return;
        if (m_hover == index) m_hover = -1;
        SetCurSel(index);
        Notify(TCN_SELCHANGE, static_cast<UINT_PTR>(index));
    } else if (part == TabHitPart::Close) {
        // The tab and its tip go together when the parent deletes the tab.
        Notify(TABN_CLOSE, GetDlgCtrlID());
    }
}
