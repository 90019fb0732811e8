/*
 * Divides a client rectangle among up to four side bars and a centre. LayoutMiniFrame first fits
 * the sizes to the room, then settles each corner once by comparing flags, and cuts a bar short
 * where its neighbour owns the corner, so both bars follow the same decision. ApplyLayoutKind
 * writes those flags and therefore has to run before the layout it is meant for.
 */
#include "widgets/MiniFrameLayout.h"

#include <algorithm>
#include <iterator>

namespace {

void Share(int extent, DockBarPlace& a, DockBarPlace& b, int* sa, int* sb) {
    *sa = a.present ? std::max(0, a.size) : 0;
    *sb = b.present ? std::max(0, b.size) : 0;
    if (*sa + *sb <= extent) return;
    // The split ignores the sizes asked for: 80 and 60 in 100 become 50 and 50, and so do 10 and
    // 95. An odd pixel goes to the second bar.
    if (a.present && b.present) {
        *sa = extent / 2;
        *sb = extent - *sa;
    } else {
        *sa = std::min(*sa, extent);
        *sb = std::min(*sb, extent);
    }
}

// True when the horizontal bar owns the corner it shares with the vertical one.
bool HorizontalOwns(const DockBarPlace& h, const DockBarPlace& v) {
    if (!h.present) return false;
    return !v.present || h.corner >= v.corner;
}

}  // namespace

MiniFrameRects LayoutMiniFrame(const CRect& client, const DockBarPlace (&input)[5]) {
    DockBarPlace bars[5];
    std::copy(std::begin(input), std::end(input), bars);
    int W = client.Width(), H = client.Height();
    int L, R, T, B;
    Share(W, bars[kDockLeft], bars[kDockRight], &L, &R);
    Share(H, bars[kDockTop], bars[kDockBottom], &T, &B);
    const DockBarPlace &left = bars[kDockLeft], &right = bars[kDockRight], &top = bars[kDockTop],
                      &bottom = bars[kDockBottom];
    bool topLeft = HorizontalOwns(top, left), topRight = HorizontalOwns(top, right);
    bool bottomLeft = HorizontalOwns(bottom, left), bottomRight = HorizontalOwns(bottom, right);

    MiniFrameRects out;
    int x0 = client.left, y0 = client.top, x1 = client.right, y1 = client.bottom;
    if (top.present)
        out.bars[kDockTop] = CRect(left.present && !topLeft ? x0 + L : x0, y0,
                                   right.present && !topRight ? x1 - R : x1, y0 + T);
    if (bottom.present)
        out.bars[kDockBottom] = CRect(left.present && !bottomLeft ? x0 + L : x0, y1 - B,
                                      right.present && !bottomRight ? x1 - R : x1, y1);
    if (left.present)
        out.bars[kDockLeft] = CRect(x0, top.present && topLeft ? y0 + T : y0, x0 + L,
                                    bottom.present && bottomLeft ? y1 - B : y1);
    if (right.present)
        out.bars[kDockRight] = CRect(x1 - R, top.present && topRight ? y0 + T : y0, x1,
                                     bottom.present && bottomRight ? y1 - B : y1);
    out.centre = CRect(x0 + L, y0 + T, std::max(x0 + L, x1 - R), std::max(y0 + T, y1 - B));
    return out;
}

void ApplyLayoutKind(int kind, DockBarPlace (&bars)[5]) {
    // Returns 1 only for a present bar given +1, so the sums below count the bars that claim their
    // corners. An absent bar keeps its flag.
    auto set = [&](int side, int flag) {
        if (!bars[side].present) return 0;
        bars[side].corner = flag;
        return flag > 0 ? 1 : 0;
    };
    int n = 0;
    switch (kind) {
    // The side bars get -1 against two horizontal bars, 0 against one (which still loses to its
    // +1), and +1 when there is none.
    case 1: n = set(kDockTop, 1) + set(kDockBottom, 1); set(kDockLeft, 1 - n); set(kDockRight, 1 - n); break;
    case 2: n = set(kDockLeft, 1) + set(kDockRight, 1); set(kDockTop, 1 - n); set(kDockBottom, 1 - n); break;
    // The bottom bar's -1 is not counted, so with a top bar the sides get 0: they lose the upper
    // corners and win the lower ones.
    case 3: n = set(kDockTop, 1) + set(kDockBottom, -1); set(kDockLeft, 1 - n); set(kDockRight, 1 - n); break;
    case 4: n = set(kDockTop, -1) + set(kDockBottom, 1); set(kDockLeft, 1 - n); set(kDockRight, 1 - n); break;
    case 5: set(kDockTop, -1); set(kDockBottom, 1); set(kDockLeft, 1); set(kDockRight, 1); break;
    case 6: n = set(kDockLeft, 1) + set(kDockRight, -1); set(kDockTop, 1 - n); set(kDockBottom, 1 - n); break;
    case 7:
        set(kDockLeft, -1);
        set(kDockRight, 0);
        // Top and bottom then get 0, which beats the left bar's -1 and wins the tie with the right
        // bar's 0.
        n = bars[kDockRight].present ? 1 : 0;   // a right bar counts here
        set(kDockTop, 1 - n);
        set(kDockBottom, 1 - n);
        break;
    default: break;
    }
}

int LimitDockDrag(int proposed, int clientExtent, bool hasCentre, int oppositeSize) {
    int reserve = (hasCentre ? 40 : 0) + oppositeSize;
    // With a client of 300, a centre and an opposite bar of 60, the reserve is 100: 199 passes,
    // 200 and more become 200. A client smaller than the reserve gives 0.
    if (clientExtent > proposed + reserve) return proposed;
    return std::max(0, clientExtent - reserve);
}
