#pragma once
// The shared look of every skinned widget: cursors, colours, fonts, background bitmaps and
// image lists. Filled once at start-up (before any widget exists) and never changed after;
// widgets copy what they need in their constructors. The handles belong to the theme:
// widgets borrow them and never destroy them.
#include <windows.h>
#include <commctrl.h>

#include "platform/CString.h"

struct SkinThemeData {
    int nSkinKind = 2;
    int nSkinKind2 = 2;
    HCURSOR hCursorArrow = nullptr;
    HCURSOR hCursorWait = nullptr;
    HCURSOR hCursorHand = nullptr;

    COLORREF clrFace = 0;                    // system button face
    COLORREF clrHoverBk = RGB(115, 158, 203);
    COLORREF clrPressedBk = RGB(61, 163, 199);
    COLORREF clrShadow = 0;                  // system button shadow
    COLORREF clrDlgBorder = 0xC0C0C0;
    COLORREF clrText = 0xFFFFFF;
    COLORREF clrHoverText = RGB(75, 195, 237);
    COLORREF clrPressedText = RGB(75, 133, 237);
    COLORREF clrSilver = 0xC0C0C0;
    COLORREF clrBlack = 0;
    COLORREF clrBorderDark = 0x606060;
    COLORREF clrBorderLight = 0x979797;
    COLORREF clrBorderHi = 0xC0C0C0;
    COLORREF clrDlgText = 0;                 // never set by the loader: black

    HBITMAP hbmDlgBg = nullptr;              // "skin\dlg_bg_default.bmp"
    HBITMAP hbmWndBg = nullptr;              // "skin\wnd_bg_default.bmp"
    HBITMAP hbmToolBg = nullptr;             // "skin\tool_bg_default.bmp"
    HBITMAP hbmScroll = nullptr;             // "skin\scroll2.bmp"
    HBITMAP hbmViewBg = nullptr;             // behind the video views
    HBITMAP hbmLogo = nullptr;               // top-left logo
    HBITMAP hbmBitmap8 = nullptr;            // "skin\bitmap8.bmp" (optional)

    LOGFONTW lfTitle = {};
    HFONT hFontLarge = nullptr;
    LOGFONTW lfLargeBold = {};
    HFONT hFontLargeBold = nullptr;
    LOGFONTW lfNormal = {};
    HFONT hFontNormal = nullptr;
    LOGFONTW lfNormalBold = {};
    HFONT hFontNormalBold = nullptr;

    HIMAGELIST himlWatchNormal = nullptr;
    HIMAGELIST himlWatchNormal2 = nullptr;
    HIMAGELIST himlWatchHot = nullptr;
    HIMAGELIST himlWatchHot2 = nullptr;

    HCURSOR hCurPtzLeft = nullptr, hCurPtzRight = nullptr, hCurPtzDown = nullptr, hCurPtzUp = nullptr;
    HCURSOR hCurPtzUpRight = nullptr, hCurPtzDownRight = nullptr, hCurPtzUpLeft = nullptr, hCurPtzDownLeft = nullptr;
};

extern SkinThemeData SkinTheme;

// The fonts derived from the system message font: title = height x 1.3; normal = height
// magnitude reduced by 2, then x 1.15 (truncated toward zero); large = magnitude + 2.
LOGFONTW SkinTitleFont(const LOGFONTW& message);
LOGFONTW SkinNormalFont(const LOGFONTW& message);
LOGFONTW SkinLargeFont(const LOGFONTW& message);

// The operator's own images from the INI file, each tried before the skin's default: an
// install that configures them needs no default file.
struct SkinImageOverrides {
    CString viewBackground;   // instead of view_bg_default.bmp
    CString logo;             // instead of logo_default.png
};

// Fills SkinTheme from the skin folder `skinDir` (a Windows path ending in "\"): the files
// and values the application's start-up loads. False when a required image or font fails;
// what was loaded stays loaded. Used by the tests and the widget gallery until the
// application's own loader runs it at start-up.
bool LoadSkinTheme(const wchar_t* skinDir, const SkinImageOverrides& overrides = SkinImageOverrides());

// The colour of a background pattern's first pixel (the patterns are near-uniform tiles), for
// what must be drawn in one solid colour over them; black for no bitmap.
COLORREF PatternColour(HBITMAP pattern);

// WM_CTLCOLOR for a skinned window painted with one background brush: the window itself and its
// static texts (transparent, in the skin's text colour) take the background; null for every
// other kind, which the caller hands to its base class.
HBRUSH SkinStaticColor(HDC dc, UINT ctlColor, HBRUSH background);
