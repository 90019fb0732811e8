/*
 * Opens real popup menus through the skinned menu class and examines them while they are on
 * screen. WhileMenuOpen takes two functions, one that tracks the menu and one that gets the window
 * of the open menu; the second stores sizes and pixel counts in locals, which are checked after
 * the menu has closed. The helpers build a sample menu, turn item rectangles into window
 * coordinates and count pixels of the frame colour. The menu hook is installed before the first
 * track.
 */
#include "widgets/plixMenu.h"

#include "tests/support/Doctest.h"
#include "tests/widgets/WindowTestKit.h"
#include "widgets/SkinTheme.h"

namespace {

constexpr COLORREF kFrameGrey = RGB(127, 127, 127);

// A vertical blue band for the side of the menu, made in memory.
HBITMAP MakeSideBand(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run from top to bottom, so px[y * w + x] is counted from
    // the upper left corner. Rows of 32 bits per pixel need no padding.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y) {
        // Blue and green grow with y and red stays. For h = 400 and y = 200 blue gains 72 and
        // green 32, which gives 0x2050A8. The gains stay below 0x90 and 0x40, so neither channel
        // runs over into the next.
        for (int x = 0; x < w; ++x) px[y * w + x] = 0x203060 + (y * 0x90 / h) * 0x000001 + (y * 0x40 / h) * 0x000100;
    }
    return bmp;
}

// The menu of the gallery: an item, a separator, a checked, a disabled item and a sub-menu.
HMENU MakeMenu() {
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuW(sub, MF_STRING, 201, L"一分屏");
    ::AppendMenuW(sub, MF_STRING, 202, L"四分屏");
    // The order counts: the tests find the separator at position 1 and the checked item at
    // position 2. The sub-menu belongs to this menu once appended and is destroyed with it.
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 101, L"打开视频");
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING | MF_CHECKED, 102, L"本地录像");
    ::AppendMenuW(menu, MF_STRING | MF_GRAYED, 103, L"云台控制");
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"画面分割");
    ::AppendMenuW(menu, MF_STRING, 105, L"关闭全部");
    return menu;
}

int GreyOnRow(HWND wnd, int y, int left, int right) {
    // The window DC has its origin at the window corner, border included, which matches the
    // coordinates that ItemRect returns.
    HDC dc = ::GetWindowDC(wnd);
    int n = 0;
    for (int x = left; x < right; ++x) n += ::GetPixel(dc, x, y) == kFrameGrey;
    ::ReleaseDC(wnd, dc);
    return n;
}

// Item rectangle in window coordinates of the menu window.
RECT ItemRect(HWND menuWnd, HMENU menu, int pos) {
    // Both rectangles come in screen coordinates. An item at x 1103 in a window at x 1100 ends up
    // at 3.
    RECT r{}, window{};
    ::GetMenuItemRect(menuWnd, menu, pos, &r);
    ::GetWindowRect(menuWnd, &window);
    ::OffsetRect(&r, -window.left, -window.top);
    return r;
}

}  // namespace

TEST_CASE("a tracked menu shows its texts every time and stays the caller's") {
    TestHost& host = SharedHost();
    InstallMenuHook();
    REQUIRE(SkinTheme.hbmWndBg);
    CMenu menu;
    REQUIRE(menu.Attach(MakeMenu()));
    // The same caller's menu is tracked twice, each time by a new plixMenu, so the second round
    // fails if the first left the items changed.
    for (int round = 0; round < 2; ++round) {
        CAPTURE(round);
        ::SetCursorPos(1100, 560);
        int textPixels = 0;
        int separatorHeight = 0;
        bool shown = WhileMenuOpen(
            [&] {
                plixMenu skinned;
                skinned.SetSideBitmap(MakeSideBand(18, 400));
                skinned.TrackMenu(&menu, &host);
            },
            [&](HWND wnd) {
                // The popup window is asked for its own menu handle, and the separator is then
                // measured through that handle.
                HMENU h = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
                RECT sep = ItemRect(wnd, h, 1);
                separatorHeight = sep.bottom - sep.top;
                textPixels = CountWindowPixels(wnd, SkinTheme.clrText);
                if (round == 1) widgettest::Screenshot("menu");
            });
        CHECK(shown);
        CHECK(separatorHeight == 7);
        CHECK(textPixels > 100);  // a second track once showed empty items
    }
    // The caller's menu is whole again: its own texts, no owner-drawn item, no record left.
    REQUIRE(::IsMenu(menu.m_hMenu));
    CString text;
    menu.GetMenuString(2, text, MF_BYPOSITION);
    CHECK(text == L"本地录像");
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        CAPTURE(pos);
        // Each item must be back to a plain type with no data attached, since leftover data could
        // outlive the plixMenu that made it.
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        REQUIRE(menu.GetMenuItemInfo(pos, &info, TRUE));
        CHECK((info.fType & MFT_OWNERDRAW) == 0);
        CHECK(info.dwItemData == 0);
    }
    CHECK((menu.GetMenuState(102, MF_BYCOMMAND) & MF_CHECKED) != 0);
    CHECK((menu.GetMenuState(103, MF_BYCOMMAND) & MF_GRAYED) != 0);
    HideSharedHost();
}

TEST_CASE("a one-item menu is framed on all sides") {
    TestHost& host = SharedHost();
    InstallMenuHook();
    CMenu menu;
    REQUIRE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 301, L"删除");
    ::SetCursorPos(1100, 560);
    int top = 0, bottom = 0, width = 0;
    bool shown = WhileMenuOpen(
        [&] {
            plixMenu skinned;
            skinned.TrackMenu(&menu, &host);
        },
        [&](HWND wnd) {
            RECT r = ItemRect(wnd, menu.m_hMenu, 0);
            width = r.right - r.left;
            // The single item is both first and last, so its top and bottom rows must both show
            // the frame. More than half the width has to be grey, which leaves room for ends in
            // other colours; a menu that never opened leaves 0 > 0 and fails.
            top = GreyOnRow(wnd, r.top, r.left, r.right);
            bottom = GreyOnRow(wnd, r.bottom - 1, r.left, r.right);
        });
    CHECK(shown);
    CHECK(top > width / 2);
    CHECK(bottom > width / 2);
    HideSharedHost();
}
