/*
 * Puts widgets on a real window and records what they report to it. The TestHost handlers append
 * notifications, commands and two tab messages to lists that a test reads afterwards. SharedHost
 * creates the window once, then raises it and clears the lists on each call; HideSharedHost goes
 * through SharedHost too, so the lists have to be read before hiding. A pop-up menu blocks its
 * caller, so a timer finds the menu, lets the test inspect it and closes it. The remaining helpers
 * save or count a window's pixels and build a file-drop block.
 */
#include "tests/widgets/WindowTestKit.h"

#include "tests/support/Doctest.h"

#include "platform/Path.h"
#include "platform/mfc/OleDataSource.h"
#include "widgets/CameraPad.h"
#include "platform/gdiplus/GdiPlus.h"
#include "widgets/SkinTheme.h"

#include <shlobj.h>

#include <cstdlib>
#include <cstring>

namespace {

// These must equal the numbers the widgets send; with other values the messages would go on to
// CWnd and `posted` would stay empty.
constexpr UINT kTabSelected = 1128;
constexpr UINT kTabClosed = 1130;

}  // namespace

CString BuildFolder() {
    const char* build = getenv("LUMARIS_BUILD");
    return platform::DosPath(build ? build : ".");
}

BOOL TestHost::CreateHost(int x, int y, int width, int height) {
    // A class brush may be given as a system colour index plus one, hence the + 1; without
    // CS_DBLCLKS the window would get no double-click messages.
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
    if (!CreateEx(0, cls, L"test host", WS_POPUP | WS_CLIPCHILDREN, x, y, width, height, nullptr,
                  nullptr)) {
        return FALSE;
    }
    widgettest::Pump();
    return TRUE;
}

void TestHost::Reset() {
    widgettest::Pump();  // what was posted before belongs to what was before
    notices.clear();
    posted.clear();
    commands.clear();
    vetoSelChange = 0;
}

TestHost& SharedHost() {
    static TestHost* host = [] {
        widgettest::EnsureSkin();
        auto* h = new TestHost;  // lives as long as the test program
        if (!h->CreateHost(1010, 20, 580, 960)) FAIL("no host window");
        return h;
    }();
    // Sent to the bottom rather than hidden or moved off the screen: both make Wine wait
    // seconds for an X unmap.
    ::SetWindowPos(host->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Cleared after the window is shown, so that what showing it stirs up is not counted as the
    // test's.
    host->Reset();
    return *host;
}

void HideSharedHost() {
    ::SetWindowPos(SharedHost().m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    widgettest::Pump();
}

int TestHost::CountNotices(int code) const {
    int n = 0;
    for (const Notice& notice : notices) n += notice.code == code;
    return n;
}

BOOL TestHost::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    Notice n{hdr->hwndFrom, hdr->idFrom, static_cast<int>(hdr->code), 0};
    WCHAR cls[32] = {};
    ::GetClassNameW(hdr->hwndFrom, cls, 32);
    // Only a block from a Static window is read as NMCAMERAPAD, since the camera pad is a
    // subclassed STATIC; for another sender the cast could read past the end of a smaller block.
    if (lstrcmpiW(cls, L"Static") == 0) n.key = reinterpret_cast<NMCAMERAPAD*>(lParam)->key;
    notices.push_back(n);
    *result = static_cast<int>(hdr->code) == TCN_SELCHANGING ? vetoSelChange : 0;
    return TRUE;
}

BOOL TestHost::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The high word, a control's notification code, is dropped, so a button click and a menu
    // command with the same id look alike here.
    commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT TestHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTabSelected || message == kTabClosed) {
        posted.push_back({message, wParam, lParam});
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

#include "widgets/plixMenu.h"

namespace {

std::function<void(HWND)>* g_inspect = nullptr;
bool g_menuSeen = false;

BOOL CALLBACK FindMenuProc(HWND hwnd, LPARAM lp) {
    WCHAR cls[16];
    if (::IsWindowVisible(hwnd) && ::GetClassNameW(hwnd, cls, 16) && lstrcmpW(cls, L"#32768") == 0) {
        *reinterpret_cast<HWND*>(lp) = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindMenuWindow() {
    HWND found = nullptr;
    ::EnumWindows(FindMenuProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK MenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menu = FindMenuWindow();
    if (!menu || g_menuSeen) return;
    // Set before the inspection: if `inspect` pumps messages, another tick returns at once instead
    // of inspecting the menu twice.
    g_menuSeen = true;
    ::KillTimer(nullptr, id);
    ::RedrawWindow(menu, nullptr, nullptr, RDW_UPDATENOW);
    if (g_inspect) (*g_inspect)(menu);
    ::EndMenu();
}

}  // namespace

void InstallMenuHook() {
    if (!g_menuHook) g_menuHook = ::SetWindowsHookExW(WH_CALLWNDPROC, menuCbtHook, nullptr, ::GetCurrentThreadId());
}

bool WhileMenuOpen(const std::function<void()>& open, const std::function<void(HWND)>& inspect) {
    std::function<void(HWND)> copy = inspect;
    g_inspect = &copy;
    g_menuSeen = false;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, MenuTimer);
    // `open` stays inside the menu's own message loop, which dispatches the timer; MenuTimer ends
    // the menu, and only then does this call return.
    open();
    if (!g_menuSeen) ::KillTimer(nullptr, timer);
    g_inspect = nullptr;
    widgettest::Pump();
    return g_menuSeen;
}

std::vector<UINT> MenuIds(const std::function<void()>& open) {
    std::vector<UINT> ids;
    WhileMenuOpen(open, [&](HWND menuWnd) {
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWnd, MN_GETHMENU, 0, 0));
        // An item that opens a submenu is listed as 0xFFFFFFFF, because GetMenuItemID returns -1
        // for it.
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    });
    return ids;
}

void SaveWindowImage(HWND wnd, const char* name) {
    const char* dir = getenv("LUMARIS_SCREENSHOTS");
    if (!dir) return;
    RECT r;
    ::GetWindowRect(wnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC src = ::GetWindowDC(wnd);
    HDC mem = ::CreateCompatibleDC(src);
    HBITMAP bitmap = ::CreateCompatibleBitmap(src, w, h);
    // Kept so that `bitmap` can be taken out of the DC again: GDI+ must not be handed a bitmap
    // that is still selected into one.
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, src);
    Gdiplus::GdiplusSession session;
    Gdiplus::GpBitmap* image = nullptr;
    // The PNG encoder of GDI+.
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    CString path = platform::DosPath(dir) + L"\\" + CString(name) + L".png";
    if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) == Gdiplus::Ok) {
        Gdiplus::DllExports::GdipSaveImageToFile(image, path, &png, nullptr);
        Gdiplus::DllExports::GdipDisposeImage(image);
    }
    ::DeleteObject(bitmap);
}

int CountWindowPixels(HWND wnd, COLORREF colour) {
    RECT r;
    ::GetWindowRect(wnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return 0;
    // The window's own surface: Wine copies it to the X screen only later.
    HDC src = ::GetWindowDC(wnd);
    HDC mem = ::CreateCompatibleDC(src);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the rows run top down; 32 bits a pixel leave no padding between
    // rows, so the loop below can treat the bits as one array of w * h values.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(src, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    ::GdiFlush();
    int n = 0;
    const DWORD* px = static_cast<const DWORD*>(bits);
    // A COLORREF holds red in its low byte where the DIB has blue: RGB(255, 0, 0) is 0x0000FF as a
    // COLORREF and 0xFF0000 in the bits. The loop masks off the unused top byte.
    DWORD want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; i < w * h; ++i) n += (px[i] & 0xFFFFFF) == want;
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, src);
    return n;
}

HGLOBAL DropFilesBlock(const std::vector<CString>& files) {
    std::vector<WCHAR> names;
    // The + 1 takes in each name's terminating null, and one more null closes the list: "a" and
    // "bc" become a, 0, b, c, 0, 0, six wide characters after the header.
    for (const CString& file : files) names.insert(names.end(), file.GetString(), file.GetString() + file.GetLength() + 1);
    names.push_back(0);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::string block(reinterpret_cast<const char*>(&header), sizeof header);
    block.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(WCHAR));
    return COleDataSource::GlobalFromBytes(block.data(), block.size());
}
