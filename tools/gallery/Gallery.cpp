// The widget gallery: shows one page of skinned widgets in a window of its own, so that a
// screenshot under Xvfb shows what an operator would see. Usage:
//   gallery.exe [--page KEY] [--shot FILE.png]
// With --shot it writes a screenshot of the screen once the page has painted, then exits.
#include <algorithm>
#include <cstdlib>
#include <string>
#include "platform/mfc/afxwin.h"
#include "tools/gallery/GalleryPage.h"
#include "widgets/SkinTheme.h"

// Runs one window that shows one registered page. Static GalleryRegistrar objects in the page
// files fill this list before WinMain starts; the function-local static is built at the first
// call, so it is ready whichever file initialises first. InitInstance then reads the command line,
// loads the skin, sorts the list, picks a page and lets it build its widgets in the window. The
// skin has to be loaded before Prepare, and Prepare has to run before the window is created. With
// a screenshot path set, a timer takes the picture and ends the message loop.
std::vector<GalleryPageInfo>& GalleryPages() {
    static std::vector<GalleryPageInfo> pages;
    return pages;
}

namespace {

constexpr int kWidth = 1180;
constexpr int kHeight = 720;
constexpr int kHeader = 56;
constexpr UINT_PTR kTimerShot = 1;

// Static texts of the pages: white on the window pattern, in the normal font.
class CGalleryWnd : public CWnd {
public:
    CString m_title;
    std::string m_shot;
    std::unique_ptr<GalleryPage> m_page;
    CBrush m_brush;
    CFont m_titleFont, m_textFont;

    // After the skin is loaded: the brushes and fonts come from it.
    void Prepare() {
        m_brush.CreatePatternBrush(SkinTheme.hbmDlgBg);
        LOGFONTW lf = SkinTheme.lfTitle;
        // Multiplying first keeps the precision, and the sign survives: a height of -18 becomes
        // -72 / 3 = -24.
        lf.lfHeight = lf.lfHeight * 4 / 3;
        m_titleFont.CreateFontIndirect(&lf);
        m_textFont.CreateFontIndirect(&SkinTheme.lfNormal);
    }

protected:
    // Paints in layers from back to front: pattern, header band, a 2-pixel line at its foot (y 54
    // and 55), logo, title. Returning TRUE tells Windows that the background is done.
    afx_msg BOOL OnEraseBkgnd(CDC* dc) {
        CRect client;
        GetClientRect(&client);
        dc->FillRect(&client, &m_brush);
        CRect header(0, 0, client.right, kHeader);
        CBrush wnd;
        wnd.CreatePatternBrush(SkinTheme.hbmToolBg);
        dc->FillRect(&header, &wnd);
        dc->FillSolidRect(0, kHeader - 2, client.right, 2, SkinTheme.clrPressedBk);
        if (SkinTheme.hbmLogo) {
            CDC mem;
            mem.CreateCompatibleDC(dc);
            // The old object goes back in before mem is destroyed, because a DC should not be
            // deleted with a foreign bitmap still selected.
            HGDIOBJ old = ::SelectObject(mem.m_hDC, SkinTheme.hbmLogo);
            BITMAP bm;
            ::GetObjectW(SkinTheme.hbmLogo, sizeof(bm), &bm);
            BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};   // the logo keeps its alpha
            ::AlphaBlend(dc->m_hDC, 16, (kHeader - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem.m_hDC, 0, 0,
                         bm.bmWidth, bm.bmHeight, blend);
            ::SelectObject(mem.m_hDC, old);
        }
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(SkinTheme.clrText);
        CFont* oldFont = dc->SelectObject(&m_titleFont);
        CRect title(220, 0, client.right - 20, kHeader - 2);
        dc->DrawText(m_title, &title, DT_VCENTER | DT_SINGLELINE);
        dc->SelectObject(oldFont);
        return TRUE;
    }
    // Static children ask their parent for colours here. The hollow brush leaves their background
    // unpainted, so the window pattern shows behind the text.
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        if (kind == CTLCOLOR_STATIC) {
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(SkinTheme.clrText);
            dc->SelectObject(&m_textFont);
            return (HBRUSH)::GetStockObject(NULL_BRUSH);
        }
        return CWnd::OnCtlColor(dc, wnd, kind);
    }
    // Fires once, as the timer is killed before the capture. std::system waits for the command to
    // end, so the quit message is posted after it, whether or not the capture worked.
    afx_msg void OnTimer(UINT_PTR id) {
        if (id != kTimerShot) return CWnd::OnTimer(id);
        KillTimer(kTimerShot);
        const char* display = std::getenv("DISPLAY");
        std::string cmd = std::string("import -display ") + (display ? display : ":0") + " -window root -crop " +
                          std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+0+0 '" + m_shot + "'";
        if (std::system(cmd.c_str()) != 0) ::OutputDebugStringA("gallery: screenshot failed\n");
        ::PostQuitMessage(0);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGalleryWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CString FindSkinFolder() {
    WCHAR path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString dir(path);
    // Strips one path component per round: from C:\a\bin\gallery.exe it tries C:\a\bin, then C:\a,
    // then C:, and stops when no backslash is left.
    for (int up = 0; up < 5; ++up) {
        int slash = dir.ReverseFind(L'\\');
        if (slash < 0) break;
        dir = dir.Left(slash);
        if (::GetFileAttributesW(dir + L"\\skin\\wnd_bg_default.bmp") != INVALID_FILE_ATTRIBUTES) return dir;
    }
    return CString();
}

class CGalleryApp : public CWinApp {
public:
    CGalleryWnd m_wnd;

    BOOL InitInstance() override {
        int argc = 0;
        LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
        CString pageKey;
        // Stopping one short keeps argv[i + 1] valid, so a flag given last without its value is
        // ignored.
        for (int i = 1; i + 1 < argc; ++i) {
            if (lstrcmpW(argv[i], L"--page") == 0) pageKey = argv[i + 1];
            if (lstrcmpW(argv[i], L"--shot") == 0) m_wnd.m_shot = std::string(CStringA(argv[i + 1]));
        }
        ::LocalFree(argv);
        // The widgets read "skin\..." relative to the working folder, as the client does.
        CString root = FindSkinFolder();
        // Evaluated left to right: the working folder is set before the theme loads, and a failure
        // at any step leads to the message box.
        if (root.IsEmpty() || !::SetCurrentDirectoryW(root) || !LoadSkinTheme(root + L"\\skin\\")) {
            ::MessageBoxW(nullptr, L"找不到皮肤文件夹 skin\\", L"gallery", MB_OK);
            return FALSE;
        }
        auto& pages = GalleryPages();
        // Registration order across files is unspecified, so the order field decides. Pages with
        // equal values have no fixed order between them, as std::sort is not stable.
        std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
        if (pages.empty()) return FALSE;
        // The page with the lowest order is the default, and also stands in for an unknown --page
        // key.
        const GalleryPageInfo* page = &pages.front();
        for (const auto& p : pages)
            if (pageKey == CString(p.key)) page = &p;
        m_wnd.m_title = page->title;
        // The window is created visible and may be erased at once, so its brush and fonts must
        // exist first.
        m_wnd.Prepare();
        if (!m_wnd.CreateEx(0, nullptr, L"lumaris 控件库", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                            CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return FALSE;
        m_pMainWnd = &m_wnd;
        m_wnd.m_page = page->make();
        m_wnd.m_page->Build(&m_wnd, CRect(20, kHeader + 16, kWidth - 20, kHeight - 20));
        m_wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        if (!m_wnd.m_shot.empty()) m_wnd.SetTimer(kTimerShot, 1500);
        return TRUE;
    }
};

CGalleryApp theApp;

}  // namespace

namespace gallery {
void Caption(WidgetStore& store, CWnd* host, const CRect& r, LPCWSTR text) {
    auto* label = Keep<CStatic>(store);
    label->Create(text, WS_CHILD | WS_VISIBLE, r, host);
    // Shared by all captions, and static because a control does not own the font it is given. It
    // is filled at the first call, when the skin is already loaded.
    static CFont font;
    if (!font.m_hObject) {
        LOGFONTW lf = SkinTheme.lfTitle;
        lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
    }
    label->SetFont(&font);
}
}  // namespace gallery

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    ::OleInitialize(nullptr);
    int r = AfxWinMain(instance, ::GetCommandLineW(), show);
    ::OleUninitialize();
    return r;
}
