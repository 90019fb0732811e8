/*
 * Plain rectangle arithmetic without state: the client size is settled first, and the picture area
 * and the button places are then derived from the client rectangle.
 */
#include "video/ImageFocusLayout.h"

#include <algorithm>

namespace video {

CSize ImageFocusClientSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
    int width = std::min(pictureWidth, screenWidth / 3);
    // The strip takes 24 pixels but only 20 are added, so a picture 300 high on a 1080 screen gets
    // a client of 320 and a picture area of 296.
    int height = std::min(pictureHeight, screenHeight / 3) + 20;
    width = std::max(width, kImageFocusMinWidthPx);
    height = std::max(height, kImageFocusStripPx + 1);
    return CSize(width, height);
}

CRect ImageFocusPictureRect(const CRect& client) {
    CRect r = client;
    r.bottom = std::max(r.top + 1, r.bottom - kImageFocusStripPx);
    return r;
}

std::vector<CRect> ImageFocusButtonRects(const CRect& client) {
    std::vector<CRect> rects;
    int top = client.bottom - kImageFocusStripPx + (kImageFocusStripPx - kImageFocusButtonPx) / 2;
    for (int i = 0; i < 4; ++i) {
        int right = client.right - 2 - i * kImageFocusPitchPx;
        rects.emplace_back(right - kImageFocusButtonPx, top, right, top + kImageFocusButtonPx);
    }
    return rects;
}

}  // namespace video
