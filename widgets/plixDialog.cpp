/*
 * Replaces the system's window frame with one painted here and gives it working caption buttons.
 * OnNcCreate and OnSize lay the buttons out in m_buttons, OnNcCalcSize reserves the border and
 * band, and PaintFrame draws both from that shared layout. Mouse messages on the frame are
 * converted to window coordinates and matched against the same slots: moves light a button, a
 * release turns into WM_SYSCOMMAND. WindowProc runs ahead of the message map and holds back the
 * system's own caption drawing. Controls get their colours from brushes and fonts that the dialog
 * owns.
 */
#include "widgets/plixDialog.h"

#include <iterator>

#include "platform/mfc/ImageList.h"
#include "resources/widgets_res.h"
#include "widgets/SkinTheme.h"
#include "widgets/WidgetIds.h"

IMPLEMENT_DYNAMIC(plixDialog, CDialogEx)

BEGIN_MESSAGE_MAP(plixDialog, CDialogEx)
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCACTIVATE()
    ON_WM_NCCREATE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCMOUSELEAVE()
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_MESSAGE(WM_INITMENUPOPUP, &plixDialog::OnInitMenuPopup)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// Also the width of one image in the caption strips, so the strips and the layout change together.
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 20;
constexpr int kButtonRightGap = 4;

// The caption icons, cut from the strips once for the whole program and shared by every
// skinned window; they live until the program ends.
struct CaptionIcons {
    HICON normal[4] = {};
    HICON hot[4] = {};
    // The image lists are temporary. ExtractIcon makes icons of their own, which outlive the
    // lists.
    CaptionIcons() {
        CImageList normalStrip, hotStrip;
        // White becomes transparent. The number of images follows from the strip's width: 96
        // pixels at 24 each give 4.
        normalStrip.Create(IDB_CAPTION_NORMAL, kButtonWidth, 0, RGB(255, 255, 255));
        hotStrip.Create(IDB_CAPTION_HOT, kButtonWidth, 0, RGB(255, 255, 255));
        for (int i = 0; i < 4; ++i) {
            // A missing or short strip leaves null entries, which PaintFrame skips.
            if (normalStrip.GetSafeHandle() && i < normalStrip.GetImageCount()) normal[i] = normalStrip.ExtractIcon(i);
            if (hotStrip.GetSafeHandle() && i < hotStrip.GetImageCount()) hot[i] = hotStrip.ExtractIcon(i);
        }
    }
};

// Built on the first call and not at program start, so the resources are loaded when a window
// first needs them.
const CaptionIcons& SharedCaptionIcons() {
    static CaptionIcons icons;
    return icons;
}

}  // namespace

HICON SharedCaptionIcon(int index, bool hot) {
    if (index < 0 || index >= 4) return nullptr;
    const CaptionIcons& icons = SharedCaptionIcons();
    return hot ? icons.hot[index] : icons.normal[index];
}

// Colours and fonts are copied from SkinTheme here, so a later change there does not reach an
// existing dialog. The background bitmap and the caption text colour are read again at each paint.
plixDialog::plixDialog(UINT templateId, CWnd*) : CDialogEx(templateId) {
    m_lightBrush.CreateStockObject(LTGRAY_BRUSH);
    m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    m_ctlTextColor = SkinTheme.clrDlgText;
    m_frameColor = SkinTheme.clrBorderLight;
    m_titleFont.CreateFontIndirect(&SkinTheme.lfTitle);
    m_normalFont.CreateFontIndirect(&SkinTheme.lfNormal);
}

plixDialog::~plixDialog() {
    m_titleFont.DeleteObject();
    m_normalFont.DeleteObject();
    m_lightBrush.DeleteObject();
    m_faceBrush.DeleteObject();
    m_bkBrush.DeleteObject();
}

BOOL plixDialog::PreCreateWindow(CREATESTRUCTW& cs) {
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. With WS_DLGFRAME left, HasCaption still
    // answers true, because it accepts either bit.
    cs.style &= ~WS_BORDER;
    return CDialogEx::PreCreateWindow(cs);
}

LRESULT plixDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_UNINITMENUPOPUP:
        // The system draws its own caption buttons whenever it sees WS_SYSMENU.
        ModifyStyle(WS_SYSMENU, 0);
        break;
    case WM_NCHITTEST: {
        LRESULT hit = CDialogEx::WindowProc(message, wParam, lParam);
        // The system's button areas count as plain caption, so the system does not run its own
        // buttons there. Which button was meant is decided later from the position, by
        // CommandSearch.
        return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE ? HTCAPTION : hit;
    }
    case WM_SETTEXT: {
        // Wine's default paints its own caption and frame over ours at once: the text is set
        // while the window has no caption style, and our band shows it.
        const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
        // A window without the full caption style, or a hidden one, takes the normal path at the
        // end.
        if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_VISIBLE)) break;
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style & ~WS_CAPTION);
        LRESULT done = CDialogEx::WindowProc(message, wParam, lParam);
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
        // Must follow the restored style: HasCaption reads it, and without it no band would be
        // painted.
        PaintFrame();
        return done;
    }
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL plixDialog::OnNcCreate(LPCREATESTRUCT cs) {
    if (!CDialogEx::OnNcCreate(cs)) return FALSE;
    // The size and style come from the creation data; OnSize repeats the layout with the real
    // window width.
    PlaceButtons(cs->cx, cs->style);
    return TRUE;
}

// The close glyph at the right end of the band, and left of it the maximise glyph of a window
// that has the maximise box.
void plixDialog::PlaceButtons(int windowWidth, LONG_PTR style) {
    const CaptionIcons& icons = SharedCaptionIcons();
    struct Slot {
        int id;
        int icon;
        bool used;
    };
    // Listed from right to left. The second number is the index in the caption strips.
    const Slot slots[] = {{kCaptionClose, 3, true}, {kCaptionMaximize, 2, (style & WS_MAXIMIZEBOX) != 0}};
    // In a window 400 wide, right starts at 396, the close button gets x = 372 and the maximise
    // button x = 348.
    int right = windowWidth - kButtonRightGap;
    for (int i = 0; i < 4; ++i) {
        CaptionButton& b = m_buttons[i];
        // The highlight survives a new layout, since m_hotButton still points to this slot.
        const int hot = b.hot;
        b = CaptionButton();
        // The slot stays reset, with id 0 and width 0, so it is neither drawn nor hit.
        if (i >= (int)std::size(slots) || !slots[i].used) continue;
        b.id = slots[i].id;
        b.width = kButtonWidth;
        b.height = kButtonHeight;
        b.normal = icons.normal[slots[i].icon];
        b.hotIcon = icons.hot[slots[i].icon];
        b.x = right - kButtonWidth;
        b.y = 2;
        b.hot = hot;
        right = b.x;
    }
}

int plixDialog::OnCreate(LPCREATESTRUCT cs) {
    ModifyStyle(WS_SYSMENU, 0);
    GetWindowText(m_caption);
    return CDialogEx::OnCreate(cs) == -1 ? -1 : 0;
}

void plixDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    // Also without valid rectangles (lParam is then a plain RECT, the first member): Wine
    // sends only that form at creation and a move alone never recalculates the frame, so the
    // system's frame would stay until the first resize.
    RECT& r = params->rgrc[0];
    // The rectangle comes in as the window and leaves as the client area. A 400 x 300 window with
    // a caption keeps 396 x 270. PaintFrame uses the same offsets, so change both together.
    r.left += kBorder;
    r.right -= kBorder;
    r.bottom -= kBorder;
    r.top += HasCaption() ? kCaptionHeight : kBorder;
}

// The base class is not called, because default handling would draw the system's caption. TRUE
// lets the activation change go ahead.
BOOL plixDialog::OnNcActivate(BOOL active) {
    m_active = active;
    if (active) ModifyStyle(0, WS_SYSMENU);
    else ModifyStyle(WS_SYSMENU, 0);
    PaintFrame();
    return TRUE;
}

void plixDialog::OnNcPaint() { PaintFrame(); }

void plixDialog::PaintFrame() {
    if (!m_hWnd) return;
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0.
    window.OffsetRect(-window.left, -window.top);
    CRect client;
    GetClientRect(&client);
    client.OffsetRect(kBorder, HasCaption() ? kCaptionHeight : kBorder);
    // The copy at the end covers the whole window; this clip keeps it off the client area.
    dc.ExcludeClipRect(&client);

    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, window.Width(), window.Height());
    // The guards are declared after the objects they select and so are destroyed before them. GDI
    // objects must not be deleted while selected.
    CDCSelectGuard selectBitmap(mem.m_hDC, bitmap.m_hObject);
    mem.SetBkMode(TRANSPARENT);
    CBrush pattern;
    pattern.CreatePatternBrush(SkinTheme.hbmWndBg);
    CPen pen(PS_SOLID, 1, m_frameColor);
    CDCSelectGuard selectBrush(mem.m_hDC, pattern.m_hObject);
    CDCSelectGuard selectPen(mem.m_hDC, pen.m_hObject);
    // The pen draws the outermost pixel in the frame colour and the brush fills the rest, so the
    // second border pixel shows the background tile.
    mem.Rectangle(&window);
    if (HasCaption()) {
        CRect band(window.left, window.top, window.right, window.top + kCaptionHeight);
        mem.FillSolidRect(&band, m_frameColor);
        for (const CaptionButton& b : m_buttons) {
            if (!b.id) continue;
            HICON icon = b.hot ? b.hotIcon : b.normal;
            if (icon) mem.DrawState(CPoint(b.x, b.y), CSize(b.width, b.height), icon, DSS_NORMAL);
        }
        // Read at each paint, so a changed title appears with the next PaintFrame.
        GetWindowText(m_caption);
        if (!m_caption.IsEmpty()) {
            CDCSelectGuard selectFont(mem.m_hDC, m_titleFont.m_hObject);
            mem.SetTextColor(SkinTheme.clrText);
            CRect text = band;
            text.left += 4;
            mem.DrawText(m_caption, &text, DT_VCENTER | DT_SINGLELINE);
        }
    }
    dc.BitBlt(0, 0, window.Width(), window.Height(), &mem, 0, 0, SRCCOPY);
}

// Frame mouse messages carry screen coordinates, the slots window coordinates. With the window at
// (100, 50), the point (472, 60) becomes (372, 10).
CPoint plixDialog::ToWindow(CPoint screenPoint) const {
    CRect window;
    GetWindowRect(&window);
    return CPoint(screenPoint.x - window.left, screenPoint.y - window.top);
}

int plixDialog::HotSearch(CPoint p) const {
    for (int i = 0; i < 4; ++i) {
        const CaptionButton& b = m_buttons[i];
        // The full height of the band responds, not just the 20 pixels of the icon. An empty slot
        // has width 0 and cannot match.
        if (p.x >= b.x && p.x < b.x + b.width && p.y >= 0 && p.y < kCaptionHeight) return i;
    }
    return -1;
}

int plixDialog::CommandSearch(CPoint p) const {
    for (const CaptionButton& b : m_buttons) {
        if (b.id && p.x >= b.x && p.x < b.x + b.width && p.y >= 0 && p.y < kCaptionHeight) return b.id;
    }
    return -1;
}

// The eight border and corner codes are consecutive, from HTLEFT to HTBOTTOMRIGHT.
static bool IsMoveOrSize(UINT hit) { return hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT); }

void plixDialog::OnNcMouseMove(UINT hitTest, CPoint point) {
    // A tracking request is used up by one leave message, so it is made once per entry.
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE | TME_NONCLIENT, m_hWnd, 1};
        ::TrackMouseEvent(&tme);
        m_trackingLeave = TRUE;
    }
    if (IsMoveOrSize(hitTest)) CDialogEx::OnNcMouseMove(hitTest, point);
    int hot = HotSearch(ToWindow(point));
    // Repaints only on a change of slot, so movement inside one button costs nothing.
    if (hot != m_hotButton) {
        if (m_hotButton >= 0) m_buttons[m_hotButton].hot = 0;
        if (hot >= 0) m_buttons[hot].hot = 1;
        m_hotButton = hot;
        PaintFrame();
    }
}

void plixDialog::OnNcMouseLeave() {
    // The mouse left the frame: no button stays lit, and the next entry tracks again.
    m_trackingLeave = FALSE;
    if (m_hotButton >= 0) {
        m_buttons[m_hotButton].hot = 0;
        m_hotButton = -1;
        PaintFrame();
    }
}

void plixDialog::OnNcLButtonDown(UINT hitTest, CPoint point) {
    // Default handling of a press on the caption would start moving the window and take the
    // release, on which OnNcLButtonUp acts.
    if (CommandSearch(ToWindow(point)) != -1) {
        PaintFrame();
        return;
    }
    if (IsMoveOrSize(hitTest)) CDialogEx::OnNcLButtonDown(hitTest, point);
}

void plixDialog::OnNcLButtonUp(UINT hitTest, CPoint point) {
    switch (CommandSearch(ToWindow(point))) {
    case kCaptionClose:
        // The dialog may be gone after this call, so nothing here touches it afterwards.
        SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        break;
    case kCaptionMaximize:
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE);
        break;
    case kCaptionMinimize:
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        break;
    case -1:
        CDialogEx::OnNcLButtonUp(hitTest, point);
        break;
    default:
        PaintFrame();
        break;
    }
}

void plixDialog::OnSize(UINT type, int cx, int cy) {
    CDialogEx::OnSize(type, cx, cy);
    CRect window;
    GetWindowRect(&window);
    // The buttons hang on the right edge, so they must be placed before the frame is painted.
    PlaceButtons(window.Width(), ::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
    if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED) PaintFrame();
}

LRESULT plixDialog::OnInitMenuPopup(WPARAM, LPARAM lParam) {
    // Default handling runs first, so that the frame is painted over whatever it draws.
    LRESULT r = Default();
    if (HIWORD(lParam)) PaintFrame();   // the system menu
    return r;
}

void plixDialog::SetBkBitmap(HBITMAP bitmap) {
    // The old brush has to go before the same object can hold a new one. A null bitmap leaves it
    // empty, and OnCtlColor falls back to the plain colours.
    m_bkBrush.DeleteObject();
    if (bitmap) m_bkBrush.CreatePatternBrush(bitmap);
    if (m_hWnd) Invalidate();
}

HBRUSH plixDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // With a background tile, just the dialog and its statics use it; the other kinds go on to the
    // switch. Read-only and disabled edit fields also arrive as CTLCOLOR_STATIC.
    if (m_bkBrush.m_hObject && (ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_STATIC)) {
        if (ctlColor == CTLCOLOR_STATIC) dc->SelectObject(&m_normalFont);
        return SkinStaticColor(dc->GetSafeHdc(), ctlColor, m_bkBrush);
    }
    switch (ctlColor) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(&m_normalFont);
        dc->SetTextColor(m_ctlTextColor);
        // The dialog keeps ownership of the brushes it returns; the system merely paints with
        // them.
        return m_faceBrush;
    case CTLCOLOR_BTN: {
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(&m_normalFont);
        dc->SetTextColor(m_ctlTextColor);
        DWORD style = wnd ? wnd->GetStyle() : 0;
        // Push buttons (types 0 and 1) have neither bit and get the face brush. An automatic check
        // box (3) has one of them and gets the light brush. Without a window the style counts as
        // 0.
        return (style & 0x6) == 0 ? (HBRUSH)m_faceBrush : (HBRUSH)m_lightBrush;
    }
    case CTLCOLOR_DLG:
        return m_lightBrush;
    case CTLCOLOR_STATIC:
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(&m_normalFont);
        dc->SetTextColor(m_ctlTextColor);
        return (HBRUSH)::GetStockObject(NULL_BRUSH);
    default:
        return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
    }
}
