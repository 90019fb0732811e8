/*
 * Fills the global SkinTheme in stages: GDI+, system cursors and colours, bitmaps, fonts, image
 * lists, then cursors from the program's own resources. From the bitmaps on, a failed stage ends
 * LoadSkinTheme with false, so the fields of later stages keep the values they had. The image
 * helpers return null on failure and leave the verdict to the check that closes their stage.
 */
#include "widgets/SkinTheme.h"

#include <gdiplus.h>
#include "platform/Afx.h"
#include "platform/mfc/Gdi.h"
#include "resources/ptz_cursors_res.h"

SkinThemeData SkinTheme;

namespace {

HBITMAP LoadBmp(const CString& path) {
    return (HBITMAP)::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
}

HIMAGELIST LoadStrip(const CString& path) {
    // Cuts the strip into images 24 pixels wide, as high as the bitmap; white pixels become the
    // transparent mask, and 30 is only the step by which the list grows.
    return ImageList_LoadImageW(nullptr, path, 24, 30, 0xFFFFFF, IMAGE_BITMAP,
                                LR_LOADFROMFILE | LR_CREATEDIBSECTION);
}

// PNG (or BMP) through GDI+ into a 32-bit bitmap that keeps the alpha channel.
HBITMAP LoadImageFile(const CString& path) {
    using namespace Gdiplus;
    GpBitmap* bitmap = nullptr;
    // A file GDI+ cannot open gets a second try with the plain bitmap loader.
    if (DllExports::GdipCreateBitmapFromFile(path, &bitmap) != Ok || !bitmap) return LoadBmp(path);
    HBITMAP out = nullptr;
    if (DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &out, 0) != Ok) out = nullptr;
    // The HBITMAP holds its own pixels, so the GDI+ object can go; it must, as it keeps the file
    // locked while it lives.
    DllExports::GdipDisposeImage(bitmap);
    return out;
}
}  // namespace

LOGFONTW SkinTitleFont(const LOGFONTW& message) {
    LOGFONTW lf = message;
    // The sign survives the scaling: a height of -12 gives -15.6, cut to -15.
    lf.lfHeight = (LONG)(lf.lfHeight * 1.3);
    return lf;
}

LOGFONTW SkinNormalFont(const LOGFONTW& message) {
    LOGFONTW lf = message;
    // The 2 comes off the magnitude whatever the sign: -12 becomes -10, then -11.5, cut to -11; 12
    // gives 11.
    lf.lfHeight = lf.lfHeight < 0 ? (LONG)((lf.lfHeight + 2) * 1.15) : (LONG)((lf.lfHeight - 2) * 1.15);
    return lf;
}

LOGFONTW SkinLargeFont(const LOGFONTW& message) {
    LOGFONTW lf = message;
    lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight - 2 : lf.lfHeight + 2;
    return lf;
}

bool LoadSkinTheme(const wchar_t* skinDir, const SkinImageOverrides& overrides) {
    static ULONG_PTR gdiplusToken = 0;
    // GDI+ has to run before the first LoadImageFile below; the static token keeps a later call
    // from starting it again.
    if (!gdiplusToken) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
    SkinThemeData& t = SkinTheme;
    CString dir(skinDir);
    t.hCursorArrow = ::LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    t.hCursorWait = ::LoadCursorW(nullptr, (LPCWSTR)IDC_WAIT);
    t.hCursorHand = ::LoadCursorW(nullptr, (LPCWSTR)IDC_HAND);
    t.clrFace = ::GetSysColor(COLOR_BTNFACE);
    t.clrShadow = ::GetSysColor(COLOR_BTNSHADOW);

    t.hbmDlgBg = LoadBmp(dir + L"dlg_bg_default.bmp");
    t.hbmWndBg = LoadBmp(dir + L"wnd_bg_default.bmp");
    t.hbmToolBg = LoadBmp(dir + L"tool_bg_default.bmp");
    t.hbmScroll = LoadBmp(dir + L"scroll2.bmp");
    t.hbmViewBg = overrides.viewBackground.IsEmpty() ? nullptr : LoadImageFile(overrides.viewBackground);
    // An override that is not set or does not load leaves null here, which brings in the default.
    if (!t.hbmViewBg) t.hbmViewBg = LoadBmp(dir + L"view_bg_default.bmp");
    t.hbmLogo = overrides.logo.IsEmpty() ? nullptr : LoadImageFile(overrides.logo);
    if (!t.hbmLogo) t.hbmLogo = LoadImageFile(dir + L"logo_default.png");
    t.hbmBitmap8 = LoadBmp(dir + L"bitmap8.bmp");
    // hbmBitmap8 is left out of the test, so a skin without that file still loads.
    if (!t.hbmDlgBg || !t.hbmWndBg || !t.hbmToolBg || !t.hbmScroll || !t.hbmViewBg || !t.hbmLogo) return false;

    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return false;
    t.lfTitle = SkinTitleFont(ncm.lfMessageFont);
    LOGFONTW large = SkinLargeFont(ncm.lfMessageFont);
    t.hFontLarge = ::CreateFontIndirectW(&large);
    t.lfLargeBold = large;
    // Doubling turns the regular weight of 400 into 800.
    t.lfLargeBold.lfWeight *= 2;
    t.hFontLargeBold = ::CreateFontIndirectW(&t.lfLargeBold);
    t.lfNormal = SkinNormalFont(ncm.lfMessageFont);
    t.hFontNormal = ::CreateFontIndirectW(&t.lfNormal);
    t.lfNormalBold = t.lfNormal;
    t.lfNormalBold.lfWeight *= 2;
    t.hFontNormalBold = ::CreateFontIndirectW(&t.lfNormalBold);
    if (!t.hFontLarge || !t.hFontLargeBold || !t.hFontNormal || !t.hFontNormalBold) return false;

    t.himlWatchNormal = LoadStrip(dir + L"watchview_normal.bmp");
    // A separate list cut from the same file, so a change to one does not show in the other.
    t.himlWatchNormal2 = LoadStrip(dir + L"watchview_normal.bmp");
    t.himlWatchHot = LoadStrip(dir + L"watchview_hot.bmp");
    t.himlWatchHot2 = LoadStrip(dir + L"watchview_hot.bmp");
    if (!t.himlWatchNormal || !t.himlWatchNormal2 || !t.himlWatchHot || !t.himlWatchHot2) return false;

    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    auto cursor = [inst](int id) { return ::LoadCursorW(inst, MAKEINTRESOURCEW(id)); };
    t.hCurPtzLeft = cursor(IDC_PTZ_LEFT);
    t.hCurPtzRight = cursor(IDC_PTZ_RIGHT);
    t.hCurPtzDown = cursor(IDC_PTZ_DOWN);
    t.hCurPtzUp = cursor(IDC_PTZ_UP);
    t.hCurPtzUpRight = cursor(IDC_PTZ_UPRIGHT);
    t.hCurPtzDownRight = cursor(IDC_PTZ_DOWNRIGHT);
    t.hCurPtzUpLeft = cursor(IDC_PTZ_UPLEFT);
    t.hCurPtzDownLeft = cursor(IDC_PTZ_DOWNLEFT);
    return t.hCurPtzLeft && t.hCurPtzRight && t.hCurPtzDown && t.hCurPtzUp && t.hCurPtzUpRight &&
           t.hCurPtzDownRight && t.hCurPtzUpLeft && t.hCurPtzDownLeft;
}

COLORREF PatternColour(HBITMAP pattern) {
    COLORREF colour = RGB(0, 0, 0);
    if (!pattern) return colour;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return colour;
    // Declared after dc and so destroyed before it, while the memory DC still exists.
    CDCSelectGuard select(dc.m_hDC, pattern);
    colour = ::GetPixel(dc.m_hDC, 0, 0);
    // GetPixel gives CLR_INVALID when it can read no pixel; callers get black instead, a colour
    // they can draw with.
    return colour == CLR_INVALID ? RGB(0, 0, 0) : colour;
}

HBRUSH SkinStaticColor(HDC dc, UINT ctlColor, HBRUSH background) {
    if (ctlColor == CTLCOLOR_DLG)
        return background;
    if (ctlColor == CTLCOLOR_STATIC) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, SkinTheme.clrText);
        return background;
    }
    return nullptr;
}
