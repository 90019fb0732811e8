/*
 * Builds a tool bar whose items are child windows, and turns what the user does on them into
 * command numbers. Adding an item creates or adopts a window and hands it to Append, which runs
 * RecalcLayout: the current window sizes are the layout's only size record. Labels paint
 * themselves with the bar's font and brush, which they look up through their parent at each use. A
 * click reaches OnCommand and Enter reaches PreTranslateMessage, and both end in NotifyCommand
 * with the item's id and value. The bar's Create has to come before the items are added, because
 * labels measure their text with its font.
 */
#include "widgets/plixMiniTool.h"

#include "widgets/GdiPlusBitmap.h"
#include "widgets/SkinTheme.h"
#include "platform/Handles.h"

#include <algorithm>

namespace {

// The negative lfHeight asks GDI for a character height in pixels; a positive one would mean the
// cell height, which includes internal leading.
LOGFONTW MessageFontOfHeight(int height) {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    LOGFONTW lf = ncm.lfMessageFont;
    lf.lfHeight = -height;
    return lf;
}

// Each call makes a new brush that the caller must own; the bar attaches it to m_brush.
HBRUSH ToolBrush() {
    return SkinTheme.hbmToolBg ? ::CreatePatternBrush(SkinTheme.hbmToolBg) : ::CreateSolidBrush(RGB(38, 42, 50));
}

}  // namespace

// ---- ToolLabel

BEGIN_MESSAGE_MAP(ToolLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_SETTEXT, &ToolLabel::OnSetText)
END_MESSAGE_MAP()

ToolLabel::ToolLabel(BOOL clickable) : m_clickable(clickable), m_textColor(SkinTheme.clrText) {}

BOOL ToolLabel::Create(LPCWSTR text, CWnd* parent, UINT id, LPCWSTR tooltip, int width, int height) {
    m_text = text ? text : L"";
    DWORD style = WS_CHILD | WS_VISIBLE | (m_clickable ? SS_NOTIFY : 0);
    if (!CStatic::Create(m_text, style, CRect(0, 0, std::max(width, 0), std::max(height, 0)), parent, id))
        return FALSE;
    // An image size set before Create is kept; otherwise the requested size becomes the image size
    // that AdjustSize and the drawing methods use.
    if (m_imageSize.cx == 0 && width > 0)
        m_imageSize = SIZE{width, height};
    AdjustSize();
    if (tooltip && *tooltip && m_tooltip.Create(this)) {
        m_tooltip.AddTool(this, tooltip);
        m_tooltip.Activate(TRUE);
    }
    return TRUE;
}

// Goes straight to the default procedure, so OnSetText does not run and m_text is not assigned
// from its own buffer.
void ToolLabel::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    if (!m_text.IsEmpty())
        CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.GetString()));
}

// Before the window exists only the flag is stored, and Create derives the style from it.
// SS_NOTIFY makes the static control report clicks to the bar, so removing it stops the commands.
// Switching off also drops the hover and pressed state, which would otherwise stay painted.
void ToolLabel::SetClickable(bool on) {
    bool changed = (m_clickable != 0) != on;
    m_clickable = on;
    if (!m_hWnd)
        return;
    ModifyStyle(on ? 0 : SS_NOTIFY, on ? SS_NOTIFY : 0);
    if (!on) {
        m_hover = m_pressed = FALSE;
        m_textColor = SkinTheme.clrText;
    }
    if (changed)
        Invalidate(FALSE);
}

void ToolLabel::SetImages(CGdiPlusBitmap* normal, CGdiPlusBitmap* hover, SIZE size) {
    m_image[0] = normal;
    m_image[1] = hover ? hover : normal;
    m_imageSize = size;
}

void ToolLabel::SetIcons(HICON normal, HICON hover, SIZE size) {
    m_icon[0] = normal;
    m_icon[1] = hover ? hover : normal;
    m_imageSize = size;
}

void ToolLabel::SetBitmaps(HBITMAP normal, HBITMAP hover, SIZE size) {
    m_bitmap[0] = normal;
    m_bitmap[1] = hover ? hover : normal;
    m_imageSize = size;
}

// Only a permanent CWnd of type plixMiniTool counts as a bar. Its font is fetched anew each time,
// so no copy here can go stale when the bar replaces it.
HFONT ToolLabel::Font() const {
    if (auto* bar = dynamic_cast<plixMiniTool*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
        return bar->BarFont();
    return m_ownFont;
}

HBRUSH ToolLabel::BarBrush() const {
    if (auto* bar = dynamic_cast<plixMiniTool*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
        return bar->BarBrush();
    return static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
}

// Without text the label keeps its width and takes the bar's client height less 2; with no width
// either it becomes square, so a 26-pixel bar gives 24 by 24. With text the width comes from the
// text and only the height considers the image: text of 50 by 15 with a 16-pixel-high image gives
// 54 by 16.
void ToolLabel::AdjustSize() {
    CWnd* parent = GetParent();
    CRect bar;
    if (parent)
        parent->GetClientRect(&bar);
    int barHeight = std::max(0, static_cast<int>(bar.Height()) - 2);
    CRect mine;
    GetWindowRect(&mine);
    if (m_text.IsEmpty()) {
        int w = mine.Width() > 0 ? mine.Width() : barHeight;
        SetWindowPos(nullptr, 0, 0, w, barHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Outside a bar the label needs a font of its own, made once and before the measuring below,
    // which selects Font().
    if (!dynamic_cast<plixMiniTool*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))) && !m_ownFont.m_hObject) {
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof(ncm);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        m_ownFont.CreateFontIndirect(&ncm.lfMessageFont);
    }
    SIZE size{};
    {
        platform::WindowDC dc(m_hWnd);
        CDCSelectGuard font(dc.Get(), Font());
        ::GetTextExtentPoint32W(dc.Get(), m_text, m_text.GetLength(), &size);
    }
    int h = std::max<int>(size.cy, m_imageSize.cy);
    SetWindowPos(nullptr, 0, 0, size.cx + 4, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ToolLabel::DrawText(CDC* dc, RECT* rect) {
    if (m_text.IsEmpty())
        return false;
    CRect r(rect);
    r.left += 2;
    if (m_pressed)
        r.OffsetRect(1, 1);
    CDCSelectGuard font(dc->m_hDC, Font());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_textColor);
    dc->DrawText(m_text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return true;
}

// Returns false when the icon does not fit, so that OnPaint tries the next kind of content. A 16
// by 16 icon needs a client area at least 18 wide and 16 high, as 2 pixels are kept free on the
// left.
bool ToolLabel::DrawIcon(CDC* dc, RECT* rect) {
    HICON icon = m_icon[m_hover ? 1 : 0];
    CRect r(rect);
    if (!icon || m_imageSize.cy > r.Height() || m_imageSize.cx + 2 > r.Width())
        return false;
    int x = r.left + 2 + (m_pressed ? 1 : 0);
    int y = r.top + (r.Height() - m_imageSize.cy) / 2 + (m_pressed ? 1 : 0);
    ::DrawIconEx(dc->m_hDC, x, y, icon, m_imageSize.cx, m_imageSize.cy, 0, nullptr, DI_NORMAL);
    return true;
}

bool ToolLabel::DrawBitmap(CDC* dc, RECT* rect) {
    HBITMAP bitmap = m_bitmap[m_hover ? 1 : 0];
    if (!bitmap)
        return false;
    CRect r(rect);
    CRect target(r.left + 2, r.top + (r.Height() - m_imageSize.cy) / 2, r.left + 2 + m_imageSize.cx,
                 r.top + (r.Height() - m_imageSize.cy) / 2 + m_imageSize.cy);
    // A bitmap taller than the label is squeezed into the whole client area less 2 pixels per
    // side, without keeping its proportions.
    if (r.Height() < m_imageSize.cy) {
        target = r;
        target.DeflateRect(2, 2);
    }
    if (m_pressed)
        target.OffsetRect(1, 1);
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof(bm), &bm);
    platform::OwnedMemoryDC mem(::CreateCompatibleDC(dc->m_hDC));
    CDCSelectGuard use(mem.Get(), bitmap);
    ::StretchBlt(dc->m_hDC, target.left, target.top, target.Width(), target.Height(), mem.Get(), 0, 0,
                 bm.bmWidth, bm.bmHeight, SRCCOPY);
    return true;
}

// Draws a square at the left, sized by the smaller side after the 2-pixel inset and not by
// m_imageSize: a client area of 40 by 20 gives a 16-pixel square.
bool ToolLabel::DrawGdiImage(CDC* dc, RECT* rect) {
    CGdiPlusBitmap* image = m_image[m_hover ? 1 : 0];
    if (!image || !image->m_pBitmap)
        return false;
    CRect r(rect);
    r.DeflateRect(2, 2);
    int side = std::min(r.Width(), r.Height());
    if (side <= 0)
        return false;
    int x = r.left + (m_pressed ? 1 : 0);
    int y = r.top + (r.Height() - side) / 2 + (m_pressed ? 1 : 0);
    Gdiplus::Graphics g(dc->m_hDC);
    g.DrawImage(image->m_pBitmap, x, y, side, side);
    return true;
}

// The first drawing method that returns true wins, so text shows only when no image could be
// drawn. The background must be filled here because OnEraseBkgnd does nothing.
void ToolLabel::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    ::FillRect(paint.m_hDC, &client, BarBrush());
    if (!DrawIcon(&paint, &client) && !DrawBitmap(&paint, &client) && !DrawGdiImage(&paint, &client))
        DrawText(&paint, &client);
    if (m_hasBottomRule) paint.FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, m_bottomRule);
}

void ToolLabel::OnMouseMove(UINT flags, CPoint pt) {
    // The 1 ms hover time makes WM_MOUSEHOVER follow almost at once. Tracking is requested once
    // per visit, and the flag stays armed if the request fails, so the next move tries again.
    if (m_clickable && m_trackArmed) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, m_hWnd, 1};
        if (::TrackMouseEvent(&tme))
            m_trackArmed = FALSE;
    }
    CStatic::OnMouseMove(flags, pt);
}

void ToolLabel::OnMouseHover(UINT, CPoint) {
    if (!m_clickable || m_hover)
        return;
    m_hover = TRUE;
    m_textColor = SkinTheme.clrHoverBk;
    Invalidate(FALSE);
}

void ToolLabel::OnMouseLeave() {
    // Rearmed before the clickable test, so a label made unclickable under the mouse can track
    // again once it is clickable.
    m_trackArmed = TRUE;
    if (!m_clickable)
        return;
    m_hover = FALSE;
    // No mouse capture is taken, so a button released outside the label may never be reported
    // here; leaving therefore ends the pressed look.
    m_pressed = FALSE;
    m_textColor = SkinTheme.clrText;
    Invalidate(FALSE);
}

// The pressed flag only shifts the drawing by a pixel. The click itself is reported by the static
// control, which needs the base call.
void ToolLabel::OnLButtonDown(UINT flags, CPoint pt) {
    if (m_clickable) {
        m_pressed = TRUE;
        Invalidate(FALSE);
    }
    CStatic::OnLButtonDown(flags, pt);
}

void ToolLabel::OnLButtonUp(UINT flags, CPoint pt) {
    if (m_clickable) {
        m_pressed = FALSE;
        Invalidate(FALSE);
    }
    CStatic::OnLButtonUp(flags, pt);
}

// Painting reads m_text, so the copy must follow every WM_SETTEXT. The label's size is left alone;
// fitting it to the new text takes AdjustSize and then the bar's RecalcLayout.
LRESULT ToolLabel::OnSetText(WPARAM, LPARAM lp) {
    m_text = lp ? reinterpret_cast<LPCWSTR>(lp) : L"";
    LRESULT r = Default();
    Invalidate(FALSE);
    return r;
}

BOOL ToolLabel::PreTranslateMessage(MSG* msg) {
    if (m_tooltip.m_hWnd && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        m_tooltip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

// ---- ToolEdit

BEGIN_MESSAGE_MAP(ToolEdit, plixFlatEdit)
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL ToolEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The font must exist before CWnd::Create, since OnCreate runs inside that call and applies
    // it. A 24-pixel-high edit gets a 16-pixel font; the lower bound of 1 covers very small
    // rectangles.
    LOGFONTW lf = MessageFontOfHeight(std::max<int>(1, (rect.bottom - rect.top) * 2 / 3));
    m_toolFont.CreateFontIndirect(&lf);
    return CWnd::Create(L"EDIT", nullptr, style, rect, parent, id);
}

int ToolEdit::OnCreate(LPCREATESTRUCT cs) {
    int r = plixFlatEdit::OnCreate(cs);
    if (m_toolFont.m_hObject)
        SetFont(&m_toolFont, FALSE);
    return r;
}

// ---- plixMiniTool

BEGIN_MESSAGE_MAP(plixMiniTool, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

plixMiniTool::plixMiniTool() : m_textColor(SkinTheme.clrText) {
    // The skin's normal font serves until Create picks one to suit the bar's height.
    m_brush.Attach(ToolBrush());
    m_font.CreateFontIndirect(&SkinTheme.lfNormal);
}

// Destroys the window while the items, brush and message map of this class still exist. Windows
// destroys the children too, so an adopted window still parented here loses its handle, although
// its CWnd object is not deleted.
plixMiniTool::~plixMiniTool() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL plixMiniTool::PreCreateWindow(CREATESTRUCTW& cs) {
    // Removes caption, frame and system menu. The minimize and maximize box bits share their
    // values with WS_GROUP and WS_TABSTOP, so a child bar loses those as well.
    cs.style &= ~(WS_OVERLAPPEDWINDOW & ~(WS_VISIBLE | WS_CHILD));
    AfxRegisterNamedClass(L"plixMiniTool", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                          reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(2)));
    cs.lpszClass = L"plixMiniTool";
    return CWnd::PreCreateWindow(cs);
}

BOOL plixMiniTool::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(L"plixMiniTool", nullptr, style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                      parent, id))
        return FALSE;
    // A bar 30 pixels high gets a 20-pixel font. With no height the font from the constructor
    // stays.
    int height = rect.bottom - rect.top;
    if (height > 0) {
        LOGFONTW lf = MessageFontOfHeight(height * 2 / 3);
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&lf);
    }
    return TRUE;
}

// Takes ownership and returns the item's index. The Add methods return -1 before getting here when
// creation fails, and the unfinished item is then freed with its label or edit.
int plixMiniTool::Append(std::unique_ptr<Item> item) {
    m_items.push_back(std::move(item));
    RecalcLayout();
    return static_cast<int>(m_items.size()) - 1;
}

int plixMiniTool::AddLabel(const ToolItemDesc& desc) {
    auto item = std::make_unique<Item>();
    item->label = std::make_unique<ToolLabel>(desc.clickable);
    if (!item->label->Create(desc.text, this, desc.id, desc.tooltip, desc.width, desc.height))
        return -1;
    item->window = item->label.get();
    item->id = desc.id;
    item->alignment = desc.alignment == -1 ? m_defaultAlignment : desc.alignment;
    item->widen = desc.widen;
    return Append(std::move(item));
}

int plixMiniTool::AddImageButton(const ToolButtonDesc& desc) {
    auto item = std::make_unique<Item>();
    item->label = std::make_unique<ToolLabel>(desc.clickable);
    SIZE size{desc.width, desc.height};
    // A resource bitmap's own dimensions override the size in the description.
    if (auto* res = dynamic_cast<CGdiPlusBitmapResource*>(desc.normal))
        size = SIZE{static_cast<LONG>(res->m_width), static_cast<LONG>(res->m_height)};
    // Set before Create so that Create finds an image size already present.
    item->label->SetImages(desc.normal, desc.hover, size);
    if (!item->label->Create(desc.text, this, desc.id, desc.tooltip, size.cx, size.cy))
        return -1;
    item->window = item->label.get();
    item->id = desc.id;
    item->alignment = widgets::kToolAlignRight;
    return Append(std::move(item));
}

int plixMiniTool::AddEdit(const ToolEditDesc& desc) {
    CRect client;
    GetClientRect(&client);
    int width = desc.width < 1 ? m_defaultEditWidth : desc.width;
    int height = desc.height < 1 ? client.Height() - 2 : desc.height;
    auto item = std::make_unique<Item>();
    item->edit = std::make_unique<ToolEdit>();
    DWORD style = WS_CHILD | WS_VISIBLE | (desc.numeric ? ES_NUMBER : 0);
    if (!item->edit->Create(style, CRect(0, 0, width, height), this, desc.id))
        return -1;
    item->edit->SetWindowText(desc.text);
    item->window = item->edit.get();
    item->id = desc.id;
    item->alignment = widgets::kToolAlignRight;
    return Append(std::move(item));
}

// Only the pointer is stored, with label and edit left empty, so deleting the item never deletes
// the window object. It must outlive its use here, as the layout reads its rectangle.
int plixMiniTool::AddWindow(CWnd* window) {
    if (!window || !window->m_hWnd)
        return -1;
    window->SetParent(this);
    auto item = std::make_unique<Item>();
    item->window = window;
    item->id = window->GetDlgCtrlID();
    item->alignment = 0;
    return Append(std::move(item));
}

// With duplicate ids the first item added wins, whereas SetItemValue changes all of them.
const plixMiniTool::Item* plixMiniTool::FindItem(UINT id) const {
    for (const auto& item : m_items)
        if (item->id == id)
            return item.get();
    return nullptr;
}

CWnd* plixMiniTool::ItemWindow(UINT id) const {
    const Item* item = FindItem(id);
    return item ? item->window : nullptr;
}

bool plixMiniTool::GetItemText(UINT id, CString& text) const {
    const Item* item = FindItem(id);
    if (!item || !item->window->m_hWnd)
        return false;
    int length = item->window->GetWindowTextLength();
    item->window->GetWindowText(text.GetBuffer(length + 1), length + 1);
    // -1 makes the string find its length from the terminator, since GetWindowTextLength may
    // report more than is copied. On failure the caller's text is untouched.
    text.ReleaseBuffer(-1);
    return true;
}

bool plixMiniTool::SetItemText(UINT id, LPCWSTR text) {
    const Item* item = FindItem(id);
    if (!item || !item->window->m_hWnd)
        return false;
    item->window->SetWindowText(text);
    // Repaints at once instead of waiting for the next WM_PAINT.
    item->window->RedrawWindow();
    return true;
}

bool plixMiniTool::SetTotalText(LPCWSTR text) {
    const Item* item = FindItem(4014);
    if (!item || !item->window->m_hWnd)
        return false;
    item->window->SetWindowText(text);
    return true;
}

void plixMiniTool::SetItemValue(UINT id, int value) {
    for (auto& item : m_items)
        if (item->id == id)
            item->value = value;
}

// A label is not disabled as a window: it only stops being clickable and keeps its normal text
// colour. Edits and adopted windows are really disabled.
void plixMiniTool::EnableItem(UINT id, bool on) {
    const Item* item = FindItem(id);
    if (!item)
        return;
    if (item->label)
        item->label->SetClickable(on);
    else if (item->window->m_hWnd)
        item->window->EnableWindow(on);
}

void plixMiniTool::ShowItems(bool show) {
    for (auto& item : m_items)
        if (item->window->m_hWnd)
            item->window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Starts from 4 and adds the window widths, hidden items included: widths of 50 and 30 give 84.
// m_margin is not counted.
int plixMiniTool::GetItemsWidth() const {
    int width = 4;
    for (const auto& item : m_items) {
        CRect r;
        item->window->GetWindowRect(&r);
        width += r.Width();
    }
    return width;
}

void plixMiniTool::SetBkBitmap(HBITMAP bitmap) {
    m_brush.DeleteObject();
    m_brush.Attach(bitmap ? ::CreatePatternBrush(bitmap) : ToolBrush());
    // Labels fill their background with this same brush, so the children have to be redrawn too.
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Each marked item grows by the full px; the amount is not shared out. The new size lives only in
// the window, where RecalcLayout reads it back.
void plixMiniTool::WidenItems(int px) {
    for (auto& item : m_items) {
        if (!item->widen || !item->window->m_hWnd)
            continue;
        CRect r;
        item->window->GetWindowRect(&r);
        item->window->SetWindowPos(nullptr, 0, 0, r.Width() + px, r.Height(),
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecalcLayout();
}

// Boxes, places and m_items run in parallel by index. Hidden windows still report their size and
// so keep their place. An item of zero width is measured but not moved.
void plixMiniTool::RecalcLayout() {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    std::vector<widgets::ToolItemBox> boxes;
    for (const auto& item : m_items) {
        CRect r;
        item->window->GetWindowRect(&r);
        boxes.push_back({r.Width(), r.Height(), item->alignment});
    }
    std::vector<RECT> places = widgets::LayoutToolItems(client, m_margin, m_defaultAlignment, boxes);
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (boxes[i].width == 0)
            continue;
        m_items[i]->window->MoveWindow(&places[i], TRUE);
    }
}

// An installed callback replaces the message to the parent entirely. In the message, lParam
// carries the item's value and not a control handle, and the id is cut to 16 bits.
int plixMiniTool::NotifyCommand(int id, int value) {
    if (m_callback)
        return m_callback(id, value);
    CWnd* parent = GetParent();
    return parent ? static_cast<int>(parent->SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(id), 0), value)) : 0;
}

BOOL plixMiniTool::OnCommand(WPARAM wp, LPARAM lp) {
    // A static or button click has notification code 0. Other codes, such as an edit's change
    // notices, go to the base class, as do ids that match no item.
    if (HIWORD(wp) != 0)
        return CWnd::OnCommand(wp, lp);
    const Item* item = FindItem(LOWORD(wp));
    if (!item)
        return CWnd::OnCommand(wp, lp);
    NotifyCommand(item->id, item->value);
    return TRUE;
}

BOOL plixMiniTool::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        for (const auto& item : m_items) {
            // Only the item's own handle matches, so Enter in a child of an adopted window passes
            // through. Returning TRUE consumes the key before it is translated or dispatched.
            if (item->window->m_hWnd == msg->hwnd) {
                NotifyCommand(item->id, item->value);
                return TRUE;
            }
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

void plixMiniTool::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    ::FillRect(paint.m_hDC, &client, m_brush);
}

void plixMiniTool::OnSize(UINT, int, int) {
    // The base handling comes first; the items are then placed against the new client area.
    Default();
    RecalcLayout();
}

// The returned brush remains the bar's, so the controls must not delete it. Edits and list boxes
// also get the bar's text colour, while static controls and buttons keep theirs.
HBRUSH plixMiniTool::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    switch (kind) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_textColor);
        return m_brush;
    case CTLCOLOR_BTN:
    case CTLCOLOR_STATIC:
        dc->SetBkMode(TRANSPARENT);
        return m_brush;
    default:
        return reinterpret_cast<HBRUSH>(Default());
    }
}
