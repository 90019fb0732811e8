#pragma once
// Where the snapshot viewer's parts go, window-free: its client size for a picture on a
// screen, the picture's area and the four buttons of the bottom strip.
#include "platform/mfc/afxwin.h"

#include <vector>

namespace video {

constexpr int kImageFocusStripPx = 24;    // button strip under the picture
constexpr int kImageFocusButtonPx = 21;
constexpr int kImageFocusPitchPx = 22;
constexpr int kImageFocusMinWidthPx = 4 * kImageFocusPitchPx + 8;   // the four buttons fit

// Client size: min(picture, a third of the screen), 20 pixels taller; never narrower than
// the buttons need, never below one pixel of picture.
CSize ImageFocusClientSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

// The picture's area: the client less the bottom strip (at least one pixel high).
CRect ImageFocusPictureRect(const CRect& client);

// The buttons from right to left (print, save, close, zoom), in the bottom strip.
std::vector<CRect> ImageFocusButtonRects(const CRect& client);

}  // namespace video
