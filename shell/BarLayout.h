#pragma once
// Where the module bar's parts go for a bar width, window-free: the module buttons left to
// right after the logo, the version text at the right edge and the personal centre just left
// of it, never over a button. A long user name is elided rather than drawn over the buttons.
#include <functional>
#include <vector>

#include "platform/CString.h"

struct BarLayoutInput {
    int barWidthPx = 0;
    int buttonsLeftPx = 0;              // where the first shown button starts
    std::vector<int> buttonWidthsPx;    // the shown buttons, in bar order
    int userWidthPx = 0;                // the personal centre with the whole name
    int userMinWidthPx = 0;             // with the name cut down to "…"
    int versionWidthPx = 0;
};

struct BarLayout {
    std::vector<int> buttonLeftsPx;     // one per shown button
    int buttonsFitting = 0;             // leading buttons clear of the personal centre; the rest hide
    int userLeftPx = 0;
    int userWidthPx = 0;
    bool versionShown = true;
    int versionLeftPx = 0;
};

constexpr int kBarButtonGapPx = 10;     // between two buttons
constexpr int kBarEdgePx = 5;           // right of the version text
constexpr int kBarUserGapPx = 20;       // around the personal centre

// Room is given up in this order: the personal centre's name shrinks to "…", the version
// text goes, and only then the buttons that would reach under the personal centre hide.
BarLayout LayOutBar(const BarLayoutInput& in);

// The personal centre's whole text "个人中心（name）".
CString UserEntry(const CString& name);
// The personal centre's text at most maxWidthPx wide as widthOf measures
// it: when the whole name does not fit it loses characters at its end for "…" (never fewer
// than none: "个人中心（…）").
CString UserEntryText(const CString& name, int maxWidthPx, const std::function<int(const CString&)>& widthOf);
