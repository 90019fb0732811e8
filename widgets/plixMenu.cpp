/*
 * Replaces the look of pop-up menus on two levels. menuCbtHook puts MenuWndProc in front of the
 * system procedure of a menu window, which strips the border and paints the margins, while
 * plixMenu turns the items owner-drawn and paints them. MakeOwnerDrawOf hangs a pointer to an
 * ItemRecord on an item as its item data, and MeasureItem and DrawItem read the text and plan from
 * it. The records must therefore live as long as the items point at them; RestoreItems, run by the
 * destructor, resets the items before it frees the records.
 */
#include "widgets/plixMenu.h"

#include "widgets/SkinTheme.h"
#include "platform/Handles.h"

#include <algorithm>

HHOOK g_menuHook = nullptr;

namespace {

constexpr COLORREF kFrameColour = RGB(127, 127, 127);
constexpr WCHAR kCheckMark[] = L" \u221A";
constexpr int kMenuWindowShrinkPx = 6;

// Procedure of every pop-up menu window before the hook replaced it: one class, one value.
WNDPROC g_menuClassProc = nullptr;

// Covers what the system draws around the items (a 3-D edge and margins, inside the client
// area under Wine) with the skin pattern and one grey frame, so only the owner-drawn look shows.
void PaintMenuMargins(HWND hwnd) {
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(hwnd, MN_GETHMENU, 0, 0));
    int count = menu ? ::GetMenuItemCount(menu) : 0;
    RECT first, last;
    // An empty menu, or one whose items have no rectangle yet, is left as the system drew it.
    if (count <= 0 || !::GetMenuItemRect(hwnd, menu, 0, &first) || !::GetMenuItemRect(hwnd, menu, count - 1, &last)) {
        return;
    }
    // The first item's top left and the last item's bottom right span the items of a one-column
    // menu. Both come in screen coordinates, and this area is then cut out of the clip region so
    // that the fill cannot touch the items.
    RECT items{first.left, first.top, last.right, last.bottom};
    ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&items), 2);
    RECT client;
    ::GetClientRect(hwnd, &client);
    platform::WindowDC windowDC(hwnd);
    HDC dc = windowDC.Get();
    if (!dc) return;
    ::ExcludeClipRect(dc, items.left, items.top, items.right, items.bottom);
    platform::OwnedGdi<HBRUSH> pattern(::CreatePatternBrush(SkinTheme.hbmWndBg));
    ::FillRect(dc, &client, pattern ? pattern.Get() : static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    platform::OwnedGdi<HBRUSH> grey(::CreateSolidBrush(kFrameColour));
    ::FrameRect(dc, &client, grey.Get());
}

LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // The border bits go before the system procedure handles its own creation step below.
    case WM_CREATE:
        ::SetWindowLongW(hwnd, GWL_STYLE, ::GetWindowLongW(hwnd, GWL_STYLE) & ~WS_BORDER);
        ::SetWindowLongW(hwnd, GWL_EXSTYLE,
                         ::GetWindowLongW(hwnd, GWL_EXSTYLE) & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
        break;
    case WM_ERASEBKGND:
        // Claims the background as erased, since the items and margins are painted over it anyway;
        // a real erase would flash.
        return 1;
    case WM_WINDOWPOSCHANGING: {
        // Take off the system border around the items: Windows puts it in the frame (3 pixels
        // a side); where it lies inside the client area (Wine) it is painted over instead.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        RECT window, client;
        if (!(pos->flags & SWP_NOSIZE) && ::GetWindowRect(hwnd, &window) && ::GetClientRect(hwnd, &client)) {
            // Client coordinates start at 0, so the difference is the whole frame. A window 206
            // wide with a client of 200 shrinks by 6; with no frame outside the client area the
            // difference is 0 and the size stays.
            int frameX = (window.right - window.left) - client.right;
            int frameY = (window.bottom - window.top) - client.bottom;
            pos->cx -= std::min(frameX, kMenuWindowShrinkPx);
            pos->cy -= std::min(frameY, kMenuWindowShrinkPx);
        }
        break;
    }
    case WM_PAINT: {
        // The system procedure paints first, because the margins have to cover what it draws
        // around the items.
        LRESULT r = ::CallWindowProcW(g_menuClassProc, hwnd, msg, wParam, lParam);
        PaintMenuMargins(hwnd);
        return r;
    }
    case WM_PRINT:
        // Asks the system procedure for the client contents alone, without the non-client frame
        // that WM_PRINT can include.
        msg = WM_PRINTCLIENT;
        break;
    }
    return ::CallWindowProcW(g_menuClassProc, hwnd, msg, wParam, lParam);
}

bool IsMenuWindow(HWND hwnd) {
    WCHAR name[8];
    // "#32768" is the system's class name for menu windows. The buffer holds 7 characters and the
    // terminator, so a longer name returns 7 and fails the length test instead of matching by its
    // beginning.
    return ::GetClassNameW(hwnd, name, 8) == 6 && lstrcmpW(name, L"#32768") == 0;
}

}  // namespace

LRESULT CALLBACK menuCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
        if (cwp->message == WM_CREATE && IsMenuWindow(cwp->hwnd)) {
            auto proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC));
            // A window that already has MenuWndProc is skipped: storing it as g_menuClassProc
            // would make it call itself without end.
            if (proc != MenuWndProc) {
                g_menuClassProc = proc;
                ::SetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuWndProc));
            }
        }
    }
    return ::CallNextHookEx(g_menuHook, code, wParam, lParam);
}

plixMenu::plixMenu() {
    const SkinThemeData& skin = SkinTheme;
    m_textColour = skin.clrText;
    m_selectedTextColour = skin.clrPressedText;
    m_bgBrush.CreatePatternBrush(CBitmap::FromHandle(skin.hbmWndBg));
}

plixMenu::~plixMenu() {
    RestoreItems();
    DetachTemp();  // the menu is the caller's: never destroyed here
}

void plixMenu::RestoreItems() {
    // Items are found again by menu and position, so no item may be inserted or removed between
    // MakeOwnerDraw and this call.
    for (auto& rec : m_items) {
        UnregisterItemData(reinterpret_cast<ULONG_PTR>(rec.get()));
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType = rec->oldType;
        info.dwItemData = 0;
        // The text is written back because the item is to be drawn by the system again; separators
        // have none.
        if (!(rec->oldType & MFT_SEPARATOR)) {
            info.fMask |= MIIM_STRING;
            info.dwTypeData = const_cast<LPWSTR>(static_cast<LPCWSTR>(rec->text));
        }
        ::SetMenuItemInfoW(rec->menu, rec->position, TRUE, &info);
    }
    // Freed last, when the items no longer carry pointers to the records.
    m_items.clear();
}

void plixMenu::SetSideBitmap(HBITMAP bitmap) {
    // The bitmap held before is deleted, and a null argument simply turns the band off.
    m_sideBitmap.DeleteObject();
    m_hasSideBitmap = bitmap && m_sideBitmap.Attach(bitmap);
    BITMAP bm{};
    if (m_hasSideBitmap && ::GetObjectW(bitmap, sizeof(bm), &bm)) m_sideSize = CSize(bm.bmWidth, bm.bmHeight);
}

void plixMenu::MakeOwnerDraw(CMenu* menu, bool sideBand) {
    if (menu && menu->m_hMenu) MakeOwnerDrawOf(menu->m_hMenu, sideBand);
}

void plixMenu::MakeOwnerDrawOf(HMENU menu, bool sideBand) {
    int count = ::GetMenuItemCount(menu);
    if (count <= 0) return;
    // The ids are gathered for the whole menu first, because PlanMenuItems plans the items
    // together. 0 stands for a separator and 0xFFFFFFFF for a sub-menu or an item without id: a
    // command 101, a separator and a sub-menu give {101, 0, 0xFFFFFFFF}.
    std::vector<UINT> ids(count);
    for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        ::GetMenuItemInfoW(menu, pos, TRUE, &info);
        bool separator = (info.fType & MFT_SEPARATOR) != 0;
        ids[pos] = separator ? 0 : (info.hSubMenu || info.wID == 0 ? 0xFFFFFFFF : info.wID);
    }
    std::vector<MenuItemPlan> plans = PlanMenuItems(ids, sideBand, m_textHeightPx);
    for (int pos = count - 1; pos >= 0; --pos) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_DATA;
        if (!::GetMenuItemInfoW(menu, pos, TRUE, &info)) continue;
        // This also passes over items turned by an earlier call, together with their sub-menus, so
        // a repeated call adds no second record.
        if ((info.fType & MFT_OWNERDRAW) && info.dwItemData) continue;  // drawn by someone already
        auto rec = std::make_unique<ItemRecord>();
        rec->plan = plans[pos];
        rec->menu = menu;
        rec->position = pos;
        rec->oldType = info.fType;
        if (ids[pos] != 0) {
            // Holds 255 characters; longer item texts are cut, and RestoreItems gives back the cut
            // text.
            WCHAR text[256];
            int n = ::GetMenuStringW(menu, pos, text, static_cast<int>(std::size(text)), MF_BYPOSITION);
            rec->text = n > 0 ? CString(text) : CString();
            // Sub-menus get their own records but are planned without the side band.
            if (info.hSubMenu) MakeOwnerDrawOf(info.hSubMenu, false);
        }
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        info.fType |= MFT_OWNERDRAW;
        // The record sits on the heap behind a unique_ptr, so this address stays valid while
        // m_items grows.
        info.dwItemData = reinterpret_cast<ULONG_PTR>(rec.get());
        // A refused change drops the record here, before it is registered or kept.
        if (!::SetMenuItemInfoW(menu, pos, TRUE, &info)) continue;
        RegisterItemData(info.dwItemData);
        m_items.push_back(std::move(rec));
    }
}

BOOL plixMenu::TrackMenu(CMenu* menu, CWnd* owner) {
    if (!menu || !menu->m_hMenu || !owner) return FALSE;
    AttachTemp(menu->m_hMenu);
    // The items stay owner-drawn after tracking ends, until this object is destroyed.
    MakeOwnerDraw(this, true);
    POINT pt;
    ::GetCursorPos(&pt);
    // The result tells whether the menu was shown, not which item was chosen, as TPM_RETURNCMD is
    // not given.
    return ::TrackPopupMenu(m_hMenu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, owner->GetSafeHwnd(), nullptr);
}

void plixMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    auto* rec = reinterpret_cast<ItemRecord*>(mis->itemData);
    bool separator = rec->plan.id == 0 && (rec->oldType & MFT_SEPARATOR);
    int textWidth = 0;
    if (!separator) {
        // Measured with the font the menu draws with.
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof(ncm);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        platform::WindowDC screen(nullptr);
        // Without a screen DC the text width stays 0 and the item is sized from the remaining
        // parts.
        if (HDC dc = screen.Get()) {
            platform::OwnedGdi<HFONT> font(::CreateFontIndirectW(&ncm.lfMenuFont));
            platform::SelectGuard select(dc, font.Get());
            RECT r{0, 0, 0, 0};
            ::DrawTextW(dc, rec->text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
            textWidth = r.right;
        }
    }
    SIZE size = MeasureMenuItem(separator, textWidth, m_textHeightPx, m_hasSideBitmap ? m_sideSize.cx : 0,
                                (rec->oldType & MF_POPUP) != 0 || rec->plan.id == 0xFFFFFFFF);
    mis->itemWidth = size.cx;
    mis->itemHeight = size.cy;
}

void plixMenu::DrawCheck(CDC& dc, const CRect& item, const ItemRecord&, UINT state, COLORREF text) {
    CRect cell(item.left, item.top, item.left + m_checkColumnPx + 4, item.top + m_textHeightPx + 4);
    COLORREF colour = text;
    // Disabled wins over selected: such an item gets a silver mark and no raised box, even under
    // the mouse.
    if (state & (ODS_GRAYED | ODS_DISABLED)) {
        colour = SkinTheme.clrSilver;
    } else if (state & ODS_SELECTED) {
        dc.Draw3dRect(&cell, RGB(255, 255, 255), kFrameColour);
    }
    dc.SetTextColor(colour);
    dc.DrawText(kCheckMark, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
}

void plixMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
    auto* rec = reinterpret_cast<ItemRecord*>(dis->itemData);
    CDC* dc = CDC::FromHandle(dis->hDC);
    const UINT state = dis->itemState;
    const COLORREF text = (state & ODS_SELECTED) ? m_selectedTextColour : m_textColour;
    // For an item from (0, 0) to (200, 22) the frame's vertical lines fall at x = 1 and x = 198, a
    // bottom line at y = 21, and the inner area runs from x = 2 to 198.
    CRect item(dis->rcItem);

    dc->FillRect(&item, &m_bgBrush);
    CPen pen(PS_SOLID, 1, kFrameColour);
    CDCSelectGuard selectPen(dc->m_hDC, pen.m_hObject);
    CRect frame(item.left + 1, item.top, item.right - 1, item.bottom);
    MenuFrameLines lines = MenuItemFrame(rec->plan);
    dc->MoveTo(frame.left, frame.top);
    dc->LineTo(frame.left, frame.bottom);
    dc->MoveTo(frame.right - 1, frame.top);
    dc->LineTo(frame.right - 1, frame.bottom);
    if (lines.top) {
        dc->MoveTo(frame.left, frame.top);
        dc->LineTo(frame.right, frame.top);
    }
    if (lines.bottom) {
        dc->MoveTo(frame.left, frame.bottom - 1);
        dc->LineTo(frame.right, frame.bottom - 1);
    }
    int oldMode = dc->SetBkMode(TRANSPARENT);

    CRect inner(frame.left + 1, frame.top + (lines.top ? 1 : 0), frame.right - 1, frame.bottom - (lines.bottom ? 1 : 0));
    // A negative offset means no band for this item. Otherwise the item copies its own slice of
    // the bitmap, from the row that belongs to its offset in the menu, and the rest of its content
    // starts one pixel right of the slice: at 23 for a band 20 wide that begins at 2.
    if (m_hasSideBitmap && rec->plan.topOffsetPx >= 0) {
        CDC mem;
        if (mem.CreateCompatibleDC(dc)) {
            CDCSelectGuard select(mem.m_hDC, m_sideBitmap.m_hObject);
            int row = SideBandSourceRow(m_sideSize.cy, item.Height(), rec->plan.topOffsetPx);
            dc->BitBlt(inner.left, item.top, m_sideSize.cx, item.Height(), &mem, 0, row, SRCCOPY);
        }
        inner.left += m_sideSize.cx + 1;
    }

    if (rec->plan.id != 0 || !(rec->oldType & MFT_SEPARATOR)) {
        if (state & ODS_CHECKED) DrawCheck(*dc, inner, *rec, state, text);
        if (state & ODS_SELECTED) {
            CRect sel(inner);
            sel.DeflateRect(1, 1);
            dc->Draw3dRect(&sel, kFrameColour, kFrameColour);
        }
        CRect textRect(inner.left + m_checkColumnPx + 6, inner.top, inner.right, inner.bottom);
        textRect.DeflateRect(2, 2);
        bool grey = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
        // Set again because DrawCheck may have left its own colour in the DC.
        dc->SetTextColor(grey ? SkinTheme.clrSilver : text);
        dc->DrawText(rec->text, -1, &textRect, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE);
    } else {
        // A separator is a line through the middle: y = 4 for an item from 0 to 8.
        int y = (item.top + item.bottom) / 2;
        dc->MoveTo(inner.left + 1, y);
        dc->LineTo(inner.right - 1, y);
    }
    dc->SetBkMode(oldMode);
}
