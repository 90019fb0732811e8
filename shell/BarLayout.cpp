/*
 * Computes the bar's layout from widths the caller measured, fixing the version text and personal
 * centre from the right edge and then counting the buttons that stay clear. UserEntryText shortens
 * the name to the width so found.
 */
#include "shell/BarLayout.h"

#include <windows.h>

#include <algorithm>

CString UserEntry(const CString& name) { return L"个人中心（" + name + L"）"; }

BarLayout LayOutBar(const BarLayoutInput& in) {
    BarLayout out;
    int x = in.buttonsLeftPx;
    for (int width : in.buttonWidthsPx) {
        out.buttonLeftsPx.push_back(x);
        x += width + kBarButtonGapPx;
    }
    int buttonsRight = in.buttonWidthsPx.empty() ? in.buttonsLeftPx : x - kBarButtonGapPx;

    out.versionLeftPx = in.barWidthPx - kBarEdgePx - in.versionWidthPx;
    int userRight = out.versionLeftPx - kBarUserGapPx;
    // With a bar of 800, buttons ending at 500 and a version text of 100, the room is 675 - 520 =
    // 155; a minimum of 160 drops the version and leaves 275.
    if (userRight - (buttonsRight + kBarUserGapPx) < in.userMinWidthPx) {
        out.versionShown = false;
        userRight = in.barWidthPx - kBarEdgePx;
    }
    int room = userRight - (buttonsRight + kBarUserGapPx);
    // The minimum wins even over negative room; the loop below then hides the buttons in the way.
    out.userWidthPx = std::max(in.userMinWidthPx, std::min(in.userWidthPx, room));
    out.userLeftPx = userRight - out.userWidthPx;

    for (size_t i = 0; i < in.buttonWidthsPx.size(); ++i) {
        if (out.buttonLeftsPx[i] + in.buttonWidthsPx[i] + kBarUserGapPx > out.userLeftPx) break;
        ++out.buttonsFitting;
    }
    return out;
}

CString UserEntryText(const CString& name, int maxWidthPx, const std::function<int(const CString&)>& widthOf) {
    CString whole = UserEntry(name);
    if (widthOf(whole) <= maxWidthPx) return whole;
    // The longest start of the name that fits with the ellipsis; none at all at worst.
    int low = 0, high = name.GetLength() - 1;
    // Rounding mid up keeps low = mid advancing. An empty name skips the loop.
    while (low < high) {
        int mid = (low + high + 1) / 2;
        if (widthOf(UserEntry(name.Left(mid) + L"…")) <= maxWidthPx)
            low = mid;
        else
            high = mid - 1;
    }
    // Never half a surrogate pair.
    if (low > 0 && IS_HIGH_SURROGATE(name[low - 1])) --low;
    return UserEntry(name.Left(low) + L"…");
}
