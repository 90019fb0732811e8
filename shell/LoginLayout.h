#pragma once
// What the login dialog draws over its background picture, window-free: the title, the field
// labels and the logo box, in the dialog's pixels (460 x 400). Drawn as text, they stay when
// the background picture is missing or an operator's own logo replaces the default one.
#include <windows.h>

#include "platform/mfc/Types.h"

struct LoginText {
    const wchar_t* text;
    CRect box;          // the text is centred vertically in it, left aligned
    int heightPx;       // the font's character height
    bool title;         // the title's colour; else the labels'
};

// The title, its subtitle and the four field labels, left of the server, tenant, user name
// and password fields.
extern const LoginText kLoginTexts[6];
// Where the logo goes, on the brand band left of the title.
extern const CRect kLoginLogoBox;
extern const wchar_t kDefaultLoginLogo[];   // "skin\login_logo.png"

// A picture of widthPx x heightPx scaled to fit box with its proportions kept, centred;
// empty for an empty picture.
CRect FitPicture(const CRect& box, int widthPx, int heightPx);
