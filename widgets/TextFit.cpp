/*
 * Finds by binary search the longest cut of a text whose word-wrapped height, measured without
 * drawing, stays within a box.
 */
#include "widgets/TextFit.h"

namespace {

constexpr UINT kWrapped = DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

bool Fits(HDC dc, const CString& text, int widthPx, int heightPx) {
    RECT box = {0, 0, widthPx, 0};
    ::DrawTextW(dc, text, text.GetLength(), &box, kWrapped);
    return box.bottom - box.top <= heightPx;
}

}  // namespace

CString FitTextToBox(HDC dc, const CString& text, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0 || Fits(dc, text, widthPx, heightPx)) return text;
    // fits starts at 0 without being measured, so a box too small for even one character yields
    // the mark alone; tooLong stays a length that failed.
    int fits = 0, tooLong = text.GetLength();
    while (tooLong - fits > 1) {
        int middle = (fits + tooLong) / 2;
        if (Fits(dc, text.Left(middle) + L"…", widthPx, heightPx)) fits = middle;
        else tooLong = middle;
    }
    CString cut = text.Left(fits);
    cut.TrimRight();
    return cut + L"…";
}
