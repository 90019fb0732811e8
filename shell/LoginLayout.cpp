/*
 * Holds the login dialog's fixed texts and logo box, and scales a picture into a box, centred and
 * with its proportions kept.
 */
#include "shell/LoginLayout.h"

const LoginText kLoginTexts[6] = {
    {L"视频监管客户端", CRect(94, 18, 440, 52), 24, true},
    {L"lumaris  ·  云视频监管平台", CRect(96, 56, 440, 76), 13, false},
    {L"服务器", CRect(64, 120, 148, 154), 14, false},
    {L"租  户", CRect(64, 162, 148, 196), 14, false},
    {L"用户名", CRect(64, 206, 148, 242), 14, false},
    {L"密  码", CRect(64, 250, 148, 286), 14, false},
};

const CRect kLoginLogoBox(30, 22, 82, 74);
const wchar_t kDefaultLoginLogo[] = L"skin\\login_logo.png";

CRect FitPicture(const CRect& box, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0 || box.IsRectEmpty()) return CRect();
    // The tighter side decides; multiplied in 64 bits.
    long long w = box.Width(), h = box.Height();
    // A 200x100 picture in the 52x52 logo box compares 5200 with 10400, so the width stays 52, the
    // height becomes 26 and top is 22 + 13 = 35.
    if (w * heightPx > h * widthPx)
        w = h * widthPx / heightPx;
    else
        h = w * heightPx / widthPx;
    int left = box.left + (box.Width() - (int)w) / 2;
    int top = box.top + (box.Height() - (int)h) / 2;
    return CRect(left, top, left + (int)w, top + (int)h);
}
